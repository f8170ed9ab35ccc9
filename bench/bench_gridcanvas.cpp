// Grid canvas figures for a Mosaic of 100 cells: building the scene layer,
// one full repaint at 1600 x 1000 in fast drawing and in final quality, and
// one pan step of a cell in inside mode (the event, then the fast repaint
// the view makes of it). Makes its own photos in a temporary folder.
//
//   bench_gridcanvas [runs, default 5] [--no-final]

#include "document/document.h"
#include "document/imagelist.h"
#include "document/randomsource.h"
#include "document/scene/documentitem.h"
#include "document/scene/scene.h"
#include "themes/builtinthemes.h"
#include "themes/grid/mosaictheme.h"
#include "themes/grid/photogridgraphicsitem.h"
#include "themes/grid/photogridsceneitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    // Final quality decodes every photo in full; it can be left out.
    const bool withFinal = !(argc > 2 && QByteArray(argv[2]) == "--no-final");
    registerBuiltinThemes();
    QTemporaryDir dir;
    const QList<QUrl> urls = makePhotos(dir, 100);

    RandomSource::seed(1);
    Document document(true);
    document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
    document.setThemeId("com.brevantis.collage.theme.mosaic");
    document.imageList()->insertImages(0, urls, false);
    auto* theme = qobject_cast<MosaicTheme*>(document.theme());
    std::printf("Mosaic of %d cells, 1600 x 1200 JPEG photos, median of %d runs (ms)\n",
                int(theme->cells().size()), runs);

    QList<double> build, fast, final, pan, panRepaint, empty;
    QImage target(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        Scene* scene = document.createScene(nullptr);
        scene->setSceneRect(0, 0, 1600, 1000);
        build << timer.nsecsElapsed() / 1e6;

        renderOnce(scene, target); // warms the cache's screen levels
        scene->lockFastRender();
        fast << renderOnce(scene, target);
        scene->unlockFastRender();
        if (withFinal) {
            scene->setRenderFlag(Scene::FinalRender, true);
            final << renderOnce(scene, target);
            scene->setRenderFlag(Scene::FinalRender, false);
        } else {
            final << 0.0;
        }

        auto* cells = qobject_cast<PhotoGridSceneItem*>(scene->documentItem()->sceneLayer())
                          ->cellLayer();
        cells->setVisible(false);
        scene->lockFastRender();
        empty << renderOnce(scene, target);
        scene->unlockFastRender();
        cells->setVisible(true);

        auto* layer = qobject_cast<PhotoGridSceneItem*>(scene->documentItem()->sceneLayer());
        PhotoGridGraphicsItem* item = layer->find(theme->cells().at(0).data());
        item->setSelected(true);
        item->setInsideSelected(true);
        const QPointF centre = item->mapToScene(QPointF(0, 0));
        sendMouse(scene, QEvent::GraphicsSceneMousePress, centre, centre, Qt::LeftButton);
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, centre + QPointF(2, 0), centre,
                  Qt::LeftButton);
        timer.start();
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, centre + QPointF(4, 1), centre,
                  Qt::LeftButton);
        pan << timer.nsecsElapsed() / 1e6;
        panRepaint << renderOnce(scene, target);
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, centre + QPointF(4, 1), centre,
                  Qt::NoButton);
        delete scene;
    }
    std::printf("build the layer             %8.2f\n", median(build));
    std::printf("repaint 1600x1000, fast     %8.2f\n", median(fast));
    std::printf("repaint 1600x1000, final    %8.2f\n", median(final));
    std::printf("  of which page without cells %8.2f\n", median(empty));
    std::printf("pan step (event)            %8.3f\n", median(pan));
    std::printf("pan step repaint, fast      %8.2f\n", median(panRepaint));
    return 0;
}
