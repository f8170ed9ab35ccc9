/*
 * A paint device that takes its size, depth, resolutions and pixel ratio from another device when
 * it is constructed, and discards everything painted on it. Its engine accepts every call and
 * draws nothing, so painting code can run against the measurements of a real device without
 * producing output. Later changes to the model device are not followed.
 */
#include "blankpaintdevice.h"

#include <QPaintEngine>

#include <limits>

namespace {

// Claims every feature, so that the painter emulates nothing on top of it.
class BlankPaintEngine : public QPaintEngine
{
public:
    // With AllFeatures declared, QPainter hands every operation to these empty methods rather than
    // breaking it into simpler calls first.
    BlankPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
};

} // namespace

// The model is read only here; it must be non-null, and it need not outlive this device.
BlankPaintDevice::BlankPaintDevice(const QPaintDevice* model)
    : m_engine(new BlankPaintEngine),
      m_width(model->width()),
      m_height(model->height()),
      m_depth(model->depth()),
      m_logicalDpiX(model->logicalDpiX()),
      m_logicalDpiY(model->logicalDpiY()),
      m_physicalDpiX(model->physicalDpiX()),
      m_physicalDpiY(model->physicalDpiY()),
      m_devicePixelRatio(model->devicePixelRatioF())
{
}

BlankPaintDevice::~BlankPaintDevice() = default;

QPaintEngine* BlankPaintDevice::paintEngine() const
{
    // The engine stays owned by the device; every painter on the device uses this one engine.
    return m_engine.data();
}

int BlankPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        // Millimetres come from pixels and physical DPI: 960 pixels at 96 DPI give 254 mm. With no
        // DPI, the pixel count is returned instead.
        return m_physicalDpiX > 0 ? qRound(m_width * 25.4 / m_physicalDpiX) : m_width;
    case PdmHeightMM:
        return m_physicalDpiY > 0 ? qRound(m_height * 25.4 / m_physicalDpiY) : m_height;
    case PdmNumColors:
        // 24 bits give 1 << 24 = 16777216 colours. At 32 bits or more the shift would overflow, so
        // the largest int is returned.
        return m_depth >= 32 ? std::numeric_limits<int>::max() : 1 << m_depth;
    case PdmDepth:
        return m_depth;
    case PdmDpiX:
        return m_logicalDpiX;
    case PdmDpiY:
        return m_logicalDpiY;
    case PdmPhysicalDpiX:
        return m_physicalDpiX;
    case PdmPhysicalDpiY:
        return m_physicalDpiY;
    case PdmDevicePixelRatio:
        // The ratio is rounded, so 1.5 reports 2; the scaled metric below keeps the fraction.
        return qRound(m_devicePixelRatio);
    case PdmDevicePixelRatioScaled:
        return qRound(m_devicePixelRatio * devicePixelRatioFScale());
    }
    // Any metric not listed reports 0.
    return 0;
}
