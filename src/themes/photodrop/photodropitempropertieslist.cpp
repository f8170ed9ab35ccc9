/*
 * Keeps the Photo Drop records as a flat Qt list model of shared pointers. data() returns nothing,
 * so views learn of changes only through row signals. Insertion clamps its row, removal clips its
 * count, and moves follow Qt's destination rule, each wrapped in the matching begin and end calls.
 */
#include "photodropitempropertieslist.h"
#include "photodropitemproperties.h"

PhotoDropItemPropertiesList::PhotoDropItemPropertiesList(Document* document, QObject* parent)
    : QAbstractListModel(parent), DocumentPart(document)
{
}

int PhotoDropItemPropertiesList::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no child rows.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant PhotoDropItemPropertiesList::data(const QModelIndex&, int) const
{
    return QVariant();
}

void PhotoDropItemPropertiesList::insert(int row, const QSharedPointer<PhotoDropItemProperties>& record)
{
    // Example: with 5 records, row -3 becomes 0 and row 99 becomes 5, which appends.
    row = qBound(0, row, m_items.size());
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, record);
    endInsertRows();
}

bool PhotoDropItemPropertiesList::removeRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count < 0 || row > m_items.size())
        return false;
    // A row equal to the size clips the count to 0, which succeeds without emitting signals.
    count = qMin(count, m_items.size() - row);
    if (count == 0)
        return true;
    beginRemoveRows(parent, row, row + count - 1);
    m_items.erase(m_items.begin() + row, m_items.begin() + row + count);
    endRemoveRows();
    return true;
}

bool PhotoDropItemPropertiesList::moveRows(int first, int last, int destination)
{
    if (first < 0 || last < first || last >= m_items.size() || destination < 0
        || destination > m_items.size())
        return false;
    // Qt refuses a destination inside the block or just after it, because such a move changes
    // nothing.
    if (!beginMoveRows(QModelIndex(), first, last, QModelIndex(), destination))
        return false;
    const QList<QSharedPointer<PhotoDropItemProperties>> block = m_items.mid(first, last - first + 1);
    m_items.erase(m_items.begin() + first, m_items.begin() + last + 1);
    // Example: with records a to f, first 1, last 2 and destination 5, the block is b and c. After
    // the erase, f sits at index 3, giving a d e b c f.
    const int at = destination > last ? destination - block.size() : destination;
    for (int i = 0; i < block.size(); ++i)
        m_items.insert(at + i, block.at(i));
    endMoveRows();
    return true;
}

void PhotoDropItemPropertiesList::clear()
{
    // A reset rather than a row removal, since every row goes at once.
    beginResetModel();
    m_items.clear();
    endResetModel();
}
