#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <QUrl>

class FinalRenderBatch;
class QPainter;
class QPainterPath;

// Every photo of every open document, decoded once per URL for the whole
// run. Screen painting gets a copy from a pyramid of halved copies; final
// rendering (export, print) decodes the file again, at the resolution the
// device needs, and renders it straight into device pixels.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    // Render flag bits, the same values as the scene's.
    enum RenderFlag { FinalRender = 0x1, FastRender = 0x2 };

    static constexpr int DefaultWeightLimit = 1048576;
    static constexpr int FastWeightLimit = 10240;
    // Qt's pixmap cache while the program runs, set when the cache is made.
    static constexpr int PixmapCacheLimitKB = 102400;

    // Rotation and scale of a transform, the angle folded into 0..90 degrees.
    struct Factor
    {
        double scale = 1;
        double sin = 0;
        double cos = 1;

        Factor() = default;
        Factor(double scale, double sin, double cos) : scale(scale), sin(sin), cos(cos) {}
        explicit Factor(const QTransform& transform);

        QTransform matrix() const;
        // Caps the scale so that the unrotated image of the given size has
        // about limit pixels, when the turned image would weigh more.
        void setWeightLimit(const QSizeF& size, int limit);
        QSize transformedSize(const QSizeF& size) const;
    };

    // One rendered copy of a photo and the transform it was rendered under.
    struct TransformedImage
    {
        Factor factor;
        QTransform transform;
        QImage image;

        TransformedImage() = default;
        TransformedImage(const QImage& image, const Factor& factor, bool exact);
        TransformedImage transformed(const Factor& factor, bool exact) const;
    };

    // What tells a file's contents apart without reading them: its length,
    // its last modification and its place on the disk. Equal stamps mean the
    // file was not written since.
    struct FileStamp
    {
        qint64 bytes = -1; // -1: no regular file
        qint64 modified = 0; // nanoseconds since the epoch
        quint64 inode = 0;
        quint64 device = 0;

        bool operator==(const FileStamp& other) const
        {
            return bytes == other.bytes && modified == other.modified && inode == other.inode
                && device == other.device;
        }
        bool operator!=(const FileStamp& other) const { return !(*this == other); }
    };

    // One table entry: the original size and the pyramid keyed by scale
    // (the largest scale is level 0), and the file they were read from.
    struct UrlInfo
    {
        QSize size;
        QMap<double, TransformedImage> levels;
        FileStamp stamp;

        UrlInfo() = default;
        UrlInfo(const QImage& image, int weightLimit);
        // From a decode that may be reduced: image covers the whole photo of
        // originalSize pixels.
        UrlInfo(const QImage& image, const QSize& originalSize, int weightLimit);
    };

    // One photo of a final rendering.
    struct FinalRequest
    {
        QUrl url;
        QSize photoSize;     // the size the document knows
        QTransform toDevice; // the photo's centred coordinates -> device pixels
        QRect rect;          // the device pixels wanted
        QRectF part;         // what shows of the photo, in its centred coordinates; null: all
    };

    // The device pixels of a request. lowResolution: the file no longer
    // decodes and the pixels come from the best cached copy.
    struct FinalImage
    {
        QImage image;
        bool lowResolution = false;
    };

    explicit ImageCache(QObject* parent = nullptr);
    ~ImageCache() override;

    // An image of the photo, centred on the origin, suited to the painter's
    // transform, and the transform from photo pixels to its pixels. A photo
    // not yet cached is decoded now; an unreadable one yields a null image.
    // A final rendering covers only the device pixels of visibleRect (all
    // the photo's when it is null), each exactly: drawn back through the
    // inverse of imageTransform, the image lands on whole device pixels.
    // Only what the device shows of the photo is decoded: the part of it
    // under those pixels, and within photoPart (the photo's centred
    // coordinates) when that is given; pixels beyond it may stay empty.
    bool imageForTransform(const QUrl& url, const QTransform& deviceTransform, int renderFlags,
                           QImage* image, QTransform* imageTransform,
                           const QRectF& visibleRect = QRectF(),
                           const QRectF& photoPart = QRectF());
    // Renders one photo for a final rendering; thread-safe. parallel splits
    // the rows over the global pool: only for a caller outside the pool,
    // whose threads would otherwise wait for each other.
    FinalImage renderFinal(const FinalRequest& request, bool parallel) const;
    // While a batch is set, final renderings go through it (GUI thread only).
    void setFinalRenderBatch(FinalRenderBatch* batch) { m_batch = batch; }
    FinalRenderBatch* finalRenderBatch() const { return m_batch; }
    // The file's pixel size, 0 x 0 when it does not decode.
    QSize originalSize(const QUrl& url);
    // The pixel size without decoding anything: the cached size, else what
    // the file's header says (0 x 0 when it tells nothing).
    QSize sizeWithoutDecoding(const QUrl& url) const;
    // The stored pixel size read from the file's header alone; 0 x 0 for a
    // file that is not a readable regular image file.
    static QSize headerSize(const QUrl& url);
    // Decodes the photos on the global thread pool; the results are the URLs
    // whose files hold, now, the photo that is cached afterwards. A photo
    // cached before is read again when its file was written since or it was
    // cached blank (photoReplaced follows); when its file is gone or no
    // longer a picture, it keeps its pixels and is left out of the results.
    QFuture<QUrl> concurrentAppendImages(const QList<QUrl>& urls);
    bool isCached(const QUrl& url) const;
    // The stamp of a file as it is now; no regular file has bytes -1.
    static FileStamp fileStamp(const QString& path);

    // Files decoded so far in this run, by the thread that decoded them: the
    // application's main thread must not decode while a collage opens.
    struct DecodeCounts
    {
        int mainThread = 0;
        int otherThreads = 0;
    };
    static DecodeCounts decodeCounts();

    int weightLimit() const { return m_weightLimit; }

signals:
    // A cached photo was read again from its changed file: its size and
    // pixels may differ now. Emitted on the main thread.
    void photoReplaced(const QUrl& url);

private:
    using Table = QHash<QUrl, UrlInfo>;

    bool imageForFactor(const QUrl& url, const Factor& factor, int renderFlags, QImage* image,
                        QTransform* imageTransform);
    // Both are called with the lock held through locker and hold it again
    // on return; they release it while a photo is decoded and scaled.
    Table::iterator findOrLoad(QMutexLocker& locker, const QUrl& url);
    Table::iterator readImage(QMutexLocker& locker, const QUrl& url);
    static bool loadImageFunction(const QUrl& url);

    // A decoded file and the part of the file it covers, in file pixels,
    // from origin: a reduced decode of a side that is not a multiple of the
    // reduction covers a little more than the file.
    struct Decoded
    {
        QImage image;
        QSize fileSize;
        QSizeF coverage;
        QPointF origin;
        FileStamp stamp;
    };
    // share(file size) is the least share of the file's resolution to keep;
    // JPEG files are then decoded at an exact half, quarter or eighth, and
    // only as much of them as covers region (file pixels) when it is given.
    using ShareForSize = double (*)(const QSize& fileSize, double argument);
    static Decoded decode(const QUrl& url, ShareForSize share = nullptr, double argument = 0,
                          const QRectF& region = QRectF());
    // The file pixels that the device pixels of request show.
    static QRectF neededRegion(const FinalRequest& request);
    static double levelZeroShare(const QSize& fileSize, double weightLimit);

    static QMutex m_dataMutex;
    Table m_data;
    const int m_weightLimit = DefaultWeightLimit;
    FinalRenderBatch* m_batch = nullptr;
};

// The photo rendered under t: a copy for the identity, a smooth scale for a
// pure scale, otherwise 4 x 4 supersampled (in parallel on the global pool
// when exact). The result is centred on t's origin.
QImage transformedImage(const QImage& image, const QTransform& t, bool exact);

// Intersect the painter's clip with the rectangle or path.
void appendClip(QPainter* painter, const QRectF& rect);
void appendClip(QPainter* painter, const QPainterPath& path);
