/*
 * Draws one Photo Drop photo as a scene item. It reads its placement and image through a record it
 * holds only weakly, and draws in the theme passed in. It keeps a photo rectangle and a bounding
 * rectangle as fields. Its slots respond to changes in selection, frame size, colour and
 * enablement, the image source and its size, and fast drawing. It also serves the mouse actions of
 * the editable-object base.
 */
#pragma once

#include "document/scene/editablegraphicsobject.h"

#include <QRectF>
#include <QSharedPointer>
#include <QWeakPointer>

class FrameProperties;
class ImageSource;
class PhotoDropItemProperties;
class PhotoDropTheme;
class Scene;

// One photo on a Photo Drop page: follows its record's transform, paints the
// frame, the photo and the selection band.
class PhotoDropItem : public EditableGraphicsObject
{
    Q_OBJECT
public:
    PhotoDropItem(const QSharedPointer<PhotoDropItemProperties>& record, PhotoDropTheme* theme,
                  QGraphicsItem* parent = nullptr);
    ~PhotoDropItem() override;

    // The strong reference is null once the record has been destroyed, so callers must test it
    // before use.
    QSharedPointer<PhotoDropItemProperties> record() const { return m_record.toStrongRef(); }
    QRectF photoRect() const { return m_photoRect; }
    Scene* scene() const;

    MouseAction actionAt(const QPointF& point) const override;
    void actionProgress(const MouseAction& action) override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    QPainterPath opaqueArea() const override;

    // Photo and bounding rectangles for the frame fraction (0 without frames).
    void setFrameSize(const double& frameSize);

protected slots:
    void sceneSelectionChanged();
    void frameSizeChanged(qreal size);
    void frameColorChanged();
    void frameEnabledChange(bool enabled);
    void _sourceSizeChanged();
    void _sourceChanged(ImageSource* source);
    void _queueUpdate();
    void _fastDrawChanged(bool on);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // Gives the frame width in use now, which may be 0 when there is no frame.
    double currentFrameSize() const;
    void releaseHandlers();

    // Held weakly so that the item never keeps a deleted photo's record alive.
    QWeakPointer<PhotoDropItemProperties> m_record;
    // Starts at 0, so the item has no frame until a size is set.
    double m_frameWidth = 0;
    FrameProperties* m_frames;
    PhotoDropTheme* m_theme;
    QRectF m_photoRect;
    QRectF m_boundingRect;
};
