// Grid canvas figures for a Mosaic of 100 tilted cells: building the scene
// layer, one full repaint at 1600 x 1000 in fast drawing and in final
// quality, and one pan step of a cell in inside mode (the event, then the
// fast repaint the view makes of it). For comparison, the fast repaint of a
// Photo Drop page of the same 100 photos, drawn the same way in the same run.
// Makes its own photos in a temporary folder.
//
//   bench_gridcanvas [runs, default 5] [--no-final] [--threads N]

#include "document/document.h"
#include "document/imagelist.h"
#include "document/randomsource.h"
#include "document/scene/documentitem.h"
#include "document/scene/scene.h"
#include "themes/builtinthemes.h"
#include "themes/grid/mosaictheme.h"
#include "themes/grid/photogridgraphicsitem.h"
#include "themes/grid/photogridsceneitem.h"
#include "themes/photodrop/photodroptheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include "benchsupport.h"

namespace {

// A fast repaint fits in one frame at 60 Hz, and costs no more than half
// again Photo Drop's of as many photos.
constexpr double FrameMs = 16;
// Mosaic's median fast repaint divided by Photo Drop's must stay at or below this. For example, 12
// ms against 8 ms gives exactly 1.5 and still passes.
constexpr double MaxRatioToPhotoDrop = 1.5;

// Writes count JPEG files of 1600 x 1200, each a diagonal gradient whose two hues step by 37
// degrees per photo, so neighbouring photos differ. For example, photo 2 runs from hue 74 to hue
// 194. It returns their file URLs in order, and the files last as long as dir does.
QList<QUrl> makePhotos(const QTemporaryDir& dir, int count)
{
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1600, 1200);
        gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 180, 120));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        const QString path = dir.filePath(QString("p%1.jpg").arg(i));
        image.save(path, "JPG", 85);
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

// Delivers one synthetic mouse event straight to the scene, with no view involved. Screen
// positions are the scene positions rounded, and down is recorded as the left button's press
// point, as if a drag began there. Moves name no button of their own but pass buttons as held;
// press and release name the left button.
void sendMouse(QGraphicsScene* scene, QEvent::Type type, const QPointF& p, const QPointF& down,
               Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(p);
    event.setScreenPos(p.toPoint());
    event.setButtonDownScenePos(Qt::LeftButton, down);
    event.setButtonDownScreenPos(Qt::LeftButton, down.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    QCoreApplication::sendEvent(scene, &event);
}

// Times the fill and the drawing of the whole scene rect into the target, in milliseconds. Both
// callers set the scene rect to 1600 x 1000, the target's own size, so the painter adds no
// scaling.
double renderOnce(Scene* scene, QImage& target)
{
    QElapsedTimer timer;
    timer.start();
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    scene->render(&painter, QRectF(target.rect()), scene->sceneRect());
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

// Median fast repaint of a Photo Drop page of the same photos, drawn as the
// Mosaic canvas is drawn above.
double photoDropFastRepaint(const QList<QUrl>& urls, int runs, QImage& target)
{
    // Reseeds so that the Photo Drop page does not depend on what ran before it in this process.
    RandomSource::seed(1);
    Document document(true);
    document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
    document.imageList()->insertImages(0, urls, false);
    auto* theme = new PhotoDropTheme(&document);
    document._setTheme(theme);
    theme->rearrange();
    Scene* scene = document.createScene(nullptr);
    scene->setSceneRect(0, 0, 1600, 1000);
    // An untimed render without the fast lock comes first, as in main, so the timed fast renders
    // are not the first drawing of these photos.
    renderOnce(scene, target);
    QList<double> fast;
    // Every timed render of this page sits between lockFastRender and unlockFastRender, the same
    // pair main puts around the Mosaic's fast figure, so the ratio compares like with like.
    scene->lockFastRender();
    for (int r = 0; r < runs; ++r)
        fast << renderOnce(scene, target);
    scene->unlockFastRender();
    // The scene came from document.createScene and is deleted here, before the document leaves
    // scope at the end of the function.
    delete scene;
    return bench::median(fast);
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    int runs = 5;
    // Final quality decodes every photo in full; it can be left out.
    bool withFinal = true;
    // Arguments come in any order: --no-final, --threads N (at least 1) for the global pool, and
    // anything else is taken as the run count, at least 1. Text that atoi cannot read gives 0 and
    // so one run. A trailing --threads with no N falls to the last branch, which also gives one
    // run.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--no-final")
            withFinal = false;
        else if (arg == "--threads" && i + 1 < argc)
            QThreadPool::globalInstance()->setMaxThreadCount(qMax(1, atoi(argv[++i])));
        else
            runs = qMax(1, atoi(argv[i]));
    }
    registerBuiltinThemes();
    QTemporaryDir dir;
    const QList<QUrl> urls = makePhotos(dir, 100);

    RandomSource::seed(1);
    Document document(true);
    document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
    document.setThemeId("com.brevantis.collage.theme.mosaic");
    document.imageList()->insertImages(0, urls, false);
    // The theme is the Mosaic made from the id above. Its cells give the count printed here and,
    // below, the cell that is panned.
    auto* theme = qobject_cast<MosaicTheme*>(document.theme());
    std::printf("Mosaic of %d cells, 1600 x 1200 JPEG photos, median of %d runs (ms), "
                "%d pool threads\n",
                int(theme->cells().size()), runs, QThreadPool::globalInstance()->maxThreadCount());

    QList<double> build, fast, screen, final, pan, panRepaint, empty;
    // One premultiplied 1600 x 1000 target is reused by every render, Mosaic and Photo Drop alike,
    // so no image allocation falls inside a timing.
    QImage target(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        // The build time runs from creating the scene through setting its rect.
        Scene* scene = document.createScene(nullptr);
        scene->setSceneRect(0, 0, 1600, 1000);
        build << timer.nsecsElapsed() / 1e6;

        renderOnce(scene, target); // warms the cache's screen levels
        // The second render, with the cache's screen levels now warm, is the screen figure.
        screen << renderOnce(scene, target);
        scene->lockFastRender();
        fast << renderOnce(scene, target);
        scene->unlockFastRender();
        // Final quality is measured only when asked for. Otherwise a 0 keeps this list as long as
        // the others, and its printed median reads 0.
        if (withFinal) {
            scene->setRenderFlag(Scene::FinalRender, true);
            final << renderOnce(scene, target);
            scene->setRenderFlag(Scene::FinalRender, false);
        } else {
            final << 0.0;
        }

        auto* cells = qobject_cast<PhotoGridSceneItem*>(scene->documentItem()->sceneLayer())
                          ->cellLayer();
        // Hides the cell layer and renders fast once more, which times the page with no cells. The
        // layer is shown again before the pan step.
        cells->setVisible(false);
        scene->lockFastRender();
        empty << renderOnce(scene, target);
        scene->unlockFastRender();
        cells->setVisible(true);

        auto* layer = qobject_cast<PhotoGridSceneItem*>(scene->documentItem()->sceneLayer());
        // Takes the first cell's graphics item and selects it in inside mode, so the drag below is
        // a pan step in that mode.
        PhotoGridGraphicsItem* item = layer->find(theme->cells().at(0).data());
        item->setSelected(true);
        item->setInsideSelected(true);
        const QPointF centre = item->mapToScene(QPointF(0, 0));
        // The press at the item's centre and a first move of 2 pixels go untimed. Only the second
        // move, to (4, 1) from the press, is timed, so the figure is one step of a drag already
        // under way.
        sendMouse(scene, QEvent::GraphicsSceneMousePress, centre, centre, Qt::LeftButton);
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, centre + QPointF(2, 0), centre,
                  Qt::LeftButton);
        timer.start();
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, centre + QPointF(4, 1), centre,
                  Qt::LeftButton);
        pan << timer.nsecsElapsed() / 1e6;
        panRepaint << renderOnce(scene, target);
        // The release ends the drag before the scene is deleted.
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, centre + QPointF(4, 1), centre,
                  Qt::NoButton);
        delete scene;
    }
    const double mosaicFast = bench::median(fast);
    const double photoDropFast = photoDropFastRepaint(urls, runs, target);
    // For example, a Mosaic median of 9 ms against Photo Drop's 7.5 ms gives 1.2, which meets the
    // 1.5 limit.
    const double ratio = mosaicFast / photoDropFast;
    const double panFast = bench::median(panRepaint);
    // A figure counts as met when it is at or under its target, equality included.
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("build the layer             %8.2f\n", bench::median(build));
    std::printf("repaint 1600x1000, fast     %8.2f   target <= %.0f ms: %s\n", mosaicFast,
                FrameMs, verdict(mosaicFast <= FrameMs));
    std::printf("repaint 1600x1000, screen   %8.2f\n", bench::median(screen));
    std::printf("repaint 1600x1000, final    %8.2f\n", bench::median(final));
    std::printf("  of which page without cells %8.2f\n", bench::median(empty));
    std::printf("pan step (event)            %8.3f\n", bench::median(pan));
    std::printf("pan step repaint, fast      %8.2f   target <= %.0f ms: %s\n", panFast, FrameMs,
                verdict(panFast <= FrameMs));
    std::printf("Photo Drop, same %d photos, repaint 1600x1000, fast %8.2f\n", int(urls.size()),
                photoDropFast);
    std::printf("Mosaic / Photo Drop fast repaint %8.2f   target <= %.1f: %s\n", ratio,
                MaxRatioToPhotoDrop, verdict(ratio <= MaxRatioToPhotoDrop));
    return 0;
}
