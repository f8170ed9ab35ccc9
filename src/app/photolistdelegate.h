#pragma once

#include <QStyledItemDelegate>

class QListView;

// Draws the photo list's rows no wider than the list, so a long file name is
// elided (as the view's elide mode says) instead of pushing the row under a
// horizontal scroll bar; the full name shows as the row's tooltip.
class PhotoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PhotoListDelegate(QListView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QListView* m_view;
};
