/*
 * Serves the fixed page-size presets as a flat list model, where any row whose units are NoUnit
 * stands for a custom size. That row's text comes from m_custom; find and setCustomPageSize set it
 * and then emit dataChanged so views redraw the row. find tries the size as given, then turned on
 * its side, before falling back to the custom row.
 */
#include "pagesizemodel.h"

namespace {

PageSize preset(PageSize::Units units, qreal width, qreal height, const QString& name = QString())
{
    return PageSize(units, QSizeF(width, height), name);
}

// NoUnit marks the custom slot rather than a real preset.
bool isCustom(const PageSize& size)
{
    return size.units() == PageSize::NoUnit;
}

} // namespace

PageSizeModel::PageSizeModel(QObject* parent)
    : QAbstractListModel(parent)
{
    m_rows = {
        preset(PageSize::Inch, 2, 3, tr("2\" x 3\" Wallet (Small)")),
        preset(PageSize::Inch, 2.5, 3.5, tr("2.5\" x 3.5\" Wallet")),
        preset(PageSize::Pixel, 640, 960, tr("iPhone Retina Screen")),
        preset(PageSize::Pixel, 1536, 2048, tr("iPad Retina Screen")),
        preset(PageSize::Pixel, 320, 480, tr("iPhone Screen")),
        preset(PageSize::Pixel, 768, 1024, tr("iPad Screen")),
        preset(PageSize::Inch, 3, 5),
        preset(PageSize::Inch, 4, 6, tr("4\" x 6\" Postcard")),
        preset(PageSize::Inch, 5, 7),
        preset(PageSize::Inch, 6, 6),
        preset(PageSize::Inch, 6, 8),
        preset(PageSize::Inch, 8, 10),
        preset(PageSize::Inch, 8, 12),
        preset(PageSize::Centimeter, 21, 29.7, QStringLiteral("A4")),
        preset(PageSize::Inch, 12, 12),
        preset(PageSize::Inch, 11, 14),
        preset(PageSize::Inch, 12, 16),
        preset(PageSize::Inch, 12, 18),
        preset(PageSize::Inch, 16, 20),
        preset(PageSize::Inch, 18, 24),
        preset(PageSize::Inch, 20, 30, tr("20\" x 30\" Poster")),
        PageSize(),
    };
}

int PageSizeModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: only the invisible root has children.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant PageSizeModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const PageSize& row = m_rows.at(index.row());
    if (!isCustom(row))
        return row.screenName();
    // The custom row shows a plain prompt until m_custom has units, then names that size.
    if (isCustom(m_custom))
        return tr("Custom page...");
    return tr("Custom (%1) ...").arg(m_custom.screenName());
}

int PageSizeModel::find(const PageSize& size)
{
    const int exact = m_rows.indexOf(size);
    if (exact >= 0)
        return exact;
    // For example, an unnamed 8 x 6 in size misses exactly, and its turned copy, 6 x 8, matches
    // the unnamed preset at row 10.
    const PageSize turned(size.units(), size.size().transposed(), size.name());
    const int sideways = m_rows.indexOf(turned);
    if (sideways >= 0)
        return sideways;
    m_custom = size;
    // Searched from the end, where the custom row is; returns -1 only when no row has NoUnit
    // units.
    for (int row = m_rows.size() - 1; row >= 0; --row) {
        if (isCustom(m_rows.at(row))) {
            emit dataChanged(index(row), index(row));
            return row;
        }
    }
    return -1;
}

void PageSizeModel::setCustomPageSize(const PageSize& size)
{
    m_custom = size;
    // Refreshes every custom row, while find refreshes only the last one.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (isCustom(m_rows.at(row)))
            emit dataChanged(index(row), index(row));
    }
}

void PageSizeModel::insert(int row, const PageSize& size)
{
    // row must lie between 0 and rowCount(), as beginInsertRows requires.
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, size);
    endInsertRows();
}
