/*
 * Keeps three lookups in step with the mosaic's cells. m_bySide orders cells by longest side,
 * m_shown lists the positions showing each photo, and m_doubled holds the second position of every
 * photo shown at least twice. append, updateRect and updatePhoto patch these lookups for one cell,
 * and rebuild refills them from a full list.
 */
#include "mosaiccellindex.h"

#include "document/transformedimagesource.h"

#include <QtGlobal>

#include <algorithm>

namespace {

double longestSide(const QRectF& rect)
{
    return qMax(rect.width(), rect.height());
}

} // namespace

void MosaicCellIndex::rebuild(const QList<PhotoGridItemPropertiesSharedPointer>& cells)
{
    // All four containers are cleared and refilled in list order, so each position equals the
    // cell's index in cells.
    m_cells.clear();
    m_bySide.clear();
    m_shown.clear();
    m_doubled.clear();
    m_cells.reserve(cells.size());
    for (const PhotoGridItemPropertiesSharedPointer& cell : cells)
        append(*cell);
}

void MosaicCellIndex::append(const PhotoGridItemProperties& cell)
{
    // The position is the count before the push, so it is the new cell's index.
    const int position = int(m_cells.size());
    const double side = longestSide(cell.rect());
    const ImageSource* photo = cell.source() ? cell.source()->image().data() : nullptr;
    m_cells.push_back({side, photo});
    // A side of 300 is stored as (-300, position). The set's ascending order then puts the longest
    // side first, and for equal sides the lower position first.
    if (ranks(side))
        m_bySide.emplace(-side, position);
    addShown(position, photo);
}

void MosaicCellIndex::updateRect(int position, const QRectF& rect)
{
    Cell& cell = m_cells.at(std::size_t(position));
    const double side = longestSide(rect);
    // The old key must be erased before cell.side changes, since the set entry holds the old side.
    if (ranks(cell.side))
        m_bySide.erase({-cell.side, position});
    cell.side = side;
    if (ranks(side))
        m_bySide.emplace(-side, position);
}

void MosaicCellIndex::updatePhoto(int position, const ImageSource* photo)
{
    Cell& cell = m_cells.at(std::size_t(position));
    // Handing in the same photo again leaves m_shown and m_doubled untouched.
    if (cell.photo == photo)
        return;
    removeShown(position, cell.photo);
    cell.photo = photo;
    addShown(position, photo);
}

int MosaicCellIndex::longest() const
{
    return m_bySide.empty() ? -1 : m_bySide.begin()->second;
}

int MosaicCellIndex::firstDoubled() const
{
    return m_doubled.empty() ? -1 : m_doubled.begin()->first;
}

std::vector<int> MosaicCellIndex::showing(const ImageSource* photo) const
{
    return m_shown.value(photo);
}

void MosaicCellIndex::addShown(int position, const ImageSource* photo)
{
    // operator[] creates an empty list for a new photo. A cell without a photo is filed under the
    // null key like any other photo.
    std::vector<int>& positions = m_shown[photo];
    // The photo's second position may change, so its old m_doubled entry goes first and the new
    // one is added after. For example, {2, 5} plus 1 gives {1, 2, 5}, and the entry (5, p) becomes
    // (2, p).
    if (positions.size() >= 2)
        m_doubled.erase({positions[1], photo});
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
    if (positions.size() >= 2)
        m_doubled.emplace(positions[1], photo);
}

void MosaicCellIndex::removeShown(int position, const ImageSource* photo)
{
    auto found = m_shown.find(photo);
    if (found == m_shown.end())
        return;
    std::vector<int>& positions = found.value();
    if (positions.size() >= 2)
        m_doubled.erase({positions[1], photo});
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at != positions.end() && *at == position)
        positions.erase(at);
    if (positions.size() >= 2)
        m_doubled.emplace(positions[1], photo);
    // Empty lists are erased, so showing gives an empty vector and the hash does not grow with
    // photos that have left.
    if (positions.empty())
        m_shown.erase(found);
}
