// Arrange figures: one Arrange (501 passes) of a Photo Drop page with n
// photos of mixed shapes, with the global thread pool at one thread and at
// all cores, and the general-polygon form it replaces for comparison.
//
//   bench_arrange [repeats, default 3]

#include "document/document.h"
#include "document/imagelist.h"
#include "document/randomsource.h"
#include "themes/photodrop/photodroprelaxation.h"
#include "themes/photodrop/photodroptheme.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

QList<QUrl> makePhotos(const QTemporaryDir& dir, int count)
{
    static const QSize shapes[] = {{60, 40}, {40, 60}, {50, 50}, {90, 30}, {45, 60}};
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo%1.png").arg(i));
        QImage image(shapes[i % 5], QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 37 % 360, 160, 200));
        image.save(path, "PNG");
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// The best of repeats runs, in seconds.
double timeArrange(const PhotoDropTheme& theme, const QRectF& page,
                   PhotoDropRelaxation::Form form, int repeats)
{
    double best = 1e9;
    for (int r = 0; r < repeats; ++r) {
        TemporaryItemDataVector data = theme.createTempData();
        QElapsedTimer timer;
        timer.start();
        PhotoDropRelaxation(page, form).run(data, PhotoDropTheme::LastArrangePass);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QList<QUrl> urls = makePhotos(dir, 100);
    const int cores = QThread::idealThreadCount();

    std::printf("One Arrange (501 passes), best of %d; page 3000 x 2000, mixed shapes\n",
                repeats);
    std::printf("%5s %12s %12s %8s %14s\n", "n", "1 thread", "all cores", "speed-up",
                "general form");
    for (int n : {5, 20, 50, 100}) {
        RandomSource::seed(1);
        Document document(false);
        document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
        document.imageList()->insertImages(0, urls.mid(0, n), false);
        PhotoDropTheme theme(&document);
        const QRectF page(0, 0, 3000, 2000);

        QThreadPool::globalInstance()->setMaxThreadCount(1);
        const double single = timeArrange(theme, page, PhotoDropRelaxation::Fast, repeats);
        QThreadPool::globalInstance()->setMaxThreadCount(cores);
        const double all = timeArrange(theme, page, PhotoDropRelaxation::Fast, repeats);
        const double general = timeArrange(theme, page, PhotoDropRelaxation::Literal, 1);
        std::printf("%5d %10.4f s %10.4f s %7.2fx %12.4f s\n", n, single, all, single / all,
                    general);
    }
    std::printf("cores: %d\n", cores);
    return 0;
}
