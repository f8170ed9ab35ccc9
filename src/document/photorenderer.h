#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QTransform>

// Renders a photo straight into device pixels under an exact transform:
// every device pixel is the mean of 4 x 4 point samples taken at their
// sub-pixel centres, so a photo lands where the transform puts it, is
// resampled once, and is transparent outside its edges.
//
// The source need not have the photo's size: it is stretched over span, the
// area it covers from origin, in the photo's pixels from its top-left corner
// (a reduced decode, a decoded part, a prescaled copy, or a file that has
// changed since it was first read). Whatever of it lies beyond the photo's
// size is left out.
class PhotoRenderer
{
public:
    static constexpr int Samples = 4; // per side of a device pixel

    // toDevice maps the photo's own coordinates, centred on its middle, to
    // device pixels; photoSize is the photo's size in those coordinates.
    PhotoRenderer(const QImage& source, const QSizeF& span, const QSizeF& photoSize,
                  const QTransform& toDevice, const QPointF& origin = QPointF());

    // The device pixels the photo touches; empty when there are none or too
    // many to address.
    static QRect deviceBounds(const QSizeF& photoSize, const QTransform& toDevice);
    // The photo's detail at the scale of a copy's pixels: the root mean
    // square deviation of the copy's colour channels from the means of
    // their 2 x 2 blocks.
    static double fineDetail(const QImage& copy);
    // Source pixels per device pixel and side that keep a final rendering
    // within 40 dB of the exact one, for a photo of the given fine detail
    // measured on a copy at about twice the device resolution.
    static double neededDensity(double detail);
    // The share of the photo's resolution that sampling at that density
    // needs, at most 1 (the photo as it is).
    static double neededShare(const QTransform& toDevice, double density);
    // The source brought down by area averaging to that density when it
    // has much more; the span stays the same.
    static QImage prepareSource(const QImage& source, const QSizeF& span,
                                const QTransform& toDevice, double density);

    // The device pixels of rect, premultiplied ARGB; null when the photo has
    // no pixels or such an image cannot exist. parallel splits the rows over
    // the global thread pool.
    QImage render(const QRect& rect, bool parallel) const;

private:
    // Upright photos and quarter turns: every device pixel is the exact
    // area average of the source pixels under it.
    bool isUpright() const;
    void renderUprightRows(QImage* target, const QRect& rect, int first, int last) const;
    // Any other turn: 4 x 4 point samples per device pixel.
    void renderRows(QImage* target, const QRect& rect, int first, int last) const;

    QImage m_source;
    QTransform m_toSource; // device -> source pixels
    double m_limitX = 0;   // the photo's right and bottom edges in source pixels
    double m_limitY = 0;
};
