#pragma once

#include "documentpart.h"

#include <QObject>
#include <QSharedPointer>
#include <QTransform>

class ImageList;
class ImageSource;
class QDataStream;
class QPainter;

// A photo of the image list placed by a transform: a grid cell's cropped
// photo, which the user pans, zooms and turns inside the cell.
class TransformedImageSource : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(QTransform transform READ transform WRITE setTransform NOTIFY transformChanged)
public:
    static constexpr quint16 RecordTag = 0xD326;
    static constexpr quint16 RecordVersion = 1;

    TransformedImageSource(const QSharedPointer<ImageSource>& image, Document* document = nullptr,
                           QObject* parent = nullptr);
    ~TransformedImageSource() override;

    const QSharedPointer<ImageSource>& image() const { return m_image; }
    // From the photo's own box, (0, 0) to its size, to the painting item.
    QTransform transform() const { return m_transform; }

    void setImage(const QSharedPointer<ImageSource>& image);

    void paint(QPainter* painter, int renderFlags) const;
    // The correction applies first, then the transform, then the painter's.
    void paintWithCorrection(QPainter* painter, int renderFlags,
                             const QTransform& correction) const;

signals:
    void transformChanged(const QTransform& transform);
    void imageChanged();

public slots:
    void setTransform(const QTransform& transform);

private:
    friend QDataStream& operator<<(QDataStream& stream, const TransformedImageSource& source);
    friend QDataStream& operator>>(QDataStream& stream, TransformedImageSource& source);

    void _setImage(const QSharedPointer<ImageSource>& image);
    void _setTransform(const QTransform& transform);
    // The image list of the document, or null.
    ImageList* imageList() const;

    QSharedPointer<ImageSource> m_image;
    QTransform m_transform;
};

QDataStream& operator<<(QDataStream& stream, const TransformedImageSource& source);
QDataStream& operator>>(QDataStream& stream, TransformedImageSource& source);
