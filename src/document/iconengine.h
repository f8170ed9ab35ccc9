#pragma once

#include <QIconEngine>
#include <QSharedPointer>

class ImageSource;

// Thumbnail of a photo: paints it from the image cache at whatever size the
// icon is asked for, so no thumbnail is ever stored.
class IconEngine : public QIconEngine
{
public:
    explicit IconEngine(const QSharedPointer<ImageSource>& source);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override;
    // Painted onto a clear pixmap: a photo that cannot be drawn (its file
    // gone) leaves it empty instead of showing uninitialised memory.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    QSharedPointer<ImageSource> m_source;
};
