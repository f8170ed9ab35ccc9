#include "photodroprelaxation.h"

#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double ZoomLerp = 0.1;
constexpr double MinZoom = 1e-5;
constexpr double StepFraction = 0.01;
constexpr int ParallelPhotos = 32;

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
    if (m_form == Fast)
        m_pairs.resize(n * (n - 1) / 2);
    for (int i = 0; i <= lastPass; ++i) {
        if (!pass(data))
            return false;
    }
    return true;
}

bool PhotoDropRelaxation::pass(TemporaryItemDataVector& data)
{
    for (TemporaryItemData& item : data) {
        item.calcTransformed();
        item.force = QVector2D();
        item.pressure = 0;
    }

    if (m_form == Fast)
        collidePairs(data);
    else
        collideLiteral(data);
    collideEdges(data);

    Extremums extremums;
    extremums.minSide = std::numeric_limits<double>::infinity();
    for (const TemporaryItemData& item : data) {
        extremums.maxPressure = std::max(extremums.maxPressure, std::abs(item.pressure));
        extremums.maxForce = std::max(extremums.maxForce, double(item.force.length()));
        extremums.minSide = std::min(extremums.minSide, item.minSide);
    }

    for (TemporaryItemData& item : data) {
        const double z = item.zoom;
        const double p = item.pressure;
        double target = 100 * z;
        const double rectArea = item.rect.width() * item.rect.height();
        if ((std::abs(p) > 1e-12 || std::isnan(p)) && rectArea > 0)
            target = std::sqrt(1.0 / (p * rectArea));
        const double e = lerp(z, target, ZoomLerp);
        item.zoom = std::max(MinZoom, std::min(1.1 * z, std::max(0.9 * z, e)));
    }

    if (extremums.maxForce != 0) {
        const double step = StepFraction * extremums.minSide / extremums.maxForce;
        if (!std::isfinite(step))
            return false;
        for (TemporaryItemData& item : data)
            item.position += QPointF(item.force.x() * step, item.force.y() * step);
    }
    return std::all_of(data.cbegin(), data.cend(), finitePlacement);
}

void PhotoDropRelaxation::collidePairs(TemporaryItemDataVector& data)
{
    const int n = data.size();
    if (n < 2)
        return;
    // Column j holds the pairs (0, j) .. (j - 1, j); the pairs are stored
    // and summed in the order (0,1), (0,2), (1,2), (0,3), ...
    QVector<int> columns(n - 1);
    std::iota(columns.begin(), columns.end(), 1);
    const TemporaryItemDataVector& items = data;
    PairPush* pairs = m_pairs.data();
    const auto collideColumn = [&items, pairs](int j) {
        PairPush* column = pairs + j * (j - 1) / 2;
        const TemporaryItemData& second = items.at(j);
        for (int i = 0; i < j; ++i) {
            PairPush& result = column[i];
            result.hit = false;
            const TemporaryItemData& first = items.at(i);
            if (!circlesMeet(first, second))
                continue;
            QPointF overlap;
            if (!convexOverlapCenter(first.polygon, second.polygon, &overlap))
                continue;
            result.hit = true;
            pairPushes(first, second, overlap, &result.onFirst, &result.onSecond);
        }
    };
    // Below this a pass is cheaper than waking the pool.
    if (n >= ParallelPhotos)
        QtConcurrent::blockingMap(columns, collideColumn);
    else
        std::for_each(columns.begin(), columns.end(), collideColumn);
    int k = 0;
    for (int j = 1; j < n; ++j) {
        for (int i = 0; i < j; ++i, ++k) {
            const PairPush& result = m_pairs.at(k);
            if (!result.hit)
                continue;
            if (data.at(i).area != 0)
                addPush(data[j], result.onSecond);
            if (data.at(j).area != 0)
                addPush(data[i], result.onFirst);
        }
    }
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

void PhotoDropRelaxation::collideEdges(TemporaryItemDataVector& data) const
{
    for (const Plane2D& plane : m_planes) {
        for (TemporaryItemData& item : data) {
            float depth = 0;
            nearestPoint(plane, item.polygon, &depth);
            if (!(depth < 0) || item.area == 0)
                continue;
            addPush(item, plane.normal * float(1.0 / item.area));
        }
    }
}
