#pragma once

#include <QFrame>
#include <QList>

class PageListItem;
class QVBoxLayout;

// The theme side panel: the theme's pages stacked as collapsible entries, at
// most one of them open.
class PagesList : public QFrame
{
    Q_OBJECT
public:
    explicit PagesList(QWidget* parent = nullptr);
    ~PagesList() override;

    // Adds an entry per page, in order, and keeps the entries at the top.
    void addItems(const QList<QWidget*>& pages);
    void addItem(QWidget* page);
    // Destroys every entry with its page.
    void clear();

    QList<PageListItem*> items() const;
    PageListItem* expandedItem() const { return m_expanded; }

private slots:
    void itemExpanded(bool expanded);
    void itemDestroyed(QObject* object);

private:
    PageListItem* m_expanded = nullptr;
    QVBoxLayout* m_layout;
};
