#include "circlegrid.h"

#include <cmath>

namespace {

// Beyond this a photo is treated as lying everywhere; the grid's arithmetic
// stays exact well inside it.
constexpr double FarOut = 1e15;

} // namespace

void CircleGrid::resize(int count)
{
    m_boxes.resize(count);
    m_isEverywhere.fill(false, count);
}

void CircleGrid::place(int i, const TemporaryItemData& item)
{
    const double x = item.center.x(), y = item.center.y();
    // The pair step compares in single precision: a margin well above its
    // rounding keeps every pair it could let meet.
    const double reach =
        item.radius + 1e-5 * item.radius + 1e-12 * (std::abs(x) + std::abs(y)) + 1e-18;
    const Box box{x - reach, y - reach, x + reach, y + reach};
    m_boxes[i] = box;
    m_isEverywhere[i] = !(std::abs(box.left) < FarOut && std::abs(box.top) < FarOut
                          && std::abs(box.right) < FarOut && std::abs(box.bottom) < FarOut);
}

void CircleGrid::build()
{
    const int n = m_boxes.size();
    m_everywhere.clear();
    double left = 0, top = 0, right = 0, bottom = 0;
    int inside = 0;
    m_sides.resize(0);
    for (int i = 0; i < n; ++i) {
        if (m_isEverywhere.at(i)) {
            m_everywhere.append(i);
            continue;
        }
        const Box& box = m_boxes.at(i);
        if (inside == 0) {
            left = box.left, top = box.top, right = box.right, bottom = box.bottom;
        } else {
            left = std::min(left, box.left);
            top = std::min(top, box.top);
            right = std::max(right, box.right);
            bottom = std::max(bottom, box.bottom);
        }
        m_sides.append(box.right - box.left);
        ++inside;
    }

    const double width = right - left, height = bottom - top;
    double cell = 1;
    if (inside > 0) {
        // About one photo per bucket: the typical photo's square, but never
        // more buckets than a few per photo.
        std::nth_element(m_sides.begin(), m_sides.begin() + inside / 2, m_sides.end());
        cell = std::max(m_sides.at(inside / 2), std::sqrt(width * height / (4.0 * inside)));
        cell = std::max({cell, width / 4096, height / 4096});
        if (!(cell > 0))
            cell = std::max({width, height, 1.0});
    }
    m_left = left;
    m_top = top;
    m_cell = cell;
    m_columns = std::max(1, std::min(4097, int(width / cell) + 1));
    m_rows = std::max(1, std::min(4097, int(height / cell) + 1));

    const int buckets = m_columns * m_rows;
    m_starts.fill(0, buckets + 1);
    m_spans.resize(n);
    auto eachBucket = [this](const Span& span, auto&& f) {
        for (int row = span.top; row <= span.bottom; ++row) {
            for (int column = span.left; column <= span.right; ++column)
                f(row * m_columns + column);
        }
    };
    for (int i = 0; i < n; ++i) {
        if (m_isEverywhere.at(i))
            continue;
        const Box& box = m_boxes.at(i);
        Span& span = m_spans[i];
        span = {columnOf(box.left), rowOf(box.top), columnOf(box.right), rowOf(box.bottom)};
        eachBucket(span, [this](int bucket) { ++m_starts[bucket + 1]; });
    }
    for (int b = 0; b < buckets; ++b)
        m_starts[b + 1] += m_starts.at(b);
    m_members.resize(m_starts.at(buckets));
    m_fill.resize(buckets);
    std::copy(m_starts.cbegin(), m_starts.cend() - 1, m_fill.begin());
    for (int i = 0; i < n; ++i) {
        if (!m_isEverywhere.at(i))
            eachBucket(m_spans.at(i), [this, i](int bucket) { m_members[m_fill[bucket]++] = i; });
    }
}
