#pragma once

#include "document/pagesize.h"

#include <QAbstractListModel>
#include <QList>

// The page-size presets of the template chooser, ending in one row for a
// custom size. Lives only as long as its dialog.
class PageSizeModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PageSizeModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    PageSize pageSize(int row) const { return m_rows.value(row); }
    // The row showing size: an equal preset, else one with the sides
    // exchanged, else the custom row, which then shows size.
    int find(const PageSize& size);
    void setCustomPageSize(const PageSize& size);
    void insert(int row, const PageSize& size);

private:
    QList<PageSize> m_rows;
    PageSize m_custom;
};
