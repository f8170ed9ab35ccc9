#pragma once

#include "photogriditemproperties.h"

#include "document/scene/scenelayer.h"

#include <QHash>
#include <QSharedPointer>

class ImageSource;
class PhotoGridGraphicsItem;
class PhotoGridTheme;
class Scene;
class ShadowsWatcher;

// The grid page on the canvas: the background, one item per cell on a layer
// of their own with their shadows, and the page's drops (a cell onto a cell,
// a photo-list row onto a cell, image files anywhere).
class PhotoGridSceneItem : public SceneLayer
{
    Q_OBJECT
public:
    PhotoGridSceneItem(PhotoGridTheme* theme, Scene* scene, QGraphicsItem* parent = nullptr);
    ~PhotoGridSceneItem() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

    // The item of a cell of this layer; the address is only looked up.
    PhotoGridGraphicsItem* find(PhotoGridItemProperties* cell) const;
    PhotoGridGraphicsItem* itemAt(const QPointF& scenePos) const;
    SceneLayer* cellLayer() const { return m_cellLayer; }
    ShadowsWatcher* shadows() const { return m_shadows; }

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private slots:
    void itemRemoved(PhotoGridItemPropertiesSharedPointer cell);
    void itemInserted(PhotoGridItemPropertiesSharedPointer cell);
    void queueUpdate();

private:
    void fillFromTheme();
    bool documentAccepts(const QMimeData* data) const;

    PhotoGridTheme* m_theme;
    Scene* m_scene;
    ShadowsWatcher* m_shadows;
    SceneLayer* m_cellLayer;
    PhotoGridGraphicsItem* m_draggedItem = nullptr;
    QSharedPointer<ImageSource> m_draggedImage;
    PhotoGridGraphicsItem* m_targetItem = nullptr;
    QHash<PhotoGridItemProperties*, PhotoGridGraphicsItem*> m_items;
};
