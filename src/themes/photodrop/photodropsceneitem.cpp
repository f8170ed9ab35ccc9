#include "photodropsceneitem.h"

#include "photodropitem.h"
#include "photodropitemproperties.h"
#include "photodropitempropertieslist.h"
#include "photodroptheme.h"

#include "document/itemtransform.h"
#include "document/scene/graphicsbackgrounditem.h"
#include "document/scene/scene.h"
#include "document/scene/shadowswatcher.h"

#include <QPainter>

PhotoDropSceneItem::PhotoDropSceneItem(PhotoDropTheme* theme, Scene* scene, QGraphicsItem* parent)
    : SceneLayer(theme->document(), parent), m_theme(theme), m_scene(scene)
{
    if (!m_scene && parent)
        m_scene = qobject_cast<Scene*>(parent->scene());

    new GraphicsBackgroundItem(theme->background(), this);
    m_photoLayer = new SceneLayer(theme->document(), this);
    m_shadows = new ShadowsWatcher(theme->shadows(), m_photoLayer, this);
    connect(m_shadows, &ShadowsWatcher::needUpdate, this, &PhotoDropSceneItem::queueUpdate);
    if (m_scene)
        connect(m_scene, &QGraphicsScene::sceneRectChanged, m_shadows, &ShadowsWatcher::update);

    PhotoDropItemPropertiesList* list = theme->itemList();
    connect(list, &QAbstractItemModel::modelReset, this, &PhotoDropSceneItem::propertyModelReset);
    connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &PhotoDropSceneItem::propertyRowsAboutToBeRemoved);
    connect(list, &QAbstractItemModel::rowsRemoved, this,
            &PhotoDropSceneItem::propertyRowsRemoved);
    connect(list, &QAbstractItemModel::rowsInserted, this,
            &PhotoDropSceneItem::propertyRowsInserted);
    connect(list, &QAbstractItemModel::rowsMoved, this, &PhotoDropSceneItem::propertyRowsMoved);

    propertyModelReset();
}

PhotoDropSceneItem::~PhotoDropSceneItem()
{
    // The watcher keeps raw item pointers: let it forget them first.
    for (PhotoDropItem* item : qAsConst(m_items))
        m_shadows->remove(item);
}

void PhotoDropSceneItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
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
        auto* item = new PhotoDropItem(record, m_theme, m_photoLayer);
        m_shadows->insert(item);
        m_items.insert(row, item);
        if (row + 1 < m_items.size())
            item->stackBefore(m_items.at(row + 1));
    }
}

void PhotoDropSceneItem::propertyRowsAboutToBeRemoved(const QModelIndex&, int first, int last)
{
    removeItems(first, last);
}

void PhotoDropSceneItem::propertyRowsRemoved(const QModelIndex&, int, int)
{
}

void PhotoDropSceneItem::removeItems(int first, int last)
{
    for (int i = first; i <= last && first < m_items.size(); ++i) {
        PhotoDropItem* item = m_items.takeAt(first);
        m_shadows->remove(item);
        if (item->QGraphicsItem::scene())
            item->QGraphicsItem::scene()->removeItem(item);
        delete item;
    }
}

void PhotoDropSceneItem::propertyModelReset()
{
    removeItems(0, m_items.size() - 1);
    const int count = m_theme->itemList()->rowCount();
    if (count > 0)
        propertyRowsInserted(QModelIndex(), 0, count - 1);
}

void PhotoDropSceneItem::propertyRowsMoved(const QModelIndex&, int first, int last,
                                           const QModelIndex&, int destination)
{
    if (first < 0 || last >= m_items.size() || destination < 0 || destination > m_items.size())
        return;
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
    const int at = destination > last ? destination - block.size() : destination;
    for (int i = 0; i < block.size(); ++i)
        m_items.insert(at + i, block.at(i));
}
