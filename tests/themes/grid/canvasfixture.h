#pragma once

// A Mosaic document on a real scene, with real photo files, for the grid
// canvas tests; and a small driver of mouse events through the scene.

#include "document/photofiles.h"
#include "gridfixture.h"

#include "document/randomsource.h"
#include "document/scene/documentitem.h"
#include "document/scene/scene.h"
#include "themes/builtinthemes.h"
#include "themes/grid/mosaictheme.h"
#include "themes/grid/photogridgraphicsitem.h"
#include "themes/grid/photogridsceneitem.h"

#include <QGraphicsSceneMouseEvent>

namespace CanvasFixture {

struct Canvas
{
    // photos: PhotoFiles names with their sizes, e.g. {"w.png", 200, 100}.
    struct Photo
    {
        QString name;
        int w;
        int h;
    };

    explicit Canvas(const QList<Photo>& photos, QSizeF page = QSizeF(300, 200))
        : document(true)
    {
        registerBuiltinThemes();
        document._setPageSize(PageSize(PageSize::Pixel, page));
        document.setThemeId("com.brevantis.collage.theme.mosaic");
        theme = qobject_cast<MosaicTheme*>(document.theme());
        QList<QUrl> urls;
        for (const Photo& photo : photos)
            urls << PhotoFiles::photo(photo.name, photo.w, photo.h);
        RandomSource::seed(1);
        document.imageList()->insertImages(0, urls, false);
        scene = document.createScene(nullptr);
        scene->setSceneRect(0, 0, 800, 600);
        layer = qobject_cast<PhotoGridSceneItem*>(scene->documentItem()->sceneLayer());
        document.undoStack()->clear();
    }
    ~Canvas() { delete scene; }

    PhotoGridGraphicsItem* item(int i) const { return layer->find(theme->cells().at(i).data()); }
    QPointF scenePoint(int i, const QPointF& itemPoint = QPointF()) const
    {
        return item(i)->mapToScene(itemPoint);
    }
    UndoStack* stack() const { return document.undoStack(); }

    Document document;
    MosaicTheme* theme = nullptr;
    Scene* scene = nullptr;
    PhotoGridSceneItem* layer = nullptr;
};

// Press, move and release through the scene, as a view would send them.
class Mouse
{
public:
    explicit Mouse(QGraphicsScene* scene) : m_scene(scene) {}

    void press(const QPointF& p)
    {
        m_down = p;
        m_buttons = Qt::LeftButton;
        send(QEvent::GraphicsSceneMousePress, p, Qt::LeftButton);
    }
    void move(const QPointF& p) { send(QEvent::GraphicsSceneMouseMove, p, Qt::NoButton); }
    void release(const QPointF& p)
    {
        m_buttons = Qt::NoButton;
        send(QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton);
    }
    void click(const QPointF& p)
    {
        press(p);
        release(p);
    }

private:
    void send(QEvent::Type type, const QPointF& p, Qt::MouseButton button)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(p);
        event.setScreenPos(p.toPoint());
        event.setLastScenePos(m_last);
        event.setLastScreenPos(m_last.toPoint());
        event.setButtonDownScenePos(Qt::LeftButton, m_down);
        event.setButtonDownScreenPos(Qt::LeftButton, m_down.toPoint());
        event.setButton(button);
        event.setButtons(m_buttons);
        event.setAccepted(false);
        QCoreApplication::sendEvent(m_scene, &event);
        m_last = p;
    }

    QGraphicsScene* m_scene;
    Qt::MouseButtons m_buttons;
    QPointF m_down;
    QPointF m_last;
};

} // namespace CanvasFixture
