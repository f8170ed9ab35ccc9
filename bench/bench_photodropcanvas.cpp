// Photo Drop canvas figures for a page of 100 photos: building the scene
// layer, one full repaint of a 1600 x 1000 view in fast drawing and in final
// quality, and updating the stacking actions after a selection change.
//
//   bench_photodropcanvas [photos, default 100]

#include "document/document.h"
#include "document/imagelist.h"
#include "document/randomsource.h"
#include "document/scene/documentitem.h"
#include "document/scene/scene.h"
#include "themes/photodrop/photodropsceneitem.h"
#include "themes/photodrop/photodroptheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

QList<QUrl> makePhotos(const QTemporaryDir& dir, int count)
{
    static const QSize shapes[] = {{1200, 800}, {800, 1200}, {1000, 1000}, {1500, 500}};
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        QImage image(shapes[i % 4], QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor::fromHsv(i * 37 % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv(i * 91 % 360, 120, 90));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
        image.save(path, "JPG", 85);
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

template <class F>
double bestMs(int repeats, F f)
{
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QTemporaryDir dir;
    const QList<QUrl> urls = makePhotos(dir, count);

    RandomSource::seed(1);
    Document document(true);
    document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
    document.imageList()->insertImages(0, urls, false);
    auto* theme = new PhotoDropTheme(&document);
    document._setTheme(theme);
    theme->rearrange();

    Scene* scene = document.createScene(nullptr);
    QGraphicsView view(scene);
    view.setFixedSize(1600, 1000);
    view.setSceneRect(0, 0, 1600, 1000);
    scene->setSceneRect(0, 0, 1600, 1000);
    view.show();
    QApplication::processEvents();

    const double build = bestMs(5, [&]() {
        delete theme->createSceneObject(scene->documentItem(), scene);
    });

    // Warm the cache at screen size, then time whole repaints.
    view.viewport()->repaint();
    scene->lockFastRender();
    const double fast = bestMs(10, [&]() {
        view.viewport()->update();
        view.viewport()->repaint();
    });
    scene->unlockFastRender();
    view.viewport()->repaint();
    const double final = bestMs(10, [&]() {
        view.viewport()->update();
        view.viewport()->repaint();
    });

    PhotoDropSceneItem* layer = nullptr;
    for (QGraphicsItem* item : scene->items()) {
        if (auto* found = dynamic_cast<PhotoDropSceneItem*>(item))
            layer = found;
    }
    QItemSelectionModel* selection = scene->selectionModel();
    int row = 0;
    const double select = bestMs(50, [&]() {
        selection->select(document.imageList()->index(row++ % count, 0),
                          QItemSelectionModel::ClearAndSelect);
    });
    selection->select(document.imageList()->index(count / 2, 0),
                      QItemSelectionModel::ClearAndSelect);
    const double one = bestMs(50, [&]() {
        QMetaObject::invokeMethod(layer, "updateContextActions");
    });
    for (int r = 0; r < count; r += count / 10 + 1)
        selection->select(document.imageList()->index(r, 0), QItemSelectionModel::Select);
    const double ten = bestMs(50, [&]() {
        QMetaObject::invokeMethod(layer, "updateContextActions");
    });

    std::printf("Photo Drop canvas, %d photos, view 1600 x 1000 (best of runs)\n", count);
    std::printf("  build scene layer:                 %8.2f ms\n", build);
    std::printf("  full repaint, fast drawing:        %8.2f ms\n", fast);
    std::printf("  full repaint, final quality:       %8.2f ms\n", final);
    std::printf("  selection change (with actions):   %8.3f ms\n", select);
    std::printf("  updateContextActions, 1 selected:  %8.3f ms\n", one);
    std::printf("  updateContextActions, ~10 selected:%8.3f ms\n", ten);
    delete scene;
    return 0;
}
