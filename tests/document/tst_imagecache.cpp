#include "testmain.h"

#include "document/imagecache.h"
#include "document/imagesource.h"

#include <QFuture>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <QtMath>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const ExitDuringLoadVariable = "MONTAVIO_TEST_EXIT_DURING_LOAD";

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// A photo whose colour runs with x (red) and y (green), so that a wrong
// position or orientation shows as a large difference.
QImage gradientPhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(40 + 180 * x / qMax(1, w - 1), 40 + 180 * y / qMax(1, h - 1), 128);
    }
    return image;
}

QString sizesText(const ImageCache::UrlInfo& info)
{
    QStringList sizes;
    // Level 0 first.
    for (auto it = info.levels.constEnd(); it != info.levels.constBegin();) {
        --it;
        sizes << QStringLiteral("%1x%2").arg(it->image.width()).arg(it->image.height());
    }
    return sizes.join(QLatin1Char(' '));
}

struct Difference
{
    double mean = 0;   // mean of the largest channel difference per pixel
    double over = 0;   // share of pixels that differ by more than 48
};

Difference compare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    Difference d;
    qint64 sum = 0;
    qint64 over = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int diff = qMax(qMax(qAbs(qRed(p[col]) - qRed(q[col])),
                                       qAbs(qGreen(p[col]) - qGreen(q[col]))),
                                  qMax(qAbs(qBlue(p[col]) - qBlue(q[col])),
                                       qAbs(qAlpha(p[col]) - qAlpha(q[col]))));
            sum += diff;
            if (diff > 48)
                ++over;
        }
    }
    const double pixels = double(x.width()) * x.height();
    d.mean = sum / pixels;
    d.over = over / pixels;
    return d;
}

void fillClipped(QImage* target, const std::function<void(QPainter*)>& clip)
{
    target->fill(Qt::transparent);
    QPainter painter(target);
    clip(&painter);
    painter.fillRect(target->rect(), Qt::black);
}

// Destroyed right after the cache at exit: by then no load may still run.
struct CheckedAfterTheCache
{
    ~CheckedAfterTheCache()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        if (pool && pool->activeThreadCount() > 0)
            _exit(3);
    }
};

// Started as a child process: begins a bulk load and leaves through
// std::exit, with the application object still alive, while pool threads
// still decode into the cache.
void exitDuringLoadIfAsked()
{
    const QString folder = qEnvironmentVariable(ExitDuringLoadVariable);
    if (folder.isEmpty())
        return;
    static CheckedAfterTheCache check; // made before the cache, so dies after it
    QList<QUrl> urls;
    for (const QString& name : QDir(folder).entryList({"*.jpg"}, QDir::Files))
        urls << fileUrl(folder + QLatin1Char('/') + name);
    ImageSource::cache()->concurentAppendImages(urls);
    std::exit(0);
}

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT
public:
    TestImageCache() { exitDuringLoadIfAsked(); }

private slots:
    void initTestCase();

    void weightLimit_data();
    void weightLimit();
    void transformedSize_data();
    void transformedSize();
    void factorFoldsTheAngle_data();
    void factorFoldsTheAngle();
    void pyramid_data();
    void pyramid();

    void screenLookup_data();
    void screenLookup();
    void unreadableFileIsDecodedOnce_data();
    void unreadableFileIsDecodedOnce();
    void filesThatAreNotRegularDoNotDecode_data();
    void filesThatAreNotRegularDoNotDecode();
    void sizeFromTheHeaderDecodesNothing();

    void finalRenderingAtScaleOneIsTheFileAsItIsNow();
    void finalRendering_data();
    void finalRendering();
    void finalRenderingOfUnreadableFile();
    void finalRenderingTooLargeForAnImage_data();
    void finalRenderingTooLargeForAnImage();

    void bulkLoadingLeavesUnreadableFilesOut();
    void concurrentBulkLoadsAndLookups();
    void cacheWaitsForRunningLoadsAtExit();
    void cacheMadeOnAWorkerThreadLivesOnTheMainThread();

    void appendClip_data();
    void appendClip();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QUrl writePhoto(const QString& name, const QImage& image, const char* format = nullptr);

    QTemporaryDir m_dir;
    QUrl m_large;    // 4000 x 3000
    QUrl m_gradient; // 320 x 240, lossless
};

QUrl TestImageCache::writePhoto(const QString& name, const QImage& image, const char* format)
{
    const QString file = path(name);
    if (!image.save(file, format))
        qFatal("cannot write %s", qPrintable(file));
    return fileUrl(file);
}

void TestImageCache::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(QColor(90, 120, 200));
    // Named .png but stored as JPEG: the format comes from the content.
    m_large = writePhoto("large.png", large, "JPG");
    m_gradient = writePhoto("gradient.png", gradientPhoto(320, 240));
}

void TestImageCache::weightLimit_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("limit");
    QTest::addColumn<double>("expected");

    QTest::newRow("4000x3000 capped") << QSizeF(4000, 3000) << 1.0 << 0.0 << 1048576
                                      << std::sqrt(1048576.0 / 12e6);
    QTest::newRow("800x600 within") << QSizeF(800, 600) << 1.0 << 0.0 << 1048576 << 1.0;
    QTest::newRow("exactly at the limit") << QSizeF(1024, 1024) << 1.0 << 0.0 << 1048576 << 1.0;
    QTest::newRow("one pixel over") << QSizeF(1025, 1024) << 1.0 << 0.0 << 1048576
                                    << std::sqrt(1048576.0 / (1025.0 * 1024));
    // Turned 45 degrees the bounding box weighs twice the area; the cap is
    // still the scale at which the unturned photo has the limit.
    QTest::newRow("turned box over") << QSizeF(1000, 1000) << 1.0 << 45.0 << 1048576
                                     << std::sqrt(1048576.0 / 1e6);
    QTest::newRow("fast drawing") << QSizeF(4000, 3000) << 0.2 << 0.0 << 10240
                                  << std::sqrt(10240.0 / 12e6);
    QTest::newRow("empty size") << QSizeF(0, 0) << 3.0 << 0.0 << 10240 << 3.0;
}

void TestImageCache::weightLimit()
{
    QFETCH(QSizeF, size);
    QFETCH(double, scale);
    QFETCH(double, angle);
    QFETCH(int, limit);
    QFETCH(double, expected);

    ImageCache::Factor f(QTransform().rotate(angle).scale(scale, scale));
    f.setWeightLimit(size, limit);
    QVERIFY2(qAbs(f.scale - expected) < 1e-9, qPrintable(QString::number(f.scale, 'g', 12)));
}

void TestImageCache::transformedSize_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("identity") << QTransform() << QSizeF(300, 200) << QSize(300, 200);
    QTest::newRow("scale rounds up") << QTransform::fromScale(0.3, 0.3) << QSizeF(101, 51)
                                     << QSize(31, 16);
    QTest::newRow("quarter turn") << QTransform().rotate(90) << QSizeF(300, 200)
                                  << QSize(200, 300);
    // Each term rounds up on its own: 300 cos 20 = 281.9, 200 sin 20 = 68.4,
    // 300 sin 20 = 102.6, 200 cos 20 = 187.9.
    QTest::newRow("20 degrees") << QTransform().rotate(20) << QSizeF(300, 200) << QSize(351, 291);
    QTest::newRow("-20 degrees") << QTransform().rotate(-20) << QSizeF(300, 200)
                                 << QSize(351, 291);
}

void TestImageCache::transformedSize()
{
    QFETCH(QTransform, transform);
    QFETCH(QSizeF, size);
    QFETCH(QSize, expected);
    QCOMPARE(ImageCache::Factor(transform).transformedSize(size), expected);
}

void TestImageCache::factorFoldsTheAngle_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("foldedAngle");

    QTest::newRow("translation dropped") << QTransform::fromTranslate(50, -7) << 1.0 << 0.0;
    QTest::newRow("scale") << QTransform::fromScale(2, 2) << 2.0 << 0.0;
    QTest::newRow("30") << QTransform().rotate(30).scale(0.5, 0.5) << 0.5 << 30.0;
    QTest::newRow("-30") << QTransform().rotate(-30) << 1.0 << 30.0;
    QTest::newRow("120") << QTransform().rotate(120) << 1.0 << 60.0;
    QTest::newRow("collapsed") << QTransform::fromScale(0, 0) << 0.0 << 0.0;
}

void TestImageCache::factorFoldsTheAngle()
{
    QFETCH(QTransform, transform);
    QFETCH(double, scale);
    QFETCH(double, foldedAngle);

    const ImageCache::Factor f(transform);
    QVERIFY(qAbs(f.scale - scale) < 1e-12);
    const double radians = qDegreesToRadians(foldedAngle);
    QVERIFY(qAbs(f.sin - std::sin(radians)) < 1e-12);
    QVERIFY(qAbs(f.cos - std::cos(radians)) < 1e-12);
    const QTransform m = f.matrix();
    QVERIFY(qFuzzyCompare(m, QTransform().rotate(foldedAngle).scale(scale, scale))
            || scale == 0);
    QCOMPARE(m.dx(), 0.0);
    QCOMPARE(m.dy(), 0.0);
}

void TestImageCache::pyramid_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("level0Scale");
    QTest::addColumn<QString>("levels");

    QTest::newRow("4000x3000") << QSize(4000, 3000) << std::sqrt(1048576.0 / 12e6)
                               << "1182x887 591x444 295x222 147x111 74x56 37x28 18x14 9x7 5x4 2x2";
    QTest::newRow("800x600") << QSize(800, 600) << 1.0
                             << "800x600 400x300 200x150 100x75 50x38 25x19 13x10 6x5 3x3 2x2";
    QTest::newRow("1 pixel wide") << QSize(1, 500) << 1.0 << "1x500";
    QTest::newRow("2 pixels high") << QSize(600, 2) << 1.0 << "600x2";
    QTest::newRow("null image") << QSize(0, 0) << 1.0 << "0x0";
}

void TestImageCache::pyramid()
{
    QFETCH(QSize, size);
    QFETCH(double, level0Scale);
    QFETCH(QString, levels);

    QImage image;
    if (!size.isEmpty()) {
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
    }
    const ImageCache::UrlInfo info(image, ImageCache::DefaultWeightLimit);
    QCOMPARE(info.size, size);
    QCOMPARE(sizesText(info), levels);

    // Keys halve from level 0 and each level carries its pure-scale matrix.
    double key = level0Scale;
    for (auto it = info.levels.constEnd(); it != info.levels.constBegin(); key /= 2) {
        --it;
        QVERIFY(qFuzzyCompare(it.key(), key));
        QCOMPARE(it->transform, QTransform::fromScale(it.key(), it.key()));
    }
    if (level0Scale == 1.0 && !image.isNull())
        QCOMPARE(info.levels.last().image, image); // an unscaled copy
}

void TestImageCache::screenLookup_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QSize>("expected");

    // Levels: 1182x887 at 0.2956, then 591x444 at 0.1478, 295x222, 147x111
    // at 0.0370, 74x56 at 0.0185, ...
    QTest::newRow("above level 0") << QTransform::fromScale(2, 2) << 0 << QSize(1182, 887);
    QTest::newRow("between 0 and 1") << QTransform::fromScale(0.2, 0.2) << 0 << QSize(1182, 887);
    QTest::newRow("between 1 and 2") << QTransform::fromScale(0.1, 0.1) << 0 << QSize(591, 444);
    QTest::newRow("below every level") << QTransform::fromScale(1e-5, 1e-5) << 0 << QSize(2, 2);
    QTest::newRow("turned and moved") << QTransform().translate(300, 20).rotate(-70).scale(0.1, 0.1)
                                      << 0 << QSize(591, 444);
    // About 480000 device pixels: the fast budget of 10240 picks a level
    // that the normal budget would not.
    QTest::newRow("fast drawing") << QTransform::fromScale(0.2, 0.2)
                                  << int(ImageCache::FastRender) << QSize(147, 111);
    // Under the fast budget already: the same level as without it.
    QTest::newRow("fast drawing, small") << QTransform::fromScale(0.01, 0.01)
                                         << int(ImageCache::FastRender) << QSize(74, 56);
}

void TestImageCache::screenLookup()
{
    QFETCH(QTransform, transform);
    QFETCH(int, flags);
    QFETCH(QSize, expected);

    QImage image;
    QTransform imageTransform;
    QVERIFY(ImageSource::cache()->imageForTransform(m_large, transform, flags, &image,
                                                    &imageTransform));
    QCOMPARE(image.size(), expected);
    QCOMPARE(imageTransform.type(), QTransform::TxScale);
    QCOMPARE(imageTransform.m11(), imageTransform.m22());
    // The level's transform maps the photo onto about the image's size.
    QVERIFY(qAbs(4000 * imageTransform.m11() - expected.width()) <= 1);
    QCOMPARE(ImageSource::cache()->originalSize(m_large), QSize(4000, 3000));
}

void TestImageCache::unreadableFileIsDecodedOnce_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");

    QTest::newRow("garbage") << QByteArray("not a picture at all") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated png") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << true;
    QTest::newRow("missing") << QByteArray() << false;
}

void TestImageCache::unreadableFileIsDecodedOnce()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);

    const QString file = path(QStringLiteral("unreadable-%1.jpg").arg(QTest::currentDataTag()));
    if (exists) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    const QUrl url = fileUrl(file);
    ImageCache* cache = ImageSource::cache();
    QVERIFY(!cache->isCached(url));
    QCOMPARE(cache->originalSize(url), QSize(0, 0));
    QVERIFY(cache->isCached(url));

    // A readable picture in its place now is not decoded again.
    QVERIFY(gradientPhoto(40, 30).save(file, "PNG"));
    QCOMPARE(cache->originalSize(url), QSize(0, 0));
    QImage image(5, 5, QImage::Format_RGB32);
    QTransform imageTransform;
    QVERIFY(cache->imageForTransform(url, QTransform(), 0, &image, &imageTransform));
    QVERIFY(image.isNull());
}

void TestImageCache::filesThatAreNotRegularDoNotDecode_data()
{
    QTest::addColumn<QString>("kind");
    // A FIFO with no writer blocks open() and a terminal or device read()
    // for good; each must count as a photo that does not decode.
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to a fifo") << "link";
    QTest::newRow("folder") << "folder";
    QTest::newRow("endless device") << "/dev/zero";
}

void TestImageCache::filesThatAreNotRegularDoNotDecode()
{
    QFETCH(QString, kind);
    QString file = kind;
    if (!kind.startsWith('/')) {
        file = path(QStringLiteral("special-%1.jpg").arg(kind));
        const QString fifo = path(QStringLiteral("special-target-%1").arg(kind));
        if (kind == "folder")
            QVERIFY(QDir().mkpath(file));
        else
            QCOMPARE(mkfifo(QFile::encodeName(kind == "fifo" ? file : fifo).constData(), 0600), 0);
        if (kind == "link")
            QVERIFY(QFile::link(fifo, file));
    }
    const QUrl url = fileUrl(file);
    ImageCache* cache = ImageSource::cache();

    QCOMPARE(ImageCache::headerSize(url), QSize(0, 0));
    QCOMPARE(cache->sizeWithoutDecoding(url), QSize(0, 0));
    QVERIFY(!cache->isCached(url));

    QFuture<QUrl> future = cache->concurentAppendImages({url, m_gradient});
    future.waitForFinished();
    QCOMPARE(future.results(), QList<QUrl>{m_gradient});

    QImage image(5, 5, QImage::Format_RGB32);
    QTransform imageTransform;
    QVERIFY(cache->imageForTransform(url, QTransform(), ImageCache::FinalRender, &image,
                                     &imageTransform));
    QVERIFY(image.isNull());
    QCOMPARE(cache->originalSize(url), QSize(0, 0));
    QVERIFY(cache->imageForTransform(url, QTransform::fromScale(0.5, 0.5), 0, &image,
                                     &imageTransform));
    QVERIFY(image.isNull());
}

void TestImageCache::sizeFromTheHeaderDecodesNothing()
{
    const QUrl url = writePhoto("header.jpg", gradientPhoto(640, 480), "JPG");
    ImageCache* cache = ImageSource::cache();
    QCOMPARE(ImageCache::headerSize(url), QSize(640, 480));
    QCOMPARE(cache->sizeWithoutDecoding(url), QSize(640, 480));
    QVERIFY(!cache->isCached(url));
    QCOMPARE(ImageCache::headerSize(fileUrl(path("no-such-file.jpg"))), QSize(0, 0));

    // Once cached, the cache's own size answers, whatever the file says now.
    QCOMPARE(cache->originalSize(url), QSize(640, 480));
    QVERIFY(gradientPhoto(20, 10).save(path("header.jpg"), "JPG"));
    QCOMPARE(cache->sizeWithoutDecoding(url), QSize(640, 480));
}

void TestImageCache::finalRenderingAtScaleOneIsTheFileAsItIsNow()
{
    const QUrl url = writePhoto("changing.png", gradientPhoto(64, 48));
    ImageCache* cache = ImageSource::cache();
    QCOMPARE(cache->originalSize(url), QSize(64, 48));

    const QImage now = gradientPhoto(64, 48).mirrored(true, false);
    QVERIFY(now.save(url.toLocalFile(), "PNG"));

    QImage image;
    QTransform imageTransform;
    QVERIFY(cache->imageForTransform(url, QTransform::fromTranslate(12, 34),
                                     ImageCache::FinalRender, &image, &imageTransform));
    QCOMPARE(imageTransform, QTransform());
    QCOMPARE(image.convertToFormat(now.format()), now);

    // The screen keeps the copy decoded first.
    QVERIFY(cache->imageForTransform(url, QTransform(), 0, &image, &imageTransform));
    QCOMPARE(image.convertToFormat(now.format()), gradientPhoto(64, 48));
}

void TestImageCache::finalRendering_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("tiled");

    QTest::newRow("pure scale down") << 0.0 << 0.55 << false;
    QTest::newRow("pure scale up") << 0.0 << 1.3 << false;
    QTest::newRow("90") << 90.0 << 1.0 << true;
    QTest::newRow("-90 scaled") << -90.0 << 0.7 << true;
    QTest::newRow("30 scaled") << 30.0 << 0.8 << true;
    QTest::newRow("-30") << -30.0 << 1.0 << true;
    QTest::newRow("200 enlarged") << 200.0 << 1.2 << true;
}

void TestImageCache::finalRendering()
{
    QFETCH(double, angle);
    QFETCH(double, scale);
    QFETCH(bool, tiled);

    const QSize photoSize(320, 240);
    const QImage photo = gradientPhoto(photoSize.width(), photoSize.height());
    QTransform placement;
    placement.translate(250, 250).rotate(angle).scale(scale, scale);

    // What the cache hands out for the photo centred on the origin.
    QImage rendered;
    QTransform imageTransform;
    QVERIFY(ImageSource::cache()->imageForTransform(m_gradient, placement,
                                                    ImageCache::FinalRender, &rendered,
                                                    &imageTransform));
    const ImageCache::Factor factor(placement);
    QCOMPARE(imageTransform, factor.matrix());
    QCOMPARE(rendered.size(), factor.transformedSize(photoSize));
    if (tiled) {
        QCOMPARE(rendered.format(), QImage::Format_ARGB32);
        const bool quarterTurn = std::fmod(std::fabs(angle), 90.0) == 0;
        const QRect r = rendered.rect();
        for (const QPoint& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            QCOMPARE(qAlpha(rendered.pixel(corner)) == 0, !quarterTurn);
    }

    // The photo drawn through its image source against a plain smooth draw.
    ImageSource source;
    source._setSource(m_gradient);
    QImage target(500, 500, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QImage reference = target;
    const QTransform world = QTransform(placement).translate(-photoSize.width() / 2.0,
                                                             -photoSize.height() / 2.0);
    {
        QPainter painter(&target);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.setTransform(world);
        source.paint(&painter, ImageCache::FinalRender);
    }
    {
        QPainter painter(&reference);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.setTransform(world);
        painter.drawImage(QPointF(0, 0), photo);
    }
    const Difference d = compare(target, reference);
    QVERIFY2(d.mean < 1.5 && d.over < 0.01,
             qPrintable(QStringLiteral("mean %1, over %2").arg(d.mean).arg(d.over)));
    // Outside the turned photo the target stays clear.
    QCOMPARE(qAlpha(target.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(target.pixel(499, 499)), 0);
    QVERIFY(qAlpha(target.pixel(250, 250)) == 255);
}

void TestImageCache::finalRenderingOfUnreadableFile()
{
    QImage image(3, 3, QImage::Format_RGB32);
    QTransform imageTransform;
    QVERIFY(ImageSource::cache()->imageForTransform(fileUrl(path("nothing-here.jpg")),
                                                    QTransform().rotate(10),
                                                    ImageCache::FinalRender, &image,
                                                    &imageTransform));
    QVERIFY(image.isNull());
}

// An absurd zoom (say, from a damaged file) must end at once in a null
// image, not in millions of tiles or an int overflow.
void TestImageCache::finalRenderingTooLargeForAnImage_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("scale");
    QTest::newRow("pure scale") << 0.0 << 1e10;
    QTest::newRow("turned") << 30.0 << 200.0;
    QTest::newRow("turned beyond int") << 30.0 << 1e10;
}

void TestImageCache::finalRenderingTooLargeForAnImage()
{
    QFETCH(double, angle);
    QFETCH(double, scale);
    const QTransform placement = QTransform().rotate(angle).scale(scale, scale);
    QImage image(3, 3, QImage::Format_RGB32);
    QTransform imageTransform;
    QVERIFY(ImageSource::cache()->imageForTransform(m_gradient, placement,
                                                    ImageCache::FinalRender, &image,
                                                    &imageTransform));
    QVERIFY(image.isNull());
    QCOMPARE(imageTransform, ImageCache::Factor(placement).matrix());
}

void TestImageCache::bulkLoadingLeavesUnreadableFilesOut()
{
    QDir(m_dir.path()).mkdir("bulk");
    const QUrl a = writePhoto("bulk/a.jpg", gradientPhoto(300, 200), "JPG");
    const QUrl b = writePhoto("bulk/b.bin", gradientPhoto(20, 700), "PNG");
    const QUrl missing = fileUrl(path("bulk/missing.jpg"));
    QFile garbage(path("bulk/garbage.jpg"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("garbage");
    garbage.close();
    const QUrl broken = fileUrl(garbage.fileName());

    ImageCache* cache = ImageSource::cache();
    QFuture<QUrl> future = cache->concurentAppendImages({a, missing, b, broken});
    future.waitForFinished();
    const QList<QUrl> results = future.results();
    QCOMPARE(QSet<QUrl>(results.begin(), results.end()), (QSet<QUrl>{a, b}));
    QVERIFY(cache->isCached(a));
    QVERIFY(cache->isCached(b));
    QVERIFY(!cache->isCached(missing));
    QVERIFY(!cache->isCached(broken));
    QCOMPARE(cache->originalSize(b), QSize(20, 700));

    // Already cached photos count as loaded.
    future = cache->concurentAppendImages({b});
    future.waitForFinished();
    QCOMPARE(future.results(), QList<QUrl>{b});
}

void TestImageCache::concurrentBulkLoadsAndLookups()
{
    QDir(m_dir.path()).mkdir("concurrent");
    QList<QUrl> readable;
    QHash<QUrl, QSize> sizes;
    for (int i = 0; i < 24; ++i) {
        const QSize size(400 + 37 * i, 300 + 11 * i);
        const QUrl url = writePhoto(QStringLiteral("concurrent/p%1.jpg").arg(i),
                                    gradientPhoto(size.width(), size.height()), "JPG");
        readable << url;
        sizes.insert(url, size);
    }
    QList<QUrl> unreadable;
    for (int i = 0; i < 4; ++i) {
        QFile f(path(QStringLiteral("concurrent/bad%1.jpg").arg(i)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100 * i, 'x'));
        unreadable << fileUrl(f.fileName());
    }
    QList<QUrl> all = readable + unreadable;
    QList<QUrl> reversed(all.crbegin(), all.crend());

    ImageCache* cache = ImageSource::cache();
    QFuture<QUrl> first = cache->concurentAppendImages(all);
    QFuture<QUrl> second = cache->concurentAppendImages(reversed);
    // The main thread looks photos up while the pool loads them.
    int round = 0;
    do {
        const QUrl url = readable.at(round++ % readable.size());
        QCOMPARE(cache->originalSize(url), sizes.value(url));
        QImage image;
        QTransform imageTransform;
        QVERIFY(cache->imageForTransform(url, QTransform().rotate(round).scale(0.3, 0.3),
                                         round % 2 ? int(ImageCache::FastRender) : 0, &image,
                                         &imageTransform));
        QVERIFY(!image.isNull());
        cache->isCached(unreadable.at(round % unreadable.size()));
    } while (!first.isFinished() || !second.isFinished() || round < readable.size());
    first.waitForFinished();
    second.waitForFinished();

    const QSet<QUrl> expected(readable.begin(), readable.end());
    const QList<QUrl> firstResults = first.results();
    const QList<QUrl> secondResults = second.results();
    QCOMPARE(QSet<QUrl>(firstResults.begin(), firstResults.end()), expected);
    QCOMPARE(QSet<QUrl>(secondResults.begin(), secondResults.end()), expected);
    for (const QUrl& url : unreadable)
        QVERIFY(!cache->isCached(url));
    for (const QUrl& url : readable)
        QCOMPARE(cache->originalSize(url), sizes.value(url));
}

void TestImageCache::cacheWaitsForRunningLoadsAtExit()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Enough photos that loads are still finishing when the child exits.
    const QImage photo = gradientPhoto(640, 480);
    for (int i = 0; i < 96; ++i)
        QVERIFY(photo.save(folder.filePath(QStringLiteral("%1.jpg").arg(i)), "JPG"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ExitDuringLoadVariable, folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestImageCache::cacheMadeOnAWorkerThreadLivesOnTheMainThread()
{
    QThread* madeOn = nullptr;
    QThread* livesOn = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        madeOn = QThread::currentThread();
        ImageCache cache;
        livesOn = cache.thread();
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QCOMPARE(madeOn, worker.get());
    QCOMPARE(livesOn, qApp->thread());
}

void TestImageCache::appendClip_data()
{
    QTest::addColumn<bool>("usePath");
    QTest::newRow("rectangle") << false;
    QTest::newRow("path") << true;
}

void TestImageCache::appendClip()
{
    QFETCH(bool, usePath);

    const auto appendSquare = [usePath](QPainter* painter) {
        if (usePath) {
            QPainterPath path;
            path.addRect(QRectF(10, 10, 20, 20));
            ::appendClip(painter, path);
        } else {
            ::appendClip(painter, QRectF(10, 10, 20, 20));
        }
    };
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    fillClipped(&image, [&](QPainter* painter) {
        painter->setClipRect(QRectF(0, 0, 20, 40));
        appendSquare(painter);
    });
    // Only the overlap of the two clips is painted.
    QCOMPARE(qAlpha(image.pixel(15, 15)), 255);
    QCOMPARE(qAlpha(image.pixel(5, 15)), 0);
    QCOMPARE(qAlpha(image.pixel(25, 15)), 0);
    QCOMPARE(qAlpha(image.pixel(15, 5)), 0);

    // Without a clip before, the appended one is the clip.
    fillClipped(&image, appendSquare);
    QCOMPARE(qAlpha(image.pixel(25, 25)), 255);
    QCOMPARE(qAlpha(image.pixel(35, 35)), 0);
}

MONTAVIO_TEST_MAIN(TestImageCache)
#include "tst_imagecache.moc"
