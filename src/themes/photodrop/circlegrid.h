#pragma once

#include "temporaryitemdata.h"

#include <QVector>

#include <algorithm>

// Buckets over the area the photos cover, each listing the photos whose
// bounding circle reaches into it. Two photos whose circles can meet share
// a bucket, so the pair step visits only the photos near each other.
class CircleGrid
{
public:
    // Makes room for count photos.
    void resize(int count);
    // Notes the square around the circle of photo i (centre and radius as
    // calcTransformed left them). Different photos may be placed from
    // different threads.
    void place(int i, const TemporaryItemData& item);
    // Sorts the placed photos into buckets.
    void build();

    // Calls visit(i), once each and in no set order, for every photo i
    // below photo j whose square meets j's. Every i whose circle meets j's
    // by the pair step's own test is among them.
    template <class Visit>
    void forEachNearBelow(int j, Visit&& visit) const;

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

    int columnOf(double x) const
    {
        return std::max(0, std::min(m_columns - 1, int((x - m_left) / m_cell)));
    }
    int rowOf(double y) const
    {
        return std::max(0, std::min(m_rows - 1, int((y - m_top) / m_cell)));
    }
    static bool meet(const Box& a, const Box& b)
    {
        return !(a.right < b.left || b.right < a.left || a.bottom < b.top
                 || b.bottom < a.top);
    }

    QVector<Box> m_boxes;
    QVector<Span> m_spans;
    // Photos too far out or not finite: near every other photo.
    QVector<int> m_everywhere;
    QVector<bool> m_isEverywhere;
    // Bucket b lists m_members[m_starts[b]] .. m_members[m_starts[b + 1] - 1],
    // ascending.
    QVector<int> m_starts;
    QVector<int> m_members;
    // Scratch of build(), kept to spare allocations on every pass.
    QVector<double> m_sides;
    QVector<int> m_fill;
    double m_left = 0, m_top = 0, m_cell = 1;
    int m_columns = 0, m_rows = 0;
};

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
    const Box& mine = m_boxes.at(j);
    const Span& reach = m_spans.at(j);
    for (int row = reach.top; row <= reach.bottom; ++row) {
        for (int column = reach.left; column <= reach.right; ++column) {
            const int bucket = row * m_columns + column;
            const int end = m_starts.at(bucket + 1);
            for (int k = m_starts.at(bucket); k < end; ++k) {
                const int i = m_members.at(k);
                if (i >= j)
                    break;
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
