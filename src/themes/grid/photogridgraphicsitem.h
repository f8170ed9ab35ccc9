#pragma once

#include "document/scene/editablegraphicsobject.h"

#include <QCursor>
#include <QPixmap>
#include <QRectF>
#include <QTransform>

class ImageSource;
class PhotoGridItemProperties;
class PhotoGridTheme;
class Scene;

// Shows one grid cell: its rectangle inset by the spacing, filled with the
// frame colour, with the cropped photo inside, tilted by the cell's angle.
// In cell mode the ring tilts the cell and a drag carries the cell to
// another one; in inside mode the photo is panned, turned and zoomed, always
// covering the cell.
class PhotoGridGraphicsItem : public EditableGraphicsObject
{
    Q_OBJECT
public:
    // Pixmaps made for painting and dragging stay below this many pixels;
    // larger ones are made smaller and drawn scaled up.
    static constexpr qint64 MaxPixmapPixels = 4096LL * 4096LL;

    PhotoGridGraphicsItem(PhotoGridItemProperties* cell, PhotoGridTheme* theme,
                          QGraphicsItem* parent = nullptr);
    ~PhotoGridGraphicsItem() override;

    PhotoGridItemProperties* cell() const { return m_cell; }
    PhotoGridTheme* theme() const { return m_theme; }
    Scene* scene() const;

    QRectF rect() const { return m_rect; }
    QRectF imageRect() const { return m_imageRect; }
    QPainterPath photoShape() const;
    QTransform fitTransform() const { return m_fitTransform; }
    QTransform imageTransformNonCorrected() const;
    QTransform imageTransform() const;
    // Moves (and if need be enlarges) the photo so that it covers the cell
    // whatever the stored crop says. Never stored.
    QTransform correctionCropTransform() const;

    bool insideSelected() const { return m_insideSelected; }
    void setInsideSelected(bool inside);

    MouseAction actionAt(const QPointF& itemPos) const override;
    void actionStart(const MouseAction& action) override;
    void actionProgress(const MouseAction& action) override;
    void mouseClick() override;
    bool doDrag(QWidget* widget) override;
    QPixmap dragPixmap(QPoint& hotSpot) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    QPainterPath opaqueArea() const override;
    void paintImage(QPainter* painter, bool clipped);

signals:
    void photoShapeChanged();
    void scenePositionChanged();
    void cursorChanged(const QCursor& cursor);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

private slots:
    void _rectChanged();
    void _angleChanged();
    void _sourceChanged();
    void _sourceImageChanged();
    void _sourceTransformChaged();
    void _frameColorChanged();
    void _frameSizeChanged();
    void _sourceSizeChanged();
    void _queueUpdate();
    void _fastDrawChanged(bool fast);

private:
    void updateImageRect();
    void updateHandlers();
    void setShowCropShade(bool show);
    void connectScene(Scene* scene);
    void disconnectScene(Scene* scene);
    QSharedPointer<ImageSource> photo() const;
    int renderFlags() const;

    PhotoGridItemProperties* m_cell;
    PhotoGridTheme* m_theme;
    QRectF m_rect;
    QRectF m_imageRect;
    QTransform m_fitTransform;
    bool m_insideSelected = false;
    // The action under the press that started the current gesture.
    MouseAction m_pressAction = NoAction;
    QMetaObject::Connection m_sourceConnections[2];
    QMetaObject::Connection m_photoConnections[2];
};
