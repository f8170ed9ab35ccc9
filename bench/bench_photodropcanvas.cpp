// Photo Drop canvas figures for pages of 10 to 5000 photos: building the
// scene layer, one full repaint of a 1600 x 1000 view in fast drawing and in
// final quality, and updating the stacking actions after a selection change,
// with the global pool at one thread and at all cores.
//
//   bench_photodropcanvas [largest page, default 5000]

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
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include "benchsupport.h"

namespace {

// Makes small gradient JPEG photos once, then for each page size measures a fresh Photo Drop
// document: building and deleting the theme's scene layer, whole-viewport repaints with fast
// rendering locked and then unlocked, selection changes, and invoking the layer's
// updateContextActions with one and with about ten photos selected. Every figure is the minimum
// over repeated runs. main calls measure twice per size, first with the global thread pool limited
// to one thread and then to idealThreadCount, and prints both results side by side. It also prints
// the one-thread build time divided by the previous size's.
QList<QUrl> makePhotos(const QTemporaryDir& dir, int count)
{
    static const QSize shapes[] = {{240, 160}, {160, 240}, {200, 200}, {300, 100}};
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        QImage image(shapes[i % 4], QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        // Hues step through the colour circle by index, e.g. photo 10 starts at 370 % 360 = 10
        // degrees and ends at 910 % 360 = 190.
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
    // Starting at 1e9 ms lets the first run always replace it; with zero repeats the result stays
    // 1e9.
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        // Keeping the minimum drops runs slowed by other load on the machine.
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

struct Figures
{
    double build = 0;
    double teardown = 0;
    double fast = 0;
    double final = 0;
    double select = 0;
    double one = 0;
    double ten = 0;
};

Figures measure(const QList<QUrl>& urls)
{
    const int count = urls.size();
    Figures f;
    // Reseeding before each document keeps the layout identical between the one-thread and
    // all-core runs of the same size.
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
    // Lets the view's show take effect before anything is timed.
    QApplication::processEvents();

    // Built, shown (the scene polishes and indexes the new items), then
    // taken down again.
    f.build = 1e9;
    f.teardown = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        SceneLayer* layer = theme->createSceneObject(scene->documentItem(), scene);
        // Only the creation call is timed; the work done in the following processEvents is not.
        f.build = std::min(f.build, timer.nsecsElapsed() / 1e6);
        QApplication::processEvents();
        timer.start();
        delete layer;
        f.teardown = std::min(f.teardown, timer.nsecsElapsed() / 1e6);
        // Drains events queued by the deletion so they do not land in the next build's timing.
        QApplication::processEvents();
    }

    // Warm the cache at screen size, then time whole repaints.
    view.viewport()->repaint();
    // The untimed repaints before each timed block fill the cache for that mode, so the figures
    // are steady-state repaints.
    scene->lockFastRender();
    f.fast = bestMs(10, [&]() {
        view.viewport()->update();
        view.viewport()->repaint();
    });
    scene->unlockFastRender();
    view.viewport()->repaint();
    f.final = bestMs(10, [&]() {
        view.viewport()->update();
        view.viewport()->repaint();
    });

    PhotoDropSceneItem* layer = nullptr;
    // If several PhotoDropSceneItem objects are in the scene, the last one found is kept.
    for (QGraphicsItem* item : scene->items()) {
        if (auto* found = dynamic_cast<PhotoDropSceneItem*>(item))
            layer = found;
    }
    QItemSelectionModel* selection = scene->selectionModel();
    int row = 0;
    // row cycles through the photos, e.g. 50 runs over 10 photos select each one five times;
    // ClearAndSelect leaves exactly one selected.
    f.select = bestMs(50, [&]() {
        selection->select(document.imageList()->index(row++ % count, 0),
                          QItemSelectionModel::ClearAndSelect);
    });
    selection->select(document.imageList()->index(count / 2, 0),
                      QItemSelectionModel::ClearAndSelect);
    f.one = bestMs(50, [&]() { QMetaObject::invokeMethod(layer, "updateContextActions"); });
    // Select adds to the middle row already chosen. With 100 photos the step is 11, giving rows 0,
    // 11, …, 99 plus row 50, so 11 are selected. With 10 photos the step is 2, giving rows 0, 2,
    // 4, 6, 8 plus 5, so 6 are selected.
    for (int r = 0; r < count; r += count / 10 + 1)
        selection->select(document.imageList()->index(r, 0), QItemSelectionModel::Select);
    f.ten = bestMs(50, [&]() { QMetaObject::invokeMethod(layer, "updateContextActions"); });
    delete scene;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which max raises to 10.
    const int largest = argc > 1 ? std::max(10, atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    const QList<QUrl> urls = makePhotos(dir, largest);
    const int cores = QThread::idealThreadCount();
    QThreadPool* pool = QThreadPool::globalInstance();

    std::printf("Photo Drop canvas, view 1600 x 1000, best of runs (ms); 1 thread / %d threads\n",
                cores);
    std::printf("%6s %19s %8s %19s %19s %19s %17s %17s %17s\n", "photos", "build scene layer",
                "growth", "take it down", "repaint, fast", "repaint, final", "select",
                "actions, 1 sel.", "actions, ~10 sel.");
    double last = 0;
    for (int count : {10, 100, 1000, 5000}) {
        if (count > largest)
            break;
        Figures f[2];
        for (int t = 0; t < 2; ++t) {
            // The limit is set before measure, so all of that run's painting sees it.
            pool->setMaxThreadCount(t == 0 ? 1 : cores);
            f[t] = measure(urls.mid(0, count));
        }
        std::printf("%6d %8.2f / %8.2f %7.1fx %8.2f / %8.2f %8.2f / %8.2f %8.2f / %8.2f "
                    "%7.3f / %7.3f %7.3f / %7.3f %7.3f / %7.3f\n",
                    count, f[0].build, f[1].build, last > 0 ? f[0].build / last : 0.0,
                    f[0].teardown, f[1].teardown, f[0].fast, f[1].fast, f[0].final, f[1].final, f[0].select, f[1].select,
                    f[0].one, f[1].one, f[0].ten, f[1].ten);
        last = f[0].build;
    }
    std::printf("growth: build time over the previous page's (10x the photos, 5x at 5000)\n");
    std::printf("target: building the layer grows linearly, 1000 photos within 10 ms\n");
    return 0;
}
