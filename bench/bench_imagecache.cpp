// Image cache figures: bulk loading against a plain parallel decode, screen
// lookups, final rendering against one smooth QPainter draw, and memory per
// cached photo. Makes its own photos in a temporary folder.
//
//   bench_imagecache [photos per size, default 6]

#include "document/imagecache.h"
#include "document/imagesource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

namespace {

// A photo-like picture: smooth colour fields with fine detail, so JPEG
// decoding does real work.
QImage makePhoto(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int detail = ((x * 7 + y * 13 + seed * 31) ^ (x >> 3) ^ (y >> 2)) & 31;
            line[x] = qRgb((x * 255 / w + detail + seed * 20) & 255,
                           (y * 255 / h + detail) & 255, ((x + y) * 128 / (w + h) + detail * 2) & 255);
        }
    }
    return image;
}

QImage decode(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    return reader.read();
}

// Resident and peak resident memory of this process in KiB.
qint64 statusField(const char* name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

template <class F>
double medianMs(int runs, F f)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times << timer.nsecsElapsed() / 1e6;
    }
    return median(times);
}

qint64 pyramidBytes(const ImageCache::UrlInfo& info)
{
    qint64 bytes = 0;
    for (const ImageCache::TransformedImage& level : info.levels)
        bytes += level.image.sizeInBytes();
    return bytes;
}

// Final rendering through the image source against one smooth draw.
void compareRendering(const char* title, const QUrl& url, const QImage& photo,
                      const QTransform& world)
{
    ImageSource source;
    source._setSource(url);
    QImage target(2000, 1333, QImage::Format_ARGB32_Premultiplied);

    const double decodeMs = medianMs(5, [&] { decode(url.toLocalFile()); });
    const double finalMs = medianMs(5, [&] {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.setTransform(world);
        source.paint(&painter, ImageCache::FinalRender);
    });
    const double simpleMs = medianMs(5, [&] {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.setTransform(world);
        painter.drawImage(QPointF(0, 0), photo);
    });
    std::printf("%s\n", title);
    std::printf("  final rendering (incl. decode): %9.1f ms\n", finalMs);
    std::printf("  of which decoding the file:     %9.1f ms\n", decodeMs);
    std::printf("  simple smooth draw:             %9.1f ms\n", simpleMs);
    std::printf("  ratio final / simple:           %9.2f\n", finalMs / simpleMs);
    std::printf("  ratio (final - decode) / simple:%9.2f\n", (finalMs - decodeMs) / simpleMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int perSize = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 6;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }

    // 24-megapixel and 12-megapixel JPEGs, written in parallel.
    struct Spec { QString path; QSize size; int seed; };
    QList<Spec> specs;
    for (int i = 0; i < perSize; ++i) {
        specs << Spec{dir.filePath(QStringLiteral("24mp-%1.jpg").arg(i)), QSize(6000, 4000), i};
        specs << Spec{dir.filePath(QStringLiteral("12mp-%1.jpg").arg(i)), QSize(4000, 3000), i};
    }
    std::printf("Writing %d photos (%d of 6000x4000, %d of 4000x3000)...\n", int(specs.size()),
                perSize, perSize);
    std::fflush(stdout);
    QtConcurrent::blockingMap(specs, [](const Spec& spec) {
        makePhoto(spec.size.width(), spec.size.height(), spec.seed).save(spec.path, "JPG", 90);
    });
    QList<QUrl> urls;
    QStringList paths;
    for (const Spec& spec : specs) {
        urls << QUrl::fromLocalFile(spec.path);
        paths << spec.path;
    }
    // Warm the file system cache so both loaders read from memory.
    for (const QString& path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        file.readAll();
    }
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    std::printf("Global thread pool: %d threads\n\n", threads);

    // 1. Bulk loading against the decode limit.
    resetPeak();
    const qint64 rssBeforeDecode = statusField("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const QList<QImage> decoded = QtConcurrent::blockingMapped(paths, decode);
    const double decodeS = timer.nsecsElapsed() / 1e9;
    const qint64 decodePeak = statusField("VmHWM") - rssBeforeDecode;
    int decodedCount = 0;
    for (const QImage& image : decoded)
        decodedCount += image.isNull() ? 0 : 1;

    ImageCache* cache = ImageSource::cache();
    resetPeak();
    const qint64 rssBeforeLoad = statusField("VmRSS");
    timer.restart();
    QFuture<QUrl> future = cache->concurentAppendImages(urls);
    future.waitForFinished();
    const double loadS = timer.nsecsElapsed() / 1e9;
    const qint64 loadPeak = statusField("VmHWM") - rssBeforeLoad;
    const qint64 loadRetained = statusField("VmRSS") - rssBeforeLoad;
    const int n = urls.size();

    std::printf("1. Bulk loading of %d photos\n", n);
    std::printf("  plain parallel decode:  %7.2f s  %7.2f photos/s  (%d decoded)\n", decodeS,
                decodedCount / decodeS, decodedCount);
    std::printf("  cache bulk load:        %7.2f s  %7.2f photos/s  (%d cached)\n", loadS,
                future.resultCount() / loadS, future.resultCount());
    std::printf("  ratio cache / decode (photos/s): %.2f\n\n",
                (future.resultCount() / loadS) / (decodedCount / decodeS));

    // 2. Screen lookups.
    const int lookups = 200000;
    QImage image;
    QTransform imageTransform;
    const QTransform views[] = {QTransform::fromScale(0.15, 0.15),
                                QTransform().rotate(12).scale(0.05, 0.05),
                                QTransform::fromScale(0.6, 0.6)};
    for (int flags : {0, int(ImageCache::FastRender)}) {
        timer.restart();
        for (int i = 0; i < lookups; ++i)
            cache->imageForTransform(urls.at(i % n), views[i % 3], flags, &image, &imageTransform);
        const double ns = double(timer.nsecsElapsed()) / lookups;
        std::printf("2. Screen lookup%s: %.2f us per lookup (%d lookups over %d photos)\n",
                    flags ? " (fast drawing)" : "", ns / 1000, lookups, n);
    }
    std::printf("\n");

    // 3. Final rendering of one 24-megapixel photo into 2000 x 1333.
    const QImage photo = decoded.first();
    QTransform rotated;
    rotated.translate(1000, 666.5).rotate(10).scale(1 / 3.0, 1 / 3.0).translate(-3000, -2000);
    compareRendering("3a. Final rendering, rotated 10 degrees, 6000x4000 into 2000x1333",
                     urls.first(), photo, rotated);
    compareRendering("3b. Final rendering, pure scale 1/3, 6000x4000 into 2000x1333",
                     urls.first(), photo, QTransform::fromScale(1 / 3.0, 1 / 3.0));
    std::printf("\n");

    // 4. Memory per cached photo.
    const qint64 bytes24 = pyramidBytes(ImageCache::UrlInfo(decoded.at(0), cache->weightLimit()));
    const qint64 bytes12 = pyramidBytes(ImageCache::UrlInfo(decoded.at(1), cache->weightLimit()));
    std::printf("4. Memory of the cache per photo\n");
    std::printf("  pyramid pixels kept, 24 MP photo:   %7.2f MiB\n", bytes24 / 1048576.0);
    std::printf("  pyramid pixels kept, 12 MP photo:   %7.2f MiB\n", bytes12 / 1048576.0);
    std::printf("  resident growth after bulk load:    %7.2f MiB per photo\n",
                loadRetained / 1024.0 / n);
    std::printf("  peak resident growth during load:   %7.2f MiB per photo (%.0f MiB in all)\n",
                loadPeak / 1024.0 / n, loadPeak / 1024.0);
    std::printf("  peak of the plain decode, for scale: %6.0f MiB in all (it keeps every photo)\n",
                decodePeak / 1024.0);
    return 0;
}
