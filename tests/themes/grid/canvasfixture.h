/*
 * Builds a grid document on a real scene for canvas tests. Canvas sets the page size and the
 * theme, inserts generated photo files with the random source seeded to 1 so the layout is the
 * same on every run, then creates the scene and finds the photo-grid layer in it. item and
 * scenePoint turn a cell index into its graphics item and a scene point. The undo stack is cleared
 * last, so tests start from an empty history.
 */
#pragma once

#include "scenemouse.h"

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
    // Canvas owns the scene it created.
    ~Canvas() { delete scene; }

    // Cells are counted in the theme's set order, not by position on the page.
    PhotoGridGraphicsItem* item(int i) const { return layer->find(theme->cells().at(i).data()); }
    QPointF scenePoint(int i, const QPointF& itemPoint = QPointF()) const
    {
        // Defaults to the item's own origin.
        return item(i)->mapToScene(itemPoint);
    }
    UndoStack* stack() const { return document.undoStack(); }

    Document document;
    MosaicTheme* theme = nullptr;
    Scene* scene = nullptr;
    PhotoGridSceneItem* layer = nullptr;
};

using Mouse = SceneMouse;

} // namespace CanvasFixture
