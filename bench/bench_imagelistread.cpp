// Reading the image-list record of a collage: time against the number of
// turned photos (a file must open in time proportional to its size), and
// the time and memory that turned real photos cost inside the reader.
//
//   bench_imagelistread [largest photo count, default 32000]

#include "document/document.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include "benchsupport.h"

namespace {

QByteArray listRecord(const QList<QUrl>& urls, qint32 rotation)
{
    QList<qint32> rotations;
    for (int i = 0; i < urls.size(); ++i)
        rotations.append(rotation);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    out << qint16(ImageList::RecordTag) << quint16(ImageList::RecordVersion) << urls << rotations;
    return bytes;
}

// Milliseconds to read the record into a fresh document with an undo stack.
double readMs(const QByteArray& bytes, int* rows)
{
    Document document(true);
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    QElapsedTimer timer;
    timer.start();
    in >> *document.imageList();
    const double ms = timer.nsecsElapsed() / 1e6;
    *rows = document.imageList()->rowCount();
    return ms;
}

// Allowed growth of the time per photo from the smallest to the largest
// count; noise stays well inside it, a quadratic read goes far beyond.
constexpr double MaxPerPhotoGrowth = 2.0;

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QGuiApplication app(argc, argv);
    const int largest = argc > 1 ? qMax(1000, atoi(argv[1])) : 32000;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }

    std::printf("Image list record, every photo turned once (files absent)\n");
    std::printf("  %8s %10s %12s %14s\n", "photos", "bytes", "read ms", "us per photo");
    double firstPerPhoto = 0, lastPerPhoto = 0;
    for (int n = 2000; n <= largest; n *= 2) {
        QList<QUrl> urls;
        for (int i = 0; i < n; ++i)
            urls.append(QUrl::fromLocalFile(dir.filePath(QStringLiteral("p%1.jpg").arg(i))));
        const QByteArray bytes = listRecord(urls, 1);
        int rows = 0;
        const double ms = readMs(bytes, &rows);
        lastPerPhoto = ms * 1000 / n;
        if (firstPerPhoto == 0)
            firstPerPhoto = lastPerPhoto;
        std::printf("  %8d %10d %12.1f %14.2f\n", rows, int(bytes.size()), ms, lastPerPhoto);
    }
    // Time proportional to the file's size: the time per photo stays flat as
    // the count doubles (a quadratic reader grows it with the count).
    const double growth = lastPerPhoto / firstPerPhoto;
    std::printf("  us per photo, largest / smallest count: %.2f   target <= %.0f: %s\n", growth,
                MaxPerPhotoGrowth, growth <= MaxPerPhotoGrowth ? "met" : "MISSED");

    std::printf("\n16 real 4000x3000 JPEG photos in the record\n");
    QList<QUrl> photos;
    {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        for (int i = 0; i < 16; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            image.save(path, "JPEG", 85);
            photos.append(QUrl::fromLocalFile(path));
        }
    }
    for (qint32 rotation : {0, 1}) {
        const qint64 before = bench::memoryKiB("VmRSS");
        int rows = 0;
        const double ms = readMs(listRecord(photos, rotation), &rows);
        int cached = 0;
        for (const QUrl& url : qAsConst(photos))
            cached += ImageSource::cache()->isCached(url) ? 1 : 0;
        std::printf("  rotation %d: read %8.1f ms, resident +%6lld KiB, photos decoded %d of %d"
                    "   target 0 decoded: %s\n",
                    rotation, ms, (long long)(bench::memoryKiB("VmRSS") - before), cached, rows,
                    cached == 0 ? "met" : "MISSED");
    }
    return 0;
}
