#pragma once

#include <QPaintDevice>
#include <QScopedPointer>

class QPaintEngine;

// A paint device that keeps nothing: a painter on it keeps its state
// (transforms, clip) and every drawing call returns at once. It takes the
// size and resolution of the device it stands in for, so that a scene
// painted on it asks for the same pixels as on the real one.
class BlankPaintDevice : public QPaintDevice
{
public:
    explicit BlankPaintDevice(const QPaintDevice* model);
    ~BlankPaintDevice() override;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QScopedPointer<QPaintEngine> m_engine;
    int m_width, m_height, m_depth;
    int m_logicalDpiX, m_logicalDpiY, m_physicalDpiX, m_physicalDpiY;
    qreal m_devicePixelRatio;
};
