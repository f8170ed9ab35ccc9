/*
 * Holds the photo frame's width, colour and on/off switch. The public setters record undoable
 * changes, and the underscore setters apply them and emit their signals. The stream operators read
 * and write a tagged, versioned record straight into the fields.
 */
#include "frameproperties.h"
#include "propertyundocommand.h"

#include <QDataStream>

#include <cmath>

FrameProperties::FrameProperties(Document* document, QObject* parent)
    : QObject(parent), DocumentPart(document)
{
}

// The undo stack comes from the owning document, so a frame without one has no stack.
void FrameProperties::setSize(qreal size)
{
    pushOrSet(undoStack(), tr("Changing frame size"), this, size, &FrameProperties::_setSize,
              &FrameProperties::size, 8);
}

void FrameProperties::setColor(const QColor& color)
{
    pushOrSet(undoStack(), tr("Changing frame color"), this, color, &FrameProperties::_setColor,
              &FrameProperties::color, 7);
}

void FrameProperties::setEnabled(bool enabled)
{
    pushOrSet(undoStack(), enabled ? tr("Enabling frames") : tr("Disabling frames"), this,
              enabled, &FrameProperties::_setEnabled, &FrameProperties::enabled, 9);
}

void FrameProperties::_setColor(const QColor& color)
{
    // An unchanged value emits nothing, so undo and redo of a no-op stay silent.
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged(color);
}

void FrameProperties::_setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged(size);
}

void FrameProperties::_setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChange(enabled);
}

QDataStream& operator<<(QDataStream& stream, const FrameProperties& frame)
{
    // Layout: tag, version, size as a double, colour, enabled flag.
    stream << qint16(FrameProperties::RecordTag) << quint16(FrameProperties::RecordVersion)
           << frame.m_size << frame.m_color << frame.m_enabled;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, FrameProperties& frame)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    // Only versions above the current one are rejected.
    if (quint16(tag) != FrameProperties::RecordTag || version > FrameProperties::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    double size = 0;
    QColor color;
    bool enabled = false;
    stream >> size >> color >> enabled;
    // On a short read the frame keeps its old values.
    if (stream.status() != QDataStream::Ok)
        return stream;
    // A NaN or infinite width is reported as corrupt data.
    if (!std::isfinite(size)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // Loading writes the fields directly: no signals and no undo step.
    frame.m_size = size;
    frame.m_color = color;
    frame.m_enabled = enabled;
    return stream;
}
