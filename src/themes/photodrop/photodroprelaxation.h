#pragma once

#include "circlegrid.h"
#include "temporaryitemdata.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QVector2D>
#include <QVector>

#include <vector>

// One page edge: a point on it and the unit normal pointing into the page.
struct Plane2D
{
    QPointF point;
    QVector2D normal;
};

// What one pass reduces its photos to.
struct Extremums
{
    double maxPressure = 0;
    double maxForce = 0;
    double minSide = 0;
};

// Left, top, right, bottom.
QVector<Plane2D> bounds(const QRectF& rect);
// The polygon point lying deepest outside (or least inside) the plane; the
// first of equal points wins. depth receives its signed distance along the
// normal, in single precision as the pushes use it.
QPointF nearestPoint(const Plane2D& plane, const QPolygonF& polygon, float* depth = nullptr);
// Plain average of the points as listed; (0, 0) for an empty polygon.
QPointF centerOfPolygon(const QPolygonF& polygon);
double lerp(double a, double b, double t);

// centerOfPolygon(a.intersected(b)) for two closed convex quadrilaterals,
// without building the intersection: the intersection's corners are the
// corners of one lying inside the other plus the crossings of their edges,
// and the intersected polygon lists them once each, starting at the first
// of them met walking a's outline, plus that start again to close it.
// False when they do not overlap.
bool convexOverlapCenter(const QPolygonF& a, const QPolygonF& b, QPointF* center);

// The Arrange relaxation: photos overlapping each other or the page edges
// are pushed apart and shrunk, free photos grow, until the page is covered
// with little overlap. Rotations never change.
class PhotoDropRelaxation
{
public:
    enum Form {
        // Only photos near each other are paired (a grid of buckets), in
        // slices of photos on the global thread pool; each photo sums its
        // pushes in one fixed order, so every run and every thread count
        // give the same layout.
        Fast,
        // Every pair through a general polygon intersection, one photo
        // after another. Kept to check Fast against.
        Literal
    };

    explicit PhotoDropRelaxation(const QRectF& page, Form form = Fast);
    PhotoDropRelaxation(const PhotoDropRelaxation&) = delete;
    PhotoDropRelaxation& operator=(const PhotoDropRelaxation&) = delete;

    // Passes 0 to lastPass. False, with data left half-way, when a pass
    // produced a non-finite number; the caller then keeps its layout.
    bool run(TemporaryItemDataVector& data, int lastPass);

private:
    // A push on the photo at place in m_order from a partner photo.
    struct Contact
    {
        int place;
        int partner;
        QVector2D push;
    };
    // A run of photos in m_order handled by one pool task, with what the
    // task found.
    struct Slice
    {
        int index = 0;
        int begin = 0;
        int end = 0;
        bool finite = true;
        Extremums extremums;
        // Scratch: the photos near the one at hand.
        std::vector<int> near;
        // Scratch: the pushes on the slice's photos.
        std::vector<Contact> contacts;
    };

    // Zooms and moves the photos by the previous pass's pushes, if any,
    // then prepares them for the next pass when prepare is true. False when
    // a placement is no longer finite.
    bool advance(TemporaryItemDataVector& data, bool prepare);
    // Adds every push of the pass in its fixed order, in the calling
    // thread; the pass's extremes.
    Extremums pushAlone(TemporaryItemDataVector& data);
    // The same on the pool: each slice adds its photos' own pushes in that
    // order; a pair reaching into another slice is worked out in both.
    Extremums pushSpread(TemporaryItemDataVector& data);
    void collideLiteral(TemporaryItemDataVector& data);
    template <class Work>
    void forEachSlice(Work work);

    QVector<Plane2D> m_planes;
    Form m_form;
    CircleGrid m_grid;
    // The photos in one slice, and spread over the pool; m_slices is the
    // one in use.
    QVector<Slice> m_whole;
    QVector<Slice> m_spread;
    QVector<Slice>* m_slices = &m_whole;
    // The photos in the order slices take them: near each other in a
    // slice, so that threads seldom share buckets and photos.
    QVector<int> m_order;
    // Where each photo is in m_order.
    QVector<int> m_place;
    // What the previous pass left to apply.
    bool m_pushed = false;
    bool m_moves = false;
    double m_step = 0;
};
