#pragma once

#include "document/documentpart.h"

#include <QAbstractListModel>
#include <QList>
#include <QSharedPointer>

class PhotoDropItemProperties;

// The records of a Photo Drop page in image-list row order (bottom to top).
// A model only for its row signals, which the canvas follows.
class PhotoDropItemPropertiesList : public QAbstractListModel, public DocumentPart
{
    Q_OBJECT
public:
    explicit PhotoDropItemPropertiesList(Document* document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QSharedPointer<PhotoDropItemProperties> at(int row) const { return m_items.at(row); }
    const QList<QSharedPointer<PhotoDropItemProperties>>& list() const { return m_items; }
    void insert(int row, const QSharedPointer<PhotoDropItemProperties>& record);
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Qt's convention: the block lands before the record that was at
    // destination. Named apart from QAbstractItemModel's moveRows.
    bool moveRows(int first, int last, int destination);
    using QAbstractListModel::moveRows;
    void clear();

private:
    QList<QSharedPointer<PhotoDropItemProperties>> m_items;
};
