// Image cache figures: bulk loading against plain parallel full decodes,
// screen lookups, one turned photo's final rendering against one smooth
// QPainter draw, a whole A4 page at 300 dpi against the decode limit and
// the 16 x 16 supersampled reference (for synthetic photos and for
// photo-like ones), and memory. Every timed job runs on one pool thread and
// on all of them. Makes its own 24-megapixel photos in a temporary folder.
//
//   bench_imagecache [photos, default 20] [runs per figure, default 3] [pages]
//
// With "pages" only the A4 pages are measured.

#include "document/document.h"
#include "document/imagecache.h"
#include "document/imagesource.h"
#include "document/pagesize.h"
#include "document/theme.h"
#include "document/scene/scene.h"
#include "document/photorenderer.h"
#include "document/scene/scenelayer.h"
#include "photolikeimage.h"
#include "referencerender.h"

#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QGraphicsItem>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include "benchsupport.h"

namespace {

// A photo-like picture: smooth colour fields with fine detail, so JPEG
// decoding does real work.
QImage makePhoto(int w, int h, int seed)
{
    // Each channel is a ramp across the image plus a 5-bit detail term built from mixed bits of x,
    // y and seed, and the mask wraps the result to 0-255. The seed also shifts red by 20 per
    // photo. For example, at x = y = 0 with seed 1, detail is 31, giving red 51, green 31 and blue
    // 62.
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

// A plain full decode that serves as the reference job. The format is read from the file's bytes
// and no orientation is applied, so the image keeps the file's stored size.
QImage decode(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    return reader.read();
}

// Holds the lowest, median and highest of a series. text prints the median first, then the unit,
// then the span in brackets, for example "1.25 s (1.10-1.40)".
struct Range
{
    double low = 0, median = 0, high = 0;
    QString text(const char* unit, int decimals = 2) const
    {
        return QStringLiteral("%1 %4 (%2-%3)").arg(median, 0, 'f', decimals).arg(low, 0, 'f', decimals)
            .arg(high, 0, 'f', decimals).arg(QLatin1String(unit));
    }
};

// Sorts the copy and takes the element at size / 2, so for an even count it is the upper of the
// two middle values; of four sorted values it is index 2. The list must not be empty, and every
// caller fills it with at least one run.
Range range(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return Range{values.first(), values.at(values.size() / 2), values.last()};
}

template <class F>
Range seconds(int runs, F f)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f(i);
        times << timer.nsecsElapsed() / 1e9;
    }
    return range(times);
}

// Ratios of two series measured in turns, so that load changes hit both.
Range ratio(const QList<double>& a, const QList<double>& b)
{
    QList<double> values;
    for (int i = 0; i < a.size(); ++i)
        values << a.at(i) / b.at(i);
    return range(values);
}

void setThreads(int threads)
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
}

// A URL of the file that the cache has not seen yet: the query makes it a
// new key, the local path stays the same.
QUrl freshUrl(const QString& path, const QString& tag)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setQuery(QStringLiteral("run=") + tag);
    return url;
}

// The page: photos placed by transform, half of them cropped. In reference
// mode a photo paints the precomputed reference pixels instead, after a
// pass that records where it lands.
struct Placement
{
    QString path;
    QPointF centre;
    // Turn in degrees about the photo's centre.
    double angle = 0;
    // Applied equally in x and y to the photo's pixel size.
    double scale = 1;
    QRectF crop; // in the photo's pixels; null for none
};

// Shared by every PhotoItem through its index. toDevice is filled during the recording render,
// rect holds each photo's device box cut to the page, and image holds its reference pixels. A null
// image makes that photo draw nothing in reference mode.
struct ReferencePage
{
    bool active = false;
    QVector<QTransform> toDevice;
    QVector<QRect> rect;
    QVector<QImage> image;
};

// A single global, since paint reaches it with no other path. benchPage sets active only around
// the two reference renders.
ReferencePage referencePage;

class PhotoItem : public QGraphicsItem
{
public:
    // Each item owns its own ImageSource for the file. Its transform takes a point of the photo
    // through these steps in order: shift the photo's middle to the origin, scale, rotate, then
    // move to placement.centre. For example, a 6000 x 4000 photo is first moved by (-3000, -2000).
    PhotoItem(int index, const Placement& placement, QGraphicsItem* parent)
        : QGraphicsItem(parent), m_index(index), m_crop(placement.crop),
          m_source(new ImageSource)
    {
        m_source->_setSource(QUrl::fromLocalFile(placement.path));
        const QSizeF size = m_source->size();
        setTransform(QTransform()
                         .translate(placement.centre.x(), placement.centre.y())
                         .rotate(placement.angle)
                         .scale(placement.scale, placement.scale)
                         .translate(-size.width() / 2, -size.height() / 2));
    }
    // Bounds are in the photo's own pixels; the transform places them on the page.
    QRectF boundingRect() const override { return QRectF(QPointF(), m_source->size()); }
    // The crop clip is applied before either branch, so reference pixels and real ones are cut
    // alike. In reference mode the item records a transform from coordinates about its centre to
    // the device. Once its reference image exists, it draws that image untransformed at its device
    // rect. save and restore keep the clip and the reset transform from reaching the next item.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->save();
        if (!m_crop.isNull())
            appendClip(painter, m_crop);
        if (referencePage.active) {
            const QSizeF size = m_source->size();
            const QTransform toDevice =
                QTransform::fromTranslate(size.width() / 2, size.height() / 2)
                * painter->combinedTransform();
            referencePage.toDevice[m_index] = toDevice;
            const QImage& image = referencePage.image.at(m_index);
            if (!image.isNull()) {
                painter->resetTransform();
                painter->drawImage(referencePage.rect.at(m_index).topLeft(), image);
            }
        } else {
            m_source->paint(painter, static_cast<Scene*>(scene())->renderFlags());
        }
        painter->restore();
    }

private:
    // The position in the placement list, which is also the index into referencePage's vectors.
    int m_index;
    QRectF m_crop;
    QSharedPointer<ImageSource> m_source;
};

// A theme whose scene layer holds one PhotoItem per placement, made in list order so each item's
// index matches its slot in referencePage. save and load write and read nothing.
class PageTheme : public Theme
{
public:
    PageTheme(Document* document, const QList<Placement>& placements)
        : Theme(document), m_placements(placements)
    {
    }
    SceneLayer* createSceneObject(QGraphicsItem* parent, Scene*) override
    {
        auto layer = new SceneLayer(document(), parent);
        for (int i = 0; i < m_placements.size(); ++i)
            new PhotoItem(i, m_placements.at(i), layer);
        return layer;
    }
    void save(QDataStream&) const override {}
    void load(QDataStream&) override {}

private:
    QList<Placement> m_placements;
};

// Final rendering of the whole document into a new transparent premultiplied image of the given
// size, with smooth scaling and antialiasing on.
QImage renderPage(Document* document, const QSize& size)
{
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    document->finalRenderContent(&painter, QRectF(QPointF(), size), QRectF());
    return page;
}

// Sums the pixel bytes of the levels held in one URL info; only image data is counted.
qint64 pyramidBytes(const ImageCache::UrlInfo& info)
{
    qint64 bytes = 0;
    for (const ImageCache::TransformedImage& level : info.levels)
        bytes += level.image.sizeInBytes();
    return bytes;
}

// Final rendering through the image source against one smooth draw, in
// turns so that both see the same load.
void compareRendering(const char* title, const QUrl& url, const QImage& photo,
                      const QTransform& world, int runs, int threads)
{
    // Runs once more than asked. Run 0 is timed like the others but dropped as a warm-up. In each
    // run the image source draws first and the plain draw second, into the same 2000 x 1333 target
    // under the same world transform.
    ImageSource source;
    source._setSource(url);
    QImage target(2000, 1333, QImage::Format_ARGB32_Premultiplied);
    QList<double> finals, simples;
    for (int run = 0; run < runs + 1; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            painter.setTransform(world);
            source.paint(&painter, ImageCache::FinalRender);
        }
        const double finalS = timer.nsecsElapsed() / 1e9;
        timer.restart();
        {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            painter.setTransform(world);
            painter.drawImage(QPointF(0, 0), photo);
        }
        const double simpleS = timer.nsecsElapsed() / 1e9;
        if (run == 0)
            continue; // warming up
        finals << finalS;
        simples << simpleS;
    }
    std::printf("%s, %d thread(s)\n", title, threads);
    std::printf("  final rendering (incl. decode): %s\n",
                qPrintable(range(finals).text("s", 3)));
    std::printf("  one smooth QPainter draw:       %s\n", qPrintable(range(simples).text("s", 3)));
    std::printf("  ratio final / smooth draw:      %s\n", qPrintable(ratio(finals, simples).text("x", 1)));
}

// An A4 page at 300 dpi with the photos at angles from -90 to 180 degrees,
// every other one cropped: its final rendering against decoding its photos,
// and against the 16 x 16 supersampled reference.
void benchPage(const char* number, const char* kind, const QStringList& paths, int runs,
               int allThreads)
{
    const int count = paths.size();
    // Every photo is taken to have the first photo's size, and scale and crop are computed from it
    // for all placements.
    const QSize photoSize = QImageReader(paths.first()).size();
    const QSize pageSize(3508, 2480);
    QList<Placement> placements;
    const int columns = 5;
    // Five columns, with the rows rounded up: 20 photos give 4 rows, and 21 give 5.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        Placement p;
        p.path = paths.at(i);
        // The centre of the photo's grid cell. For example, photo 6 of 20 falls in column 1, row
        // 1, at (1052.4, 930).
        p.centre = QPointF((i % columns + 0.5) * pageSize.width() / columns,
                           (i / columns + 0.5) * pageSize.height() / rows);
        // Angles are spread evenly from -90 for the first photo to 180 for the last. With 20
        // photos each step is 270 / 19, about 14.2 degrees.
        p.angle = -90 + 270.0 * i / qMax(1, count - 1);
        // Scales each photo to 90 percent of a column's width. For a 6000-pixel-wide photo that is
        // 0.9 * 701.6 / 6000, about 0.105.
        p.scale = 0.9 * pageSize.width() / columns / photoSize.width();
        // Odd-numbered photos are cropped to two thirds of the width and 0.625 of the height. For
        // a 6000 x 4000 photo that keeps x from 900 to 4900 and y from 700 to 3200.
        if (i % 2)
            p.crop = QRectF(photoSize.width() * 0.15, photoSize.height() * 0.175,
                            photoSize.width() * 2 / 3.0, photoSize.height() * 0.625);
        placements << p;
    }
    // In the cache as opening a collage leaves them.
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    ImageSource::cache()->concurrentAppendImages(urls).waitForFinished();
    Document document;
    document.setPageSize(PageSize(PageSize::Pixel, pageSize));
    document.setTheme(new PageTheme(&document, placements));

    std::printf("\n%s. A4 page at 300 dpi (%dx%d), %d photos of %dx%d, %s\n", number,
                pageSize.width(), pageSize.height(), count, photoSize.width(),
                photoSize.height(), kind);
    // Decodes every photo in full on the pool and discards the results. This is timed as the
    // decode limit that the page is held to.
    const auto decodeAll = [&paths] {
        QtConcurrent::blockingMap(paths, [](const QString& path) { decode(path); });
    };
    QImage page;
    qint64 pagePeakMiB = 0;
    // For each thread count, every run times the decode limit first and the page second, so both
    // figures of a run see the same load. page keeps the rendering from the last run at all
    // threads, and that is the one compared with the reference.
    for (int threads : {1, allThreads}) {
        setThreads(threads);
        QList<double> pages, limits;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            decodeAll();
            limits << timer.nsecsElapsed() / 1e9;
            const bench::Measured rendered =
                bench::measure([&] { page = renderPage(&document, pageSize); });
            pages << rendered.seconds;
            // The peak is kept as the highest over both thread counts.
            pagePeakMiB = qMax(pagePeakMiB, qint64(rendered.peakMiB));
        }
        std::printf("  %d thread(s): page %s, decode limit (%d full decodes) %s\n", threads,
                    qPrintable(range(pages).text("s")), count, qPrintable(range(limits).text("s")));
        std::printf("     page / decode limit: %s   (target <= 1.0)\n",
                    qPrintable(ratio(pages, limits).text("")));
    }
    setThreads(allThreads);
    std::printf("  peak memory of a page rendering above the start: %lld MiB\n", pagePeakMiB);

    // The reference page: where each photo lands, then its 16 x 16
    // supersampled pixels, drawn through the same clips.
    referencePage.active = true;
    // One slot per photo, by index. The images start null, so the recording render below draws no
    // photo.
    referencePage.toDevice.fill(QTransform(), count);
    referencePage.rect.fill(QRect(), count);
    referencePage.image.fill(QImage(), count);
    // This render only records where each photo lands through toDevice; the image it returns is
    // dropped.
    renderPage(&document, pageSize);
    QVector<int> indexes;
    for (int i = 0; i < count; ++i) {
        // Each photo's device box is derived from its size and recorded transform, then cut to the
        // page, so the reference is computed only for what falls on the page.
        referencePage.rect[i] = PhotoRenderer::deviceBounds(photoSize,
                                                            referencePage.toDevice.at(i))
                                & QRect(QPoint(), pageSize);
        indexes << i;
    }
    QElapsedTimer timer;
    timer.start();
    // Builds each reference image from a full decode on the pool. Each task writes only its own
    // index, and the vectors were sized beforehand.
    QtConcurrent::blockingMap(indexes, [&paths](int i) {
        referencePage.image[i] = ReferenceRender::render(
            decode(paths.at(i)), referencePage.toDevice.at(i), referencePage.rect.at(i));
    });
    // The second active render draws the reference pixels at the recorded places, through the same
    // crop clips.
    const QImage reference = renderPage(&document, pageSize);
    referencePage.active = false;
    std::printf("  PSNR against the 16 x 16 supersampled reference: %.2f dB   (target >= %.0f dB;"
                " reference took %.0f s)\n",
                ReferenceRender::psnr(page, reference), ReferenceRender::MinimumPsnr,
                timer.nsecsElapsed() / 1e9);
    // Only when BENCH_PAGE_FOLDER is set, the page and its reference are written as page-4a.png,
    // reference-4a.png and so on.
    if (qEnvironmentVariableIsSet("BENCH_PAGE_FOLDER")) {
        const QString folder = qEnvironmentVariable("BENCH_PAGE_FOLDER");
        page.save(folder + QStringLiteral("/page-%1.png").arg(QLatin1String(number)));
        reference.save(folder + QStringLiteral("/reference-%1.png").arg(QLatin1String(number)));
    }
}

// Bulk loading, screen lookups and single photos.
void benchCache(const QStringList& paths, int runs, int allThreads)
{
    const int count = paths.size();
    ImageCache* cache = ImageSource::cache();
    const auto decodeAll = [&paths] {
        QtConcurrent::blockingMap(paths, [](const QString& path) { decode(path); });
    };

    // 1. Bulk loading against plain parallel full decodes, in turns.
    std::printf("\n1. Bulk loading of %d photos of 24 MP\n", count);
    // Counts up across runs and thread counts, so every bulk load uses URLs the cache has never
    // seen and finds none of them already loaded.
    int tag = 0;
    for (int threads : {1, allThreads}) {
        setThreads(threads);
        QList<double> decodes, loads;
        double perThreadMiB = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            decodeAll();
            decodes << timer.nsecsElapsed() / 1e9;
            QList<QUrl> urls;
            for (const QString& path : paths)
                urls << freshUrl(path, QString::number(++tag));
            // Memory is measured from here. The peak mark is reset and the resident size read, so
            // peak minus kept is what loading held only while it ran, and dividing by threads
            // gives a per-thread figure. Both values are in KiB. For example, a peak of 600 MiB,
            // 120 MiB kept and 8 threads give 60 MiB per thread.
            bench::resetPeakMemory();
            const qint64 before = bench::memoryKiB("VmRSS");
            timer.restart();
            QFuture<QUrl> future = cache->concurrentAppendImages(urls);
            future.waitForFinished();
            loads << timer.nsecsElapsed() / 1e9;
            const qint64 peak = bench::memoryKiB("VmHWM") - before;
            const qint64 kept = bench::memoryKiB("VmRSS") - before;
            perThreadMiB = qMax(perThreadMiB, (peak - kept) / 1024.0 / threads);
            // A result count below count means some URLs gave no result; the run's time still
            // counts.
            if (future.resultCount() != count)
                std::printf("  (only %d of %d loaded)\n", future.resultCount(), count);
        }
        std::printf("  %d thread(s): plain full decodes %s, bulk load %s\n", threads,
                    qPrintable(range(decodes).text("s")), qPrintable(range(loads).text("s")));
        std::printf("     photos/s, bulk load against full decodes: %s\n",
                    qPrintable(ratio(decodes, loads).text("x")));
        std::printf("     peak memory per loading thread above what is kept: %.1f MiB\n",
                    perThreadMiB);
    }
    {
        // Level 0 against the one made from the whole decode.
        const QUrl url = freshUrl(paths.first(), QStringLiteral("level0"));
        cache->concurrentAppendImages({url}).waitForFinished();
        QImage level0;
        QTransform t;
        cache->imageForTransform(url, QTransform(), 0, &level0, &t);
        const ImageCache::UrlInfo whole(decode(paths.first()), cache->weightLimit());
        std::printf("  level 0 (%dx%d) against one from the whole decode: %.1f dB\n",
                    level0.width(), level0.height(),
                    ReferenceRender::psnr(level0, whole.levels.last().image));
    }
    setThreads(allThreads);

    // 2. Screen lookups.
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    cache->concurrentAppendImages(urls).waitForFinished();
    // The lookups cycle through the photos and three views: 15 percent, 5 percent turned 12
    // degrees, and 60 percent.
    const int lookups = 200000;
    QImage image;
    QTransform imageTransform;
    const QTransform views[] = {QTransform::fromScale(0.15, 0.15),
                                QTransform().rotate(12).scale(0.05, 0.05),
                                QTransform::fromScale(0.6, 0.6)};
    std::printf("\n");
    // First plain lookups, then lookups with the fast drawing flag.
    for (int flags : {0, int(ImageCache::FastRender)}) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < lookups; ++i)
            cache->imageForTransform(urls.at(i % count), views[i % 3], flags, &image,
                                     &imageTransform);
        // Nanoseconds per lookup, printed in microseconds. For example, 300 ms for 200000 lookups
        // is 1.5 us each.
        const double ns = double(timer.nsecsElapsed()) / lookups;
        std::printf("2. Screen lookup%s: %.2f us per lookup\n", flags ? " (fast drawing)" : "",
                    ns / 1000);
    }

    // 3. One photo of 24 MP into 2000 x 1333.
    std::printf("\n");
    {
        const QImage photo = decode(paths.first());
        QTransform rotated;
        // Maps the 6000 x 4000 photo's centre (3000, 2000) to the target's centre (1000, 666.5),
        // at a third of its size and turned 10 degrees.
        rotated.translate(1000, 666.5).rotate(10).scale(1 / 3.0, 1 / 3.0).translate(-3000, -2000);
        for (int threads : {1, allThreads}) {
            setThreads(threads);
            compareRendering("3a. Turned 10 degrees, 6000x4000 into 2000x1333", urls.first(),
                             photo, rotated, runs, threads);
            compareRendering("3b. Pure scale 1/3, 6000x4000 into 2000x1333", urls.first(),
                             photo, QTransform::fromScale(1 / 3.0, 1 / 3.0), runs, threads);
        }
        setThreads(allThreads);
    }
}

// Reads the files once, so that every reader reads from memory.
void warmFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        file.readAll();
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // At least 2 photos and at least 1 run. QByteArray::toInt gives 0 on text it cannot read, so
    // such text yields the minimum.
    const int count = argc > 1 ? qMax(2, QByteArray(argv[1]).toInt()) : 20;
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;
    const int allThreads = QThread::idealThreadCount();

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    std::printf("Load average before: %s; %d cores; %d runs per figure\n",
                qPrintable(bench::loadAverage()), allThreads, runs);
    std::printf("Writing %d photos of 6000x4000...\n", count);
    std::fflush(stdout);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << dir.filePath(QStringLiteral("24mp-%1.jpg").arg(i));
    // Photos are written in parallel. Each task takes its seed from its path's position in the
    // list, so photo i gets seed i.
    QtConcurrent::blockingMap(paths, [&paths](const QString& path) {
        makePhoto(6000, 4000, paths.indexOf(path)).save(path, "JPG", 90);
    });
    warmFiles(paths);
    // Passing "pages" as the third argument skips sections 1 to 3 and 5; the photos are still
    // written and read in first.
    const bool pagesOnly = argc > 3 && QByteArray(argv[3]) == "pages";
    if (!pagesOnly)
        benchCache(paths, runs, allThreads);

    // 4. An A4 page at 300 dpi, of the synthetic photos and of photo-like
    //    ones.
    benchPage("4a", "synthetic detail (decodes slowly)", paths, runs, allThreads);
    std::printf("\nWriting %d photo-like photos of 6000x4000...\n", count);
    std::fflush(stdout);
    QStringList likePaths;
    for (int i = 0; i < count; ++i)
        likePaths << dir.filePath(QStringLiteral("like-%1.jpg").arg(i));
    QtConcurrent::blockingMap(likePaths, [&likePaths](const QString& path) {
        PhotoLikeImage::make(6000, 4000, likePaths.indexOf(path)).save(path, "JPG", 90);
    });
    warmFiles(likePaths);
    benchPage("4b", "photo-like content", likePaths, runs, allThreads);

    // 5. Memory per cached photo.
    if (!pagesOnly) {
        // Builds a URL info from a full decode of the first photo under the cache's weight limit
        // and counts the bytes of its levels.
        const qint64 bytes24 = pyramidBytes(ImageCache::UrlInfo(
            decode(paths.first()), ImageSource::cache()->weightLimit()));
        std::printf("\n5. Pyramid pixels kept per 24 MP photo: %.2f MiB\n", bytes24 / 1048576.0);
    }
    std::printf("\nLoad average after: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
