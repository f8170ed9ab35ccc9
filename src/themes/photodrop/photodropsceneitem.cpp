/*
 * Keeps a graphics-scene layer in step with the theme's list of photo records. The constructor
 * builds a background item and a child photo layer. After that, the list's reset, insert, remove
 * and move signals create, delete and restack one PhotoDropItem per row, so an item's index in
 * m_items equals its list row and later rows draw above earlier ones. Selection is mirrored both
 * ways between the scene's shared item-selection model and the photo items. Four stacking actions
 * pass the current selection to the theme, while drag and drop hand MIME data to the document.
 */
#include "photodropsceneitem.h"

#include "photodropitem.h"
#include "photodropitemproperties.h"
#include "photodropitempropertieslist.h"
#include "photodroptheme.h"

#include "document/document.h"
#include "document/itemtransform.h"
#include "document/scene/graphicsbackgrounditem.h"
#include "document/scene/scene.h"
#include "document/scene/shadowswatcher.h"
#include "platform/windowhold.h"

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QScopedPointer>

PhotoDropSceneItem::PhotoDropSceneItem(PhotoDropTheme* theme, Scene* scene, QGraphicsItem* parent)
    : SceneLayer(theme->document(), parent), m_theme(theme), m_scene(scene)
{
    // Each action is parented to this item, so it lives as long as the layer, and triggering it
    // calls the given member slot.
    auto makeAction = [this](const QString& text, const QKeySequence& shortcut,
                             void (PhotoDropSceneItem::*slot)()) {
        auto* action = new QAction(text, this);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_bringToFront = makeAction(tr("Bring to Front"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                                &PhotoDropSceneItem::bringToFront);
    m_bringForward = makeAction(tr("Bring Forward"), QKeySequence(Qt::CTRL | Qt::Key_F),
                                &PhotoDropSceneItem::bringForward);
    m_sendBackward = makeAction(tr("Send Backward"), QKeySequence(Qt::CTRL | Qt::Key_B),
                                &PhotoDropSceneItem::sendBackward);
    m_sendToBack = makeAction(tr("Send to Back"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
                              &PhotoDropSceneItem::sendToBack);
    setAcceptDrops(true);

    // With no scene passed, the parent's scene is used if it is a Scene; with neither, m_scene
    // stays null and every path needing the selection model returns early or gets an empty
    // selection.
    if (!m_scene && parent)
        m_scene = qobject_cast<Scene*>(parent->scene());

    // The background is created first, so the photo layer, a later sibling, draws above it.
    new GraphicsBackgroundItem(theme->background(), this);
    m_photoLayer = new SceneLayer(theme->document(), this);
    // The watcher follows the photo layer's items and asks for repaints through queueUpdate; a
    // change of scene rect also makes it update.
    m_shadows = new ShadowsWatcher(theme->shadows(), m_photoLayer, this);
    connect(m_shadows, &ShadowsWatcher::needUpdate, this, &PhotoDropSceneItem::queueUpdate);
    if (m_scene)
        connect(m_scene, &QGraphicsScene::sceneRectChanged, m_shadows, &ShadowsWatcher::update);

    PhotoDropItemPropertiesList* list = theme->itemList();
    connect(list, &QAbstractItemModel::modelReset, this, &PhotoDropSceneItem::propertyModelReset);
    // Removal is split in two: items are deleted before the rows go, while m_items still matches
    // the old row numbers, and the actions are refreshed only afterwards.
    connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &PhotoDropSceneItem::propertyRowsAboutToBeRemoved);
    connect(list, &QAbstractItemModel::rowsRemoved, this,
            &PhotoDropSceneItem::propertyRowsRemoved);
    connect(list, &QAbstractItemModel::rowsInserted, this,
            &PhotoDropSceneItem::propertyRowsInserted);
    connect(list, &QAbstractItemModel::rowsMoved, this, &PhotoDropSceneItem::propertyRowsMoved);
    if (m_scene && m_scene->selectionModel())
        connect(m_scene->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &PhotoDropSceneItem::sceneSelectionChanged);

    // Builds items for records that already exist, since no insert signal will come for them.
    propertyModelReset();
    updateContextActions();
}

PhotoDropSceneItem::~PhotoDropSceneItem()
{
    // The watcher keeps raw item pointers: let it forget them first.
    for (PhotoDropItem* item : qAsConst(m_items))
        m_shadows->remove(item);
}

void PhotoDropSceneItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The layer paints nothing itself; painting is only the moment the watcher checks the shadows
    // against the current view transform, with empty render flags when there is no scene.
    const Scene::RenderFlags flags = m_scene ? m_scene->renderFlags() : Scene::RenderFlags();
    m_shadows->check(painter->transform(), flags);
}

void PhotoDropSceneItem::queueUpdate()
{
    update();
}

void PhotoDropSceneItem::propertyRowsInserted(const QModelIndex&, int first, int last)
{
    PhotoDropItemPropertiesList* list = m_theme->itemList();
    for (int row = first; row <= last; ++row) {
        const QSharedPointer<PhotoDropItemProperties> record = list->at(row);
        // UniqueConnection keeps one connection per record when a reset inserts the same records
        // again.
        connect(record->transform(), &SharedTransform::updated, this,
                &PhotoDropSceneItem::updateContextActions, Qt::UniqueConnection);
        auto* item = new PhotoDropItem(record, m_theme, m_photoLayer);
        m_shadows->insert(item);
        m_items.insert(row, item);
        // A new child is created on top of its siblings, so stacking it just below the item now
        // after it keeps stacking order equal to row order. Example: [A, B] with C inserted at row
        // 1 gives [A, C, B], and C drops from above B to just below it; at the end of the list no
        // restack is needed.
        if (row + 1 < m_items.size())
            item->stackBefore(m_items.at(row + 1));
    }
    // New items start unselected, so rows already selected in the shared model are shown selected
    // here.
    showSharedSelection(first, last);
    updateContextActions();
}

// Items built anew (a reset layout, a new layer) show the photos that are
// still in the shared selection, so canvas and list stay in step.
void PhotoDropSceneItem::showSharedSelection(int first, int last)
{
    QItemSelectionModel* model = m_scene ? m_scene->selectionModel() : nullptr;
    if (!model)
        return;
    for (int row = first; row <= last && row < m_items.size(); ++row) {
        if (model->isSelected(model->model()->index(row, 0)))
            m_items.at(row)->setSelected(true);
    }
}

void PhotoDropSceneItem::propertyRowsAboutToBeRemoved(const QModelIndex&, int first, int last)
{
    // Runs before the rows go, while m_items still lines up with the old row numbers.
    removeItems(first, last);
}

void PhotoDropSceneItem::propertyRowsRemoved(const QModelIndex&, int, int)
{
    updateContextActions();
}

void PhotoDropSceneItem::removeItems(int first, int last)
{
    // Always takes index first, because each removal shifts the next item down to it. The loop
    // runs last - first + 1 times and stops early if the list runs short; with last below first,
    // as for an empty list in a reset, nothing happens.
    for (int i = first; i <= last && first < m_items.size(); ++i) {
        PhotoDropItem* item = m_items.takeAt(first);
        // The watcher forgets the item before it is deleted, as in the destructor.
        m_shadows->remove(item);
        if (item->QGraphicsItem::scene())
            item->QGraphicsItem::scene()->removeItem(item);
        delete item;
    }
}

void PhotoDropSceneItem::propertyModelReset()
{
    // Drops every item, then rebuilds one per current row, which also reapplies the shared
    // selection.
    removeItems(0, m_items.size() - 1);
    const int count = m_theme->itemList()->rowCount();
    if (count > 0)
        propertyRowsInserted(QModelIndex(), 0, count - 1);
    updateContextActions();
}

void PhotoDropSceneItem::propertyRowsMoved(const QModelIndex&, int first, int last,
                                           const QModelIndex&, int destination)
{
    // Rows are in pre-move numbering, with the block first..last going before destination;
    // out-of-range arguments are ignored.
    if (first < 0 || last >= m_items.size() || destination < 0 || destination > m_items.size())
        return;
    // Moving up: the rows between the block and destination are each stacked just below the
    // block's first item, in order, so they end up beneath the whole block.
    if (first < destination) {
        for (int row = last + 1; row < destination; ++row) {
            m_items.at(row)->stackBefore(m_items.at(first));
            m_items.at(row)->update();
        }
        m_items.at(first)->update();
    } else if (destination < m_items.size()) {
        for (int row = first; row <= last; ++row) {
            m_items.at(row)->stackBefore(m_items.at(destination));
            m_items.at(row)->update();
        }
        m_items.at(destination)->update();
    }
    const QList<PhotoDropItem*> block = m_items.mid(first, last - first + 1);
    m_items.erase(m_items.begin() + first, m_items.begin() + last + 1);
    // When destination lies past the block, erasing the block shifts it down by the block size.
    // Example: [A, B, C, D] moving row 0 to 3 erases A to leave [B, C, D] and inserts at 3 - 1 =
    // 2, giving [B, C, A, D], which matches the stacking done above.
    const int at = destination > last ? destination - block.size() : destination;
    for (int i = 0; i < block.size(); ++i)
        m_items.insert(at + i, block.at(i));
    updateContextActions();
}

QList<QAction*> PhotoDropSceneItem::actionListEdit() const
{
    return {m_bringToFront, m_bringForward, m_sendBackward, m_sendToBack};
}

QItemSelection PhotoDropSceneItem::currentSelection() const
{
    return m_scene && m_scene->selectionModel() ? m_scene->selectionModel()->selection()
                                                : QItemSelection();
}

void PhotoDropSceneItem::bringToFront()
{
    m_theme->bringToFront(currentSelection());
}

void PhotoDropSceneItem::bringForward()
{
    m_theme->bringForward(currentSelection());
}

void PhotoDropSceneItem::sendBackward()
{
    m_theme->sendBackward(currentSelection());
}

void PhotoDropSceneItem::sendToBack()
{
    m_theme->sendToBack(currentSelection());
}

void PhotoDropSceneItem::updateContextActions()
{
    // The actions need a selection model and this layer placed in a graphics scene; the front pair
    // shares one test and the back pair the other.
    const bool withModel = m_scene && m_scene->selectionModel() && QGraphicsItem::scene();
    const QItemSelection selection = currentSelection();
    const bool front = withModel && m_theme->canMoveFront(selection);
    const bool back = withModel && m_theme->canMoveBack(selection);
    m_bringToFront->setEnabled(front);
    m_bringForward->setEnabled(front);
    m_sendBackward->setEnabled(back);
    m_sendToBack->setEnabled(back);
}

void PhotoDropSceneItem::sceneSelectionChanged(const QItemSelection& selected,
                                               const QItemSelection& deselected)
{
    // Rows beyond m_items are skipped, and deselections are applied after selections.
    for (const QModelIndex& index : selected.indexes()) {
        if (index.isValid() && index.row() < m_items.size())
            m_items.at(index.row())->setSelected(true);
    }
    for (const QModelIndex& index : deselected.indexes()) {
        if (index.isValid() && index.row() < m_items.size())
            m_items.at(index.row())->setSelected(false);
    }
    updateContextActions();
}

void PhotoDropSceneItem::subItemSelected(PhotoDropItem* item, bool selected)
{
    QItemSelectionModel* model = m_scene ? m_scene->selectionModel() : nullptr;
    // An item not in m_items, or a missing model, leaves the shared selection unchanged.
    const int row = m_items.indexOf(item);
    if (!model || row < 0)
        return;
    model->select(model->model()->index(row, 0),
                  selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void PhotoDropSceneItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const Document* document = m_theme->document();
    // Accepted only when the document takes the MIME data; with no document the drag is refused.
    event->setAccepted(document && document->mimeAcceptible(event->mimeData()));
}

void PhotoDropSceneItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    Document* document = m_theme->document();
    event->setAccepted(document && document->addFromMime(event->mimeData()));
}

void PhotoDropSceneItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    QItemSelectionModel* model = m_scene ? m_scene->selectionModel() : nullptr;
    if (!model)
        return;
    PhotoDropItem* photo = nullptr;
    if (QGraphicsScene* s = QGraphicsItem::scene()) {
        // Scene items come topmost first, so the first photo found is the one visible under the
        // cursor.
        for (QGraphicsItem* item : s->items(event->scenePos())) {
            photo = dynamic_cast<PhotoDropItem*>(item);
            if (photo)
                break;
        }
    }
    // Empty space clears the selection, so no actions are added and no menu shows. An unselected
    // photo becomes the only selection, while right-clicking a photo that is already selected
    // keeps a multi-selection intact.
    if (!photo)
        model->select(QModelIndex(), QItemSelectionModel::Clear);
    else if (!photo->isSelected())
        model->select(model->model()->index(m_items.indexOf(photo), 0),
                      QItemSelectionModel::Clear | QItemSelectionModel::Select);

    // Owned here, so no menu outlives its right-click.
    QScopedPointer<QMenu> menu(new QMenu);
    if (model->hasSelection())
        menu->addActions(actionListEdit());
    // The menu runs its own event loop: the window stays until it is closed.
    const WindowHold inUse(event->widget());
    if (!menu->isEmpty())
        menu->exec(event->screenPos());
}
