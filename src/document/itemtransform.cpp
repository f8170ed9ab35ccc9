/*
 * Holds a photo's position, zoom and rotation, with the rotation stored relative to a restriction,
 * and turns them into a display transform. When the document has an undo stack, the setters push
 * an ItemTransformUndoCommand instead of writing the fields. That command writes the fields
 * directly and then calls notifyChanged. The signals are chained so that every change ends in
 * SharedTransform::update. The stream operators write a tagged, versioned record; on reading they
 * check it and leave the object untouched on any failure.
 */
#include "itemtransform.h"
#include "rotationrestriction.h"

#include <QDataStream>
#include <QMatrix4x4>

#include <algorithm>
#include <cmath>

namespace {

// Positions within 1e-12 on each axis count as equal, so smaller differences neither push a step
// nor emit a signal.
bool samePosition(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) <= 1e-12 && std::abs(a.y() - b.y()) <= 1e-12;
}

} // namespace

ItemTransform::ItemTransform(Document* document, RotationRestriction* restriction,
                             QObject* parent)
    : SharedTransform(parent), DocumentPart(document), m_restriction(restriction)
{
    connect(this, &ItemTransform::positionChanged, this, &SharedTransform::update);
    connect(this, &ItemTransform::rotationChanged, this, &SharedTransform::update);
    connect(this, &ItemTransform::zoomChanged, this, &SharedTransform::update);
    // A restriction change moves the absolute angle while the stored relative value stays, so it
    // is announced as a rotation change.
    if (restriction)
        connect(restriction, &RotationRestriction::updated, this, &ItemTransform::rotationChanged);
    connect(this, &ItemTransform::rotationRelativeChanged, this, &ItemTransform::rotationChanged);
}

double ItemTransform::rotation() const
{
    return rotationToAbsolute(m_rotationRelative);
}

// Each conversion uses the item's restriction when there is one, otherwise the static form with 0
// and 180.
double ItemTransform::rotationToAbsolute(const double& relative) const
{
    return m_restriction ? m_restriction->toAbsolute(relative)
                         : RotationRestriction::toAbsolute(relative, 0, 180);
}

double ItemTransform::rotationToRelative(const double& angle) const
{
    return m_restriction ? m_restriction->toRelative(angle)
                         : RotationRestriction::toRelative(angle, 0, 180);
}

void ItemTransform::applyTo(QMatrix4x4* matrix) const
{
    // Built in doubles; the float matrix is for display only.
    *matrix *= QMatrix4x4(transform());
}

// QTransform applies the last call to a point first. With position (10,0), zoom 2 and rotation 90,
// the point (1,0) turns to (0,1), scales to (0,2) and moves to (10,2).
QTransform ItemTransform::transform() const
{
    QTransform result;
    result.translate(m_position.x(), m_position.y());
    result.scale(m_zoom, m_zoom);
    result.rotate(rotation());
    return result;
}

// Takes its old values from the current fields, as change does, but leaves pushing and running to
// the caller.
ItemTransformUndoCommand* ItemTransform::newCommand(const QPointF& position, const double& zoom,
                                                    const double& rotationRelative,
                                                    UndoCommand* parent)
{
    return new ItemTransformUndoCommand(this, position, zoom, rotationRelative, parent);
}

void ItemTransform::notifyChanged(bool position, bool rotation, bool zoom)
{
    if (position)
        emit positionChanged(m_position);
    if (rotation)
        emit rotationRelativeChanged(m_rotationRelative);
    if (zoom)
        emit zoomChanged(m_zoom);
}

void ItemTransform::setPosition(const QPointF& position)
{
    if (samePosition(position, m_position))
        return;
    // With a stack, the command carries the new value and the field is not written here; without
    // one, the field is set and announced at once.
    if (undoStack()) {
        change(position, m_zoom, m_rotationRelative);
        return;
    }
    m_position = position;
    emit positionChanged(position);
}

void ItemTransform::setZoom(qreal zoom)
{
    // The comparison is exact, so any different zoom makes a step.
    if (zoom == m_zoom)
        return;
    if (undoStack()) {
        change(m_position, zoom, m_rotationRelative);
        return;
    }
    m_zoom = zoom;
    emit zoomChanged(zoom);
}

// Degrees go through the restriction's conversion and then the same clamping as a relative value.
void ItemTransform::setRotation(qreal degrees)
{
    setRotationRelative(rotationToRelative(degrees));
}

void ItemTransform::setRotationRelative(qreal rotationRelative)
{
    // Written so that NaN lands on -1.
    double clamped = rotationRelative > -1 ? rotationRelative : -1;
    // 1.7 becomes 1 and -3 becomes -1, so a value beyond the range does nothing once the item
    // already sits at that bound.
    clamped = std::min(1.0, clamped);
    if (clamped == m_rotationRelative)
        return;
    if (undoStack()) {
        change(m_position, m_zoom, clamped);
        return;
    }
    m_rotationRelative = clamped;
    emit rotationRelativeChanged(clamped);
}

void ItemTransform::change(const QPointF& position, double zoom, double rotationRelative)
{
    undoStack()->push(new ItemTransformUndoCommand(this, position, zoom, rotationRelative));
}

// Old values are read from the target at construction, so the command must be built before the
// target changes.
ItemTransformUndoCommand::ItemTransformUndoCommand(ItemTransform* target, const QPointF& position,
                                                   double zoom, double rotationRelative,
                                                   QUndoCommand* parent)
    : UndoCommand(QString(), parent),
      m_newPosition(position),
      m_oldPosition(target->m_position),
      m_newZoom(zoom),
      m_oldZoom(target->m_zoom),
      m_newRotation(rotationRelative),
      m_oldRotation(target->m_rotationRelative),
      m_target(target)
{
    updateText();
}

void ItemTransformUndoCommand::redo()
{
    apply(m_newPosition, m_newZoom, m_newRotation);
}

void ItemTransformUndoCommand::undo()
{
    apply(m_oldPosition, m_oldZoom, m_oldRotation);
}

void ItemTransformUndoCommand::apply(const QPointF& position, double zoom,
                                     double rotationRelative)
{
    m_target->m_position = position;
    m_target->m_zoom = zoom;
    m_target->m_rotationRelative = rotationRelative;
    // The flags compare the command's two ends, not the target's previous state, so undo and redo
    // emit the same signals.
    m_target->notifyChanged(!samePosition(m_newPosition, m_oldPosition),
                            m_newRotation != m_oldRotation, m_newZoom != m_oldZoom);
}

// Merging keeps this command's old values, takes the other's new ones and retitles, so a move
// followed by a rotation becomes one Changing step.
bool ItemTransformUndoCommand::mergeWith(const QUndoCommand* other)
{
    if (other->id() != Id)
        return false;
    auto command = static_cast<const ItemTransformUndoCommand*>(other);
    if (command->m_target != m_target)
        return false;
    m_newPosition = command->m_newPosition;
    m_newZoom = command->m_newZoom;
    m_newRotation = command->m_newRotation;
    updateText();
    return true;
}

void ItemTransformUndoCommand::updateText()
{
    QString name = m_target->objectName();
    if (name.isEmpty())
        name = QObject::tr("object");
    const bool sameRotation = m_newRotation == m_oldRotation;
    const bool samePlace = samePosition(m_newPosition, m_oldPosition);
    const bool sameZoom = m_newZoom == m_oldZoom;
    QString title;
    // Only zoom (or nothing) gives Scaling, and only position gives Moving. Position with zoom, or
    // rotation with anything else, gives Changing; rotation alone gives Rotating.
    if (sameRotation && samePlace)
        title = QObject::tr("Scaling %1");
    else if (sameRotation && sameZoom)
        title = QObject::tr("Moving %1");
    else if (!samePlace || !sameZoom)
        title = QObject::tr("Changing %1");
    else
        title = QObject::tr("Rotating %1");
    title = title.arg(name);
    QUndoCommand::setText(title);
    UndoCommand::setText(title);
}

QDataStream& operator<<(QDataStream& stream, const ItemTransform& transform)
{
    stream << qint16(ItemTransform::RecordTag) << quint16(ItemTransform::RecordVersion)
           << transform.m_position << transform.m_zoom << transform.m_rotationRelative;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, ItemTransform& transform)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    // The tag is read back signed, so it is cast to unsigned before the comparison. Records with a
    // newer version are refused as corrupt.
    if (quint16(tag) != ItemTransform::RecordTag || version > ItemTransform::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    QPointF position;
    double zoom = 1, rotation = 0;
    stream >> position >> zoom >> rotation;
    // A short read keeps the stream's own status and leaves the transform unchanged.
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()) || !std::isfinite(zoom)
        || !std::isfinite(rotation)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // Version 1 stored degrees; they are wrapped and converted with this item's restriction. A
    // version 2 value outside [-1, 1] goes to degrees and back the same way.
    if (version < 2) {
        // An absolute angle in degrees.
        const double angle = RotationRestriction::wrapDegrees(rotation);
        rotation = RotationRestriction::wrapRelative(transform.rotationToRelative(angle));
    } else if (rotation < -1 || rotation > 1) {
        const double angle = RotationRestriction::wrapDegrees(transform.rotationToAbsolute(rotation));
        rotation = RotationRestriction::wrapRelative(transform.rotationToRelative(angle));
    }
    // A value too large to turn into an angle.
    if (std::isnan(rotation)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    transform.m_position = position;
    transform.m_zoom = zoom;
    transform.m_rotationRelative = rotation;
    return stream;
}
