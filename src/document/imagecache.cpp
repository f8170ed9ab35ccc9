#include "imagecache.h"
#include "finalrenderbatch.h"
#include "imagesource.h"
#include "photorenderer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRectF>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
ImageCache::FileStamp stampOf(const struct stat& status)
{
    ImageCache::FileStamp stamp;
    stamp.bytes = qint64(status.st_size);
    stamp.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.inode = quint64(status.st_ino);
    stamp.device = quint64(status.st_dev);
    return stamp;
}
#endif

// Opens a photo file for reading only when it is a regular file. A FIFO, a
// terminal or a device named by a collage would block open() or read() for
// good; such a file counts as one that does not decode. The type is checked
// on the opened descriptor, so the name cannot be swapped in between; the
// stamp is that of the file opened.
bool openRegularFile(const QString& path, QFile* file, ImageCache::FileStamp* stamp = nullptr)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Compiled-in pictures (the template placeholder) live in memory.
    if (path.startsWith(QLatin1Char(':'))) {
        file->setFileName(path);
        if (stamp)
            *stamp = ImageCache::fileStamp(path);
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
    if (stamp)
        *stamp = stampOf(status);
    return true;
#else
    file->setFileName(path);
    if (stamp)
        *stamp = ImageCache::fileStamp(path);
    return file->open(QIODevice::ReadOnly);
#endif
}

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

// The file pixels of region on whole pixels of a decode at 1/divisor: at
// least one of them, none beyond the last (partial) one.
QRect alignedClip(const QRectF& region, const QSize& fileSize, int divisor)
{
    const int columns = (fileSize.width() + divisor - 1) / divisor;
    const int rows = (fileSize.height() + divisor - 1) / divisor;
    const auto first = [divisor](double edge, int count) {
        return qBound(0, int(std::floor(edge / divisor)), count - 1);
    };
    const auto last = [divisor](double edge, int count) {
        return qBound(1, int(std::ceil(edge / divisor)), count);
    };
    const int left = first(region.left(), columns);
    const int top = first(region.top(), rows);
    const int right = std::max(left + 1, last(region.right(), columns));
    const int bottom = std::max(top + 1, last(region.bottom(), rows));
    return QRect(left * divisor, top * divisor, (right - left) * divisor,
                 (bottom - top) * divisor);
}

double fixedShare(const QSize&, double share)
{
    return share;
}

std::atomic<int> decodesOnMainThread{0};
std::atomic<int> decodesOnOtherThreads{0};

void countDecode()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        ++decodesOnMainThread;
    else
        ++decodesOnOtherThreads;
}

} // namespace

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

// ------------------------------------------------------ transformed copies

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
    // Turned: rendered whole, centred on the origin.
    const QRect bounds = PhotoRenderer::deviceBounds(image.size(), t);
    if (bounds.isEmpty() || !fitsImage(bounds.width(), bounds.height()))
        return QImage();
    return PhotoRenderer(image, image.size(), image.size(), t).render(bounds, exact);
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
    : UrlInfo(image, image.size(), weightLimit)
{
}

ImageCache::UrlInfo::UrlInfo(const QImage& image, const QSize& originalSize, int weightLimit)
    : size(image.isNull() ? QSize(0, 0) : originalSize)
{
    Factor f0;
    f0.setWeightLimit(size, weightLimit);
    TransformedImage level;
    if (image.size() == size) {
        level = TransformedImage(image, f0, false);
    } else {
        // A reduced decode: brought to the size level 0 has when it is
        // scaled from the full photo.
        const QSize target = size.scaled(QSize(qRound(size.width() * f0.scale),
                                               qRound(size.height() * f0.scale)),
                                         Qt::KeepAspectRatio);
        level.factor = f0;
        level.transform = f0.matrix();
        level.image = image.size() == target
                          ? image
                          : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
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
#ifdef __GLIBC__
    // Photo-sized buffers are freed by several pool threads at once. After
    // the first such free the allocator would raise its threshold for
    // mapping large blocks and keep later ones in per-thread heaps, so the
    // peak memory would grow with the number of threads; a fixed threshold
    // gives every large buffer back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // Qt loads its image plug-ins once, process-wide, when a file is first
    // read. Loaded before the cache is complete, they outlive it at exit, so
    // the loads its destructor still waits for never read through unloaded
    // plug-ins: sniff the format of a tiny picture once, which loads them all.
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        QImageReader(&buffer).size();
    }
    // Made by whichever thread asks first; signals belong on the main thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && thread() != app->thread())
        moveToThread(app->thread());
    // Graphics effects (the photos' shadows) keep the pixmaps they draw from
    // in Qt's pixmap cache; a page of them needs more room than Qt's default.
    // Set once, before any photo is painted: a final rendering turns the
    // cache off while it runs and must find it off until it is done.
    const auto setPixmapCacheLimit = [] { QPixmapCache::setCacheLimit(PixmapCacheLimitKB); };
    if (!app || QThread::currentThread() == app->thread())
        setPixmapCacheLimit();
    else
        QMetaObject::invokeMethod(app, setPixmapCacheLimit, Qt::QueuedConnection);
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

ImageCache::Decoded ImageCache::decode(const QUrl& url, ShareForSize share, double argument,
                                       const QRectF& region)
{
    Decoded decoded;
    QFile file;
    if (!openRegularFile(url.toLocalFile(), &file, &decoded.stamp))
        return decoded;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // A photo's size is its stored size; orientation tags are not applied.
    reader.setAutoTransform(false);
    const QSize fileSize = reader.size();
    int divisor = 1;
    // JPEG decodes an exact half, quarter or eighth for a fraction of the
    // cost of the whole.
    if (share && !fileSize.isEmpty() && reader.format() == "jpeg") {
        const double keep = share(fileSize, argument);
        while (divisor < 8 && 1.0 / (2 * divisor) >= keep && fileSize.width() / (2 * divisor) > 0
               && fileSize.height() / (2 * divisor) > 0)
            divisor *= 2;
        if (!region.isNull()) {
            // Only the reduced pixels under region, the clip on whole reduced
            // pixels: the reader then decodes at exactly 1/divisor, keeps the
            // clip's columns and stops below its last row. A partial last
            // pixel of a side counts as whole.
            const QRect clip = alignedClip(region, fileSize, divisor);
            reader.setClipRect(clip);
            if (divisor > 1)
                reader.setScaledSize(clip.size() / divisor);
            countDecode();
            decoded.image = reader.read();
            if (decoded.image.isNull())
                return decoded;
            // A reader that ignored the clip: the whole file instead.
            if (decoded.image.size() != clip.size() / divisor)
                return decode(url, share, argument);
            decoded.fileSize = fileSize;
            decoded.coverage = clip.size();
            decoded.origin = clip.topLeft();
            return decoded;
        }
        // Asked for the whole reduced pixels only: the reader then decodes at
        // exactly 1/divisor and stretches the last partial pixel's share.
        if (divisor > 1)
            reader.setScaledSize(QSize(fileSize.width() / divisor, fileSize.height() / divisor));
    }
    countDecode();
    decoded.image = reader.read();
    if (decoded.image.isNull())
        return decoded;
    decoded.fileSize = fileSize.isValid() && divisor > 1 ? fileSize : decoded.image.size();
    const auto covered = [divisor](int side) { return double((side + divisor - 1) / divisor) * divisor; };
    decoded.coverage = QSizeF(covered(decoded.fileSize.width()), covered(decoded.fileSize.height()));
    return decoded;
}

double ImageCache::levelZeroShare(const QSize& fileSize, double weightLimit)
{
    // One and a half times level 0's resolution: a 12-megapixel photo is
    // then decoded at half its size, and level 0 still comes from a smooth
    // reduction of finer pixels.
    Factor f0;
    f0.setWeightLimit(fileSize, int(weightLimit));
    return std::min(1.0, 1.5 * f0.scale);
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

ImageCache::FileStamp ImageCache::fileStamp(const QString& path)
{
    FileStamp stamp;
#ifdef Q_OS_UNIX
    if (!path.startsWith(QLatin1Char(':'))) {
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode))
            stamp = stampOf(status);
        return stamp;
    }
#endif
    const QFileInfo info(path);
    if (info.isFile()) {
        stamp.bytes = info.size();
        stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    }
    return stamp;
}

bool ImageCache::imageForTransform(const QUrl& url, const QTransform& deviceTransform,
                                   int renderFlags, QImage* image, QTransform* imageTransform,
                                   const QRectF& visibleRect, const QRectF& photoPart)
{
    if (!(renderFlags & FinalRender))
        return imageForFactor(url, Factor(deviceTransform), renderFlags, image, imageTransform);

    FinalRequest request;
    request.url = url;
    request.photoSize = originalSize(url);
    request.toDevice = deviceTransform;
    request.rect = PhotoRenderer::deviceBounds(request.photoSize, deviceTransform);
    if (!visibleRect.isNull())
        request.rect &= visibleRect.toAlignedRect();
    request.part = photoPart;
    // The image's centre sits on the rectangle's centre, so drawing it back
    // is a whole-pixel move.
    const QPointF centre(request.rect.x() + request.rect.width() / 2.0,
                         request.rect.y() + request.rect.height() / 2.0);
    *imageTransform = deviceTransform * QTransform::fromTranslate(-centre.x(), -centre.y());
    *image = QImage();
    if (request.rect.isEmpty())
        return true;
    if (m_batch) {
        if (m_batch->isCollecting()) {
            m_batch->add(request);
            return true;
        }
        if (m_batch->take(request, image))
            return true;
    }
    const FinalImage rendered = renderFinal(request, true);
    *image = rendered.image;
    if (rendered.lowResolution && m_batch)
        m_batch->noteLowResolution(url);
    // Between photos of an export the window keeps repainting.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    return true;
}

ImageCache::FinalImage ImageCache::renderFinal(const FinalRequest& request, bool parallel) const
{
    FinalImage result;
    if (request.rect.isEmpty() || request.photoSize.isEmpty())
        return result;
    QImage source;
    QSizeF span;
    // The detail the photo shows at twice the device resolution, judged on
    // the screen's copy nearest to it, decides how much of the file to
    // decode.
    QImage copy;
    {
        const double wanted = 2 * Factor(request.toDevice).scale;
        QMutexLocker locker(&m_dataMutex);
        const Table::const_iterator entry = m_data.constFind(request.url);
        if (entry != m_data.constEnd() && !entry->levels.isEmpty()) {
            auto level = entry->levels.lowerBound(wanted);
            if (level == entry->levels.constEnd())
                level = std::prev(entry->levels.constEnd());
            copy = level->image;
        }
    }
    const double density = PhotoRenderer::neededDensity(PhotoRenderer::fineDetail(copy));
    const double share = PhotoRenderer::neededShare(request.toDevice, density);
    const QRectF region = neededRegion(request);
    if (region.isEmpty())
        return result;
    Decoded decoded = decode(request.url, fixedShare, share, region);
    QPointF origin;
    // A file whose pixel size changed since it was loaded (turned or cut by
    // an editor) is no longer the picture the document shows: stretched
    // onto the size the document knows, it would come out distorted.
    if (!decoded.image.isNull() && decoded.fileSize == request.photoSize) {
        span = decoded.coverage;
        source = decoded.image;
        origin = decoded.origin;
    } else {
        // Gone, broken or changed: the best copy the screen has.
        QMutexLocker locker(&m_dataMutex);
        const Table::const_iterator entry = m_data.constFind(request.url);
        if (entry != m_data.constEnd() && !entry->levels.isEmpty())
            source = entry->levels.last().image;
        span = request.photoSize;
        result.lowResolution = !source.isNull();
    }
    // Only source holds the decoded pixels now: they go as soon as a
    // prescaled copy replaces them.
    decoded.image = QImage();
    if (source.isNull())
        return result;
    source = PhotoRenderer::prepareSource(source, span, request.toDevice, density);
    result.image = PhotoRenderer(source, span, request.photoSize, request.toDevice, origin)
                       .render(request.rect, parallel);
    return result;
}

QRectF ImageCache::neededRegion(const FinalRequest& request)
{
    const QSizeF size(request.photoSize);
    const QPointF corner(-size.width() / 2, -size.height() / 2);
    QRectF shown(corner, size);
    if (!request.part.isNull())
        shown &= request.part;
    bool invertible = false;
    const QTransform fromDevice = request.toDevice.inverted(&invertible);
    if (invertible)
        shown &= fromDevice.mapRect(QRectF(request.rect));
    return shown.translated(-corner);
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

ImageCache::DecodeCounts ImageCache::decodeCounts()
{
    DecodeCounts counts;
    counts.mainThread = decodesOnMainThread;
    counts.otherThreads = decodesOnOtherThreads;
    return counts;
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
    return readImage(locker, url);
}

ImageCache::Table::iterator ImageCache::readImage(QMutexLocker& locker, const QUrl& url)
{
    // Decoding and scaling happen outside the lock: a smooth scale on this
    // thread farms its work out to the global pool, whose threads may be
    // bulk loaders waiting for this very lock.
    locker.unlock();
    const Decoded decoded = decode(url, levelZeroShare, m_weightLimit);
    UrlInfo info(decoded.image, decoded.fileSize, m_weightLimit);
    info.stamp = decoded.stamp;
    locker.relock();
    return m_data.insert(url, info);
}

bool ImageCache::loadImageFunction(const QUrl& url)
{
    ImageCache* cache = ImageSource::cache();
    bool cached = false;
    bool blank = false;
    FileStamp cachedStamp;
    {
        QMutexLocker locker(&m_dataMutex);
        const Table::const_iterator found = cache->m_data.constFind(url);
        if (found != cache->m_data.constEnd()) {
            cached = true;
            blank = found->size.isEmpty();
            cachedStamp = found->stamp;
        }
    }
    // A photo read earlier in the run counts as loaded while its file was
    // not written since. One that was blank when painting asked for it, or
    // whose file changed, is read again: what the file holds now is what a
    // restart would show.
    if (cached && !blank && fileStamp(url.toLocalFile()) == cachedStamp)
        return true;
    // Decoded at a reduced size that keeps more than level 0's resolution.
    const Decoded decoded = decode(url, levelZeroShare, cache->m_weightLimit);
    // Gone or no longer a picture: the windows showing it keep their copy.
    if (decoded.image.isNull())
        return false;
    UrlInfo info(decoded.image, decoded.fileSize, cache->m_weightLimit);
    info.stamp = decoded.stamp;
    {
        QMutexLocker locker(&m_dataMutex);
        cache->m_data.insert(url, info);
    }
    if (cached) {
        // The photos showing the old copy follow, on the main thread.
        QMetaObject::invokeMethod(
            cache, [cache, url] { emit cache->photoReplaced(url); }, Qt::QueuedConnection);
    }
    return true;
}

QFuture<QUrl> ImageCache::concurrentAppendImages(const QList<QUrl>& urls)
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
