/*
 * Caps each row's size hint at the list's usable width. It answers tooltip requests with the row's
 * display text, shown as plain, unwrapped text over the row.
 */
#include "photolistdelegate.h"

#include <QHelpEvent>
#include <QListView>
#include <QTextDocument>
#include <QToolTip>

PhotoListDelegate::PhotoListDelegate(QListView* view)
    : QStyledItemDelegate(view), m_view(view)
{
}

QSize PhotoListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The viewport already leaves out the vertical scroll bar.
    const int available = m_view->viewport()->width() - 2 * m_view->spacing();
    // For example, a 200-pixel viewport with spacing 4 leaves 192, so a 300-wide hint becomes 192.
    // Before the view has a width, the natural hint stands.
    if (available > 0)
        size.setWidth(qMin(size.width(), available));
    return size;
}

bool PhotoListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString name = index.data(Qt::DisplayRole).toString();
        if (!name.isEmpty()) {
            // A file name is plain text, never markup.
            QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(name, Qt::WhiteSpaceNoWrap),
                               view->viewport(), option.rect);
            // Handled here; an empty name falls through to the default behaviour.
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
