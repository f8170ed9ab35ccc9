#include "buttongroup.h"

#include <QAbstractButton>

ButtonGroup::ButtonGroup(QObject* parent) : QButtonGroup(parent)
{
    connect(this, &QButtonGroup::idClicked, this, &ButtonGroup::setCurrentId);
}

void ButtonGroup::setCurrentId(int id)
{
    if (m_hasCurrentId && id == m_currentId)
        return;
    m_currentId = id;
    m_hasCurrentId = true;
    emit currentIdChanged(id);
    // Checking from code emits no click, so this does not come back here.
    if (QAbstractButton* b = button(id))
        b->setChecked(true);
}
