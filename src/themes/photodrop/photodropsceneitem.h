/*
 * Declares the layer that turns the theme's record list into photo items on a canvas, mirrors
 * their selection with the scene's selection model, and offers stacking actions and drag and drop.
 */
#pragma once

#include "document/scene/scenelayer.h"

#include <QList>

class PhotoDropItem;
class QAction;
class QItemSelection;
class PhotoDropTheme;
class QModelIndex;
class Scene;
class ShadowsWatcher;

// The canvas layer of a Photo Drop page: the background, then one photo
// item per record of the theme in row (stacking) order, with their shadows.
class PhotoDropSceneItem : public SceneLayer
{
    Q_OBJECT
public:
    PhotoDropSceneItem(PhotoDropTheme* theme, Scene* scene, QGraphicsItem* parent = nullptr);
    ~PhotoDropSceneItem() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

    QList<QAction*> actionListEdit() const override;

    // From a photo item: mirrors its selection into the shared selection.
    void subItemSelected(PhotoDropItem* item, bool selected);

    // The index equals the row in the theme's item list; row 0 is the back of the stack.
    const QList<PhotoDropItem*>& items() const { return m_items; }
    // The child layer that holds the photo items above the background.
    SceneLayer* photoLayer() const { return m_photoLayer; }

protected slots:
    void propertyRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void propertyRowsRemoved(const QModelIndex& parent, int first, int last);
    void propertyRowsInserted(const QModelIndex& parent, int first, int last);
    void propertyModelReset();
    void propertyRowsMoved(const QModelIndex& parent, int first, int last,
                           const QModelIndex& destinationParent, int destination);
    void sceneSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void queueUpdate();
    void updateContextActions();

public slots:
    void bringToFront();
    void bringForward();
    void sendBackward();
    void sendToBack();

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    QItemSelection currentSelection() const;
    void removeItems(int first, int last);
    void showSharedSelection(int first, int last);

    PhotoDropTheme* m_theme;
    // May be null; then the selection, stacking and context-menu paths do nothing.
    Scene* m_scene;
    // Owned here: created on row inserts and deleted in removeItems.
    QList<PhotoDropItem*> m_items;
    // Holds raw pointers to the items in m_items, so items leave it before they are deleted.
    ShadowsWatcher* m_shadows;
    SceneLayer* m_photoLayer;
    // Parented to this item; updateContextActions enables them.
    QAction* m_bringToFront;
    QAction* m_bringForward;
    QAction* m_sendBackward;
    QAction* m_sendToBack;
};
