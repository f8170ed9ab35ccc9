#pragma once

// The reference for final renderings: the photo drawn in 64 x 64 pixel
// tiles, each 16 x 16 times supersampled with nearest-neighbour sampling and
// averaged down, placed exactly. Slow; the program must come within
// ReferenceRender::MinimumPsnr of it.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ReferenceRender {

constexpr int Tile = 64;
constexpr int Supersampling = 16;
constexpr double MinimumPsnr = 40;

// The device pixels of rect for photo, whose centred coordinates toDevice
// maps to device pixels; premultiplied ARGB, transparent outside the photo.
inline QImage render(const QImage& photo, const QTransform& toDevice, const QRect& rect)
{
    QImage result(rect.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    const QImage source = photo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage big(Tile * Supersampling, Tile * Supersampling, QImage::Format_ARGB32_Premultiplied);
    for (int ty = rect.top(); ty <= rect.bottom(); ty += Tile) {
        for (int tx = rect.left(); tx <= rect.right(); tx += Tile) {
            big.fill(Qt::transparent);
            {
                QPainter painter(&big);
                painter.scale(Supersampling, Supersampling);
                painter.translate(-tx, -ty);
                painter.setTransform(toDevice, true);
                painter.drawImage(QPointF(-source.width() / 2.0, -source.height() / 2.0), source);
            }
            const int w = std::min(Tile, rect.right() + 1 - tx);
            const int h = std::min(Tile, rect.bottom() + 1 - ty);
            for (int y = 0; y < h; ++y) {
                QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(ty - rect.top() + y));
                for (int x = 0; x < w; ++x) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int sy = 0; sy < Supersampling; ++sy) {
                        const QRgb* in = reinterpret_cast<const QRgb*>(
                                             big.constScanLine(y * Supersampling + sy))
                                         + x * Supersampling;
                        for (int sx = 0; sx < Supersampling; ++sx) {
                            sum[0] += qAlpha(in[sx]);
                            sum[1] += qRed(in[sx]);
                            sum[2] += qGreen(in[sx]);
                            sum[3] += qBlue(in[sx]);
                        }
                    }
                    const int n = Supersampling * Supersampling;
                    out[tx - rect.left() + x] = qRgba((sum[1] + n / 2) / n, (sum[2] + n / 2) / n,
                                                      (sum[3] + n / 2) / n, (sum[0] + n / 2) / n);
                }
            }
        }
    }
    return result;
}

// Peak signal-to-noise ratio in dB over the pixels where either image shows
// something, all four premultiplied channels; 99 for identical pictures.
inline double psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double squares = 0;
    qint64 samples = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (qAlpha(p[col]) == 0 && qAlpha(q[col]) == 0)
                continue;
            const int d[4] = {qAlpha(p[col]) - qAlpha(q[col]), qRed(p[col]) - qRed(q[col]),
                              qGreen(p[col]) - qGreen(q[col]), qBlue(p[col]) - qBlue(q[col])};
            for (int c : d)
                squares += double(c) * c;
            samples += 4;
        }
    }
    if (samples == 0 || squares == 0)
        return 99;
    return std::min(99.0, 10 * std::log10(255.0 * 255.0 * samples / squares));
}

// The coverage-weighted centre of the visible pixels, to see shifts far
// below a pixel.
inline QPointF centroid(const QImage& image)
{
    const QImage x = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sx = 0, sy = 0, sw = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const double w = qAlpha(p[col]);
            sx += w * (col + 0.5);
            sy += w * (row + 0.5);
            sw += w;
        }
    }
    return sw > 0 ? QPointF(sx / sw, sy / sw) : QPointF();
}

} // namespace ReferenceRender
