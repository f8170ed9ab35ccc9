/*
 * Sorts photos into square buckets so that only neighbours are compared. In each round, place()
 * records a padded square around every photo; outside a concurrent round, endRound() hands the
 * squares to build(), a counting sort into packed ascending lists. A concurrent round instead
 * drops photos straight into fixed-depth slots, laid out by planNextRound() from the previous
 * round's bounds and fullest bucket; if any bucket overflowed its depth, endRound() rebuilds with
 * build(). resize() clears the plan, so the round after it always goes through build(), which then
 * plans the next one.
 */
#include "circlegrid.h"

#include <cmath>

namespace {

// Beyond this a photo is treated as lying everywhere; the grid's arithmetic
// stays exact well inside it.
constexpr double FarOut = 1e15;
// Photos looked at for the typical side.
constexpr int SideSamples = 255;
// A concurrent round may use this many places per photo, plus a few per
// bucket; beyond, the photos are sorted into buckets in one thread.
constexpr int PlacesPerPhoto = 48;
constexpr int PlacesPerBucket = 4;

} // namespace

void CircleGrid::resize(int count, int slices)
{
    m_boxes.resize(count);
    m_spans.resize(count);
    m_isEverywhere.fill(false, count);
    // place() writes through these raw pointers, so they are taken only after the resizes above.
    m_placedBoxes = m_boxes.data();
    m_placedSpans = m_spans.data();
    m_placedEverywhere = m_isEverywhere.data();
    m_tallies.resize(std::max(1, slices));
    m_next = Layout();
}

void CircleGrid::beginRound(bool concurrent)
{
    // Without a planned depth, the round only records squares and endRound() builds.
    m_concurrent = concurrent && m_next.depth > 0;
    if (!m_concurrent)
        return;
    m_layout = m_next;
    const int buckets = m_layout.columns * m_layout.rows;
    // The counter array only grows; smaller layouts reuse its front.
    if (m_countsSize < buckets) {
        m_counts.reset(new std::atomic<int>[buckets]);
        m_countsSize = buckets;
    }
    for (int b = 0; b < buckets; ++b)
        m_counts[b].store(0, std::memory_order_relaxed);
    m_slots.resize(std::size_t(buckets) * m_layout.depth);
    for (Tally& tally : m_tallies) {
        tally.inside = 0;
        tally.fullest = 0;
        tally.everywhere.clear();
    }
}

void CircleGrid::place(int i, const TemporaryItemData& item, int slice)
{
    const double x = item.center.x(), y = item.center.y();
    // The pair step compares in single precision: a margin well above its
    // rounding keeps every pair it could let meet.
    const double reach =
        item.radius + 1e-5 * item.radius + 1e-12 * (std::abs(x) + std::abs(y)) + 1e-18;
    const Box box{x - reach, y - reach, x + reach, y + reach};
    m_placedBoxes[i] = box;
    // Written as a negated test so that NaN coordinates also count as everywhere, along with
    // infinite or far-out ones.
    const bool everywhere = !(std::abs(box.left) < FarOut && std::abs(box.top) < FarOut
                              && std::abs(box.right) < FarOut && std::abs(box.bottom) < FarOut);
    m_placedEverywhere[i] = everywhere;
    if (!m_concurrent)
        return;

    Tally& tally = m_tallies[slice];
    if (everywhere) {
        tally.everywhere.append(i);
        return;
    }
    // The first inside photo of a slice sets its bounds; later ones widen them.
    if (tally.inside++ == 0) {
        tally.left = box.left, tally.top = box.top, tally.right = box.right;
        tally.bottom = box.bottom;
    } else {
        tally.left = std::min(tally.left, box.left);
        tally.top = std::min(tally.top, box.top);
        tally.right = std::max(tally.right, box.right);
        tally.bottom = std::max(tally.bottom, box.bottom);
    }
    const Span span = spanOf(box);
    m_placedSpans[i] = span;
    const int depth = m_layout.depth;
    for (int row = span.top; row <= span.bottom; ++row) {
        for (int column = span.left; column <= span.right; ++column) {
            const int bucket = row * m_layout.columns + column;
            // fetch_add hands each thread its own place. Counts beyond depth still rise but write
            // no slot, and fullest then exceeds depth.
            const int place = m_counts[bucket].fetch_add(1, std::memory_order_relaxed);
            if (place < depth)
                m_slots[std::size_t(bucket) * depth + place] = i;
            tally.fullest = std::max(tally.fullest, place + 1);
        }
    }
}

void CircleGrid::endRound()
{
    if (m_concurrent) {
        int fullest = 0, inside = 0;
        Box bounds{0, 0, 0, 0};
        m_everywhere.clear();
        for (const Tally& tally : m_tallies) {
            fullest = std::max(fullest, tally.fullest);
            m_everywhere += tally.everywhere;
            if (tally.inside == 0)
                continue;
            if (inside == 0) {
                bounds = {tally.left, tally.top, tally.right, tally.bottom};
            } else {
                bounds.left = std::min(bounds.left, tally.left);
                bounds.top = std::min(bounds.top, tally.top);
                bounds.right = std::max(bounds.right, tally.right);
                bounds.bottom = std::max(bounds.bottom, tally.bottom);
            }
            inside += tally.inside;
        }
        // No counter passed depth, so every drop found a slot and the slots serve as the buckets.
        if (fullest <= m_layout.depth) {
            m_exact = false;
            // The per-slice lists are joined out of index order, and forEachNearBelow stops at the
            // first index at or above j, so the list is sorted here.
            std::sort(m_everywhere.begin(), m_everywhere.end());
            planNextRound(bounds, inside, fullest);
            return;
        }
    }
    build();
}

CircleGrid::Layout CircleGrid::layoutFor(const Box& bounds, int inside, double side)
{
    const double width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    double cell = 1;
    if (inside > 0) {
        // A cell area of width·height/(4·inside) gives about four buckets per photo, but the cell
        // is never smaller than the typical square: 100 photos over 1000 × 1000 with side 30 give
        // cell 50 and 21 × 21 buckets.
        cell = std::max(side, std::sqrt(width * height / (4.0 * inside)));
        // Dividing by 4096 keeps int(width / cell) at most 4096.
        cell = std::max({cell, width / 4096, height / 4096});
        // A zero or NaN cell, from photos stacked on one point, falls back to the larger extent or
        // to 1.
        if (!(cell > 0))
            cell = std::max({width, height, 1.0});
    }
    Layout layout;
    layout.left = bounds.left;
    layout.top = bounds.top;
    layout.cell = cell;
    layout.columns = std::max(1, std::min(4097, int(width / cell) + 1));
    layout.rows = std::max(1, std::min(4097, int(height / cell) + 1));
    return layout;
}

double CircleGrid::typicalSide()
{
    const int n = m_boxes.size();
    // Samples every stride-th photo: 1000 photos give stride 3 and 334 samples.
    const int stride = std::max(1, n / SideSamples);
    QVector<double>& sides = m_sides;
    sides.resize(0);
    for (int i = 0; i < n; i += stride) {
        if (!m_isEverywhere.at(i))
            sides.append(m_boxes.at(i).right - m_boxes.at(i).left);
    }
    if (sides.isEmpty())
        return 0;
    // The partial sort puts the median at the middle index, the upper of the two for an even
    // count.
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    return sides.at(sides.size() / 2);
}

void CircleGrid::planNextRound(const Box& bounds, int inside, int fullest)
{
    m_next = layoutFor(bounds, inside, typicalSide());
    // Photos move little from one pass to the next, buckets fill alike.
    m_next.depth = fullest + fullest / 2 + 2;
    const double places = double(m_next.columns) * m_next.rows * m_next.depth;
    const double allowed = double(PlacesPerPhoto) * m_boxes.size()
        + double(PlacesPerBucket) * m_next.columns * m_next.rows;
    // With 1000 photos and 21 × 21 buckets the limit is 48000 + 1764 places; with no inside photos
    // there is no concurrent round.
    if (inside == 0 || places > allowed)
        m_next.depth = 0;
}

void CircleGrid::build()
{
    const int n = m_boxes.size();
    m_everywhere.clear();
    Box bounds{0, 0, 0, 0};
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        if (m_isEverywhere.at(i)) {
            m_everywhere.append(i);
            continue;
        }
        const Box& box = m_boxes.at(i);
        if (inside++ == 0) {
            bounds = box;
        } else {
            bounds.left = std::min(bounds.left, box.left);
            bounds.top = std::min(bounds.top, box.top);
            bounds.right = std::max(bounds.right, box.right);
            bounds.bottom = std::max(bounds.bottom, box.bottom);
        }
    }
    m_layout = layoutFor(bounds, inside, typicalSide());
    m_exact = true;

    const int buckets = m_layout.columns * m_layout.rows;
    // Counts go into starts[b + 1], and the running sum below turns counts 2, 0, 3 into starts 0,
    // 2, 2, 5.
    m_starts.fill(0, buckets + 1);
    int* starts = m_starts.data();
    auto eachBucket = [this](const Span& span, auto&& f) {
        for (int row = span.top; row <= span.bottom; ++row) {
            for (int column = span.left; column <= span.right; ++column)
                f(row * m_layout.columns + column);
        }
    };
    for (int i = 0; i < n; ++i) {
        if (m_isEverywhere.at(i))
            continue;
        const Span span = spanOf(m_boxes.at(i));
        m_spans[i] = span;
        eachBucket(span, [starts](int bucket) { ++starts[bucket + 1]; });
    }
    int fullest = 0;
    for (int b = 0; b < buckets; ++b) {
        // fullest is read from the raw count before the running sum overwrites it.
        fullest = std::max(fullest, starts[b + 1]);
        starts[b + 1] += starts[b];
    }
    m_members.resize(starts[buckets]);
    m_fill.resize(buckets);
    // m_fill holds each bucket's write cursor, starting at its first slot.
    std::copy(starts, starts + buckets, m_fill.begin());
    int* members = m_members.data();
    int* fill = m_fill.data();
    // Visiting photos in index order leaves every bucket ascending, which lets forEachInSpan break
    // early when looking below j.
    for (int i = 0; i < n; ++i) {
        if (!m_isEverywhere.at(i))
            eachBucket(m_spans.at(i), [=](int bucket) { members[fill[bucket]++] = i; });
    }
    planNextRound(bounds, inside, fullest);
}

void CircleGrid::orderByPlace(QVector<int>& order)
{
    const int n = m_boxes.size();
    const int buckets = m_layout.columns * m_layout.rows;
    // m_fill is reused as scratch, so its cursors from build() are lost.
    m_fill.fill(0, buckets + 1);
    int* counts = m_fill.data();
    // A photo is ordered by the bucket of its square's top-left corner.
    auto bucketOf = [this](int i) {
        const Span& span = m_spans.at(i);
        return span.top * m_layout.columns + span.left;
    };
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        if (!m_isEverywhere.at(i)) {
            ++counts[bucketOf(i) + 1];
            ++inside;
        }
    }
    for (int b = 0; b < buckets; ++b)
        counts[b + 1] += counts[b];
    order.resize(n);
    int* placed = order.data();
    // Inside photos fill the front by bucket; everywhere photos follow in index order, starting at
    // position inside.
    int last = inside;
    for (int i = 0; i < n; ++i) {
        if (m_isEverywhere.at(i))
            placed[last++] = i;
        else
            placed[counts[bucketOf(i)]++] = i;
    }
}
