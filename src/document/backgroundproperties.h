/*
 * Declares the page background: a type that selects among a plain colour, a two-colour gradient at
 * an angle and a picture, together with the values for each. Every property has a change signal.
 * The public setters pass the undo stack to pushOrSet, while the private ones set values directly.
 * The two stream operators save and load all of it as one tagged, versioned record.
 */
#pragma once

#include "documentpart.h"
#include "imagesource.h"

#include <QColor>
#include <QObject>
#include <QUrl>

class QDataStream;

// What fills the page behind the photos.
class BackgroundProperties : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal gradientAngle READ gradientAngle WRITE setGradientAngle
                   NOTIFY gradientAngleChanget)
    Q_PROPERTY(QColor gradientStartColor READ gradientStartColor WRITE setGradientStartColor
                   NOTIFY gradientStartColorChanged)
    Q_PROPERTY(QColor gradientEndColor READ gradientEndColor WRITE setGradientEndColor
                   NOTIFY gradientEndColorChanged)
    Q_PROPERTY(ImageSource* image READ image CONSTANT)
public:
    // Fixed underlying type: a file may carry any qint32 here.
    enum Type : int { None = 0, Color = 1, Gradient = 2, Picture = 3 };
    Q_ENUM(Type)

    static constexpr quint16 RecordTag = 0xD300;
    // Version 3 stores the gradient angle. Lower versions store a flipped flag instead, and
    // version 1 stores a bare image address.
    static constexpr quint16 RecordVersion = 3;

    // The document may be null; the picture is created on the same document.
    explicit BackgroundProperties(Document* document = nullptr, QObject* parent = nullptr);

    Type type() const { return m_type; }
    QColor color() const { return m_color; }
    double gradientAngle() const { return m_gradientAngle; }
    QColor gradientStartColor() const { return m_gradientStartColor; }
    QColor gradientEndColor() const { return m_gradientEndColor; }
    // The background picture, owned by this object for its whole life.
    ImageSource* image() const { return m_image; }

    // The picture follows, so its changes land on the same undo stack.
    void setDocument(Document* document) override;

signals:
    // These signals are emitted by the private setters, and only when a value actually changes.
    void typeChanged(BackgroundProperties::Type type);
    void colorChanged(const QColor& color);
    void gradientAngleChanget(qreal angle);
    void gradientStartColorChanged(const QColor& color);
    void gradientEndColorChanged(const QColor& color);

public slots:
    void setType(BackgroundProperties::Type type);
    void setColor(const QColor& color);
    void setGradientAngle(qreal angle);
    void setGradientStartColor(const QColor& color);
    void setGradientEndColor(const QColor& color);
    // Changes the picture only; the type stays.
    void setBackgroundUrl(const QUrl& url);

private:
    friend QDataStream& operator<<(QDataStream& stream, const BackgroundProperties& background);
    friend QDataStream& operator>>(QDataStream& stream, BackgroundProperties& background);

    // These assign and signal without going through the undo stack. operator>> bypasses even these
    // and assigns the fields without any signals.
    void _setType(Type type);
    void _setColor(const QColor& color);
    void _setGradientAngle(double angle);
    void _setGradientStartColor(const QColor& color);
    void _setGradientEndColor(const QColor& color);

    // A new background is solid white, with a white-to-black gradient at 180 degrees ready if the
    // type changes.
    Type m_type = Color;
    QColor m_color = Qt::white;
    double m_gradientAngle = 180;
    QColor m_gradientStartColor = Qt::white;
    QColor m_gradientEndColor = Qt::black;
    ImageSource* m_image;
};

QDataStream& operator<<(QDataStream& stream, const BackgroundProperties& background);
QDataStream& operator>>(QDataStream& stream, BackgroundProperties& background);
