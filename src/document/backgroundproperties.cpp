/*
 * Implements the page background's properties and their stream format. Each public setter goes
 * through pushOrSet with the matching private setter and getter. The private setters store the
 * value and emit the change signal only when the value differs. The picture is a child ImageSource
 * that follows the document. Writing puts a tag and a version before the fields; reading checks
 * them, accepts older versions and converts their layouts.
 */
#include "backgroundproperties.h"
#include "propertyundocommand.h"

#include <QDataStream>

#include <cmath>

BackgroundProperties::BackgroundProperties(Document* document, QObject* parent)
    : QObject(parent), DocumentPart(document), m_image(new ImageSource(document, this))
{
}

void BackgroundProperties::setDocument(Document* document)
{
    DocumentPart::setDocument(document);
    // Keeps the picture on the same document as the rest of the background.
    m_image->setDocument(document);
}

void BackgroundProperties::setType(Type type)
{
    pushOrSet(undoStack(), tr("Changing background type"), this, type,
              &BackgroundProperties::_setType, &BackgroundProperties::type, 12);
}

void BackgroundProperties::setColor(const QColor& color)
{
    pushOrSet(undoStack(), tr("Changing background color"), this, color,
              &BackgroundProperties::_setColor, &BackgroundProperties::color, 13);
}

void BackgroundProperties::setGradientAngle(qreal angle)
{
    pushOrSet(undoStack(), tr("Changing background gradient angle"), this, angle,
              &BackgroundProperties::_setGradientAngle, &BackgroundProperties::gradientAngle, 14);
}

void BackgroundProperties::setGradientStartColor(const QColor& color)
{
    pushOrSet(undoStack(), tr("Changing background gradient color 1"), this, color,
              &BackgroundProperties::_setGradientStartColor,
              &BackgroundProperties::gradientStartColor, 15);
}

void BackgroundProperties::setGradientEndColor(const QColor& color)
{
    pushOrSet(undoStack(), tr("Changing background gradient color 2"), this, color,
              &BackgroundProperties::_setGradientEndColor, &BackgroundProperties::gradientEndColor,
              16);
}

void BackgroundProperties::setBackgroundUrl(const QUrl& url)
{
    UndoStack* stack = undoStack();
    // With an undo stack, every change that setSource makes is grouped into one undo step named
    // for the background image. Without a stack, the source is set directly.
    if (stack)
        stack->beginMacro(tr("Changing background image"));
    m_image->setSource(url);
    if (stack)
        stack->endMacro();
}

void BackgroundProperties::_setType(Type type)
{
    // A same-value call changes nothing and emits nothing; the other private setters follow the
    // same rule.
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged(type);
}

void BackgroundProperties::_setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged(color);
}

void BackgroundProperties::_setGradientAngle(double angle)
{
    if (angle == m_gradientAngle)
        return;
    m_gradientAngle = angle;
    emit gradientAngleChanget(angle);
}

void BackgroundProperties::_setGradientStartColor(const QColor& color)
{
    if (color == m_gradientStartColor)
        return;
    m_gradientStartColor = color;
    emit gradientStartColorChanged(color);
}

void BackgroundProperties::_setGradientEndColor(const QColor& color)
{
    if (color == m_gradientEndColor)
        return;
    m_gradientEndColor = color;
    emit gradientEndColorChanged(color);
}

QDataStream& operator<<(QDataStream& stream, const BackgroundProperties& background)
{
    // The layout, in order: tag, version, type as qint32, plain colour, angle as double, the two
    // gradient colours, then the picture record. operator>> reads the same order.
    stream << qint16(BackgroundProperties::RecordTag)
           << quint16(BackgroundProperties::RecordVersion) << qint32(background.m_type)
           << background.m_color << background.m_gradientAngle
           << background.m_gradientStartColor << background.m_gradientEndColor
           << *background.m_image;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, BackgroundProperties& background)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    // The tag is written as a qint16, so casting it back to quint16 restores 0xD300 for the
    // comparison. A version newer than the one this code writes is refused as well.
    if (quint16(tag) != BackgroundProperties::RecordTag
        || version > BackgroundProperties::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    qint32 type = 0;
    QColor color, startColor, endColor;
    double angle = 0;
    stream >> type >> color;
    if (version < 3) {
        // Older files only knew a flipped and an unflipped gradient.
        qint32 flipped = 0;
        stream >> flipped;
        // A nonzero flag maps to 180 degrees, and zero maps to 0.
        angle = flipped ? 180 : 0;
    } else {
        stream >> angle;
    }
    stream >> startColor >> endColor;
    // On a failed read, the fields keep their old values.
    if (stream.status() != QDataStream::Ok)
        return stream;
    // A NaN or infinite angle marks the record as corrupt, again without touching the fields.
    if (!std::isfinite(angle)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    background.m_type = BackgroundProperties::Type(type);
    background.m_color = color;
    background.m_gradientAngle = angle;
    background.m_gradientStartColor = startColor;
    background.m_gradientEndColor = endColor;
    // Version 1 stores a bare address; every other version, 0 included,
    // the picture record.
    if (version == 1) {
        QUrl url;
        stream >> url;
        // The bare address is applied only when it was read cleanly.
        if (stream.status() == QDataStream::Ok)
            background.m_image->setSource(url);
    } else {
        stream >> *background.m_image;
    }
    return stream;
}
