#pragma once

#include "photogriditemproperties.h"

#include <QHash>
#include <QList>

#include <set>
#include <utility>
#include <vector>

class ImageSource;

// What the Mosaic asks of its cells on every photo, answered without a walk
// over them: the cell with the longest side, the first cell showing a photo
// that an earlier cell shows, and where each photo is shown. Cells are
// named by their position in set order.
class MosaicCellIndex
{
public:
    void rebuild(const QList<PhotoGridItemPropertiesSharedPointer>& cells);
    // A cell joined at the end of the set.
    void append(const PhotoGridItemProperties& cell);
    // The cell at position changed its rectangle or its photo.
    void updateRect(int position, const QRectF& rect);
    void updatePhoto(int position, const ImageSource* photo);

    int size() const { return int(m_cells.size()); }
    // The first cell in set order among those with the longest side, or -1.
    int longest() const;
    // The first cell in set order whose photo an earlier cell shows, or -1.
    int firstDoubled() const;
    // The cells showing photo, ascending.
    std::vector<int> showing(const ImageSource* photo) const;

private:
    struct Cell
    {
        double side;
        const ImageSource* photo;
    };

    // Cells are keyed by their longest side, negated so the longest comes
    // first; a side that never wins (not above -1, or NaN) is left out.
    static bool ranks(double side) { return side > -1.0; }
    void addShown(int position, const ImageSource* photo);
    void removeShown(int position, const ImageSource* photo);

    std::vector<Cell> m_cells;
    std::set<std::pair<double, int>> m_bySide;
    QHash<const ImageSource*, std::vector<int>> m_shown;
    // For each photo shown twice or more: its second cell.
    std::set<std::pair<int, const ImageSource*>> m_doubled;
};
