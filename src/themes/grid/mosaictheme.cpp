/*
 * Lays out the mosaic as photos come and go. An inserted photo either replaces the second showing
 * of a doubled photo, or gets a new cell that takes part of the cell with the longest side. A
 * removed photo's cells get photos drawn at random from the other cells. Both paths read the
 * MosaicCellIndex through index(), which rebuilds it when it is invalid or its generation differs
 * from cellsGeneration(). While an Editing guard sets m_editing, the theme patches the index
 * itself through noteRect and notePhoto, and only changes made outside the guard mark the index
 * invalid.
 */
#include "mosaictheme.h"
#include "photogridcontrolwidget.h"

#include "themes/panels/backgroundcontrolwidget.h"
#include "themes/panels/framecontrolwidget.h"
#include "themes/panels/shadowcontrolwidget.h"

#include "document/document.h"
#include "document/imagesource.h"
#include "document/randomsource.h"
#include "document/transformedimagesource.h"
#include "document/undostack.h"

MosaicTheme::MosaicTheme(Document* document) : PhotoGridTheme(document)
{
    init();
}

QList<QWidget*> MosaicTheme::createPropertiesWidgets(QWidget* parent)
{
    // Built background first, as the grid pages always were; shown Arrange,
    // shadows, frames, background.
    auto background = new BackgroundControlWidget(this->background(), parent);
    auto frames = new FrameControlWidget(this->frames(), parent);
    auto shadows = new ShadowControlWidget(this->shadows(), parent);
    return {new PhotoGridControlWidget(this, parent), shadows, frames, background};
}

namespace {

// Marks the theme's own edits of its cells.
class Editing
{
public:
    // Saves the flag's previous value and restores it on destruction, so a nested guard leaves the
    // outer one's state in place.
    explicit Editing(bool* flag) : m_flag(flag), m_was(*flag) { *flag = true; }
    ~Editing() { *m_flag = m_was; }

private:
    bool* m_flag;
    bool m_was;
};

} // namespace

void MosaicTheme::sourceInserted(const QSharedPointer<ImageSource>& image)
{
    // A replayed step brings its own cells back.
    UndoStack* stack = undoStack();
    if (stack && stack->isReplaying())
        return;
    MosaicCellIndex& cellIndex = index();
    const Editing editing(&m_editing);

    // A second cell showing an already shown photo takes the new one.
    const int doubled = cellIndex.firstDoubled();
    if (doubled >= 0) {
        cells().at(doubled)->source()->setImage(image);
        notePhoto(doubled);
        return;
    }

    const int before = cells().size();
    const PhotoGridItemPropertiesSharedPointer cell = createItem(image);
    // The index is extended in place only when exactly one cell was added, at the end, and the
    // generation rose by one. For example, generation 7 becomes 8 while the size goes from 4 to 5
    // with the new cell last. In any other case the next index() call rebuilds it.
    if (m_indexValid && m_indexGeneration + 1 == cellsGeneration()
        && cells().size() == before + 1 && cells().last() == cell) {
        cellIndex.append(*cell);
        watch(*cell);
        m_indexGeneration = cellsGeneration();
    }
    // next() % 1000 gives 0 to 999, which maps to an angle from -1.0 to 0.998; 250 gives -0.5.
    cell->setAngleRelative((RandomSource::next() % 1000) / 1000.0 * 2 - 1.0);

    // The first cell takes the whole page, and the minimum item size starts again from the page's
    // shorter side.
    if (before == 0) {
        const QSizeF page = document() ? document()->pageSize().size() : QSizeF();
        const QRectF whole(0, 0, page.width(), page.height());
        cell->setRect(whole);
        noteRect(cells().lastIndexOf(cell));
        resetMinItemSize();
        updateMinItemSize(qMin(whole.width(), whole.height()));
        return;
    }

    const int longest = index().longest();
    if (longest < 0)
        return;
    PhotoGridItemProperties* best = cells().at(longest).data();

    // 0.6 - 0.4 in double precision, as the cut has always been computed.
    const double f = (RandomSource::next() % 1000) / 1000.0 * 0.19999999999999996 + 0.4;
    QRectF first = best->rect();
    QRectF second = first;
    // The cut runs across the longer dimension. For example, an 800 x 400 cell at x 0 with f 0.5
    // keeps 0 to 400, and the new cell gets 400 to 800.
    if (first.width() > first.height()) {
        const double c = f * first.width();
        second.setLeft(first.x() + c);
        first.setWidth(c);
        updateMinItemSize(qMin(second.width(), c));
    } else {
        const double c = f * first.height();
        second.setTop(first.y() + c);
        first.setHeight(c);
        updateMinItemSize(qMin(second.height(), c));
    }
    // Both setRect calls are followed by noteRect, which reads the rectangle back from the cell
    // into the index.
    cell->setRect(second);
    noteRect(cells().lastIndexOf(cell));
    best->setRect(first);
    noteRect(longest);
}

void MosaicTheme::sourceRemoved(const QSharedPointer<ImageSource>& image)
{
    MosaicCellIndex& cellIndex = index();
    const Editing editing(&m_editing);
    // The positions come sorted in ascending order, which the binary search below relies on.
    const std::vector<int> affected = cellIndex.showing(image.data());
    // The other cells' photos, in set order: a photo shown by several of
    // them is that much more likely to be drawn.
    const int others = cellIndex.size() - int(affected.size());
    // With no cell showing another photo, no replacement exists, so every cell goes.
    if (others <= 0) {
        removeAllItems();
        return;
    }
    for (int position : affected) {
        // After the search, low is the number of affected positions whose a[m] - m is at most k,
        // so k + low is the k-th cell that is not affected. For example, affected {1, 3} among 5
        // cells leaves {0, 2, 4}; k = 1 gives low 1 and cell 2, and k = 2 gives low 2 and cell 4.
        const int k = RandomSource::next() % others;
        // The k-th other cell lies past the t affected cells before it.
        int low = 0, high = int(affected.size());
        while (low < high) {
            const int middle = (low + high) / 2;
            if (affected[std::size_t(middle)] - middle <= k)
                low = middle + 1;
            else
                high = middle;
        }
        const QSharedPointer<ImageSource> replacement =
            cells().at(k + low)->source()->image();
        const QSharedPointer<TransformedImageSource> source = cells().at(position)->source();
        source->setImage(replacement);
        // The old photo's crop is reset to identity, so it does not carry over to the replacement.
        source->setTransform(QTransform());
        notePhoto(position);
    }
}

MosaicCellIndex& MosaicTheme::index()
{
    // Rebuilds when a change from outside invalidated the index, or when the cell set moved on to
    // another generation. Every cell is then watched again, and Qt::UniqueConnection keeps a cell
    // from being connected twice.
    if (!m_indexValid || m_indexGeneration != cellsGeneration()) {
        m_index.rebuild(cells());
        for (const PhotoGridItemPropertiesSharedPointer& cell : cells())
            watch(*cell);
        m_indexValid = true;
        m_indexGeneration = cellsGeneration();
    }
    return m_index;
}

void MosaicTheme::watch(const PhotoGridItemProperties& cell)
{
    connect(&cell, &PhotoGridItemProperties::rectChanged, this, &MosaicTheme::cellChanged,
            Qt::UniqueConnection);
    connect(&cell, &PhotoGridItemProperties::sourceChanged, this, &MosaicTheme::cellChanged,
            Qt::UniqueConnection);
    if (cell.source())
        connect(cell.source().data(), &TransformedImageSource::imageChanged, this,
                &MosaicTheme::cellChanged, Qt::UniqueConnection);
}

void MosaicTheme::cellChanged()
{
    // Changes made under an Editing guard are recorded by noteRect and notePhoto instead, so they
    // keep the index valid.
    if (!m_editing)
        m_indexValid = false;
}

// If the index is stale, or the position is -1 because lastIndexOf found nothing, the index is
// marked invalid and rebuilt on the next use.
void MosaicTheme::noteRect(int position)
{
    // Read back from the cell: it holds what the setter really did.
    if (m_indexValid && m_indexGeneration == cellsGeneration() && position >= 0)
        m_index.updateRect(position, cells().at(position)->rect());
    else
        m_indexValid = false;
}

void MosaicTheme::notePhoto(int position)
{
    if (m_indexValid && m_indexGeneration == cellsGeneration() && position >= 0)
        m_index.updatePhoto(position, cells().at(position)->source()->image().data());
    else
        m_indexValid = false;
}
