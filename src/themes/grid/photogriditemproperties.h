#pragma once

#include "document/documentpart.h"

#include <QObject>
#include <QRectF>
#include <QSharedPointer>

class ImageSource;
class QDataStream;
class QMimeData;
class RotationRestriction;
class TransformedImageSource;

// One cell of a grid page: a rectangle in page units, a tilt relative to the
// theme's rotation range, and the cell's cropped photo.
class PhotoGridItemProperties : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(qreal angleRelative READ angleRelative WRITE setAngleRelative NOTIFY
                   angleRelativeChanged)
public:
    static constexpr quint16 RecordTag = 0xD325;
    static constexpr quint16 RecordVersion = 2;

    PhotoGridItemProperties(const QSharedPointer<ImageSource>& image, Document* document,
                            RotationRestriction* restriction, QObject* parent = nullptr);
    ~PhotoGridItemProperties() override;

    QRectF rect() const { return m_rect; }
    double angleRelative() const { return m_angleRelative; }
    const QSharedPointer<TransformedImageSource>& source() const { return m_source; }
    // The tilt in degrees.
    double angle() const;
    RotationRestriction* restriction() const { return m_restriction; }

    // Direct setters: no undo record. Used by commands and file reading.
    void _setRect(const QRectF& rect);
    void _setAngleRelative(double value);
    void _setSource(const QSharedPointer<TransformedImageSource>& source);

    // The drag payload of a cell: only its address, an identity that the
    // grid layer looks up among its own cells and never follows.
    QMimeData* mimeData() const;
    static PhotoGridItemProperties* fromMimeData(const QMimeData* data);
    static QString mimeType();

signals:
    void rectChanged(const QRectF& rect);
    void angleRelativeChanged(qreal angleRelative);
    void angleChanged();
    void sourceChanged();

public slots:
    void setRect(const QRectF& rect);
    void setAngle(qreal angle);
    void setAngleRelative(qreal angleRelative);
    void setSource(const QSharedPointer<TransformedImageSource>& source);

private:
    friend QDataStream& operator<<(QDataStream& stream, const PhotoGridItemProperties& cell);
    friend QDataStream& operator>>(QDataStream& stream, PhotoGridItemProperties& cell);

    QRectF m_rect;
    double m_angleRelative = 0;
    RotationRestriction* m_restriction;
    QSharedPointer<TransformedImageSource> m_source;
};

// The name under which the grid theme's cell signals carry a cell.
using PhotoGridItemPropertiesSharedPointer = QSharedPointer<PhotoGridItemProperties>;

// Record 0xD325.
QDataStream& operator<<(QDataStream& stream, const PhotoGridItemProperties& cell);
QDataStream& operator>>(QDataStream& stream, PhotoGridItemProperties& cell);
