#include "imagecache.h"
#include "imagesource.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>
#include <iterator>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Opens a photo file for reading only when it is a regular file. A FIFO, a
// terminal or a device named by a collage would block open() or read() for
// good; such a file counts as one that does not decode. The type is checked
// on the opened descriptor, so the name cannot be swapped in between.
bool openRegularFile(const QString& path, QFile* file)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Compiled-in pictures (the template placeholder) live in memory.
    if (path.startsWith(QLatin1Char(':'))) {
        file->setFileName(path);
        return file->open(QIODevice::ReadOnly);
    }
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // Reads of a regular file never block: back to plain reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file->setFileName(path);
    return file->open(QIODevice::ReadOnly);
#endif
}

constexpr int TileSize = 64;
constexpr int Supersampling = 16;

// Rounds up to an int without leaving the int range.
int ceilToInt(double value)
{
    const double c = std::ceil(value);
    if (!(c > 0))
        return 0;
    if (c >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(c);
}

// Whether an ARGB32 image of these sides can exist: Qt 5 keeps an image's
// data under 2 GiB. Doubles, so that no side or product overflows; a side
// counts as at least one pixel, so each side also fits an int.
bool fitsImage(double width, double height)
{
    return qMax(width, 1.0) * qMax(height, 1.0) * 4 <= double(std::numeric_limits<int>::max());
}

} // namespace

// One tile job of a supersampled rendering.
struct TransformedImageSourceStruct
{
    const QImage* image = nullptr;
    QTransform transform;
    QRect tile;
    int supersampling = Supersampling;
    QSize targetSize;
};

// One rendered tile.
struct TransformationResult
{
    QImage image;
    QRect tile;
    QSize targetSize;
    QTransform transform;
};

// The whole rendering, assembled tile by tile.
struct PixmapCachingResults
{
    QTransform transform;
    QImage image;
};

// ---------------------------------------------------------------- Factor

ImageCache::Factor::Factor(const QTransform& t)
{
    const double sx = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
    const double sy = std::sqrt(t.m21() * t.m21() + t.m22() * t.m22());
    scale = (sx + sy) / 2;
    // A collapsed row has no direction; count it as unturned rather than
    // dividing by zero.
    const double sin1 = sx > 0 ? std::fabs(t.m12() / sx) : 0;
    const double cos1 = sx > 0 ? std::fabs(t.m11() / sx) : 1;
    const double sin2 = sy > 0 ? std::fabs(t.m21() / sy) : 0;
    const double cos2 = sy > 0 ? std::fabs(t.m22() / sy) : 1;
    sin = (sin1 + sin2) / 2;
    cos = (cos1 + cos2) / 2;
}

QTransform ImageCache::Factor::matrix() const
{
    return QTransform(scale * cos, scale * sin, -scale * sin, scale * cos, 0, 0);
}

void ImageCache::Factor::setWeightLimit(const QSizeF& size, int limit)
{
    const double w = size.width();
    const double h = size.height();
    // Compared in doubles: the truncated weight can exceed any integer type.
    const double weight = std::trunc((w * sin + h * cos) * scale * scale * (w * cos + h * sin));
    if (weight > limit)
        scale = std::sqrt(limit / (w * h));
}

QSize ImageCache::Factor::transformedSize(const QSizeF& size) const
{
    const double w = size.width();
    const double h = size.height();
    // Summed in 64 bits: each term may already be the largest int.
    const auto side = [](double a, double b) {
        return int(qMin<qint64>(qint64(ceilToInt(a)) + ceilToInt(b),
                                std::numeric_limits<int>::max()));
    };
    return QSize(side(scale * w * cos, scale * h * sin), side(scale * w * sin, scale * h * cos));
}

// ------------------------------------------------------ tile rendering

static QList<TransformedImageSourceStruct> performList(const QImage* image, const QTransform& t)
{
    const QSize target = ImageCache::Factor(t).transformedSize(image->size());
    QList<TransformedImageSourceStruct> jobs;
    // A rendering no image can hold would only be thrown away tile by tile.
    if (target.isEmpty() || !fitsImage(target.width(), target.height()))
        return jobs;
    const int columns = (target.width() + TileSize - 1) / TileSize;
    const int rows = (target.height() + TileSize - 1) / TileSize;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            TransformedImageSourceStruct job;
            job.image = image;
            job.transform = t;
            job.tile = QRect(c * TileSize, r * TileSize, TileSize, TileSize);
            job.supersampling = Supersampling;
            job.targetSize = target;
            jobs.append(job);
        }
    }
    return jobs;
}

static TransformationResult transformTitle(const TransformedImageSourceStruct& job)
{
    const int side = qRound(double(TileSize) * job.supersampling);
    QImage big(side, side, QImage::Format_ARGB32);
    big.fill(Qt::transparent);
    {
        QPainter painter(&big);
        painter.scale(job.supersampling, job.supersampling);
        painter.translate(-job.tile.x(), -job.tile.y());
        painter.translate(job.targetSize.width() / 2.0, job.targetSize.height() / 2.0);
        painter.setTransform(job.transform, true);
        const QImage& source = *job.image;
        painter.drawImage(QPointF(std::trunc(-source.width() / 2.0),
                                  std::trunc(-source.height() / 2.0)),
                          source);
    }
    TransformationResult result;
    result.image = big.scaled(job.tile.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.tile = job.tile;
    result.targetSize = job.targetSize;
    result.transform = job.transform;
    return result;
}

static void putTitle(PixmapCachingResults& results, const TransformationResult& tile)
{
    if (results.image.isNull()) {
        results.image = QImage(tile.targetSize, QImage::Format_ARGB32);
        results.image.fill(Qt::transparent);
        results.transform = tile.transform;
    }
    QPainter painter(&results.image);
    // Tiles do not overlap: copy, do not blend over the transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(tile.tile.topLeft(), tile.image);
}

static PixmapCachingResults concurentImageTransform(const QList<TransformedImageSourceStruct>& jobs)
{
    // QtConcurrent runs on the global thread pool.
    QFuture<PixmapCachingResults> future = QtConcurrent::mappedReduced(
        jobs, transformTitle, putTitle,
        QtConcurrent::UnorderedReduce | QtConcurrent::SequentialReduce);
    future.waitForFinished();
    return future.result();
}

QImage transformedImage(const QImage& image, const QTransform& t, bool exact)
{
    if (image.isNull())
        return QImage();
    if (t.type() == QTransform::TxNone)
        return image.copy();
    const ImageCache::Factor factor(t);
    if (factor.sin == 0 && qFuzzyCompare(factor.cos, 1.0)) {
        const double width = image.width() * factor.scale;
        const double height = image.height() * factor.scale;
        if (!fitsImage(width, height))
            return QImage();
        const QSize size(qRound(width), qRound(height));
        return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QList<TransformedImageSourceStruct> jobs = performList(&image, t);
    if (jobs.isEmpty())
        return QImage();
    if (exact)
        return concurentImageTransform(jobs).image;
    PixmapCachingResults results;
    for (const TransformedImageSourceStruct& job : jobs)
        putTitle(results, transformTitle(job));
    return results.image;
}

// ------------------------------------------------- TransformedImage

ImageCache::TransformedImage::TransformedImage(const QImage& source, const Factor& f, bool exact)
    : factor(f), transform(f.matrix()), image(transformedImage(source, transform, exact))
{
}

ImageCache::TransformedImage ImageCache::TransformedImage::transformed(const Factor& g,
                                                                       bool exact) const
{
    TransformedImage result;
    result.image = transformedImage(image, g.matrix(), exact);
    result.factor = Factor(factor.scale * g.scale, g.cos * factor.sin + factor.cos * g.sin,
                           factor.cos * g.cos - factor.sin * g.sin);
    result.transform = result.factor.matrix();
    return result;
}

// ---------------------------------------------------------- UrlInfo

ImageCache::UrlInfo::UrlInfo(const QImage& image, int weightLimit)
    : size(image.size())
{
    Factor f0;
    f0.setWeightLimit(size, weightLimit);
    TransformedImage level(image, f0, false);
    levels.insert(f0.scale, level);
    const Factor half(0.5, 0, 1);
    for (;;) {
        level = level.transformed(half, false);
        if (level.image.width() < 2 || level.image.height() < 2)
            break;
        levels.insert(level.factor.scale, level);
    }
}

// -------------------------------------------------------- ImageCache

QMutex ImageCache::m_dataMutex;

ImageCache::ImageCache(QObject* parent)
    : QObject(parent)
{
    // Made by whichever thread asks first; signals belong on the main thread.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (thread() != app->thread())
            moveToThread(app->thread());
    }
}

ImageCache::~ImageCache()
{
    // A bulk load still running reaches the cache through
    // ImageSource::cache(); it must finish before the table goes away.
    // Destroying the application object waits for the global pool and
    // deletes it, so only an exit that skipped that (std::exit with the
    // application still alive) has to wait here. Asking for the pool after
    // the application is gone would build a new one.
    if (QCoreApplication::instance()) {
        if (QThreadPool* pool = QThreadPool::globalInstance())
            pool->waitForDone();
    }
}

QImage ImageCache::decode(const QUrl& url)
{
    QFile file;
    if (!openRegularFile(url.toLocalFile(), &file))
        return QImage();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // A photo's size is its stored size; orientation tags are not applied.
    reader.setAutoTransform(false);
    return reader.read();
}

QSize ImageCache::headerSize(const QUrl& url)
{
    QFile file;
    if (!openRegularFile(url.toLocalFile(), &file))
        return QSize(0, 0);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    return size.isValid() ? size : QSize(0, 0);
}

bool ImageCache::imageForTransform(const QUrl& url, const QTransform& deviceTransform,
                                   int renderFlags, QImage* image, QTransform* imageTransform)
{
    const Factor factor(deviceTransform);
    if (!(renderFlags & FinalRender))
        return imageForFactor(url, factor, renderFlags, image, imageTransform);

    const QTransform matrix = factor.matrix();
    *image = transformedImage(decode(url), matrix, true);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    *imageTransform = matrix;
    return true;
}

bool ImageCache::imageForFactor(const QUrl& url, const Factor& factor, int renderFlags,
                                QImage* image, QTransform* imageTransform)
{
    QMutexLocker locker(&m_dataMutex);
    const Table::iterator entry = findOrLoad(locker, url);
    Factor capped = factor;
    capped.setWeightLimit(entry->size, (renderFlags & FastRender) ? FastWeightLimit
                                                                   : m_weightLimit);
    const QMap<double, TransformedImage>& levels = entry->levels;
    auto level = levels.lowerBound(capped.scale);
    if (level == levels.constEnd())
        level = std::prev(levels.constEnd());
    *image = level->image;
    *imageTransform = level->transform;
    return true;
}

QSize ImageCache::originalSize(const QUrl& url)
{
    QMutexLocker locker(&m_dataMutex);
    return findOrLoad(locker, url)->size;
}

QSize ImageCache::sizeWithoutDecoding(const QUrl& url) const
{
    {
        QMutexLocker locker(&m_dataMutex);
        const Table::const_iterator found = m_data.constFind(url);
        if (found != m_data.constEnd())
            return found->size;
    }
    return headerSize(url);
}

bool ImageCache::isCached(const QUrl& url) const
{
    QMutexLocker locker(&m_dataMutex);
    return m_data.contains(url);
}

ImageCache::Table::iterator ImageCache::findOrLoad(QMutexLocker& locker, const QUrl& url)
{
    const Table::iterator found = m_data.find(url);
    if (found != m_data.end())
        return found;
    return readImage(locker, url, QImage());
}

ImageCache::Table::iterator ImageCache::readImage(QMutexLocker& locker, const QUrl& url,
                                                  QImage image)
{
    // Decoding and scaling happen outside the lock: a smooth scale on this
    // thread farms its work out to the global pool, whose threads may be
    // bulk loaders waiting for this very lock.
    locker.unlock();
    if (image.isNull())
        image = decode(url);
    const UrlInfo info(image, m_weightLimit);
    locker.relock();
    return m_data.insert(url, info);
}

bool ImageCache::loadImageFunction(const QUrl& url)
{
    ImageCache* cache = ImageSource::cache();
    if (cache->isCached(url))
        return true;
    const QImage image = decode(url);
    if (image.isNull())
        return false;
    UrlInfo info(image, cache->m_weightLimit);
    QMutexLocker locker(&m_dataMutex);
    cache->m_data.insert(url, info);
    return true;
}

QFuture<QUrl> ImageCache::concurentAppendImages(const QList<QUrl>& urls)
{
    return QtConcurrent::filtered(urls, &ImageCache::loadImageFunction);
}

// ------------------------------------------------------------ clipping

void appendClip(QPainter* painter, const QRectF& rect)
{
    painter->setClipRect(rect, Qt::IntersectClip);
}

void appendClip(QPainter* painter, const QPainterPath& path)
{
    painter->setClipPath(path, Qt::IntersectClip);
}
