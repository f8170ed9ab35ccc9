/*
 * A page size value: two sides in one unit plus an optional name. It can be turned into pixels for
 * a given resolution, described for display, compared and streamed. It is declared as a metatype
 * so it can travel in QVariant.
 */
#pragma once

#include <QMetaType>
#include <QSizeF>
#include <QString>

class QDataStream;

// Size of a collage page in pixels, inches or centimetres, with an optional
// user-given name.
class PageSize
{
public:
    // The numbers are fixed because the stream stores the unit as a qint32.
    enum Units { NoUnit = -1, Pixel = 0, Inch = 1, Centimeter = 2 };

    static constexpr quint16 RecordTag = 0xD302;
    static constexpr quint16 RecordVersion = 1;

    PageSize() = default;
    PageSize(Units units, const QSizeF& size, const QString& name = QString());

    Units units() const { return m_units; }
    QSizeF size() const { return m_size; }
    QString name() const { return m_name; }
    // Both sides are numbers: a value a script could not convert has none.
    bool hasFiniteSize() const;
    QString userDefinedName() const { return m_name; }

    QSizeF pixelSizeForDpi(double dpi) const;
    double dpiForWidth(const double& pixels) const;
    double dpiForHeight(const double& pixels) const;

    static QString formatValue(const double& value, Units units);
    QString shortDescription() const;
    QString screenName() const;

    // The name takes part in the comparison, so two equal sizes under different names differ.
    bool operator==(const PageSize& other) const;
    bool operator!=(const PageSize& other) const { return !(*this == other); }

private:
    friend QDataStream& operator<<(QDataStream& stream, const PageSize& pageSize);
    friend QDataStream& operator>>(QDataStream& stream, PageSize& pageSize);

    Units m_units = NoUnit;
    // The -1 sides mark a size that was never set; hasFiniteSize still reports true for it.
    QSizeF m_size = QSizeF(-1, -1);
    QString m_name;
};

QDataStream& operator<<(QDataStream& stream, const PageSize& pageSize);
QDataStream& operator>>(QDataStream& stream, PageSize& pageSize);

Q_DECLARE_METATYPE(PageSize)
