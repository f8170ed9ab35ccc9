/*
 * Holds a theme's rotation zero and variation, and converts between absolute angles and relative
 * rotations by angle = variation * relative + zero. The public setters wrap or clamp their input
 * and record the change through pushOrSet with merge ids 22 and 23. The underscore setters apply a
 * value and emit its signal only when it differs, and both signals are forwarded to updated.
 * Reading rejects a wrong tag, a newer version or non-finite values by marking the stream corrupt.
 */
#include "rotationrestriction.h"
#include "propertyundocommand.h"

#include <QDataStream>

#include <cmath>
#include <limits>

namespace {

// Same result as subtracting the period while above half and adding it while
// below -half, but in one exact step, so huge values cannot stall the program.
double wrapPeriodic(double value, double half)
{
    if (!std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    const double period = 2 * half;
    // With half 180, 540 leaves a remainder of 180, which is kept, while 200 stays 200, above
    // half, so -160 is returned.
    if (value > half) {
        const double rest = std::fmod(value, period); // [0, period)
        return rest > half ? rest - period : rest;
    }
    if (value < -half) {
        const double rest = std::fmod(value, period); // (-period, 0]
        return rest < -half ? rest + period : rest;
    }
    return value;
}

} // namespace

RotationRestriction::RotationRestriction(Document* document, QObject* parent)
    : QObject(parent), DocumentPart(document)
{
    connect(this, &RotationRestriction::variationChanged, this, &RotationRestriction::updated);
    connect(this, &RotationRestriction::zeroChanged, this, &RotationRestriction::updated);
}

double RotationRestriction::toAbsolute(double relative, double zero, double variation)
{
    return variation * relative + zero;
}

double RotationRestriction::toRelative(double angle, double zero, double variation)
{
    // The difference is wrapped first, so angle 350 with zero 0 and variation 20 gives -10 / 20 =
    // -0.5 rather than 17.5.
    const double difference = wrapDegrees(angle - zero);
    if (variation == 0)
        return 0;
    return difference / variation;
}

double RotationRestriction::toAbsolute(double relative) const
{
    return toAbsolute(relative, m_zero, m_variation);
}

double RotationRestriction::toRelative(double angle) const
{
    return toRelative(angle, m_zero, m_variation);
}

double RotationRestriction::wrapDegrees(double degrees)
{
    return wrapPeriodic(degrees, 180);
}

double RotationRestriction::wrapRelative(double relative)
{
    return wrapPeriodic(relative, 1);
}

void RotationRestriction::setZero(qreal zero)
{
    double wrapped = wrapDegrees(zero);
    // An angle without a direction (NaN, infinite) falls back to upright.
    if (std::isnan(wrapped))
        wrapped = 0;
    pushOrSet(undoStack(), QStringLiteral("Changing original rotation"), this, wrapped,
              &RotationRestriction::_setZero, &RotationRestriction::zero, 22);
}

void RotationRestriction::setVariation(qreal variation)
{
    pushOrSet(undoStack(), QStringLiteral("Changing possible rotation"), this, variation,
              &RotationRestriction::_setVariation, &RotationRestriction::variation, 23);
}

void RotationRestriction::_setZero(const qreal& zero)
{
    if (zero == m_zero)
        return;
    m_zero = zero;
    emit zeroChanged(zero);
}

void RotationRestriction::_setVariation(qreal variation)
{
    // The result lies in [MinimumVariation, 180]; a negative variation also ends on the minimum,
    // and there rotationEnabled is false.
    double value = variation > 180 ? 180 : variation;
    // Written so that NaN also lands on the minimum.
    value = value > MinimumVariation ? value : MinimumVariation;
    if (value == m_variation)
        return;
    m_variation = value;
    emit variationChanged(value);
}

QDataStream& operator<<(QDataStream& stream, const RotationRestriction& restriction)
{
    stream << qint16(RotationRestriction::RecordTag) << quint16(RotationRestriction::RecordVersion)
           << restriction.m_zero << restriction.m_variation;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, RotationRestriction& restriction)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    // The tag is written as a qint16 of 0xD203, which is out of that type's range, so it is
    // compared after converting back to quint16.
    if (quint16(tag) != RotationRestriction::RecordTag
        || version > RotationRestriction::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    double zero = 0, variation = 0;
    stream >> zero >> variation;
    // A short read leaves the stream's own status and the restriction unchanged.
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (!std::isfinite(zero) || !std::isfinite(variation)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // Stored as read: older files may hold a variation of 0.
    restriction.m_zero = zero;
    restriction.m_variation = variation;
    return stream;
}
