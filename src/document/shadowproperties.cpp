/*
 * Holds a page's drop-shadow settings and reads and writes them as a tagged record. Each public
 * setter hands pushOrSet the undo stack, a label, the new value, the matching private setter and
 * getter, and a per-property id. Apart from the stream reader, only the private _set methods
 * change a field, and they emit only when the value really differs. The offset is not stored: it
 * is derived from distance and angle, and setting it splits it back into those two. The record
 * leaves the angle out, so a reader puts it back through restoreAngle.
 */
#include "shadowproperties.h"
#include "propertyundocommand.h"

#include <QDataStream>
#include <QLineF>

#include <cmath>

ShadowProperties::ShadowProperties(Document* document, QObject* parent)
    : QObject(parent), DocumentPart(document)
{
}

QPointF ShadowProperties::offset() const
{
    // Qt's polar form measures degrees counter-clockwise from the positive x axis, with y pointing
    // down: distance 5 at angle 0 gives (5, 0).
    return QLineF::fromPolar(m_distance, m_angle).p2();
}

void ShadowProperties::setEnabled(bool enabled)
{
    pushOrSet(undoStack(), enabled ? tr("Enabling shadows") : tr("Disabling shadows"), this,
              enabled, &ShadowProperties::_setEnabled, &ShadowProperties::enabled, 0);
}

void ShadowProperties::setBlurRadius(qreal radius)
{
    pushOrSet(undoStack(), tr("Changing shadow blur radius"), this, radius,
              &ShadowProperties::_setBlurRadius, &ShadowProperties::blurRadius, 1);
}

void ShadowProperties::setColor(const QColor& color)
{
    pushOrSet(undoStack(), tr("Changing shadow color"), this, color,
              &ShadowProperties::_setColor, &ShadowProperties::color, 2);
}

void ShadowProperties::setOffset(const QPointF& offset)
{
    // Example: offset (3, 4) gives distance 5 and an angle near 306.87, because QLineF::angle runs
    // counter-clockwise in y-down coordinates.
    const QLineF line(QPointF(0, 0), offset);
    // A null offset has no direction; the angle stays.
    const PolarOffset polar{line.length(), line.isNull() ? m_angle : line.angle()};
    pushOrSet(undoStack(), tr("Changing shadow offset"), this, polar,
              &ShadowProperties::_setPolarOffset, &ShadowProperties::polarOffset, OffsetMergeId);
}

void ShadowProperties::setAngle(qreal angle)
{
    pushOrSet(undoStack(), tr("Changing shadow angle"), this, angle,
              &ShadowProperties::_setAngle, &ShadowProperties::angle, 4);
}

void ShadowProperties::setDistance(qreal distance)
{
    pushOrSet(undoStack(), tr("Changing shadow distance"), this, distance,
              &ShadowProperties::_setDistance, &ShadowProperties::distance, 3);
}

void ShadowProperties::setGroup(bool group)
{
    pushOrSet(undoStack(), tr("Changing single shadow"), this, group,
              &ShadowProperties::_setGroup, &ShadowProperties::group, 5);
}

void ShadowProperties::_setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
}

void ShadowProperties::_setBlurRadius(double radius)
{
    if (radius == m_blurRadius)
        return;
    m_blurRadius = radius;
    emit blurRadiusChanged(radius);
}

void ShadowProperties::_setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged(color);
}

void ShadowProperties::_setAngle(double angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    emit angleChanged(angle);
    emit offsetChanged(offset());
}

void ShadowProperties::_setDistance(double distance)
{
    if (distance == m_distance)
        return;
    m_distance = distance;
    emit distanceChanged(distance);
    emit offsetChanged(offset());
}

void ShadowProperties::_setPolarOffset(const PolarOffset& offset)
{
    // Each part emits its own signals. When both differ, listeners receive offsetChanged twice,
    // and the first time it carries the new distance at the old angle.
    _setDistance(offset.distance);
    _setAngle(offset.angle);
}

void ShadowProperties::_setGroup(bool group)
{
    if (group == m_group)
        return;
    m_group = group;
    emit groupChanged(group);
}

// The angle is not part of the record: stored files rely on this layout.
QDataStream& operator<<(QDataStream& stream, const ShadowProperties& shadow)
{
    // The tag is written as qint16 and the reader casts it back to quint16 before comparing, so
    // the two bit patterns match.
    stream << qint16(ShadowProperties::RecordTag) << quint16(ShadowProperties::RecordVersion)
           << shadow.m_enabled << shadow.m_blurRadius << shadow.m_color << shadow.m_distance
           << shadow.m_group;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, ShadowProperties& shadow)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    // Older record versions are accepted with the same layout; only newer ones are refused.
    if (quint16(tag) != ShadowProperties::RecordTag
        || version > ShadowProperties::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    bool enabled = false, group = false;
    double blurRadius = 0, distance = 0;
    QColor color;
    // Fields are read into locals so that any failure leaves the object untouched.
    stream >> enabled >> blurRadius >> color >> distance >> group;
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (!std::isfinite(blurRadius) || !std::isfinite(distance)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // The fields are assigned directly, so no change signals are emitted and no undo step is
    // recorded.
    shadow.m_enabled = enabled;
    shadow.m_blurRadius = blurRadius;
    shadow.m_color = color;
    shadow.m_distance = distance;
    shadow.m_group = group;
    return stream;
}

void ShadowProperties::restoreAngle(double angle)
{
    // A non-finite angle is ignored and the current one stays; otherwise both the angle and offset
    // signals fire.
    if (std::isfinite(angle))
        _setAngle(angle);
}
