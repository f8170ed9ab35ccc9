/*
 * Exercises ImageCache, ImageSource, FinalRenderBatch and the free appendClip function through Qt
 * Test. The areas covered are the Factor arithmetic that caps a drawing scale by a pixel budget,
 * the pyramid of halved levels kept per photo, lookups for the screen, final renders checked
 * against ReferenceRender by PSNR and centroid shift, and bulk loads on the global thread pool.
 * Photos are generated in code and written into a temporary folder, each under its own name,
 * because they are looked up through ImageSource::cache() and a slot must not meet an entry an
 * earlier slot left. Batched final renders follow a set order: a FinalRenderBatch collects while
 * imageForTransform hands back null images, prepare() renders them, and later calls or take()
 * receive the pixels. One slot starts this same executable again with an environment variable set,
 * and the test object's constructor turns that child into a bulk load that exits part-way.
 */
#include "testmain.h"

#include "document/finalrenderbatch.h"
#include "document/imagecache.h"
#include "document/imagesource.h"
#include "document/photorenderer.h"
#include "referencerender.h"

#include <QFuture>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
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

// Name of the environment variable that carries a folder of JPEGs to the child process; an empty
// or unset value leaves the process a normal test run.
const char* const ExitDuringLoadVariable = "MONTAVIO_TEST_EXIT_DURING_LOAD";

// Every photo in these tests is addressed by a local-file URL, the form the cache takes as its
// key.
QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// A photo whose colour runs with x (red) and y (green), so that a wrong
// position or orientation shows as a large difference.
QImage gradientPhoto(int w, int h)
{
    // Channels run from 40 to 220, so no pixel is pure black or white. qMax(1, w - 1) keeps a
    // one-pixel-wide or one-pixel-high photo from dividing by zero.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(40 + 180 * x / qMax(1, w - 1), 40 + 180 * y / qMax(1, h - 1), 128);
    }
    return image;
}

// Smooth colour with sharp detail a few pixels wide, so that resampling
// twice or a shift of a fraction of a pixel shows.
QImage detailedPhoto(int w, int h)
{
    // The blue channel switches between 230 and 40 on a diagonal pattern of cells 6 pixels wide
    // and 5 high. One third of the cells are marked, which gives edges a resampling error cannot
    // hide.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool mark = ((x / 6) + (y / 5)) % 3 == 0;
            line[x] = qRgb(30 + 190 * x / qMax(1, w - 1), 30 + 190 * y / qMax(1, h - 1),
                           mark ? 230 : 40);
        }
    }
    return image;
}

// A large photo drawn by Qt (quick even in an instrumented build): a small
// detailed tile repeated under a gradient.
QImage largePhoto(int w, int h)
{
    // The brush repeats a 37x23 detailedPhoto tile over the whole image. A gradient from corner to
    // corner is then laid over it at half opacity, so no two tiles end up alike.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QBrush(detailedPhoto(37, 23)));
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(250, 40, 20));
    gradient.setColorAt(1, QColor(20, 90, 250));
    painter.setOpacity(0.5);
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The rectangle of pixels at least half covered.
QRect coveredRect(const QImage& image)
{
    // The loop unions single-pixel rectangles, which grows a bounding box. A fully transparent
    // image gives a null QRect, so two empty images compare equal.
    QRect covered;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) >= 128)
                covered |= QRect(x, y, 1, 1);
        }
    }
    return covered;
}

QString sizesText(const ImageCache::UrlInfo& info)
{
    // The levels map ascends with its scale key, so its last entry is level 0. The loop walks
    // backwards to print the largest level first, as the pyramid rows are written.
    QStringList sizes;
    // Level 0 first.
    for (auto it = info.levels.constEnd(); it != info.levels.constBegin();) {
        --it;
        sizes << QStringLiteral("%1x%2").arg(it->image.width()).arg(it->image.height());
    }
    return sizes.join(QLatin1Char(' '));
}

void fillClipped(QImage* target, const std::function<void(QPainter*)>& clip)
{
    // The image is cleared to transparent and then painted opaque black through the clip the
    // callback sets. Alpha therefore reads 255 inside the resulting clip and 0 outside it.
    target->fill(Qt::transparent);
    QPainter painter(target);
    clip(&painter);
    painter.fillRect(target->rect(), Qt::black);
}

// Destroyed right after the cache at exit: by then no load may still run.
struct CheckedAfterTheCache
{
    // Static objects are destroyed in the reverse order of their construction. The check is built
    // before the cache, so this destructor runs after the cache's destructor. A pool thread still
    // active at that point ends the process at once with exit code 3, which the parent test reads
    // as a failure.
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
    // In the parent process the variable is unset and the function returns at once.
    const QString folder = qEnvironmentVariable(ExitDuringLoadVariable);
    if (folder.isEmpty())
        return;
    static CheckedAfterTheCache check; // made before the cache, so dies after it
    // Every .jpg in the folder is queued in a single concurrentAppendImages call. The returned
    // future is dropped and the process exits straight away, so loads are still running on the
    // pool when static destruction starts.
    QList<QUrl> urls;
    for (const QString& name : QDir(folder).entryList({"*.jpg"}, QDir::Files))
        urls << fileUrl(folder + QLatin1Char('/') + name);
    ImageSource::cache()->concurrentAppendImages(urls);
    std::exit(0);
}

} // namespace

// Slots run in declaration order. Several of them rely on m_large and m_gradient, which
// initTestCase writes and caches.
class TestImageCache : public QObject
{
    Q_OBJECT
public:
    // Runs before QTest calls any slot, so a child started with the variable set never reaches the
    // tests.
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
    void finalRenderingMatchesTheReference_data();
    void finalRenderingMatchesTheReference();
    void finalRenderingCoversOnlyTheVisiblePart();
    void finalRenderingOfAChangedFile_data();
    void finalRenderingOfAChangedFile();
    void finalRenderingOfAGoneFile_data();
    void finalRenderingOfAGoneFile();
    void batchHandsOutWhatItPrepared();
    void batchOfMorePhotosThanPoolThreads();
    void finalRenderingOfAReducedDecode_data();
    void finalRenderingOfAReducedDecode();
    void finalRenderingOfUnreadableFile();
    void finalRenderingTooLargeForAnImage_data();
    void finalRenderingTooLargeForAnImage();

    void bulkLoadingLeavesUnreadableFilesOut();
    void bulkLoadingChecksCachedPhotosAgainstTheirFiles_data();
    void bulkLoadingChecksCachedPhotosAgainstTheirFiles();
    void bulkLoadingReadsACompiledInPictureOnce();
    void bulkLoadingDecodesAtAReducedSize();
    void concurrentBulkLoadsAndLookups();
    void cacheWaitsForRunningLoadsAtExit();
    void cacheMadeOnAWorkerThreadLivesOnTheMainThread();

    void appendClip_data();
    void appendClip();

private:
    // Builds a path inside the temporary folder. The folder is created with the test object and
    // removed with it.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QUrl writePhoto(const QString& name, const QImage& image, const char* format = nullptr);

    QTemporaryDir m_dir;
    QUrl m_large;    // 4000 x 3000
    QUrl m_gradient; // 320 x 240, lossless
};

// Writes an image to the temporary folder and returns its file URL. A null format lets QImage pick
// one from the suffix. A failed write aborts the whole run through qFatal, because every later
// check would be meaningless without the file.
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
    // A uniform colour compresses to a small JPEG. At 12 megapixels the photo is still far over
    // the default weight limit, so its pyramid starts below scale 1.
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(QColor(90, 120, 200));
    // Named .png but stored as JPEG: the format comes from the content.
    m_large = writePhoto("large.png", large, "JPG");
    m_gradient = writePhoto("gradient.png", gradientPhoto(320, 240));
}

// Each row gives a photo size, a drawing scale, an angle and a pixel budget. It also gives the
// Factor scale expected after setWeightLimit.
void TestImageCache::weightLimit_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("limit");
    QTest::addColumn<double>("expected");

    // 4000x3000 is 12e6 pixels against a budget of 1048576. The scale becomes sqrt(1048576 /
    // 12e6), about 0.2956, at which the photo weighs the budget.
    QTest::newRow("4000x3000 capped") << QSizeF(4000, 3000) << 1.0 << 0.0 << 1048576
                                      << std::sqrt(1048576.0 / 12e6);
    QTest::newRow("800x600 within") << QSizeF(800, 600) << 1.0 << 0.0 << 1048576 << 1.0;
    // 1024 x 1024 equals the limit exactly and is not over it, so the scale stays 1.0.
    QTest::newRow("exactly at the limit") << QSizeF(1024, 1024) << 1.0 << 0.0 << 1048576 << 1.0;
    // 1025 x 1024 = 1049600 pixels, one column over the limit, so the scale drops to about 0.9995.
    QTest::newRow("one pixel over") << QSizeF(1025, 1024) << 1.0 << 0.0 << 1048576
                                    << std::sqrt(1048576.0 / (1025.0 * 1024));
    // Turned 45 degrees the bounding box weighs twice the area; the cap is
    // still the scale at which the unturned photo has the limit.
    QTest::newRow("turned box over") << QSizeF(1000, 1000) << 1.0 << 45.0 << 1048576
                                     << std::sqrt(1048576.0 / 1e6);
    // With the budget of 10240, 4000x3000 caps at sqrt(10240 / 12e6), about 0.0292. That is well
    // under the 0.2 asked.
    QTest::newRow("fast drawing") << QSizeF(4000, 3000) << 0.2 << 0.0 << 10240
                                  << std::sqrt(10240.0 / 12e6);
    // An empty photo weighs nothing, so no cap applies and the requested scale of 3.0 passes
    // through.
    QTest::newRow("empty size") << QSizeF(0, 0) << 3.0 << 0.0 << 10240 << 3.0;
}

void TestImageCache::weightLimit()
{
    QFETCH(QSizeF, size);
    QFETCH(double, scale);
    QFETCH(double, angle);
    QFETCH(int, limit);
    QFETCH(double, expected);

    // The rotation is applied before the scale. Rotating and scaling a fresh QTransform composes a
    // uniform scale with a turn, which is the form Factor reads its scale and angle from.
    ImageCache::Factor f(QTransform().rotate(angle).scale(scale, scale));
    f.setWeightLimit(size, limit);
    // A tolerance of 1e-9 allows for rounding in the square root. On failure the scale is printed
    // to 12 significant digits, enough to see how close it came.
    QVERIFY2(qAbs(f.scale - expected) < 1e-9, qPrintable(QString::number(f.scale, 'g', 12)));
}

void TestImageCache::transformedSize_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("identity") << QTransform() << QSizeF(300, 200) << QSize(300, 200);
    // 101 x 0.3 = 30.3 rounds up to 31, and 51 x 0.3 = 15.3 rounds up to 16.
    QTest::newRow("scale rounds up") << QTransform::fromScale(0.3, 0.3) << QSizeF(101, 51)
                                     << QSize(31, 16);
    QTest::newRow("quarter turn") << QTransform().rotate(90) << QSizeF(300, 200)
                                  << QSize(200, 300);
    // Each term rounds up on its own: 300 cos 20 = 281.9, 200 sin 20 = 68.4,
    // 300 sin 20 = 102.6, 200 cos 20 = 187.9.
    QTest::newRow("20 degrees") << QTransform().rotate(20) << QSizeF(300, 200) << QSize(351, 291);
    // The bounding box depends only on the size of the angle, so -20 degrees expects the same box
    // as +20.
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

    // Factor keeps no translation, so a pure move becomes scale 1 with no angle.
    QTest::newRow("translation dropped") << QTransform::fromTranslate(50, -7) << 1.0 << 0.0;
    QTest::newRow("scale") << QTransform::fromScale(2, 2) << 2.0 << 0.0;
    QTest::newRow("30") << QTransform().rotate(30).scale(0.5, 0.5) << 0.5 << 30.0;
    // The expected folded angles show the fold: -30 reads as 30, and 120 reads as 180 - 120 = 60.
    QTest::newRow("-30") << QTransform().rotate(-30) << 1.0 << 30.0;
    QTest::newRow("120") << QTransform().rotate(120) << 1.0 << 60.0;
    // A zero scale gives scale 0 with sin 0 and cos 1. The matrix comparison is waived for this
    // row because qFuzzyCompare cannot judge values near zero.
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
    // The matrix rebuilt from the folded angle and scale has no translation. That is why dx and dy
    // are checked to be exactly zero.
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

    // Level 0 is 4000 x 0.2956 = 1182.4 by 3000 x 0.2956 = 886.8, which rounds to 1182x887. Each
    // further level halves the key, down to 2x2.
    QTest::newRow("4000x3000") << QSize(4000, 3000) << std::sqrt(1048576.0 / 12e6)
                               << "1182x887 591x444 295x222 147x111 74x56 37x28 18x14 9x7 5x4 2x2";
    // 800x600 fits the budget, so level 0 is the photo at scale 1. Halving goes on through 3x3 to
    // 2x2, and the rows expect no level with a side under two pixels.
    QTest::newRow("800x600") << QSize(800, 600) << 1.0
                             << "800x600 400x300 200x150 100x75 50x38 25x19 13x10 6x5 3x3 2x2";
    // A photo one pixel wide or two pixels high keeps only level 0 in these rows.
    QTest::newRow("1 pixel wide") << QSize(1, 500) << 1.0 << "1x500";
    QTest::newRow("2 pixels high") << QSize(600, 2) << 1.0 << "600x2";
    // A null image still produces an entry of size 0x0 with a single level.
    QTest::newRow("null image") << QSize(0, 0) << 1.0 << "0x0";
}

void TestImageCache::pyramid()
{
    QFETCH(QSize, size);
    QFETCH(double, level0Scale);
    QFETCH(QString, levels);

    // The image is left null for an empty size, so the null-image row goes through the same
    // constructor.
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
    // The key starts at level 0's scale and halves once per step while the iterator walks from
    // level 0 downwards. qFuzzyCompare allows the rounding that repeated halving introduces.
    for (auto it = info.levels.constEnd(); it != info.levels.constBegin(); key /= 2) {
        --it;
        QVERIFY(qFuzzyCompare(it.key(), key));
        QCOMPARE(it->transform, QTransform::fromScale(it.key(), it.key()));
    }
    // Only at scale 1 is level 0 expected to equal the input pixel for pixel.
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
    // 0.2 lies between level 0 at 0.2956 and level 1 at 0.1478, and the expected result is the
    // finer of the two. Likewise 0.1 in the next row gets 591x444.
    QTest::newRow("between 0 and 1") << QTransform::fromScale(0.2, 0.2) << 0 << QSize(1182, 887);
    QTest::newRow("between 1 and 2") << QTransform::fromScale(0.1, 0.1) << 0 << QSize(591, 444);
    // Under the smallest level's scale the lookup still answers, with the 2x2 level.
    QTest::newRow("below every level") << QTransform::fromScale(1e-5, 1e-5) << 0 << QSize(2, 2);
    // The turn and move leave the scale at 0.1, and only the scale chooses the level, so the
    // expected size matches the unturned 0.1 row.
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
    // m_large was written in initTestCase and is decoded on its first lookup here.
    QVERIFY(ImageSource::cache()->imageForTransform(m_large, transform, flags, &image,
                                                    &imageTransform));
    QCOMPARE(image.size(), expected);
    // The returned transform takes the photo to the chosen level's pixels, so it must be a uniform
    // scale with no turn or move.
    QCOMPARE(imageTransform.type(), QTransform::TxScale);
    QCOMPARE(imageTransform.m11(), imageTransform.m22());
    // The level's transform maps the photo onto about the image's size.
    QVERIFY(qAbs(4000 * imageTransform.m11() - expected.width()) <= 1);
    // Whatever level is handed out, the original size reports the file's full 4000x3000.
    QCOMPARE(ImageSource::cache()->originalSize(m_large), QSize(4000, 3000));
}

void TestImageCache::unreadableFileIsDecodedOnce_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");

    QTest::newRow("garbage") << QByteArray("not a picture at all") << true;
    QTest::newRow("empty") << QByteArray() << true;
    // A short byte string cut off after the signature, so a reader recognises the format and then
    // fails.
    QTest::newRow("truncated png") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << true;
    // The "missing" row writes no file, so the path does not exist.
    QTest::newRow("missing") << QByteArray() << false;
}

void TestImageCache::unreadableFileIsDecodedOnce()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);

    // The data tag goes into the file name so each row starts with a URL the cache has never seen.
    // That is needed for the first isCached check to hold.
    const QString file = path(QStringLiteral("unreadable-%1.jpg").arg(QTest::currentDataTag()));
    if (exists) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    const QUrl url = fileUrl(file);
    ImageCache* cache = ImageSource::cache();
    QVERIFY(!cache->isCached(url));
    // Asking for the size decodes the file once, fails, and leaves an entry with size 0x0. That
    // entry is why isCached turns true straight after.
    QCOMPARE(cache->originalSize(url), QSize(0, 0));
    QVERIFY(cache->isCached(url));

    // A readable picture in its place now is not decoded again.
    QVERIFY(gradientPhoto(40, 30).save(file, "PNG"));
    QCOMPARE(cache->originalSize(url), QSize(0, 0));
    // The image starts non-null, so the later isNull check proves the call overwrote it. A true
    // return with a null image is how an undecodable photo answers.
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
    // An absolute kind such as /dev/zero is used as the path itself. The other kinds create a
    // special file inside the temporary folder.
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

    // Reading the header of any of these must return at once with 0x0. A blocking open or an
    // endless read would hang the whole run here.
    QCOMPARE(ImageCache::headerSize(url), QSize(0, 0));
    QCOMPARE(cache->sizeWithoutDecoding(url), QSize(0, 0));
    // Neither header query creates a cache entry.
    QVERIFY(!cache->isCached(url));

    // m_gradient is loaded alongside as a control. The future must finish and list only it,
    // showing the special file is left out without stalling the load.
    QFuture<QUrl> future = cache->concurrentAppendImages({url, m_gradient});
    future.waitForFinished();
    QCOMPARE(future.results(), QList<QUrl>{m_gradient});

    QImage image(5, 5, QImage::Format_RGB32);
    QTransform imageTransform;
    // The call returns true with a null image, both for a final render and, below, for a screen
    // lookup at half scale.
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
    // The static header query reads 640x480 from the JPEG. sizeWithoutDecoding agrees and still
    // leaves no entry, and a missing file reads 0x0.
    QCOMPARE(ImageCache::headerSize(url), QSize(640, 480));
    QCOMPARE(cache->sizeWithoutDecoding(url), QSize(640, 480));
    QVERIFY(!cache->isCached(url));
    QCOMPARE(ImageCache::headerSize(fileUrl(path("no-such-file.jpg"))), QSize(0, 0));

    // Once cached, the cache's own size answers, whatever the file says now.
    QCOMPARE(cache->originalSize(url), QSize(640, 480));
    // The file is overwritten with a 20x10 JPEG after the photo was cached at 640x480.
    QVERIFY(gradientPhoto(20, 10).save(path("header.jpg"), "JPG"));
    QCOMPARE(cache->sizeWithoutDecoding(url), QSize(640, 480));
}

void TestImageCache::finalRenderingAtScaleOneIsTheFileAsItIsNow()
{
    // The photo is cached at 64x48 first. The file is then rewritten with a mirrored copy of the
    // same size, so the final render may use it.
    const QUrl url = writePhoto("changing.png", gradientPhoto(64, 48));
    ImageCache* cache = ImageSource::cache();
    QCOMPARE(cache->originalSize(url), QSize(64, 48));

    const QImage now = gradientPhoto(64, 48).mirrored(true, false);
    QVERIFY(now.save(url.toLocalFile(), "PNG"));

    QImage image;
    QTransform imageTransform;
    // A translation alone leaves the scale at 1. The expected identity transform means the image
    // is placed without any resampling.
    QVERIFY(cache->imageForTransform(url, QTransform::fromTranslate(12, 34),
                                     ImageCache::FinalRender, &image, &imageTransform));
    QCOMPARE(imageTransform, QTransform());
    // The format is converted before comparing because the render's pixel format may differ from
    // RGB32, and only the pixels are under test.
    QCOMPARE(image.convertToFormat(now.format()), now);

    // The screen keeps the copy decoded first.
    QVERIFY(cache->imageForTransform(url, QTransform(), 0, &image, &imageTransform));
    QCOMPARE(image.convertToFormat(now.format()), gradientPhoto(64, 48));
}

void TestImageCache::finalRenderingMatchesTheReference_data()
{
    QTest::addColumn<QSize>("photoSize");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("move");
    QTest::addColumn<QRectF>("crop"); // in the photo's coordinates; null for none

    const QPointF none;
    // Odd sides put the photo's centre on half a pixel. Angles past 90 and at each quarter turn
    // test the flips, and a fractional move tests sub-pixel placement.
    QTest::newRow("odd size turned") << QSize(161, 121) << 30.0 << 0.8 << none << QRectF();
    QTest::newRow("negative angle") << QSize(160, 120) << -25.0 << 0.7 << none << QRectF();
    QTest::newRow("past 90") << QSize(161, 121) << 120.0 << 0.6 << none << QRectF();
    QTest::newRow("200 enlarged") << QSize(160, 121) << 200.0 << 1.1 << none << QRectF();
    QTest::newRow("quarter turn, odd") << QSize(161, 121) << 90.0 << 1.0 << none << QRectF();
    QTest::newRow("-90, odd, scaled") << QSize(161, 121) << -90.0 << 0.5 << none << QRectF();
    QTest::newRow("180, odd") << QSize(161, 121) << 180.0 << 1.0 << none << QRectF();
    QTest::newRow("270, odd, moved") << QSize(161, 121) << 270.0 << 1.0 << QPointF(0.5, 0)
                                     << QRectF();
    QTest::newRow("pure scale, a third") << QSize(301, 201) << 0.0 << 1 / 3.0 << none
                                         << QRectF();
    QTest::newRow("pure scale up") << QSize(161, 121) << 0.0 << 1.3 << none << QRectF();
    QTest::newRow("scale 1, moved a fraction") << QSize(161, 121) << 0.0 << 1.0
                                               << QPointF(0.3, -0.7) << QRectF();
    // Crops are given in the photo's own pixel coordinates and painted through a clip under the
    // same painter transform.
    QTest::newRow("crop, turned") << QSize(160, 120) << 15.0 << 0.9 << none
                                  << QRectF(30, 20, 90, 70);
    QTest::newRow("crop, scaled") << QSize(161, 121) << 0.0 << 0.75 << QPointF(0.25, 0.25)
                                  << QRectF(10.5, 0, 100, 121);
}

// The photo painted through its image source, as export paints it, against
// the reference: within the quality bound and exactly in place.
void TestImageCache::finalRenderingMatchesTheReference()
{
    QFETCH(QSize, photoSize);
    QFETCH(double, angle);
    QFETCH(double, scale);
    QFETCH(QPointF, move);
    QFETCH(QRectF, crop);

    // Each row writes its photo as a lossless PNG under its own data tag. The reference then
    // starts from exactly the pixels the cache decodes.
    const QImage photo = detailedPhoto(photoSize.width(), photoSize.height());
    const QUrl url = writePhoto(QStringLiteral("reference-%1.png").arg(QTest::currentDataTag()),
                                photo, "PNG");
    ImageSource source;
    // The photo's size is checked first, so a failed load shows here rather than as a PSNR miss.
    source._setSource(url);
    QCOMPARE(source.size(), photoSize);

    const QSize deviceSize(240, 240);
    QTransform world;
    // world takes the photo's own pixel coordinates, with the origin at its top-left corner, to
    // the device, and places the photo's centre at (120, 120) plus the move. For 161x121, the
    // pixel point (80.5, 60.5) lands there.
    world.translate(120 + move.x(), 120 + move.y()).rotate(angle).scale(scale, scale);
    world.translate(-photoSize.width() / 2.0, -photoSize.height() / 2.0);
    // Composing the half-size translation first cancels the last step of world. toDevice therefore
    // takes coordinates centred on the photo to the device, which is the form the reference render
    // is given.
    const QTransform toDevice =
        QTransform::fromTranslate(photoSize.width() / 2.0, photoSize.height() / 2.0) * world;

    QImage target(deviceSize, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // expected is a detached copy of the transparent target, so each image gets its own painter.
    QImage expected = target;
    const QImage reference = ReferenceRender::render(photo, toDevice, QRect(QPoint(), deviceSize));
    for (QImage* image : {&target, &expected}) {
        QPainter painter(image);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.setTransform(world);
        // The clip is set under world, before the reference branch resets the transform. The
        // reference therefore stays clipped to the crop where it lies on the device.
        if (!crop.isNull())
            painter.setClipRect(crop);
        if (image == &target) {
            source.paint(&painter, ImageCache::FinalRender);
        } else {
            painter.resetTransform();
            // The reference is already in device pixels, so it is drawn at the origin with no
            // transform.
            painter.drawImage(0, 0, reference);
        }
    }

    const double psnr = ReferenceRender::psnr(target, expected);
    QVERIFY2(psnr >= ReferenceRender::MinimumPsnr, qPrintable(QString::number(psnr)));
    // A shift of the centroid by 0.02 device pixels or more fails the row. That catches a
    // placement off by a fraction of a pixel that PSNR alone could hide.
    const QPointF shift = ReferenceRender::centroid(target) - ReferenceRender::centroid(expected);
    QVERIFY2(qAbs(shift.x()) < 0.02 && qAbs(shift.y()) < 0.02,
             qPrintable(QStringLiteral("%1, %2").arg(shift.x()).arg(shift.y())));
    // Upright photos have the same covered box, first column included.
    if (std::fmod(angle, 90.0) == 0)
        QCOMPARE(coveredRect(target), coveredRect(expected));
}

void TestImageCache::finalRenderingCoversOnlyTheVisiblePart()
{
    // The device rectangle is all the image holds, on whole device pixels.
    const QTransform placement = QTransform().translate(50.25, 40.5).rotate(-33).scale(0.6, 0.6);
    const QRectF visible(20, 10, 45, 30);
    QImage image;
    QTransform imageTransform;
    QVERIFY(ImageSource::cache()->imageForTransform(m_gradient, placement,
                                                    ImageCache::FinalRender, &image,
                                                    &imageTransform, visible));
    // Only the 45x30 visible device rectangle is rendered, whatever the photo's full bounds are.
    QCOMPARE(image.size(), QSize(45, 30));
    // Undoing imageTransform and then applying placement maps image coordinates to the device. A
    // pure translation means the image pixels sit one-to-one on device pixels.
    const QTransform back = imageTransform.inverted() * placement;
    QCOMPARE(back.type(), QTransform::TxTranslate);
    // Image coordinates are centred on the image, so the image's top-left corner (-22.5, -15)
    // lands on the visible rectangle's corner (20, 10).
    QCOMPARE(back.map(QPointF(-image.width() / 2.0, -image.height() / 2.0)), QPointF(20, 10));

    // Nothing visible: nothing rendered.
    QVERIFY(ImageSource::cache()->imageForTransform(m_gradient, placement,
                                                    ImageCache::FinalRender, &image,
                                                    &imageTransform, QRectF(500, 500, 0, 1)));
    QVERIFY(image.isNull());
}

void TestImageCache::finalRenderingOfAChangedFile_data()
{
    QTest::addColumn<bool>("turned");
    QTest::newRow("replaced by a larger copy") << false;
    QTest::newRow("turned by another program") << true;
}

// The document knows the photo's first size; a file whose size changed
// since is not stretched onto it: the export shows the copy the screen
// shows, and says so.
void TestImageCache::finalRenderingOfAChangedFile()
{
    QFETCH(bool, turned);

    // The first decode fixes the size the document knows, 64x48. The file is then replaced with
    // either a 128x96 smooth upscale or a 48x64 photo.
    const QImage first = detailedPhoto(64, 48);
    const QUrl url = writePhoto(QStringLiteral("changed-%1.png").arg(turned), first, "PNG");
    ImageCache* cache = ImageSource::cache();
    QCOMPARE(cache->originalSize(url), QSize(64, 48));

    const QImage now = turned ? detailedPhoto(48, 64)
                              : first.scaled(128, 96, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
    QVERIFY(now.save(url.toLocalFile(), "PNG"));

    const QTransform placement = QTransform().translate(60, 50).rotate(20).scale(1.2, 1.2);
    QImage image;
    QTransform imageTransform;
    QVERIFY(cache->imageForTransform(url, placement, ImageCache::FinalRender, &image,
                                     &imageTransform));
    // Device bounds are computed from the first size, 64x48. The render must keep that footprint
    // and show the first copy's pixels.
    const QRect rect = PhotoRenderer::deviceBounds(QSizeF(64, 48), placement);
    QCOMPARE(image.size(), rect.size());
    const double psnr = ReferenceRender::psnr(image, ReferenceRender::render(first, placement, rect));
    QVERIFY2(psnr >= ReferenceRender::MinimumPsnr, qPrintable(QString::number(psnr)));
    QCOMPARE(cache->originalSize(url), QSize(64, 48));

    // The fields are, in order, URL, known size, placement, device rectangle and an empty part.
    // The request flags the result as low resolution and yields the same pixels as the lookup
    // above.
    const ImageCache::FinalImage rendered =
        cache->renderFinal({url, QSize(64, 48), placement, rect, QRectF()}, false);
    QVERIFY(rendered.lowResolution);
    QCOMPARE(rendered.image, image);
}

void TestImageCache::finalRenderingOfAGoneFile_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::newRow("on demand") << false;
    QTest::newRow("prepared in a batch") << true;
}

// A file gone since it was cached is exported from the screen's copy, and
// the batch names it.
void TestImageCache::finalRenderingOfAGoneFile()
{
    QFETCH(bool, prepared);

    // The gone photo is 2000x1000, over the budget, so only its reduced pyramid remains once the
    // file is deleted. The kept photo is a control whose file stays.
    const QUrl url = writePhoto(QStringLiteral("gone-%1.png").arg(prepared),
                                detailedPhoto(2000, 1000), "PNG");
    const QUrl kept = writePhoto(QStringLiteral("kept-%1.png").arg(prepared),
                                 detailedPhoto(90, 60), "PNG");
    ImageCache* cache = ImageSource::cache();
    QCOMPARE(cache->originalSize(url), QSize(2000, 1000));
    QCOMPARE(cache->originalSize(kept), QSize(90, 60));
    QVERIFY(QFile::remove(url.toLocalFile()));

    // At scale 0.07 the reduced level 0, about 0.724 of full size, still has more pixels than the
    // device needs. A PSNR of 30 is therefore asked instead of the stricter minimum.
    const QTransform placement = QTransform().translate(80, 60).rotate(10).scale(0.07, 0.07);
    // Constructing the batch starts collecting. In the "on demand" row nothing is collected, so
    // prepare() has no work and the later calls render on their own.
    FinalRenderBatch batch(cache);
    QImage image;
    QTransform imageTransform;
    if (prepared) {
        QVERIFY(cache->imageForTransform(url, placement, ImageCache::FinalRender, &image,
                                         &imageTransform));
        // While the batch collects, each final request returns true with a null image. The photo
        // is only recorded for prepare().
        QVERIFY(image.isNull()); // only collected
        QVERIFY(cache->imageForTransform(kept, placement, ImageCache::FinalRender, &image,
                                         &imageTransform));
    }
    batch.prepare();
    QVERIFY(cache->imageForTransform(url, placement, ImageCache::FinalRender, &image,
                                     &imageTransform));
    QVERIFY(!image.isNull());
    const QRect rect = PhotoRenderer::deviceBounds(QSizeF(2000, 1000), placement);
    QCOMPARE(image.size(), rect.size());
    const double psnr = ReferenceRender::psnr(
        image, ReferenceRender::render(detailedPhoto(2000, 1000), placement, rect));
    QVERIFY2(psnr >= 30, qPrintable(QString::number(psnr)));
    QVERIFY(cache->imageForTransform(kept, placement, ImageCache::FinalRender, &image,
                                     &imageTransform));
    // Only the deleted photo is listed as low resolution, in both rows. The kept photo rendered
    // from its file.
    QCOMPARE(batch.lowResolutionPhotos(), QList<QUrl>{url});
}

void TestImageCache::batchHandsOutWhatItPrepared()
{
    // Painted again under a whole-pixel move (as inside a graphics effect),
    // or only in part, a photo comes from the batch with the same pixels as
    // when rendered on its own.
    ImageCache* cache = ImageSource::cache();
    // The three reference renders below are made outside any batch, so they show what a lone
    // render produces.
    const QTransform placement = QTransform().translate(100.4, 80.2).rotate(-12).scale(0.45, 0.45);
    // The extra translation of -7, 3 whole device pixels is applied after the placement, as a
    // graphics effect's offset would be.
    const QTransform moved = placement * QTransform::fromTranslate(-7, 3);
    const QRectF part(60, 50, 30, 40);

    QImage alone, movedAlone, partAlone, image;
    QTransform t, imageTransform;
    cache->imageForTransform(m_gradient, placement, ImageCache::FinalRender, &alone, &t);
    cache->imageForTransform(m_gradient, moved, ImageCache::FinalRender, &movedAlone, &t);
    cache->imageForTransform(m_gradient, placement, ImageCache::FinalRender, &partAlone, &t, part);

    FinalRenderBatch batch(cache);
    QVERIFY(batch.isCollecting());
    cache->imageForTransform(m_gradient, placement, ImageCache::FinalRender, &image, &t);
    // Collecting: the request is recorded and no pixels come back.
    QVERIFY(image.isNull());
    batch.prepare();
    QVERIFY(!batch.isCollecting());
    // The request asks for the moved placement, which was never collected. take() is still
    // expected to find the prepared render, since it differs by whole pixels only, and to return
    // the same pixels as movedAlone.
    ImageCache::FinalRequest request{m_gradient, QSize(320, 240), moved,
                                     PhotoRenderer::deviceBounds(QSizeF(320, 240), moved),
                                     QRectF()};
    QVERIFY(batch.take(request, &image));
    QCOMPARE(image, movedAlone);
    request.toDevice = placement;
    // A sub-rectangle of the prepared device area must come back as the same pixels as a lone
    // render of that part.
    request.rect = part.toAlignedRect();
    QVERIFY(batch.take(request, &image));
    QCOMPARE(image, partAlone);
    cache->imageForTransform(m_gradient, placement, ImageCache::FinalRender, &image,
                             &imageTransform);
    QCOMPARE(image, alone);
    // Turned differently: not prepared.
    request.toDevice = QTransform(placement).rotate(1);
    QVERIFY(!batch.take(request, &image));
    // The file is intact, so nothing is reported as low resolution.
    QVERIFY(batch.lowResolutionPhotos().isEmpty());

    // A photo prepared for a part of it stands only for that part.
    const QRectF shown(-60, -50, 90, 70);
    QImage partOnly;
    cache->imageForTransform(m_gradient, moved, ImageCache::FinalRender, &partOnly, &t, QRectF(),
                             shown);
    FinalRenderBatch parted(cache);
    cache->imageForTransform(m_gradient, moved, ImageCache::FinalRender, &image, &t, QRectF(),
                             shown);
    parted.prepare();
    request.toDevice = moved;
    request.rect = PhotoRenderer::deviceBounds(QSizeF(320, 240), moved);
    // A request for the whole photo is refused, because the prepared render covered only the shown
    // part.
    QVERIFY(!parted.take(request, &image));
    // A part shrunk by 10 on every side lies inside the prepared one, so it is served and matches
    // the lone render.
    request.part = shown.adjusted(10, 10, -10, -10);
    QVERIFY(parted.take(request, &image));
    QCOMPARE(image, partOnly);
}

// Each pool thread renders its own photo whole: none waits for the pool it
// occupies.
void TestImageCache::batchOfMorePhotosThanPoolThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // With one pool thread, three collected photos must still render. A render that queued work on
    // the pool and waited for it would block that only thread for good. The original count is
    // restored afterwards.
    pool->setMaxThreadCount(1);
    ImageCache* cache = ImageSource::cache();
    QImage image;
    QTransform imageTransform;
    {
        FinalRenderBatch batch(cache);
        for (double angle : {5.0, 25.0, 45.0})
            cache->imageForTransform(m_gradient, QTransform().rotate(angle).scale(0.3, 0.3),
                                     ImageCache::FinalRender, &image, &imageTransform);
        batch.prepare();
        // Asking again after prepare() returns the 25-degree render, so the batch must have
        // finished.
        cache->imageForTransform(m_gradient, QTransform().rotate(25).scale(0.3, 0.3),
                                 ImageCache::FinalRender, &image, &imageTransform);
    }
    pool->setMaxThreadCount(threads);
    QVERIFY(!image.isNull());
}

void TestImageCache::finalRenderingOfAReducedDecode_data()
{
    QTest::addColumn<QSize>("photoSize");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("fineDetail");
    QTest::addColumn<QRect>("visible"); // device pixels; null for all
    QTest::addColumn<QRectF>("part");   // the photo's centred coordinates; null for all
    // 2400x1600 at scale 0.1 gives about 240x160 device pixels, small enough for the JPEG decoder
    // to reduce. The odd rows give sides that do not divide into whole blocks.
    QTest::newRow("sides of whole blocks") << QSize(2400, 1600) << 0.0 << true << QRect()
                                           << QRectF();
    QTest::newRow("odd sides, turned") << QSize(2401, 1599) << -20.0 << true << QRect()
                                       << QRectF();
    QTest::newRow("smooth, turned") << QSize(2401, 1599) << 35.0 << false << QRect()
                                    << QRectF();
    // Cut by the page's or a print tile's edge: only that part is decoded.
    QTest::newRow("cut, last partial pixels") << QSize(2401, 1599) << 0.0 << true
                                              << QRect(163, 97, 200, 200) << QRectF();
    QTest::newRow("cut, first pixels, turned") << QSize(2401, 1599) << 25.0 << true
                                               << QRect(0, 0, 121, 83) << QRectF();
    // A cell shows a crop of its photo.
    QTest::newRow("part, upright") << QSize(2400, 1600) << 0.0 << true << QRect()
                                   << QRectF(-333.3, -800, 650.1, 1600);
    QTest::newRow("part, turned, odd") << QSize(2401, 1599) << -20.0 << true << QRect()
                                       << QRectF(-1000.5, -301, 1200, 900.7);
}

// Far from the device, a JPEG is decoded at a fraction of its size, the
// smaller the less detail it has, and only as much of it as shows; it still
// lands exactly where the whole photo would, within the quality owed.
void TestImageCache::finalRenderingOfAReducedDecode()
{
    QFETCH(QSize, photoSize);
    QFETCH(double, angle);
    QFETCH(bool, fineDetail);
    QFETCH(QRect, visible);
    QFETCH(QRectF, part);

    // Fine-detail rows use the tiled photo. Smooth rows use the gradient, which the test's comment
    // says may be decoded smaller still. The row's width and detail flag name the file.
    const QUrl url = writePhoto(
        QStringLiteral("reduced-%1-%2.jpg").arg(photoSize.width()).arg(fineDetail),
        fineDetail ? largePhoto(photoSize.width(), photoSize.height())
                   : gradientPhoto(photoSize.width(), photoSize.height()),
        "JPG");
    // The whole file is decoded here by QImage, without the cache, to serve as the reference.
    const QImage whole(url.toLocalFile());
    QCOMPARE(whole.size(), photoSize);
    const QTransform placement = QTransform().translate(150.5, 100).rotate(angle).scale(0.1, 0.1);
    QImage image;
    QTransform imageTransform;
    QVERIFY(ImageSource::cache()->imageForTransform(url, placement, ImageCache::FinalRender,
                                                    &image, &imageTransform, visible, part));
    // Device bounds for the whole photo, cut by the visible rectangle when one is given. The
    // cache's image must have exactly this size.
    QRect rect = PhotoRenderer::deviceBounds(photoSize, placement);
    if (!visible.isNull())
        rect &= visible;
    QCOMPARE(image.size(), rect.size());
    QImage reference = ReferenceRender::render(whole, placement, rect);
    if (!part.isNull()) {
        // Compared where device pixels lie wholly on the part; beyond it the
        // image need not show the photo.
        const QTransform fromDevice = placement.inverted();
        int compared = 0;
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                const QRectF pixel(rect.x() + x, rect.y() + y, 1, 1);
                if (part.contains(fromDevice.mapRect(pixel))) {
                    ++compared;
                    continue;
                }
                image.setPixel(x, y, 0);
                reference.setPixel(x, y, 0);
            }
        }
        // At least one eighth of the pixels must remain compared, so a part mapped to the wrong
        // place cannot pass on an almost empty image.
        QVERIFY(compared > rect.width() * rect.height() / 8);
    }
    const double psnr = ReferenceRender::psnr(image, reference);
    QVERIFY2(psnr >= ReferenceRender::MinimumPsnr, qPrintable(QString::number(psnr)));
    const QPointF shift = ReferenceRender::centroid(image) - ReferenceRender::centroid(reference);
    QVERIFY2(qAbs(shift.x()) < 0.02 && qAbs(shift.y()) < 0.02,
             qPrintable(QStringLiteral("%1, %2").arg(shift.x()).arg(shift.y())));
}

void TestImageCache::finalRenderingOfUnreadableFile()
{
    // The image starts non-null, so the null result proves the call cleared it. The file never
    // existed.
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
    // At 1e10 the 320x240 gradient would span 3.2e12 device pixels, beyond int.
    QTest::newRow("pure scale") << 0.0 << 1e10;
    // At 200 and 30 degrees the box is about 79426 x 73569, roughly 5.8e9 pixels. That is more
    // than an int can count, though each side fits.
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
}

void TestImageCache::bulkLoadingLeavesUnreadableFilesOut()
{
    // The bulk photos go in their own folder. b is PNG content under a .bin suffix, so its format
    // has to come from the bytes.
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
    QFuture<QUrl> future = cache->concurrentAppendImages({a, missing, b, broken});
    future.waitForFinished();
    const QList<QUrl> results = future.results();
    // Loads finish in any order, so the results are compared as a set. Only the two readable
    // photos appear.
    QCOMPARE(QSet<QUrl>(results.begin(), results.end()), (QSet<QUrl>{a, b}));
    QVERIFY(cache->isCached(a));
    QVERIFY(cache->isCached(b));
    // A failed bulk load leaves no entry, unlike a size lookup, which caches a blank.
    QVERIFY(!cache->isCached(missing));
    QVERIFY(!cache->isCached(broken));
    QCOMPARE(cache->originalSize(b), QSize(20, 700));

    // Already cached photos count as loaded while their files hold them.
    future = cache->concurrentAppendImages({b});
    future.waitForFinished();
    QCOMPARE(future.results(), QList<QUrl>{b});
}

void TestImageCache::bulkLoadingChecksCachedPhotosAgainstTheirFiles_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("first");  // the file when the photo was first cached
    QTest::addColumn<QString>("change"); // done to the file afterwards
    QTest::addColumn<bool>("loaded");    // counted as loaded again
    QTest::addColumn<bool>("readAgain"); // the cache holds the file's picture now

    // Rows give the format, the file's state when first cached, the change made afterwards, and
    // the two outcomes expected from loading it again.
    QTest::newRow("unchanged") << QByteArray("PNG") << "photo" << "" << true << false;
    // Its reader tells no size before decoding.
    QTest::newRow("unchanged, size not in the header")
        << QByteArray("ICNS") << "photo" << "" << true << false;
    QTest::newRow("same size, other pixels") << QByteArray("PNG") << "photo" << "recolour" << true
                                             << true;
    QTest::newRow("other size") << QByteArray("PNG") << "photo" << "resize" << true << true;
    QTest::newRow("deleted") << QByteArray("PNG") << "photo" << "delete" << false << false;
    QTest::newRow("no longer a picture") << QByteArray("PNG") << "photo" << "garbage" << false
                                         << false;
    // These rows start from a blank entry cached by a size lookup, with no bulk load, and then
    // bring a readable picture into place or leave the file absent.
    QTest::newRow("missing when painted, back now")
        << QByteArray("PNG") << "missing" << "resize" << true << true;
    QTest::newRow("not a picture when painted, one now")
        << QByteArray("PNG") << "garbage" << "recolour" << true << true;
    QTest::newRow("missing when painted, still missing")
        << QByteArray("PNG") << "missing" << "" << false << false;
}

// Loading a cached photo again reads its file again when the file was
// written since or the photo was blank: what the file holds now is what a
// restart would show. A file gone or no longer a picture leaves the cached
// copy to the windows that show it.
void TestImageCache::bulkLoadingChecksCachedPhotosAgainstTheirFiles()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, first);
    QFETCH(QString, change);
    QFETCH(bool, loaded);
    QFETCH(bool, readAgain);
    if (!QImageWriter::supportedImageFormats().contains(format.toLower()))
        QSKIP("no writer for this format here");

    QDir(m_dir.path()).mkdir("recheck");
    // The file is named from the data tag with its spaces removed and the format's suffix. Each
    // row therefore has a URL of its own.
    const QString name = QStringLiteral("recheck/%1.%2")
                             .arg(QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' ')),
                                  QString::fromLatin1(format.toLower()));
    const QUrl url = fileUrl(path(name));
    const QString file = url.toLocalFile();
    // Writes bytes no reader accepts, truncating any picture that was there.
    const auto writeGarbage = [&] {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(garbage.write("no picture") > 0);
    };
    ImageCache* cache = ImageSource::cache();
    // A photo row caches the file through a bulk load. The other rows cache a blank through
    // originalSize, as painting would.
    if (first == QLatin1String("photo")) {
        writePhoto(name, gradientPhoto(64, 48), format.constData());
        QFuture<QUrl> future = cache->concurrentAppendImages({url});
        future.waitForFinished();
        QCOMPARE(future.results(), QList<QUrl>{url});
    } else {
        if (first == QLatin1String("garbage"))
            writeGarbage();
        // Painting asks for it: cached blank.
        QCOMPARE(cache->originalSize(url), QSize(0, 0));
    }
    QVERIFY(cache->isCached(url));
    const QSize size = cache->originalSize(url);
    QImage before;
    QTransform transform;
    // before is what the screen shows. The rows that do not read again compare after with it.
    QVERIFY(cache->imageForTransform(url, QTransform(), 0, &before, &transform));

    QImage now;
    if (change == QLatin1String("recolour")) {
        // recolour keeps the 64x48 size but changes every pixel. resize writes a 48x64 gradient,
        // which also turns the shape.
        now = QImage(64, 48, QImage::Format_RGB32);
        now.fill(Qt::darkCyan);
    } else if (change == QLatin1String("resize")) {
        now = gradientPhoto(48, 64);
    } else if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(file));
    } else if (change == QLatin1String("garbage")) {
        writeGarbage();
    }
    if (!now.isNull())
        writePhoto(name, now, format.constData());

    // The spy is attached before the load, so a replacement signalled from the pool is not missed.
    QSignalSpy replaced(cache, &ImageCache::photoReplaced);
    QFuture<QUrl> future = cache->concurrentAppendImages({url});
    future.waitForFinished();
    QCOMPARE(future.results(), loaded ? QList<QUrl>{url} : QList<QUrl>());
    QVERIFY(cache->isCached(url));
    QImage after;
    QVERIFY(cache->imageForTransform(url, QTransform(), 0, &after, &transform));
    // The centre pixel tells the new picture from the old, since both rows change every pixel.
    if (readAgain) {
        // The file's picture now, whole: its size and its pixels; told on
        // the main thread.
        QCOMPARE(cache->originalSize(url), now.size());
        QCOMPARE(after.size(), now.size());
        QCOMPARE(after.pixel(after.width() / 2, after.height() / 2),
                 now.pixel(now.width() / 2, now.height() / 2));
        // QTRY_COMPARE spins the event loop. The test expects the signal to reach the main thread
        // through it, and exactly once.
        QTRY_COMPARE(replaced.size(), 1);
        QCOMPARE(replaced.at(0).at(0).toUrl(), url);
    } else {
        // The screen keeps what it had.
        QCOMPARE(cache->originalSize(url), size);
        QCOMPARE(after, before);
        // Pending events are delivered first, so a queued signal would show up in the spy before
        // it is checked to be empty.
        QCoreApplication::processEvents();
        QCOMPARE(replaced.size(), 0);
    }
}

// Template previews load the placeholder picture again and again; its
// stamp never changes, so it is decoded once.
void TestImageCache::bulkLoadingReadsACompiledInPictureOnce()
{
    // A colon path names a compiled-in Qt resource. Wrapping it as a local-file URL gives it the
    // same form as the photo URLs.
    const QUrl placeholder = QUrl::fromLocalFile(QStringLiteral(":/imageTemplate.png"));
    ImageCache* cache = ImageSource::cache();
    for (int round = 0; round < 3; ++round) {
        // decodeCounts().otherThreads counts decodes done off the main thread. Rounds 1 and 2 must
        // leave it unchanged, since the first round already cached the picture.
        const int decodedBefore = ImageCache::decodeCounts().otherThreads;
        QFuture<QUrl> future = cache->concurrentAppendImages({placeholder});
        future.waitForFinished();
        QCOMPARE(future.results(), QList<QUrl>{placeholder});
        if (round > 0)
            QCOMPARE(ImageCache::decodeCounts().otherThreads, decodedBefore);
    }
}

// A 24-megapixel JPEG is decoded at half its size for the pyramid; the
// entry keeps the file's size and level 0 hardly differs from one made from
// the whole decode.
void TestImageCache::bulkLoadingDecodesAtAReducedSize()
{
    QDir(m_dir.path()).mkdir("reduced");
    // 6000x4000 is 24e6 pixels. Half size, 3000x2000, is still larger than level 0 at sqrt(1048576
    // / 24e6), about 0.209, roughly 1254x836.
    const QUrl url = writePhoto("reduced/24mp.jpg", largePhoto(6000, 4000), "JPG");
    ImageCache* cache = ImageSource::cache();
    QFuture<QUrl> future = cache->concurrentAppendImages({url});
    future.waitForFinished();
    QCOMPARE(future.results(), QList<QUrl>{url});
    QCOMPARE(cache->originalSize(url), QSize(6000, 4000));

    // The comparison pyramid is built from a full decode by QImage. Its last entry is level 0.
    const ImageCache::UrlInfo whole(QImage(url.toLocalFile()), ImageCache::DefaultWeightLimit);
    const ImageCache::TransformedImage& expected = whole.levels.last();
    QImage level0;
    QTransform imageTransform;
    QVERIFY(cache->imageForTransform(url, QTransform(), 0, &level0, &imageTransform));
    QCOMPARE(level0.size(), expected.image.size());
    // Level 0's transform is expected to match exactly, since it follows from the 6000x4000 size
    // the entry keeps and not from the reduced decode.
    QCOMPARE(imageTransform, expected.transform);
    const double psnr = ReferenceRender::psnr(level0, expected.image);
    QVERIFY2(psnr >= 40, qPrintable(QString::number(psnr)));
}

void TestImageCache::concurrentBulkLoadsAndLookups()
{
    QDir(m_dir.path()).mkdir("concurrent");
    QList<QUrl> readable;
    QHash<QUrl, QSize> sizes;
    for (int i = 0; i < 24; ++i) {
        // Sizes differ per photo, from 400x300 up to 1251x553, so a size mixed up between entries
        // would show.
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
        // The bad files hold 0, 100, 200 and 300 bytes of 'x'; the first is empty.
        f.write(QByteArray(100 * i, 'x'));
        unreadable << fileUrl(f.fileName());
    }
    QList<QUrl> all = readable + unreadable;
    QList<QUrl> reversed(all.crbegin(), all.crend());

    ImageCache* cache = ImageSource::cache();
    // Two loads over the same files in opposite orders make the pool work on the same URLs from
    // both ends at once.
    QFuture<QUrl> first = cache->concurrentAppendImages(all);
    QFuture<QUrl> second = cache->concurrentAppendImages(reversed);
    // The main thread looks photos up while the pool loads them.
    int round = 0;
    // The loop runs until both loads finish and at least 24 rounds have passed, so every readable
    // photo is looked up once. Odd rounds set FastRender and the angle changes each round.
    do {
        const QUrl url = readable.at(round++ % readable.size());
        // A photo the pool has not reached yet must still report its true size when the main
        // thread asks.
        QCOMPARE(cache->originalSize(url), sizes.value(url));
        QImage image;
        QTransform imageTransform;
        QVERIFY(cache->imageForTransform(url, QTransform().rotate(round).scale(0.3, 0.3),
                                         round % 2 ? int(ImageCache::FastRender) : 0, &image,
                                         &imageTransform));
        QVERIFY(!image.isNull());
        // The result is not checked. The call races the loads on an unreadable URL, and the checks
        // below expect it to leave no entry.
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
    // 96 JPEGs of 640x480 give the child enough work that loads are still running when it calls
    // std::exit.
    for (int i = 0; i < 96; ++i)
        QVERIFY(photo.save(folder.filePath(QStringLiteral("%1.jpg").arg(i)), "JPG"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ExitDuringLoadVariable, folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The same executable is started without arguments. The environment variable makes its test
    // object's constructor run the load and exit.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(120000));
    // A crash would give an abnormal exit. Exit code 3 would mean a pool thread was still running
    // after the cache was destroyed.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestImageCache::cacheMadeOnAWorkerThreadLivesOnTheMainThread()
{
    QThread* madeOn = nullptr;
    QThread* livesOn = nullptr;
    // The cache is built and destroyed inside the worker's lambda, and the thread it reports while
    // alive is recorded.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        madeOn = QThread::currentThread();
        ImageCache cache;
        livesOn = cache.thread();
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QCOMPARE(madeOn, worker.get());
    // The cache is expected to report the application's main thread even when built on another.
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

    // The same 20x20 square at (10, 10) is appended either as a rectangle or as a path, so both
    // overloads are covered by the same pixel checks.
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
        // An existing clip covers the left half, x from 0 to 20, so the square's right half falls
        // outside it.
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
    // With no clip before, the whole square at (25, 25) is painted, and (35, 35) beyond it is not.
    QCOMPARE(qAlpha(image.pixel(25, 25)), 255);
    QCOMPARE(qAlpha(image.pixel(35, 35)), 0);
}

// The moc output is included because the Q_OBJECT class is declared in this source file.
MONTAVIO_TEST_MAIN(TestImageCache)
#include "tst_imagecache.moc"
