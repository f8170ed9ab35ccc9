/*
 * Stacks PageListItem entries in a vertical layout and tracks the one that is expanded. Each
 * entry's expandChanged reaches itemExpanded, which collapses the entry that was open before. Each
 * entry's destroyed reaches itemDestroyed, which drops m_expanded if it pointed at that entry.
 */
#include "pageslist.h"

#include "pagelistitem.h"

#include <QVBoxLayout>

PagesList::PagesList(QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout(this))
{
}

PagesList::~PagesList()
{
    // Each entry's end reaches itemDestroyed: the entries go now, while this
    // is still a PagesList, not with the children in ~QWidget.
    clear();
}

void PagesList::addItems(const QList<QWidget*>& pages)
{
    for (QWidget* page : pages)
        addItem(page);
    m_layout->addStretch(1);
}

void PagesList::addItem(QWidget* page)
{
    if (!page)
        return;
    // Created without a parent; addWidget then makes it a child of this frame.
    auto* item = new PageListItem(page, nullptr);
    connect(item, &PageListItem::expandChanged, this, &PagesList::itemExpanded);
    connect(item, &QObject::destroyed, this, &PagesList::itemDestroyed);
    item->adjustSize();
    m_layout->addWidget(item);
}

void PagesList::clear()
{
    // takeAt also yields the stretch added by addItems, whose widget is null, so deleting it does
    // nothing.
    for (int i = m_layout->count() - 1; i >= 0; --i) {
        QLayoutItem* item = m_layout->takeAt(i);
        delete item->widget();
        delete item;
    }
}

QList<PageListItem*> PagesList::items() const
{
    QList<PageListItem*> result;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* item = qobject_cast<PageListItem*>(m_layout->itemAt(i)->widget()))
            result << item;
    }
    return result;
}

void PagesList::itemExpanded(bool expanded)
{
    auto* item = qobject_cast<PageListItem*>(sender());
    if (!item)
        return;
    if (expanded && item != m_expanded) {
        PageListItem* previous = m_expanded;
        // m_expanded moves before the old entry collapses, so that entry's expandChanged(false) no
        // longer matches and leaves the new entry recorded.
        m_expanded = item;
        if (previous)
            previous->setExpanded(false);
    } else if (!expanded && item == m_expanded) {
        m_expanded = nullptr;
    }
}

void PagesList::itemDestroyed(QObject* object)
{
    // Compared as a QObject, because by the time destroyed is emitted the object is no longer a
    // PageListItem.
    if (object == static_cast<QObject*>(m_expanded))
        m_expanded = nullptr;
}
