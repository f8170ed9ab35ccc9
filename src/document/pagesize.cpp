/*
 * Implements the page size value: unit conversion, display text and a checked stream record.
 */
#include "pagesize.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QObject>

#include <cmath>

namespace {

// Registers the type as the program starts, so it can be carried in queued signals and QVariant by
// name.
const int registered = qRegisterMetaType<PageSize>("PageSize");

double inches(double value, PageSize::Units units)
{
    // One inch is 2.54 cm, so 21 cm becomes about 8.27 inches.
    return units == PageSize::Centimeter ? value / 2.54 : value;
}

} // namespace

PageSize::PageSize(Units units, const QSizeF& size, const QString& name)
    : m_units(units), m_size(size), m_name(name)
{
    Q_UNUSED(registered);
}

bool PageSize::hasFiniteSize() const
{
    return std::isfinite(m_size.width()) && std::isfinite(m_size.height());
}

// With no unit the result is an empty size. For example, 10 cm at 254 dpi gives a factor of 100,
// which makes 1000 pixels.
QSizeF PageSize::pixelSizeForDpi(double dpi) const
{
    double factor;
    switch (m_units) {
    case Pixel: factor = 1; break;
    case Inch: factor = dpi; break;
    case Centimeter: factor = dpi / 2.54; break;
    default: return QSizeF();
    }
    return QSizeF(m_size.width() * factor, m_size.height() * factor);
}

// Any unit other than Centimeter is taken as inches here; an 8.5 inch width at 850 pixels gives
// 100 dpi.
double PageSize::dpiForWidth(const double& pixels) const
{
    return pixels / inches(m_size.width(), m_units);
}

double PageSize::dpiForHeight(const double& pixels) const
{
    return pixels / inches(m_size.height(), m_units);
}

QString PageSize::formatValue(const double& value, Units units)
{
    if (units < 0 || units > Centimeter)
        return QString();
    // Built once, translated in QObject's context, kept for the process.
    static const QString patterns[] = {
        QStringLiteral("%1") + QObject::tr("px"),
        QStringLiteral("%1\""),
        QStringLiteral("%1") + QObject::tr("cm"),
    };
    // The 'g' format with precision -1 writes the shortest exact form, so 2.5 cm gives "2.5"
    // followed by the translated unit.
    return patterns[units].arg(value, 0, 'g', -1);
}

QString PageSize::shortDescription() const
{
    if (m_size.width() != m_size.height())
        return QStringLiteral("%1 x %2")
            .arg(formatValue(m_size.width(), m_units), formatValue(m_size.height(), m_units));
    // Equal sides use the square wording with a single value.
    return QObject::tr("%1 Square").arg(formatValue(m_size.width(), m_units));
}

QString PageSize::screenName() const
{
    return m_name.isEmpty() ? shortDescription() : m_name;
}

bool PageSize::operator==(const PageSize& other) const
{
    // Sizes compare within qFuzzyCompare's relative tolerance, while the unit and name must match
    // exactly.
    return m_units == other.m_units && qFuzzyCompare(m_size.width(), other.m_size.width())
        && qFuzzyCompare(m_size.height(), other.m_size.height()) && m_name == other.m_name;
}

QDataStream& operator<<(QDataStream& stream, const PageSize& pageSize)
{
    stream << qint16(PageSize::RecordTag) << quint16(PageSize::RecordVersion) << pageSize.m_name
           << pageSize.m_size << qint32(pageSize.m_units);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, PageSize& pageSize)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    // The tag is read back signed and cast to unsigned to compare with RecordTag.
    if (quint16(tag) != PageSize::RecordTag || version > PageSize::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    QString name;
    QSizeF size;
    qint32 units = 0;
    stream >> name >> size >> units;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // A side that is not finite and positive would give infinite
    // resolutions later on.
    const bool sane = std::isfinite(size.width()) && std::isfinite(size.height())
        && size.width() > 0 && size.height() > 0;
    // Units outside NoUnit..Centimeter are refused as corrupt.
    if (!sane || units < PageSize::NoUnit || units > PageSize::Centimeter) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // The fields change only after every check has passed.
    pageSize.m_name = name;
    pageSize.m_size = size;
    pageSize.m_units = PageSize::Units(units);
    return stream;
}
