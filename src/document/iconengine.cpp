/*
 * Draws an icon from a shared image source, scaled to fill the requested rectangle.
 */
#include "iconengine.h"
#include "imagesource.h"

#include <QPainter>
#include <QPixmap>
#include <QRectF>

IconEngine::IconEngine(const QSharedPointer<ImageSource>& source)
    : m_source(source)
{
}

void IconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    if (m_source)
        m_source->paint(painter, 0, QRectF(rect), Qt::KeepAspectRatioByExpanding);
}

QPixmap IconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // The pixmap stays transparent where the source paints nothing or is absent.
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    return pixmap;
}

QIconEngine* IconEngine::clone() const
{
    // The clone shares the same source.
    return new IconEngine(m_source);
}
