// Arrange figures: one Arrange (501 passes) of a Photo Drop page with n
// photos of mixed shapes, with the global thread pool at one thread and at
// all cores, the growth from the previous n and the peak memory so far;
// then what one pool call costs beside one pass of 1000 photos.
//
//   bench_arrange [repeats, default 3] [largest n, default 5000]

#include "document/document.h"
#include "document/imagelist.h"
#include "document/randomsource.h"
#include "themes/photodrop/photodroprelaxation.h"
#include "themes/photodrop/photodroptheme.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QtConcurrent>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <sys/resource.h>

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

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// What waking the pool costs: one empty blockingMap over as many slices
// as Arrange uses, in microseconds, the median of many.
double poolCallMicroseconds(int threads)
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    QVector<int> slices(4 * threads);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        QtConcurrent::blockingMap(slices, [](int&) {});
        times.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

const char* target(int n)
{
    if (n == 1000)
        return "all <= 0.3 s, >= 3x";
    if (n == 5000)
        return "all <= 3 s, >= 3x";
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int largest = argc > 2 ? std::max(10, atoi(argv[2])) : 5000;
    QTemporaryDir dir;
    const QList<QUrl> urls = makePhotos(dir, largest);
    const int cores = QThread::idealThreadCount();

    std::printf("One Arrange (501 passes), best of %d; page 3000 x 2000, mixed shapes; "
                "%d cores\n",
                repeats, cores);
    std::printf("%5s %11s %11s %8s %9s %9s %9s  %s\n", "n", "1 thread", "all cores",
                "speed-up", "growth 1", "growth all", "peak MB", "target");
    double lastSingle = 0, lastAll = 0, passAt1000 = 0;
    for (int n : {10, 100, 1000, 5000}) {
        if (n > largest)
            break;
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
        std::printf("%5d %9.4f s %9.4f s %7.2fx %8.1fx %9.1fx %9.0f  %s\n", n, single, all,
                    single / all, lastSingle > 0 ? single / lastSingle : 0.0,
                    lastAll > 0 ? all / lastAll : 0.0, peakMegabytes(), target(n));
        lastSingle = single;
        lastAll = all;
        if (n == 1000)
            passAt1000 = single / (PhotoDropTheme::LastArrangePass + 1);
    }
    std::printf("growth: time over the previous n's, for 10x (5x at 5000) the photos\n");
    // A pass on the pool takes two pool calls; when they cost about as much
    // as a pass in one thread, the pool cannot pay off.
    std::printf("one pool call (empty, %d slices): %.0f us at 2 threads, %.0f us at %d; "
                "one pass at 1000 photos in one thread: %.0f us\n",
                4 * cores, poolCallMicroseconds(2), poolCallMicroseconds(cores), cores,
                passAt1000 * 1e6);
    QThreadPool::globalInstance()->setMaxThreadCount(cores);
    return 0;
}
