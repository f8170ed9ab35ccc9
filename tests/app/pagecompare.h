#pragma once

// Compares an exported or printed page with the same collage as the canvas
// draws it: the screen rendering is the reference, so nothing of the final
// rendering under test decides what is expected.

#include "document/document.h"
#include "document/scene/scene.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QScopedPointer>

namespace PageCompare {

// The whole page as the canvas paints it (no final flag), at size pixels.
inline QImage screenRender(Document* document, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QScopedPointer<Scene> scene(document->createScene(nullptr));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    scene->renderDocument(&painter, QRectF(QPointF(0, 0), size), QRectF());
    return image;
}

// The picture as it shows on paper of colour paper.
inline QImage flattened(const QImage& image, const QColor& paper = Qt::white)
{
    QImage result(image.size(), QImage::Format_RGB32);
    result.fill(paper);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

inline bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// A photo showing fewer pixels is a sliver under the others: its edges, where
// antialiasing and compression blur the colour, outweigh its inside.
constexpr int MinimumShownPixels = 200;

// Where the reference shows colour, how much of it the output shows too.
struct Coverage
{
    qint64 shown = 0; // pixels of the colour in the reference
    qint64 kept = 0;  // of those, pixels of the colour in the output
    double share() const { return shown ? double(kept) / shown : 0; }
};

// The reference is taken strictly (it is drawn without loss); the output
// may carry compression noise.
inline Coverage coverage(const QImage& reference, const QImage& output, const QColor& colour,
                         int referenceTolerance = 16, int outputTolerance = 40)
{
    Coverage result;
    if (reference.size() != output.size())
        return result;
    const QImage a = reference.convertToFormat(QImage::Format_ARGB32);
    const QImage b = output.convertToFormat(QImage::Format_ARGB32);
    const QRgb c = colour.rgba();
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (!near(p[x], c, referenceTolerance))
                continue;
            ++result.shown;
            result.kept += near(q[x], c, outputTolerance);
        }
    }
    return result;
}

} // namespace PageCompare
