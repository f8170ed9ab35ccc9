#include "photodroprelaxation.h"

#include <QElapsedTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double ZoomLerp = 0.1;
constexpr double MinZoom = 1e-5;
constexpr double StepFraction = 0.01;
// Below this a pass is cheaper than waking the pool.
constexpr int ParallelPhotos = 400;
constexpr int SlicesPerThread = 4;
// One pass in this many is timed in the calling thread alone, the next on
// the pool.
constexpr int TrialPasses = 50;

double cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Orientation-free: inside when the point is on the same side of all four
// edges (or on one of them).
bool insideQuad(const QPolygonF& quad, const QPointF& point)
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const double side = cross(quad.at(i + 1) - quad.at(i), point - quad.at(i));
        if (side > 0)
            ++positive;
        else if (side < 0)
            ++negative;
    }
    return positive == 0 || negative == 0;
}

// Where segment a0-a1 crosses segment b0-b1, as a fraction of a0-a1.
bool crossing(const QPointF& a0, const QPointF& a1, const QPointF& b0, const QPointF& b1,
              double* t)
{
    const QPointF r = a1 - a0;
    const QPointF s = b1 - b0;
    const double denominator = cross(r, s);
    if (denominator == 0)
        return false;
    const double ta = cross(b0 - a0, s) / denominator;
    const double tb = cross(b0 - a0, r) / denominator;
    if (ta > 0 && ta < 1 && tb > 0 && tb < 1) {
        *t = ta;
        return true;
    }
    return false;
}

// Whether two parallelograms (closed, five points) lie apart by a margin far
// above rounding, along an edge normal of one of them. Skips the full
// overlap test for most pairs whose circles meet; a flat shape, for which
// that test has its own answers, is never judged apart.
bool clearlyApart(const QPolygonF& a, const QPolygonF& b)
{
    if (a.size() < 5 || b.size() < 5)
        return false;
    const QPolygonF* shapes[2] = {&a, &b};
    for (const QPolygonF* shape : shapes) {
        const QPointF& p = shape->at(0);
        const QPointF e0 = shape->at(1) - p;
        const QPointF e1 = shape->at(2) - shape->at(1);
        const double area = std::abs(cross(e0, e1));
        const double scale = QPointF::dotProduct(e0, e0) + QPointF::dotProduct(e1, e1);
        if (!(area > 1e-6 * scale))
            return false;
    }
    for (const QPolygonF* shape : shapes) {
        for (int edge = 0; edge < 2; ++edge) {
            const QPointF d = shape->at(edge + 1) - shape->at(edge);
            const QPointF normal(-d.y(), d.x());
            double minA = std::numeric_limits<double>::infinity(), maxA = -minA;
            double minB = minA, maxB = -minA;
            double magnitude = 0;
            for (int i = 0; i < 4; ++i) {
                const double pa = QPointF::dotProduct(a.at(i), normal);
                const double pb = QPointF::dotProduct(b.at(i), normal);
                minA = std::min(minA, pa);
                maxA = std::max(maxA, pa);
                minB = std::min(minB, pb);
                maxB = std::max(maxB, pb);
                magnitude = std::max({magnitude, std::abs(pa), std::abs(pb)});
            }
            const double margin = 1e-7 * (maxA - minA + maxB - minB) + 1e-12 * magnitude;
            if (minB > maxA + margin || minA > maxB + margin)
                return true;
        }
    }
    return false;
}

// A photo's pressure and force as the pushes on it add up.
struct PushSum
{
    QVector2D force;
    double pressure = 0;

    void add(const QVector2D& push)
    {
        pressure += push.length();
        force += push;
    }
};

void addPush(TemporaryItemData& item, const QVector2D& push)
{
    item.pressure += push.length();
    item.force += push;
}

// The pushes of one pair, given the centre of their overlap.
void pairPushes(const TemporaryItemData& first, const TemporaryItemData& second,
                const QPointF& overlap, QVector2D* onFirst, QVector2D* onSecond)
{
    *onFirst = QVector2D();
    *onSecond = QVector2D();
    if (first.area != 0)
        *onSecond = QVector2D(second.center - overlap).normalized() * float(1.0 / first.area);
    if (second.area != 0)
        *onFirst = QVector2D(first.center - overlap).normalized() * float(1.0 / second.area);
}

bool circlesMeet(const TemporaryItemData& a, const TemporaryItemData& b)
{
    const double reach = a.radius + b.radius;
    return !(reach * reach < QVector2D(b.center - a.center).lengthSquared());
}

bool finitePlacement(const TemporaryItemData& item)
{
    return std::isfinite(item.position.x()) && std::isfinite(item.position.y())
        && std::isfinite(item.zoom);
}

// The pushes between photos first and second, first < second; false when
// their outlines do not overlap.
bool collide(const TemporaryItemData& first, const TemporaryItemData& second,
             QVector2D* onFirst, QVector2D* onSecond)
{
    if (!circlesMeet(first, second) || clearlyApart(first.polygon, second.polygon))
        return false;
    QPointF overlap;
    if (!convexOverlapCenter(first.polygon, second.polygon, &overlap))
        return false;
    pairPushes(first, second, overlap, onFirst, onSecond);
    return true;
}

// Calls add(push) for each page edge pushing the photo, in plane order.
template <class Add>
void forEachEdgePush(const QVector<Plane2D>& planes, const TemporaryItemData& item, Add add)
{
    for (const Plane2D& plane : planes) {
        float depth = 0;
        nearestPoint(plane, item.polygon, &depth);
        if (depth < 0 && item.area != 0)
            add(plane.normal * float(1.0 / item.area));
    }
}

void addExtremums(Extremums& extremums, const TemporaryItemData& item)
{
    extremums.maxPressure = std::max(extremums.maxPressure, std::abs(item.pressure));
    extremums.maxForce = std::max(extremums.maxForce, double(item.force.length()));
    extremums.minSide = std::min(extremums.minSide, item.minSide);
}

Extremums noExtremums()
{
    Extremums extremums;
    extremums.minSide = std::numeric_limits<double>::infinity();
    return extremums;
}

} // namespace

QVector<Plane2D> bounds(const QRectF& rect)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    return {{QPointF(x, y), QVector2D(1, 0)},
            {QPointF(x + w, y), QVector2D(0, 1)},
            {QPointF(x + w, y + h), QVector2D(-1, 0)},
            {QPointF(x, y + h), QVector2D(0, -1)}};
}

QPointF nearestPoint(const Plane2D& plane, const QPolygonF& polygon, float* depth)
{
    float best = std::numeric_limits<float>::infinity();
    QPointF nearest;
    for (const QPointF& point : polygon) {
        const float d = QVector2D::dotProduct(QVector2D(point - plane.point), plane.normal);
        if (d < best) {
            best = d;
            nearest = point;
        }
    }
    if (depth)
        *depth = best;
    return nearest;
}

QPointF centerOfPolygon(const QPolygonF& polygon)
{
    if (polygon.isEmpty())
        return QPointF();
    QPointF sum;
    for (const QPointF& point : polygon)
        sum += point;
    return sum / polygon.size();
}

double lerp(double a, double b, double t)
{
    return b * t + (1 - t) * a;
}

bool convexOverlapCenter(const QPolygonF& a, const QPolygonF& b, QPointF* center)
{
    if (a.size() < 5 || b.size() < 5)
        return false;
    QPointF sum;
    int corners = 0;
    QPointF start;
    bool started = false;
    for (int i = 0; i < 4; ++i) {
        const QPointF& a0 = a.at(i);
        const QPointF& a1 = a.at(i + 1);
        if (insideQuad(b, a0)) {
            sum += a0;
            ++corners;
            if (!started) {
                start = a0;
                started = true;
            }
        }
        double nearest = 2;
        for (int j = 0; j < 4; ++j) {
            double t = 0;
            if (crossing(a0, a1, b.at(j), b.at(j + 1), &t)) {
                sum += a0 + (a1 - a0) * t;
                ++corners;
                nearest = std::min(nearest, t);
            }
        }
        if (!started && nearest <= 1) {
            start = a0 + (a1 - a0) * nearest;
            started = true;
        }
        if (insideQuad(a, b.at(i))) {
            sum += b.at(i);
            ++corners;
        }
    }
    if (corners < 3)
        return false;
    // Nothing of a's outline is in b: b lies inside a and is listed as is.
    if (!started)
        start = b.at(0);
    *center = (sum + start) / (corners + 1);
    return true;
}

PhotoDropRelaxation::PhotoDropRelaxation(const QRectF& page, Form form)
    : m_planes(bounds(page)), m_form(form)
{
}

bool PhotoDropRelaxation::run(TemporaryItemDataVector& data, int lastPass)
{
    const int n = data.size();
    // A few slices per thread even out photos with more neighbours. A
    // single thread, or a small page, works in the calling thread.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    const int slices = (m_form == Literal || threads <= 1 || n < ParallelPhotos)
        ? 1
        : std::min(n, SlicesPerThread * threads);
    m_spread.resize(slices);
    for (int k = 0; k < slices; ++k) {
        m_spread[k].index = k;
        m_spread[k].begin = int(qint64(n) * k / slices);
        m_spread[k].end = int(qint64(n) * (k + 1) / slices);
    }
    m_whole.resize(1);
    m_whole[0].begin = 0;
    m_whole[0].end = n;
    m_grid.resize(n, slices);
    m_order.resize(n);
    std::iota(m_order.begin(), m_order.end(), 0);
    m_place = m_order;

    // Whether the pool pays off depends on the page and on how busy the
    // machine is: now and then one pass is timed each way, and the faster
    // way goes on. Both give the same sums.
    const bool choose = slices > 1;
    bool pooled = choose;
    qint64 alone = 0;
    QElapsedTimer timer;

    // Each pass: the photos' geometry, the pushes between them and from
    // the edges, then zoom and position. The last step of a pass runs in
    // one go with the first of the next.
    m_pushed = false;
    for (int i = 0; i <= lastPass; ++i) {
        const int trial = choose ? i % TrialPasses : TrialPasses;
        m_slices = (trial == 0 || (trial > 1 && !pooled)) ? &m_whole : &m_spread;
        const bool spread = m_slices->size() > 1;
        if (trial < 2)
            timer.start();
        m_grid.beginRound(spread);
        if (!advance(data, true))
            return false;
        Extremums extremums;
        if (m_form == Literal) {
            extremums = pushAlone(data);
        } else {
            m_grid.endRound();
            // Photos move little: now and then the slices are drawn anew.
            if (i % TrialPasses == 0) {
                m_grid.orderByPlace(m_order);
                for (int t = 0; t < n; ++t)
                    m_place[m_order.at(t)] = t;
            }
            extremums = spread ? pushSpread(data) : pushAlone(data);
        }
        m_pushed = true;
        // When nothing pushes (or a NaN does), positions stay this pass.
        m_moves = extremums.maxForce != 0;
        if (m_moves) {
            m_step = StepFraction * extremums.minSide / extremums.maxForce;
            if (!std::isfinite(m_step))
                return false;
        }
        if (trial == 0)
            alone = timer.nsecsElapsed();
        else if (trial == 1)
            pooled = timer.nsecsElapsed() < alone;
    }
    return advance(data, false);
}

template <class Work>
void PhotoDropRelaxation::forEachSlice(Work work)
{
    if (m_slices->size() == 1)
        work((*m_slices)[0]);
    else
        QtConcurrent::blockingMap(*m_slices, work);
}

bool PhotoDropRelaxation::advance(TemporaryItemDataVector& data, bool prepare)
{
    const bool pushed = m_pushed;
    const bool moves = m_moves;
    const double step = m_step;
    const bool grid = m_form == Fast;
    TemporaryItemData* items = data.data();
    const int* order = m_order.constData();
    forEachSlice([this, items, order, pushed, moves, step, prepare, grid](Slice& slice) {
        slice.finite = true;
        for (int t = slice.begin; t < slice.end; ++t) {
            const int i = order[t];
            TemporaryItemData& item = items[i];
            if (pushed) {
                const double z = item.zoom;
                const double p = item.pressure;
                double target = 100 * z;
                const double rectArea = item.rect.width() * item.rect.height();
                if ((std::abs(p) > 1e-12 || std::isnan(p)) && rectArea > 0)
                    target = std::sqrt(1.0 / (p * rectArea));
                const double e = lerp(z, target, ZoomLerp);
                item.zoom = std::max(MinZoom, std::min(1.1 * z, std::max(0.9 * z, e)));
                if (moves)
                    item.position += QPointF(item.force.x() * step, item.force.y() * step);
                if (!finitePlacement(item)) {
                    slice.finite = false;
                    return;
                }
            }
            if (!prepare)
                continue;
            item.calcTransformed();
            item.force = QVector2D();
            item.pressure = 0;
            if (grid)
                m_grid.place(i, item, slice.index);
        }
    });
    return std::all_of(m_slices->cbegin(), m_slices->cend(),
                       [](const Slice& slice) { return slice.finite; });
}

Extremums PhotoDropRelaxation::pushAlone(TemporaryItemDataVector& data)
{
    const int n = data.size();
    TemporaryItemData* items = data.data();
    if (m_form == Fast) {
        // In the order (0,1), (0,2), (1,2), (0,3), ...: single-precision
        // sums depend on it.
        std::vector<int>& near = m_whole[0].near;
        for (int j = 1; j < n; ++j) {
            near.clear();
            m_grid.forEachNearBelow(j, [&near](int i) { near.push_back(i); });
            std::sort(near.begin(), near.end());
            TemporaryItemData& second = items[j];
            for (int i : near) {
                TemporaryItemData& first = items[i];
                QVector2D onFirst, onSecond;
                if (!collide(first, second, &onFirst, &onSecond))
                    continue;
                if (first.area != 0)
                    addPush(second, onSecond);
                if (second.area != 0)
                    addPush(first, onFirst);
            }
        }
    } else {
        collideLiteral(data);
    }
    Extremums extremums = noExtremums();
    for (int i = 0; i < n; ++i) {
        TemporaryItemData& item = items[i];
        forEachEdgePush(m_planes, item, [&item](const QVector2D& push) { addPush(item, push); });
        addExtremums(extremums, item);
    }
    return extremums;
}

Extremums PhotoDropRelaxation::pushSpread(TemporaryItemDataVector& data)
{
    TemporaryItemData* items = data.data();
    const int* order = m_order.constData();
    const int* place = m_place.constData();
    forEachSlice([this, items, order, place](Slice& slice) {
        // A pair of photos of this slice is worked out once, from the side
        // of the one taken first; a pair with a photo of another slice
        // once in each.
        slice.contacts.clear();
        for (int t = slice.begin; t < slice.end; ++t) {
            const int j = order[t];
            const TemporaryItemData& item = items[j];
            m_grid.forEachNear(j, [&](int i) {
                const int u = place[i];
                const bool mine = u >= slice.begin && u < slice.end;
                if (mine && u < t)
                    return;
                const TemporaryItemData& other = items[i];
                QVector2D onFirst, onSecond;
                const bool below = i < j;
                if (!(below ? collide(other, item, &onFirst, &onSecond)
                            : collide(item, other, &onFirst, &onSecond)))
                    return;
                if (other.area != 0)
                    slice.contacts.push_back({t, i, below ? onSecond : onFirst});
                if (mine && item.area != 0)
                    slice.contacts.push_back({u, j, below ? onFirst : onSecond});
            });
        }
        // Each photo's pushes in the global order: from the pairs (i, j),
        // i ascending, then (j, k), k ascending; then the edges'.
        std::sort(slice.contacts.begin(), slice.contacts.end(),
                  [](const Contact& a, const Contact& b) {
                      return a.place < b.place || (a.place == b.place && a.partner < b.partner);
                  });
        slice.extremums = noExtremums();
        auto contact = slice.contacts.cbegin();
        for (int t = slice.begin; t < slice.end; ++t) {
            TemporaryItemData& item = items[order[t]];
            // Summed aside and stored once: other threads read this photo.
            PushSum sum{item.force, item.pressure};
            for (; contact != slice.contacts.cend() && contact->place == t; ++contact)
                sum.add(contact->push);
            forEachEdgePush(m_planes, item, [&sum](const QVector2D& push) { sum.add(push); });
            item.force = sum.force;
            item.pressure = sum.pressure;
            addExtremums(slice.extremums, item);
        }
    });
    Extremums extremums = noExtremums();
    for (const Slice& slice : qAsConst(m_spread)) {
        extremums.maxPressure = std::max(extremums.maxPressure, slice.extremums.maxPressure);
        extremums.maxForce = std::max(extremums.maxForce, slice.extremums.maxForce);
        extremums.minSide = std::min(extremums.minSide, slice.extremums.minSide);
    }
    return extremums;
}

void PhotoDropRelaxation::collideLiteral(TemporaryItemDataVector& data)
{
    const int n = data.size();
    for (int j = 1; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            TemporaryItemData& first = data[i];
            TemporaryItemData& second = data[j];
            if (!circlesMeet(first, second))
                continue;
            const QPolygonF overlap = first.polygon.intersected(second.polygon);
            if (overlap.isEmpty())
                continue;
            QVector2D onFirst, onSecond;
            pairPushes(first, second, centerOfPolygon(overlap), &onFirst, &onSecond);
            if (first.area != 0)
                addPush(second, onSecond);
            if (second.area != 0)
                addPush(first, onFirst);
        }
    }
}
