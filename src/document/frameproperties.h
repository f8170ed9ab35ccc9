/*
 * Declares the frame settings object: three properties, each with a signal, an undoable slot
 * setter and a private direct setter, plus its file record.
 */
#pragma once

#include "documentpart.h"

#include <QColor>
#include <QObject>

class QDataStream;

// The border drawn around each photo.
class FrameProperties : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChange)
public:
    // Checked on reading together with the version; a record newer than RecordVersion is refused.
    static constexpr quint16 RecordTag = 0xD301;
    static constexpr quint16 RecordVersion = 1;

    explicit FrameProperties(Document* document = nullptr, QObject* parent = nullptr);

    // Frame width relative to the photo.
    double size() const { return m_size; }
    QColor color() const { return m_color; }
    bool enabled() const { return m_enabled; }

signals:
    void sizeChanged(qreal size);
    void colorChanged(const QColor& color);
    void enabledChange(bool enabled);

public slots:
    // These record an undo step when the document has a stack.
    void setSize(qreal size);
    void setColor(const QColor& color);
    void setEnabled(bool enabled);

private:
    // The stream operators reach the fields directly, bypassing setters and signals.
    friend QDataStream& operator<<(QDataStream& stream, const FrameProperties& frame);
    friend QDataStream& operator>>(QDataStream& stream, FrameProperties& frame);

    // Passed to pushOrSet as the apply step; they change the value and emit, without recording.
    void _setColor(const QColor& color);
    void _setSize(double size);
    void _setEnabled(bool enabled);

    double m_size = 0.08;
    QColor m_color = Qt::white;
    bool m_enabled = true;
};

QDataStream& operator<<(QDataStream& stream, const FrameProperties& frame);
QDataStream& operator>>(QDataStream& stream, FrameProperties& frame);
