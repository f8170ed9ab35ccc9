// The four stacking commands of PhotoDropTheme. Front and back are judged
// among overlapping photos only: a photo moves just past the unselected
// photos that touch it, and the selected photos in between go with it.

#include "photodroptheme.h"

#include "photodropitemproperties.h"
#include "photodropitempropertieslist.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/undostack.h"

#include <algorithm>

namespace {

// Opens the command's macro just before its first move, so a command that
// moves nothing leaves no step.
class StackingMoves
{
public:
    StackingMoves(ImageList* images, UndoStack* stack, const QString& text)
        : m_images(images), m_stack(stack), m_text(text)
    {
    }
    ~StackingMoves()
    {
        if (m_open)
            m_stack->endMacro();
    }
    void move(int row, int destination)
    {
        if (m_stack && !m_open) {
            m_stack->beginMacro(m_text);
            m_open = true;
        }
        m_images->moveRows(row, row, destination);
    }

private:
    ImageList* m_images;
    UndoStack* m_stack;
    QString m_text;
    bool m_open = false;
};

bool isEntryIn(const QList<int>& entries, int from, int to, int row)
{
    for (int i = from; i < to; ++i) {
        if (entries.at(i) == row)
            return true;
    }
    return false;
}

} // namespace

bool PhotoDropTheme::overlaps(int row, int shapeRow) const
{
    return m_items->at(row)->intersectsTransformedShape(m_items->at(shapeRow)->transforedShape());
}

QList<int> PhotoDropTheme::workList(const QItemSelection& selection) const
{
    QList<int> rows;
    const int count = m_items->rowCount();
    for (const QModelIndex& index : selection.indexes()) {
        // Rows beyond the photos name nothing to move.
        if (index.row() >= 0 && index.row() < count && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool PhotoDropTheme::canMove(const QItemSelection& selection, bool front) const
{
    const ImageList* images = document() ? document()->imageList() : nullptr;
    if (!images)
        return false;
    const int count = std::min(m_items->rowCount(), images->rowCount());
    for (const QModelIndex& index : selection.indexes()) {
        const int row = index.row();
        if (row < 0 || row >= count)
            continue;
        const QPainterPath shape = m_items->at(row)->transforedShape();
        // Front scans from the top down to just above the photo, back from
        // just below it down to the bottom.
        const int from = front ? count - 1 : row - 1;
        const int to = front ? row + 1 : 0;
        for (int other = from; other >= to; --other) {
            if (selection.contains(images->index(other, 0)))
                continue;
            if (m_items->at(other)->intersectsTransformedShape(shape))
                return true;
        }
    }
    return false;
}

bool PhotoDropTheme::canMoveFront(const QItemSelection& selection) const
{
    return canMove(selection, true);
}

bool PhotoDropTheme::canMoveBack(const QItemSelection& selection) const
{
    return canMove(selection, false);
}

void PhotoDropTheme::sendToBack(const QItemSelection& selection)
{
    restack(selection, false, false, tr("Sending to Back"));
}

void PhotoDropTheme::bringToFront(const QItemSelection& selection)
{
    restack(selection, true, false, tr("Bringing to Front"));
}

void PhotoDropTheme::sendBackward(const QItemSelection& selection)
{
    restack(selection, false, true, tr("Sending Backward"));
}

void PhotoDropTheme::bringForward(const QItemSelection& selection)
{
    restack(selection, true, true, tr("Bringing Forward"));
}

void PhotoDropTheme::restack(const QItemSelection& selection, bool front, bool oneStep,
                             const QString& text)
{
    if (selection.isEmpty() || !document() || !document()->imageList())
        return;
    StackingMoves moves(document()->imageList(), undoStack(), text);
    QList<int> entries = workList(selection);
    const int n = entries.size();
    const int count = m_items->rowCount();
    // The way the photos go: up the rows to the front, down to the back.
    const int way = front ? 1 : -1;
    // Photos carried along by a one-step move have made their own step.
    QVector<bool> done(n, false);
    // The photo nearest the front or back goes first.
    for (int walk = 0; walk < n; ++walk) {
        const int e = front ? walk : n - 1 - walk;
        if (done.at(e))
            continue;
        const int a = entries.at(e);
        if (front ? a + 1 >= count : a <= 0)
            continue;
        // The selected photos on the way; those on the other side have
        // already been handled.
        const int sideFrom = front ? e + 1 : 0;
        const int sideTo = front ? n : e;
        // The unselected photo to pass: the nearest overlapping one for a
        // step, the farthest for a jump.
        const int nearest = a + way;
        const int farthest = front ? count - 1 : 0;
        const int from = oneStep ? nearest : farthest;
        const int to = oneStep ? farthest : nearest;
        const int scan = from <= to ? 1 : -1;
        int target = -1;
        for (int row = from; row != to + scan; row += scan) {
            if (!isEntryIn(entries, sideFrom, sideTo, row) && overlaps(row, a)) {
                target = row;
                break;
            }
        }
        if (target < 0)
            continue;
        // The selected photos between go along, in their order.
        int first = e, last = e;
        if (front) {
            while (last + 1 < n && entries.at(last + 1) < target)
                ++last;
        } else {
            while (first > 0 && entries.at(first - 1) > target)
                --first;
        }
        if (oneStep) {
            for (int f = first; f <= last; ++f) {
                const int s = entries.at(f);
                if (f == e)
                    continue;
                for (int row = s + way; row != target + way; row += way) {
                    if (!entries.contains(row) && overlaps(row, s)) {
                        done[f] = true;
                        break;
                    }
                }
            }
        }
        if (front) {
            for (int k = last; k >= e; --k) {
                moves.move(entries.at(k), target + 1);
                entries[k] = target;
                --target;
            }
        } else {
            for (int k = first; k <= e; ++k) {
                moves.move(entries.at(k), target);
                entries[k] = target;
                ++target;
            }
        }
    }
}
