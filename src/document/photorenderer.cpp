#include "photorenderer.h"

#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int BandRows = 16;
// Source pixels kept per device pixel and side. The final rendering owes
// 40 dB against the 16 x 16 supersampled reference; how many source pixels
// that takes depends on the photo's detail at the scale of a device pixel.
// With two, the 4 x 4 samples of a device pixel hit every source pixel
// about equally often, close to the exact area average, and what a JPEG
// decode at that reduction leaves out lies beyond what a device pixel
// shows; only the blur of the coarser source itself remains, an error of
// at most about 0.37 times the detail measured below (whole pages: 44 dB
// for synthetic fine detail, 48 dB for photo-like content). Fine
// high-contrast patterns need three (two gave 38.8 dB). The former fixed
// four cost more and gave less (43 dB: point samples skip source pixels).
constexpr double PhotoDensity = 2;
constexpr double DetailDensity = 3;
constexpr double ErrorPerDetail = 0.37;
constexpr double MinimumPsnr = 40;
// Sources denser than this share above the needed one are averaged down
// first, so that point samples do not alias.
constexpr double PrescaleAbove = 1.25;
constexpr double FixedOne = 4294967296.0; // 32 fractional bits
// Device coordinates stay well inside the int range.
constexpr double DeviceLimit = 1 << 30;

bool fitsImage(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height * 4 <= std::numeric_limits<int>::max();
}

// Transform rows: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
double rowLength(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

// The sample indexes k (from 0) of a row where start + k * step lies in
// [0, limit), padded by one on each side; the caller checks each sample.
void insideRange(double start, double step, double limit, double* lo, double* hi)
{
    if (step == 0) {
        if (!(start >= 0 && start < limit)) {
            *lo = 1;
            *hi = 0;
        }
        return;
    }
    double a = (0 - start) / step;
    double b = (limit - start) / step;
    if (a > b)
        std::swap(a, b);
    *lo = std::max(*lo, std::floor(a) - 1);
    *hi = std::min(*hi, std::ceil(b) + 1);
}

// The source pixels under one device pixel along one axis, with the share
// of the device pixel each covers.
struct Span
{
    int first = 0;
    std::vector<float> weights;
};

// Spans of count device pixels whose edges fall at origin + step * t in
// source pixels; the source ends at limit (a partial last pixel included).
std::vector<Span> spans(double origin, double step, int count, double limit, int pixels)
{
    std::vector<Span> result(count);
    const double width = std::fabs(step);
    for (int t = 0; t < count; ++t) {
        double a = origin + step * t;
        double b = a + step;
        if (a > b)
            std::swap(a, b);
        a = std::max(a, 0.0);
        b = std::min(b, limit);
        if (!(b > a))
            continue;
        const int first = std::max(0, int(std::floor(a)));
        const int last = std::min(pixels - 1, int(std::ceil(b)) - 1);
        Span& span = result[t];
        span.first = first;
        for (int i = first; i <= last; ++i) {
            const double overlap = std::min(b, i + 1.0) - std::max(a, double(i));
            span.weights.push_back(float(std::max(0.0, overlap) / width));
        }
    }
    return result;
}

struct Pixel
{
    float a = 0, r = 0, g = 0, b = 0;
};

} // namespace

PhotoRenderer::PhotoRenderer(const QImage& source, const QSizeF& span, const QSizeF& photoSize,
                             const QTransform& toDevice, const QPointF& origin)
{
    if (source.isNull() || span.isEmpty() || photoSize.isEmpty())
        return;
    // Source pixels -> the photo's centred coordinates -> device.
    const QTransform toPhoto = QTransform::fromScale(span.width() / source.width(),
                                                     span.height() / source.height())
                               * QTransform::fromTranslate(origin.x() - photoSize.width() / 2,
                                                           origin.y() - photoSize.height() / 2);
    bool invertible = false;
    m_toSource = (toPhoto * toDevice).inverted(&invertible);
    if (!invertible || !m_toSource.isAffine())
        return;
    const QImage::Format format = source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32;
    m_source = source.format() == format ? source : source.convertToFormat(format);
    m_limitX = source.width() * std::min(1.0, (photoSize.width() - origin.x()) / span.width());
    m_limitY = source.height() * std::min(1.0, (photoSize.height() - origin.y()) / span.height());
}

QRect PhotoRenderer::deviceBounds(const QSizeF& photoSize, const QTransform& toDevice)
{
    if (photoSize.isEmpty())
        return QRect();
    const QRectF box = toDevice.mapRect(QRectF(QPointF(-photoSize.width() / 2,
                                                       -photoSize.height() / 2), photoSize));
    const double left = std::floor(box.left());
    const double top = std::floor(box.top());
    const double right = std::ceil(box.right());
    const double bottom = std::ceil(box.bottom());
    // Also refuses NaN.
    if (!(left > -DeviceLimit && top > -DeviceLimit && right < DeviceLimit
          && bottom < DeviceLimit && right > left && bottom > top))
        return QRect();
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

double PhotoRenderer::fineDetail(const QImage& copy)
{
    if (copy.width() < 2 || copy.height() < 2)
        return 0;
    const QImage image = copy.format() == QImage::Format_RGB32
                                 || copy.format() == QImage::Format_ARGB32
                                 || copy.format() == QImage::Format_ARGB32_Premultiplied
                             ? copy
                             : copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Every other pair of rows is plenty for a mean.
    double squares = 0;
    qint64 samples = 0;
    for (int y = 0; y + 1 < image.height(); y += 4) {
        const QRgb* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(image.constScanLine(y + 1));
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p[4] = {a[x], a[x + 1], b[x], b[x + 1]};
            for (int shift : {0, 8, 16}) {
                int v[4];
                for (int k = 0; k < 4; ++k)
                    v[k] = int((p[k] >> shift) & 0xff);
                const double mean = (v[0] + v[1] + v[2] + v[3]) / 4.0;
                for (int k = 0; k < 4; ++k)
                    squares += (v[k] - mean) * (v[k] - mean);
                samples += 4;
            }
        }
    }
    return samples ? std::sqrt(squares / samples) : 0;
}

double PhotoRenderer::neededDensity(double detail)
{
    const double allowedError = 255 * std::pow(10.0, -MinimumPsnr / 20);
    return ErrorPerDetail * detail <= allowedError ? PhotoDensity : DetailDensity;
}

double PhotoRenderer::neededShare(const QTransform& toDevice, double density)
{
    const double scale = std::max(rowLength(toDevice.m11(), toDevice.m12()),
                                  rowLength(toDevice.m21(), toDevice.m22()));
    if (!(scale > 0))
        return 1;
    return std::min(1.0, density * scale);
}

QImage PhotoRenderer::prepareSource(const QImage& source, const QSizeF& span,
                                    const QTransform& toDevice, double density)
{
    if (source.isNull() || span.isEmpty())
        return source;
    // Source pixels per photo unit, and what the device needs of them.
    const double have = std::min(source.width() / span.width(), source.height() / span.height());
    const double need = density * std::max(rowLength(toDevice.m11(), toDevice.m12()),
                                           rowLength(toDevice.m21(), toDevice.m22()));
    // Upright photos are averaged exactly while they are rendered.
    const double a = std::fabs(toDevice.m11()), b = std::fabs(toDevice.m12());
    const double c = std::fabs(toDevice.m21()), d = std::fabs(toDevice.m22());
    const double tolerance = 1e-9 * (a + b + c + d);
    const bool upright = (b <= tolerance && c <= tolerance) || (a <= tolerance && d <= tolerance);
    if (upright || !(need > 0) || have <= need * PrescaleAbove)
        return source;
    const QSize size(std::max(1, int(std::ceil(source.width() * need / have))),
                     std::max(1, int(std::ceil(source.height() * need / have))));
    // Qt's smooth scale averages areas when it shrinks.
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PhotoRenderer::render(const QRect& rect, bool parallel) const
{
    if (m_source.isNull() || !fitsImage(rect.width(), rect.height()))
        return QImage();
    QImage target(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return QImage();
    const int bands = (rect.height() + BandRows - 1) / BandRows;
    const bool upright = isUpright();
    const auto renderBand = [&](int band) {
        const int first = band * BandRows;
        const int last = std::min(rect.height(), (band + 1) * BandRows);
        if (upright)
            renderUprightRows(&target, rect, first, last);
        else
            renderRows(&target, rect, first, last);
    };
    if (parallel && bands > 1) {
        std::vector<int> indexes(bands);
        for (int i = 0; i < bands; ++i)
            indexes[i] = i;
        QtConcurrent::blockingMap(indexes, renderBand);
    } else {
        for (int band = 0; band < bands; ++band)
            renderBand(band);
    }
    return target;
}

bool PhotoRenderer::isUpright() const
{
    const double a = std::fabs(m_toSource.m11()), b = std::fabs(m_toSource.m12());
    const double c = std::fabs(m_toSource.m21()), d = std::fabs(m_toSource.m22());
    const double tolerance = 1e-9 * (a + b + c + d);
    return (b <= tolerance && c <= tolerance) || (a <= tolerance && d <= tolerance);
}

void PhotoRenderer::renderUprightRows(QImage* target, const QRect& rect, int first, int last) const
{
    // u (source column) and v (source row) each follow one device axis:
    // upright, u follows x and v follows y; a quarter turn swaps them.
    const QTransform& t = m_toSource;
    const bool swapped = std::fabs(t.m11()) < std::fabs(t.m21());
    const int width = rect.width();
    const double x0 = rect.x();
    const double y0 = rect.y() + first;
    const int rows = last - first;
    // Along x and along y, whichever source axis each drives.
    const std::vector<Span> alongX =
        swapped ? spans(t.m12() * x0 + t.dy(), t.m12(), width, m_limitY, m_source.height())
                : spans(t.m11() * x0 + t.dx(), t.m11(), width, m_limitX, m_source.width());
    const std::vector<Span> alongY =
        swapped ? spans(t.m21() * y0 + t.dx(), t.m21(), rows, m_limitX, m_source.width())
                : spans(t.m22() * y0 + t.dy(), t.m22(), rows, m_limitY, m_source.height());

    int lowX = std::numeric_limits<int>::max(), highX = -1;
    for (const Span& span : alongX) {
        if (span.weights.empty())
            continue;
        lowX = std::min(lowX, span.first);
        highX = std::max(highX, span.first + int(span.weights.size()) - 1);
    }
    std::vector<Pixel> line(highX >= lowX ? highX - lowX + 1 : 0);
    const auto pixelAt = [this](int column, int row) {
        return reinterpret_cast<const quint32*>(m_source.constScanLine(row))[column];
    };

    for (int row = 0; row < rows; ++row) {
        quint32* out = reinterpret_cast<quint32*>(target->scanLine(first + row));
        const Span& across = alongY[row];
        if (across.weights.empty() || line.empty()) {
            std::fill(out, out + width, 0);
            continue;
        }
        // First the source axis this row fixes, for every source index the
        // row's pixels need along the other axis.
        for (int k = 0; k < int(line.size()); ++k) {
            Pixel sum;
            for (int n = 0; n < int(across.weights.size()); ++n) {
                const quint32 p = swapped ? pixelAt(across.first + n, lowX + k)
                                          : pixelAt(lowX + k, across.first + n);
                const float w = across.weights[n];
                sum.a += w * float(p >> 24);
                sum.r += w * float((p >> 16) & 0xff);
                sum.g += w * float((p >> 8) & 0xff);
                sum.b += w * float(p & 0xff);
            }
            line[k] = sum;
        }
        for (int x = 0; x < width; ++x) {
            const Span& span = alongX[x];
            Pixel sum;
            for (int n = 0; n < int(span.weights.size()); ++n) {
                const Pixel& p = line[span.first + n - lowX];
                const float w = span.weights[n];
                sum.a += w * p.a;
                sum.r += w * p.r;
                sum.g += w * p.g;
                sum.b += w * p.b;
            }
            const int alpha = std::min(255, int(sum.a + 0.5f));
            const auto channel = [alpha](float value) {
                return quint32(std::min(alpha, std::max(0, int(value + 0.5f))));
            };
            out[x] = (quint32(alpha) << 24) | (channel(sum.r) << 16) | (channel(sum.g) << 8)
                     | channel(sum.b);
        }
    }
}

void PhotoRenderer::renderRows(QImage* target, const QRect& rect, int first, int last) const
{
    const int width = rect.width();
    const int samplesPerRow = width * Samples;
    // Two channels per accumulator: 16 samples of 255 stay below 2^16.
    std::vector<quint32> redBlue(width);
    std::vector<quint32> alphaGreen(width);
    const uchar* bits = m_source.constBits();
    const qsizetype stride = m_source.bytesPerLine();
    const quint64 limitX = quint64(m_limitX * FixedOne);
    const quint64 limitY = quint64(m_limitY * FixedOne);
    const double du = m_toSource.m11() / Samples;
    const double dv = m_toSource.m12() / Samples;
    const qint64 stepU = qint64(std::llround(du * FixedOne));
    const qint64 stepV = qint64(std::llround(dv * FixedOne));

    for (int row = first; row < last; ++row) {
        std::fill(redBlue.begin(), redBlue.end(), 0);
        std::fill(alphaGreen.begin(), alphaGreen.end(), 0);
        for (int j = 0; j < Samples; ++j) {
            const double y = rect.y() + row + (j + 0.5) / Samples;
            const double x = rect.x() + 0.5 / Samples;
            const double u0 = m_toSource.m11() * x + m_toSource.m21() * y + m_toSource.dx();
            const double v0 = m_toSource.m12() * x + m_toSource.m22() * y + m_toSource.dy();
            double lo = 0;
            double hi = samplesPerRow - 1;
            insideRange(u0, du, m_limitX, &lo, &hi);
            insideRange(v0, dv, m_limitY, &lo, &hi);
            if (lo > hi)
                continue;
            const int kFirst = int(lo);
            const int kLast = int(hi);
            qint64 u = qint64(std::llround((u0 + kFirst * du) * FixedOne));
            qint64 v = qint64(std::llround((v0 + kFirst * dv) * FixedOne));
            for (int k = kFirst; k <= kLast; ++k, u += stepU, v += stepV) {
                if (quint64(u) >= limitX || quint64(v) >= limitY)
                    continue;
                const quint32 p = reinterpret_cast<const quint32*>(
                    bits + (v >> 32) * stride)[u >> 32];
                redBlue[k / Samples] += p & 0x00ff00ff;
                alphaGreen[k / Samples] += (p >> 8) & 0x00ff00ff;
            }
        }
        quint32* out = reinterpret_cast<quint32*>(target->scanLine(row));
        for (int i = 0; i < width; ++i) {
            const quint32 rb = ((redBlue[i] + 0x00080008) >> 4) & 0x00ff00ff;
            const quint32 ag = ((alphaGreen[i] + 0x00080008) >> 4) & 0x00ff00ff;
            out[i] = rb | (ag << 8);
        }
    }
}
