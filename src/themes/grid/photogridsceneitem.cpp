/*
 * Builds the canvas layer of a grid page and keeps one PhotoGridGraphicsItem per theme cell in
 * step with the theme's itemInserted and itemRemoved signals; m_items maps each cell pointer to
 * its item. The background item comes first, then a separate cell layer whose items the shadow
 * watcher tracks. Painting this layer only asks the watcher to check the shadows. A drag is
 * classified on enter as a cell of this page, a photo-list row, or other data the document
 * accepts. The cell under the cursor is tracked on move. The drop hands the pair to the theme, or
 * the data to the document.
 */
#include "photogridsceneitem.h"
#include "photogridgraphicsitem.h"
#include "photogridtheme.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/scene/graphicsbackgrounditem.h"
#include "document/scene/scene.h"
#include "document/scene/shadowswatcher.h"
#include "document/transformedimagesource.h"

#include <QGraphicsSceneDragDropEvent>
#include <QPainter>

PhotoGridSceneItem::PhotoGridSceneItem(PhotoGridTheme* theme, Scene* scene,
                                       QGraphicsItem* parent)
    : SceneLayer(theme->document(), parent), m_theme(theme), m_scene(scene)
{
    // Created before the cell layer, so as the earlier sibling it stacks below the cells.
    new GraphicsBackgroundItem(theme->background(), this);
    m_cellLayer = new SceneLayer(theme->document(), this);
    m_shadows = new ShadowsWatcher(theme->shadows(), m_cellLayer, this);

    connect(m_shadows, &ShadowsWatcher::needUpdate, this, &PhotoGridSceneItem::queueUpdate);
    // Shadows update when the scene rectangle changes. The given scene is used first, then the
    // parent's scene; with neither, no connection is made.
    QGraphicsScene* shown = scene ? scene : (parent ? parent->scene() : nullptr);
    if (shown)
        connect(shown, &QGraphicsScene::sceneRectChanged, m_shadows, &ShadowsWatcher::update);
    connect(theme, &PhotoGridTheme::itemInserted, this, &PhotoGridSceneItem::itemInserted);
    connect(theme, &PhotoGridTheme::itemRemoved, this, &PhotoGridSceneItem::itemRemoved);
    // Cells that already exist are added here, and later ones arrive through the signals connected
    // above.
    fillFromTheme();
    setAcceptDrops(true);
}

PhotoGridSceneItem::~PhotoGridSceneItem()
{
    // The watcher forgets the items before they go with their layer.
    for (PhotoGridGraphicsItem* item : qAsConst(m_items))
        m_shadows->remove(item);
}

void PhotoGridSceneItem::fillFromTheme()
{
    for (const PhotoGridItemPropertiesSharedPointer& cell : m_theme->cells())
        itemInserted(cell);
}

void PhotoGridSceneItem::itemInserted(PhotoGridItemPropertiesSharedPointer cell)
{
    // A null cell, or one that already has an item, is skipped. A repeated itemInserted, which the
    // theme emits even for a cell it already holds, therefore makes no second item.
    if (!cell || m_items.contains(cell.data()))
        return;
    auto* item = new PhotoGridGraphicsItem(cell.data(), m_theme, m_cellLayer);
    m_shadows->insert(item);
    m_items.insert(cell.data(), item);
}

void PhotoGridSceneItem::itemRemoved(PhotoGridItemPropertiesSharedPointer cell)
{
    PhotoGridGraphicsItem* item = m_items.take(cell.data());
    if (!item)
        return;
    // The drag state is cleared first, so a later drop never reaches a deleted item.
    if (m_draggedItem == item)
        m_draggedItem = nullptr;
    if (m_targetItem == item)
        m_targetItem = nullptr;
    m_shadows->remove(item);
    // The scene accessor of QGraphicsObject is called because this class's scene() returns a
    // Scene.
    if (QGraphicsScene* s = item->QGraphicsObject::scene())
        s->removeItem(item);
    delete item;
}

void PhotoGridSceneItem::queueUpdate()
{
    update();
}

void PhotoGridSceneItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const Scene* s = qobject_cast<Scene*>(scene());
    // Without a Scene, default render flags are passed.
    m_shadows->check(painter->transform(), s ? s->renderFlags() : Scene::RenderFlags());
}

PhotoGridGraphicsItem* PhotoGridSceneItem::find(PhotoGridItemProperties* cell) const
{
    return m_items.value(cell, nullptr);
}

PhotoGridGraphicsItem* PhotoGridSceneItem::itemAt(const QPointF& scenePos) const
{
    QGraphicsScene* s = scene();
    if (!s)
        return nullptr;
    // Only the topmost item at the point counts, with an identity view transform. If that item is
    // not a cell item, the result is nullptr.
    QGraphicsItem* top = s->itemAt(scenePos, QTransform());
    QGraphicsObject* object = top ? top->toGraphicsObject() : nullptr;
    return qobject_cast<PhotoGridGraphicsItem*>(object);
}

bool PhotoGridSceneItem::documentAccepts(const QMimeData* data) const
{
    Document* document = m_theme->document();
    return document && document->mimeAcceptible(data);
}

void PhotoGridSceneItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // find returns an item only when the cell belongs to this layer, so a cell address from
    // another page gives nullptr.
    m_draggedItem = find(PhotoGridItemProperties::fromMimeData(data));
    m_targetItem = nullptr;
    m_draggedImage.reset();
    if (m_draggedItem) {
        // The dragged cell's image is remembered, so the move step can compare it with the
        // targets' images.
        m_draggedImage = m_draggedItem->cell()->source()->image();
    } else if (Document* document = m_theme->document()) {
        const QModelIndex index = document->imageList()->mimeDataToIndex(data);
        if (index.isValid())
            m_draggedImage = document->imageList()->at(index.row());
    }

    // An own cell is a move, a list photo is a copy, and other readable data is accepted with the
    // event's default action.
    if (m_draggedItem) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (m_draggedImage) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else if (documentAccepts(data)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void PhotoGridSceneItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    m_targetItem = itemAt(event->scenePos());
    // Only a target showing a different photo takes a cell or photo drop. A cell dragged onto
    // itself falls through, and so does a list photo dropped onto a cell that already shows it.
    if (m_targetItem && m_draggedImage
        && m_draggedImage != m_targetItem->cell()->source()->image()) {
        event->setDropAction(m_draggedItem && m_targetItem != m_draggedItem ? Qt::MoveAction
                                                                              : Qt::CopyAction);
        event->accept();
        return;
    }
    // The target found above stays set even when refused here, so dropEvent decides again through
    // the theme's own checks.
    if (documentAccepts(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void PhotoGridSceneItem::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    m_draggedItem = nullptr;
    m_targetItem = nullptr;
    m_draggedImage.reset();
    event->accept();
}

void PhotoGridSceneItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // The theme's answer sets acceptance. For example, dropItem gives false when both cells share
    // one source object.
    if (m_targetItem && (m_draggedItem || m_draggedImage)) {
        const bool ok = m_draggedItem
            ? m_theme->dropItem(m_draggedItem->cell(), m_targetItem->cell())
            : m_theme->dropSource(m_draggedImage, m_targetItem->cell());
        event->setDropAction(Qt::CopyAction);
        event->setAccepted(ok);
        return;
    }
    Document* document = m_theme->document();
    // With no target or no recognised payload, the document tries to add files from the data.
    if (document && document->mimeAcceptible(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        // Refused files (none could be read) are not reported as taken.
        event->setAccepted(document->addFromMime(event->mimeData()));
        return;
    }
    event->ignore();
}
