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
    if (selection.isEmpty() || !document() || !document()->imageList())
        return;
    StackingMoves moves(document()->imageList(), undoStack(), tr("Sending to Back"));
    QList<int> entries = workList(selection);
    for (int e = entries.size() - 1; e >= 0; --e) {
        const int a = entries.at(e);
        int j = -1;
        for (int b = 0; b < a; ++b) {
            if (!isEntryIn(entries, 0, e, b) && overlaps(b, a)) {
                j = b;
                break;
            }
        }
        if (j < 0)
            continue;
        int first = e;
        while (first > 0 && entries.at(first - 1) > j)
            --first;
        for (int k = first; k <= e; ++k) {
            moves.move(entries.at(k), j);
            entries[k] = j;
            ++j;
        }
    }
}

void PhotoDropTheme::bringToFront(const QItemSelection& selection)
{
    if (selection.isEmpty() || !document() || !document()->imageList())
        return;
    StackingMoves moves(document()->imageList(), undoStack(), tr("Bringing to Front"));
    QList<int> entries = workList(selection);
    const int count = m_items->rowCount();
    for (int e = 0; e < entries.size(); ++e) {
        const int a = entries.at(e);
        int j = -1;
        for (int t = count - 1; t > a; --t) {
            if (!isEntryIn(entries, e + 1, entries.size(), t) && overlaps(t, a)) {
                j = t;
                break;
            }
        }
        if (j < 0)
            continue;
        int last = e;
        while (last + 1 < entries.size() && entries.at(last + 1) < j)
            ++last;
        for (int k = last; k >= e; --k) {
            moves.move(entries.at(k), j + 1);
            entries[k] = j;
            --j;
        }
    }
}

void PhotoDropTheme::sendBackward(const QItemSelection& selection)
{
    if (selection.isEmpty() || !document() || !document()->imageList())
        return;
    StackingMoves moves(document()->imageList(), undoStack(), tr("Sending Backward"));
    QList<int> entries = workList(selection);
    QVector<bool> done(entries.size(), false);
    for (int e = entries.size() - 1; e >= 0; --e) {
        if (done.at(e))
            continue;
        const int a = entries.at(e);
        int i = -1;
        for (int b = a - 1; b >= 0; --b) {
            if (!isEntryIn(entries, 0, e, b) && overlaps(b, a)) {
                i = b;
                break;
            }
        }
        if (i < 0)
            continue;
        int first = e;
        while (first > 0 && entries.at(first - 1) > i)
            --first;
        for (int f = first; f < e; ++f) {
            const int s = entries.at(f);
            for (int row = s - 1; row >= i; --row) {
                if (!entries.contains(row) && overlaps(row, s)) {
                    done[f] = true;
                    break;
                }
            }
        }
        for (int k = first; k <= e; ++k) {
            moves.move(entries.at(k), i);
            entries[k] = i;
            ++i;
        }
    }
}

void PhotoDropTheme::bringForward(const QItemSelection& selection)
{
    if (selection.isEmpty() || !document() || !document()->imageList())
        return;
    StackingMoves moves(document()->imageList(), undoStack(), tr("Bringing Forward"));
    QList<int> entries = workList(selection);
    QVector<bool> done(entries.size(), false);
    const int count = m_items->rowCount();
    for (int e = 0; e < entries.size(); ++e) {
        if (done.at(e))
            continue;
        const int a = entries.at(e);
        int j = -1;
        for (int t = a + 1; t < count; ++t) {
            if (!isEntryIn(entries, e + 1, entries.size(), t) && overlaps(t, a)) {
                j = t;
                break;
            }
        }
        if (j < 0)
            continue;
        int last = e;
        while (last + 1 < entries.size() && entries.at(last + 1) < j)
            ++last;
        for (int f = e + 1; f <= last; ++f) {
            const int s = entries.at(f);
            for (int row = s + 1; row <= j; ++row) {
                if (!entries.contains(row) && overlaps(row, s)) {
                    done[f] = true;
                    break;
                }
            }
        }
        for (int k = last; k >= e; --k) {
            moves.move(entries.at(k), j + 1);
            entries[k] = j;
            --j;
        }
    }
}
