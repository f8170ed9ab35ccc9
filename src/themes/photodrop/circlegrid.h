#pragma once

#include "temporaryitemdata.h"

#include <QVector>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// Buckets over the area the photos cover, each listing the photos whose
// bounding circle reaches into it. Two photos whose circles can meet share
// a bucket, so the pair step visits only the photos near each other.
//
// A round of placements either only notes the photos' squares, which
// endRound() then sorts into buckets in one thread, or, from many threads
// at once, also drops each photo into buckets of a fixed depth laid out
// from the round before. Any layout finds every pair: squares reaching
// beyond it are clamped into its border buckets.
class CircleGrid
{
public:
    // Makes room for count photos, placed in at most slices slices.
    void resize(int count, int slices);
    // Starts a round of placements. Concurrent drops photos into buckets as
    // they are placed, when an earlier round left a layout for it.
    void beginRound(bool concurrent);
    // Notes the square around the circle of photo i (centre and radius as
    // calcTransformed left them). Different slices may be placed from
    // different threads, the photos of one slice from one thread.
    void place(int i, const TemporaryItemData& item, int slice);
    // Ends the round; the buckets are ready. Sorts the photos into buckets
    // here unless the concurrent round found room for all of them.
    void endRound();

    // All photos, those of one bucket after another row by row, by where
    // their squares start; the photos lying everywhere last.
    void orderByPlace(QVector<int>& order);

    // Calls visit(i), once each and in no set order, for every photo i
    // below photo j whose square meets j's. Every i whose circle meets j's
    // by the pair step's own test is among them.
    template <class Visit>
    void forEachNearBelow(int j, Visit&& visit) const;
    // The same for every photo i other than j, below or above it.
    template <class Visit>
    void forEachNear(int j, Visit&& visit) const;

private:
    struct Box
    {
        double left, top, right, bottom;
    };
    // The buckets a box reaches, first and last column and row.
    struct Span
    {
        int left, top, right, bottom;
    };
    struct Layout
    {
        double left = 0, top = 0, cell = 1;
        int columns = 0, rows = 0;
        // Places per bucket in a concurrent round; 0 when there is none.
        int depth = 0;
    };
    // What the photos of one slice met in a concurrent round; apart from
    // the other slices' to keep threads off each other's cache lines.
    struct alignas(64) Tally
    {
        double left = 0, top = 0, right = 0, bottom = 0;
        int inside = 0;
        // The most photos any bucket received, up to this slice.
        int fullest = 0;
        QVector<int> everywhere;
    };

    int columnOf(double x) const
    {
        return std::max(0, std::min(m_layout.columns - 1, int((x - m_layout.left) / m_layout.cell)));
    }
    int rowOf(double y) const
    {
        return std::max(0, std::min(m_layout.rows - 1, int((y - m_layout.top) / m_layout.cell)));
    }
    Span spanOf(const Box& box) const
    {
        return {columnOf(box.left), rowOf(box.top), columnOf(box.right), rowOf(box.bottom)};
    }
    static bool meet(const Box& a, const Box& b)
    {
        return !(a.right < b.left || b.right < a.left || a.bottom < b.top
                 || b.bottom < a.top);
    }
    // The photos listed in a bucket: ascending after an exact sort, in the
    // order they came in after a concurrent round.
    const int* bucketBegin(int bucket) const
    {
        return m_exact ? m_members.constData() + m_starts.at(bucket)
                       : m_slots.data() + std::size_t(bucket) * m_layout.depth;
    }
    const int* bucketEnd(int bucket) const
    {
        return m_exact ? m_members.constData() + m_starts.at(bucket + 1)
                       : bucketBegin(bucket) + m_counts[bucket].load(std::memory_order_relaxed);
    }
    template <class Visit>
    void forEachInSpan(int j, bool below, Visit&& visit) const;

    // About one photo per bucket, never more buckets than a few per photo.
    static Layout layoutFor(const Box& bounds, int inside, double side);
    // The middle side of up to a few hundred placed squares.
    double typicalSide();
    // The layout of the next concurrent round, with room for fullest
    // photos in a bucket and some to spare; none when that would take
    // more than a few places per photo.
    void planNextRound(const Box& bounds, int inside, int fullest);
    // Sorts the placed photos into buckets, each ascending.
    void build();

    QVector<Box> m_boxes;
    QVector<Span> m_spans;
    // Photos too far out or not finite: near every other photo.
    QVector<int> m_everywhere;
    QVector<bool> m_isEverywhere;
    // Where place() writes: a vector's own element access would read its
    // shared header, which the first elements' writes keep taking from
    // other threads.
    Box* m_placedBoxes = nullptr;
    Span* m_placedSpans = nullptr;
    bool* m_placedEverywhere = nullptr;
    Layout m_layout;
    Layout m_next;
    bool m_concurrent = false;
    // Whether the buckets come from build(), or else from a concurrent
    // round.
    bool m_exact = true;
    // build(): bucket b lists m_members[m_starts[b]] ..
    // m_members[m_starts[b + 1] - 1], ascending.
    QVector<int> m_starts;
    QVector<int> m_members;
    // Scratch of build(), kept to spare allocations on every pass.
    QVector<int> m_fill;
    QVector<double> m_sides;
    // A concurrent round: bucket b holds m_counts[b] photos from place
    // b * depth of m_slots on.
    std::unique_ptr<std::atomic<int>[]> m_counts;
    int m_countsSize = 0;
    std::vector<int> m_slots;
    std::vector<Tally> m_tallies;
};

template <class Visit>
void CircleGrid::forEachInSpan(int j, bool below, Visit&& visit) const
{
    const Box& mine = m_boxes.at(j);
    const Span& reach = m_spans.at(j);
    const bool ascending = m_exact;
    for (int row = reach.top; row <= reach.bottom; ++row) {
        for (int column = reach.left; column <= reach.right; ++column) {
            const int bucket = row * m_layout.columns + column;
            const int* end = bucketEnd(bucket);
            for (const int* k = bucketBegin(bucket); k != end; ++k) {
                const int i = *k;
                if (below && i >= j) {
                    if (ascending)
                        break;
                    continue;
                }
                if (i == j)
                    continue;
                const Box& other = m_boxes.at(i);
                if (!meet(mine, other))
                    continue;
                // A pair shares every bucket of the overlap of its squares;
                // it is visited in the one holding the overlap's corner.
                const Span& its = m_spans.at(i);
                if (std::max(reach.left, its.left) == column && std::max(reach.top, its.top) == row)
                    visit(i);
            }
        }
    }
}

template <class Visit>
void CircleGrid::forEachNearBelow(int j, Visit&& visit) const
{
    // The rare photos lying everywhere are in no bucket.
    for (int i : m_everywhere) {
        if (i >= j)
            break;
        visit(i);
    }
    if (m_isEverywhere.at(j)) {
        for (int i = 0; i < j; ++i) {
            if (!m_isEverywhere.at(i))
                visit(i);
        }
        return;
    }
    forEachInSpan(j, true, visit);
}

template <class Visit>
void CircleGrid::forEachNear(int j, Visit&& visit) const
{
    for (int i : m_everywhere) {
        if (i != j)
            visit(i);
    }
    if (m_isEverywhere.at(j)) {
        const int n = m_boxes.size();
        for (int i = 0; i < n; ++i) {
            if (!m_isEverywhere.at(i))
                visit(i);
        }
        return;
    }
    forEachInSpan(j, false, visit);
}
