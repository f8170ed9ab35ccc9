#pragma once

#include <QGraphicsObject>
#include <QPointer>

class ImageSource;
class PhotoGridGraphicsItem;
class TransformedImageSource;

// The overlay of a cell in inside mode: covers the page, shows the whole
// photo at half opacity beyond the cell, darkens everything but the cell,
// and passes the mouse on to the cell.
class InnerImageHandler : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit InnerImageHandler(PhotoGridGraphicsItem* item);

    PhotoGridGraphicsItem* item() const { return m_item; }
    QRectF wholeImageRect() const { return m_wholeImageRect; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    QPainterPath opaqueArea() const override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private slots:
    void sceneRectChanged(const QRectF& rect);
    void imageAreaChanged();
    void itemCursorChanged(const QCursor& cursor);
    void _sourceChanged();
    void _queueUdpate();

private:
    QRectF calcWholeImageRect() const;

    PhotoGridGraphicsItem* m_item;
    QRectF m_rect;
    QRectF m_wholeImageRect;
    // Followed once each, for repaints when the photo loads or changes.
    QPointer<TransformedImageSource> m_followedSource;
    QPointer<ImageSource> m_followedPhoto;
};
