#pragma once

#include "documentpart.h"

#include <QColor>
#include <QObject>
#include <QPointF>

class QDataStream;

// The drop shadow under the photos of a page.
class ShadowProperties : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY blurRadiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(qreal distance READ distance WRITE setDistance NOTIFY distanceChanged)
    Q_PROPERTY(bool group READ group WRITE setGroup NOTIFY groupChanged)
public:
    static constexpr quint16 RecordTag = 0xD305;
    static constexpr quint16 RecordVersion = 1;
    // Distance and angle set together through the offset: one command, so a
    // dragged offset folds into one step.
    static constexpr int OffsetMergeId = 24;

    explicit ShadowProperties(Document* document = nullptr, QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    double blurRadius() const { return m_blurRadius; }
    QColor color() const { return m_color; }
    double angle() const { return m_angle; }
    double distance() const { return m_distance; }
    bool group() const { return m_group; }
    // End point of the shadow offset; derived from distance and angle.
    QPointF offset() const;

    // Puts back an angle kept beside the shadow record (which has no angle
    // field), as a reader does: no undo step.
    void restoreAngle(double angle);

signals:
    void enabledChanged(bool enabled);
    void blurRadiusChanged(qreal radius);
    void colorChanged(const QColor& color);
    void offsetChanged(const QPointF& offset);
    void angleChanged(qreal angle);
    void distanceChanged(qreal distance);
    void groupChanged(bool group);

public slots:
    void setEnabled(bool enabled);
    void setBlurRadius(qreal radius);
    void setColor(const QColor& color);
    void setOffset(const QPointF& offset);
    void setAngle(qreal angle);
    void setDistance(qreal distance);
    void setGroup(bool group);

private:
    friend QDataStream& operator<<(QDataStream& stream, const ShadowProperties& shadow);
    friend QDataStream& operator>>(QDataStream& stream, ShadowProperties& shadow);

    void _setEnabled(bool enabled);
    void _setBlurRadius(double radius);
    void _setColor(const QColor& color);
    void _setAngle(double angle);
    void _setDistance(double distance);
    void _setGroup(bool group);

    struct PolarOffset
    {
        double distance;
        double angle;
    };
    PolarOffset polarOffset() const { return {m_distance, m_angle}; }
    void _setPolarOffset(const PolarOffset& offset);

    bool m_enabled = false;
    double m_blurRadius = 0;
    QColor m_color = Qt::black;
    double m_distance = 0;
    double m_angle = 0;
    bool m_group = false;
};

QDataStream& operator<<(QDataStream& stream, const ShadowProperties& shadow);
QDataStream& operator>>(QDataStream& stream, ShadowProperties& shadow);
