#pragma once

#include "documentpart.h"

#include <QObject>
#include <QSize>
#include <QTransform>
#include <QUrl>

class Document;
class ImageCache;
class QDataStream;
class QPainter;
class QPainterPath;
class QRectF;

// One photo of a collage: a local file by URL, turned by quarter turns.
// Paints itself from the process-wide image cache at the resolution the
// painter needs.
class ImageSource : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QSize size READ size NOTIFY sizeChanged STORED false)
    Q_PROPERTY(int rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
public:
    enum State { Null = 0, Loading = 1, Error = 2, Ready = 3 };
    Q_ENUM(State)

    static constexpr quint16 RecordTag = 0xE300;
    static constexpr quint16 RecordVersion = 1;
    static constexpr int RotationMergeId = 11;

    explicit ImageSource(Document* document = nullptr, QObject* parent = nullptr);
    ~ImageSource() override;

    // The single process-wide cache, made on first use.
    static ImageCache* cache();

    QUrl source() const { return m_source; }
    State state() const { return m_state; }
    int rotation() const { return m_rotation; }
    // Pixel size as displayed: the file's size, sides exchanged for an odd
    // number of quarter turns. Decodes the file now when it is not cached.
    QSize size() const;
    // The same size without decoding anything: from the cache, else from the
    // file's header (0 x 0 when the header tells nothing).
    QSize sizeWithoutDecoding() const;

    // Maps the displayed box of the photo onto r, centred, fitted
    // (KeepAspectRatio) or covering (KeepAspectRatioByExpanding).
    QTransform imageTransform(const QRectF& r, Qt::AspectRatioMode mode) const;

    // Paints the part of the photo inside shape (its own coordinates, as
    // paint() uses), as paint() clipped to shape would, but with the shape's
    // edges antialiased when the painter's hints say so and with no copy
    // beyond what the device shows of shape.
    void paintInside(QPainter* painter, int renderFlags, const QPainterPath& shape) const;

    // Paints the photo in its own coordinates, (0, 0) to size().
    // renderFlags are the scene's render flags (1 final, 2 fast).
    void paint(QPainter* painter, int renderFlags) const;
    // Paints the photo fitted into r, clipped to r.
    void paint(QPainter* painter, int renderFlags, const QRectF& r,
               Qt::AspectRatioMode mode) const;
    // Paints the part of the photo inside `part` (its own coordinates), as
    // paint() clipped to part would, but on screen without a clip: the part
    // is drawn as one rectangle of the cached copy, its edges antialiased
    // when the painter's hints say so.
    void paintPart(QPainter* painter, int renderFlags, const QRectF& part) const;

    // Direct setters: no undo record. Used by commands and file reading.
    void _setSource(const QUrl& url);
    void _setRotation(int rotation);
    void _rotate90(int quarterTurns);

public slots:
    void rotate90(int quarterTurns);
    void setSource(const QUrl& url);
    void setRotation(int rotation);

signals:
    void sourceChanged(const QUrl& url);
    void stateChanged(ImageSource::State state);
    void sizeChanged(const QSize& size);
    void rotationChanged(int rotation);

private slots:
    // The cache read this photo's changed file again.
    void _cachedPhotoReplaced(const QUrl& url);

private:
    // The stored photo, centred on the origin -> the displayed photo's own
    // coordinates, (0, 0) to size().
    QTransform displayedFromCentred() const;

    QUrl m_source;
    State m_state = Null;
    int m_rotation = 0;
};

// Record 0xE300.
QDataStream& operator<<(QDataStream& stream, const ImageSource& source);
QDataStream& operator>>(QDataStream& stream, ImageSource& source);
