#include "iconengine.h"
#include "imagesource.h"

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

QIconEngine* IconEngine::clone() const
{
    return new IconEngine(m_source);
}
