#pragma once

#include "documentpart.h"

#include <QObject>

class QDataStream;

// A theme's allowed rotation range: items store a rotation r in [-1, 1]
// whose angle is zero + r * variation.
class RotationRestriction : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(qreal zero READ zero WRITE setZero NOTIFY zeroChanged)
    Q_PROPERTY(qreal variation READ variation WRITE setVariation NOTIFY variationChanged)
public:
    static constexpr quint16 RecordTag = 0xD203;
    static constexpr quint16 RecordVersion = 1;
    static constexpr double MinimumVariation = 0.0001;

    explicit RotationRestriction(Document* document = nullptr, QObject* parent = nullptr);

    static double toAbsolute(double relative, double zero, double variation);
    // May lie outside [-1, 1]; 0 for a zero variation, where every
    // relative value gives the same angle.
    static double toRelative(double angle, double zero, double variation);
    double toAbsolute(double relative) const;
    double toRelative(double angle) const;

    // Whole turns off an angle: the result lies in [-180, 180], and an angle
    // already there is kept. A non-finite angle gives NaN.
    static double wrapDegrees(double degrees);
    // Whole steps of 2 off a relative rotation: the result lies in [-1, 1].
    // A non-finite value gives NaN.
    static double wrapRelative(double relative);

    bool rotationEnabled() const { return m_variation > MinimumVariation; }
    double zero() const { return m_zero; }
    double variation() const { return m_variation; }

signals:
    void zeroChanged(qreal zero);
    void variationChanged(qreal variation);
    void updated();

public slots:
    void setZero(qreal zero);
    void setVariation(qreal variation);

private:
    friend QDataStream& operator<<(QDataStream& stream, const RotationRestriction& restriction);
    friend QDataStream& operator>>(QDataStream& stream, RotationRestriction& restriction);

    void _setZero(const qreal& zero);
    void _setVariation(qreal variation);

    double m_zero = 0;
    double m_variation = 180;
};

QDataStream& operator<<(QDataStream& stream, const RotationRestriction& restriction);
QDataStream& operator>>(QDataStream& stream, RotationRestriction& restriction);
