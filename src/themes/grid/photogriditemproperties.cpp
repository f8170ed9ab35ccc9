/*
 * Holds one grid cell's rectangle, relative tilt and cropped photo, changes them, and reads and
 * writes them as one tagged record. The public setters go through pushOrSet with the document's
 * undo stack. The underscore setters make the actual change and emit only when the value differs.
 * Both angleRelativeChanged and the restriction's updated signal feed angleChanged, so the
 * absolute tilt is announced again when either side moves. The drag payload is the object's own
 * address copied into bytes, which fromMimeData copies back out. Reading checks tag, version, tilt
 * and rectangle before it touches the cell.
 */
#include "photogriditemproperties.h"

#include "document/imagesource.h"
#include "document/propertyundocommand.h"
#include "document/rotationrestriction.h"
#include "document/transformedimagesource.h"

#include <QDataStream>
#include <QMimeData>

#include <cmath>
#include <cstring>

namespace {

// Ten times the longest page side the page setup allows: no cell of a page
// the program made lies beyond it.
const double c_maxPageUnits = 1e6;

// Every one of the four numbers must be finite and no larger than c_maxPageUnits in magnitude; a
// width of 2e6, or any NaN, makes the record count as corrupt.
bool isPlausibleRect(const QRectF& rect)
{
    for (const double value : {rect.x(), rect.y(), rect.width(), rect.height()}) {
        if (!std::isfinite(value) || std::abs(value) > c_maxPageUnits)
            return false;
    }
    return true;
}

} // namespace

PhotoGridItemProperties::PhotoGridItemProperties(const QSharedPointer<ImageSource>& image,
                                                 Document* document,
                                                 RotationRestriction* restriction,
                                                 QObject* parent)
    : QObject(parent), DocumentPart(document), m_restriction(restriction),
      m_source(new TransformedImageSource(image, document, nullptr))
{
    connect(this, &PhotoGridItemProperties::angleRelativeChanged, this,
            &PhotoGridItemProperties::angleChanged);
    if (m_restriction)
        connect(m_restriction, &RotationRestriction::updated, this,
                &PhotoGridItemProperties::angleChanged);
}

PhotoGridItemProperties::~PhotoGridItemProperties() = default;

double PhotoGridItemProperties::angle() const
{
    // Without a restriction the tilt is 0 degrees whatever relative value is stored.
    return m_restriction ? m_restriction->toAbsolute(m_angleRelative) : 0.0;
}

void PhotoGridItemProperties::_setRect(const QRectF& rect)
{
    // Equal rectangles return early, so no rectChanged is emitted for a repeated value.
    if (rect == m_rect)
        return;
    m_rect = rect;
    emit rectChanged(m_rect);
}

void PhotoGridItemProperties::_setAngleRelative(double value)
{
    // NaN becomes -1 and any other value is held to [-1, 1], so 1.7 is stored as 1. Because the
    // clamped value is compared, writing 1.7 again emits nothing.
    const double clamped = std::isnan(value) ? -1.0 : qBound(-1.0, value, 1.0);
    if (clamped == m_angleRelative)
        return;
    m_angleRelative = clamped;
    emit angleRelativeChanged(m_angleRelative);
}

void PhotoGridItemProperties::_setSource(const QSharedPointer<TransformedImageSource>& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
}

void PhotoGridItemProperties::setRect(const QRectF& rect)
{
    pushOrSet(undoStack(), QStringLiteral("rect change"), this, rect,
              &PhotoGridItemProperties::_setRect, &PhotoGridItemProperties::rect, -1);
}

void PhotoGridItemProperties::setAngle(qreal angle)
{
    // Degrees are turned into the relative form before the undoable set, so undo restores the
    // relative value. Without a restriction, 0 is set.
    setAngleRelative(m_restriction ? m_restriction->toRelative(angle) : 0.0);
}

void PhotoGridItemProperties::setAngleRelative(qreal angleRelative)
{
    pushOrSet(undoStack(), QStringLiteral("angle change"), this, double(angleRelative),
              &PhotoGridItemProperties::_setAngleRelative,
              &PhotoGridItemProperties::angleRelative, 19);
}

void PhotoGridItemProperties::setSource(const QSharedPointer<TransformedImageSource>& source)
{
    pushOrSet(undoStack(), QStringLiteral("source change"), this, source,
              &PhotoGridItemProperties::_setSource, &PhotoGridItemProperties::source, -1);
}

QString PhotoGridItemProperties::mimeType()
{
    return QStringLiteral("application/photo-grid-props-ptr");
}

QMimeData* PhotoGridItemProperties::mimeData() const
{
    const PhotoGridItemProperties* self = this;
    // The array holds exactly the bytes of the pointer, with no header, and fromMimeData reads
    // back the same count.
    QByteArray bytes(int(sizeof(self)), Qt::Uninitialized);
    std::memcpy(bytes.data(), &self, sizeof(self));
    auto* data = new QMimeData;
    data->setData(mimeType(), bytes);
    return data;
}

PhotoGridItemProperties* PhotoGridItemProperties::fromMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeType()))
        return nullptr;
    const QByteArray bytes = data->data(mimeType());
    PhotoGridItemProperties* cell = nullptr;
    // A payload shorter than a pointer gives nullptr, so a truncated buffer is never copied from.
    if (bytes.size() < int(sizeof(cell)))
        return nullptr;
    std::memcpy(&cell, bytes.constData(), sizeof(cell));
    return cell;
}

QDataStream& operator<<(QDataStream& stream, const PhotoGridItemProperties& cell)
{
    stream << qint16(PhotoGridItemProperties::RecordTag)
           << quint16(PhotoGridItemProperties::RecordVersion) << cell.m_angleRelative
           << cell.m_rect;
    // A cell without a source still writes a photo record, built around an empty image, so every
    // cell record has the same layout for the reader.
    if (cell.m_source)
        stream << *cell.m_source;
    else
        stream << TransformedImageSource(QSharedPointer<ImageSource>(), cell.document());
    return stream;
}

QDataStream& operator>>(QDataStream& stream, PhotoGridItemProperties& cell)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    // The tag is written as qint16 and compared as unsigned against RecordTag. A version newer
    // than RecordVersion is refused.
    if (quint16(tag) != PhotoGridItemProperties::RecordTag
        || version > PhotoGridItemProperties::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    double angle = 0;
    QRectF rect;
    stream >> angle >> rect;
    // A failed read returns with the stream's own status and leaves the cell untouched.
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (version < 2) {
        // Older files store the tilt in degrees.
        angle = RotationRestriction::wrapDegrees(angle);
        // A NaN or infinite degree value is kept as it is, so the finiteness check below flags the
        // record.
        if (std::isfinite(angle))
            angle = cell.m_restriction ? cell.m_restriction->toRelative(angle) : 0.0;
    }
    // Tilt and rectangle are checked before either is stored, so a rejected record leaves the cell
    // as it was.
    if (!std::isfinite(angle) || !isPlausibleRect(rect)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    cell.m_angleRelative = angle;
    cell.m_rect = rect;
    // A cell with no source gets one with an empty image, so the photo record has something to be
    // read into.
    if (!cell.m_source)
        cell.m_source.reset(new TransformedImageSource(QSharedPointer<ImageSource>(),
                                                       cell.document()));
    stream >> *cell.m_source;
    return stream;
}
