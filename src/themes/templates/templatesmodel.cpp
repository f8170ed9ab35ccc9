/*
 * Exposes the loaded templates as a flat list, with each name for display and its preview icon for
 * decoration, and pushes one page size down to every template.
 */
#include "templatesmodel.h"

#include "jstemplate.h"

TemplatesModel::TemplatesModel(Document* document, QObject* parent)
    : QAbstractListModel(parent)
    , m_templates(JSTemplate::templates(document))
{
}

TemplatesModel::~TemplatesModel() = default;

int TemplatesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_templates.size();
}

QVariant TemplatesModel::data(const QModelIndex& index, int role) const
{
    // Looked up before the validity check: an invalid index has row -1, which value() turns into a
    // null pointer, so one early return covers both cases.
    const QSharedPointer<Template> item = templateAt(index.row());
    if (!index.isValid() || !item)
        return QVariant();
    if (role == Qt::DisplayRole)
        return item->name();
    if (role == Qt::DecorationRole)
        return item->icon();
    return QVariant();
}

QSharedPointer<Template> TemplatesModel::templateAt(int row) const
{
    return m_templates.value(row);
}

void TemplatesModel::setCurrentPageSize(const PageSize& size)
{
    if (size == m_currentPageSize)
        return;
    m_currentPageSize = size;
    for (const QSharedPointer<Template>& item : qAsConst(m_templates))
        item->setCurrentPageSize(size);
    // Every icon changes with the size, so one signal spans rows 0 to size-1; an empty list sends
    // none, since index(-1) would be invalid.
    if (!m_templates.isEmpty())
        emit dataChanged(index(0), index(m_templates.size() - 1));
    emit currentPageSizeChanged(size);
}
