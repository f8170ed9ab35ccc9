#include "version.h"

#include <QRegularExpression>
#include <QtEndian>

namespace {

// Each part is written as 4 big-endian bytes, so parts of any size up to
// 2^32 - 1 compare as numbers.
const int c_maxPartDigits = 9;
const int c_maxParts = 16;

} // namespace

QByteArray versionToByteArray(const QString& version)
{
    QByteArray key;
    const QStringList parts = version.split(QLatin1Char('.'));
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 10);
        // toUInt accepts a sign and spaces; a part is plain digits only.
        if (!ok || part.isEmpty() || part.front() < QLatin1Char('0') || part.front() > QLatin1Char('9')
            || part.back() < QLatin1Char('0') || part.back() > QLatin1Char('9'))
            continue;
        char bytes[4];
        qToBigEndian<quint32>(value, bytes);
        key.append(bytes, 4);
    }
    return key;
}

bool isNewerVersion(const QString& candidate, const QString& current)
{
    const QByteArray a = versionToByteArray(candidate);
    const QByteArray b = versionToByteArray(current);
    const int common = qMin(a.size(), b.size());
    const int order = common ? memcmp(a.constData(), b.constData(), size_t(common)) : 0;
    if (order != 0)
        return order > 0;
    return a.size() > b.size();
}

bool isPlainVersion(const QString& version)
{
    // Anchored on the whole text: "$" alone would let a final line feed through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{1,%1}(\\.[0-9]{1,%1}){0,%2}").arg(c_maxPartDigits).arg(c_maxParts - 1)));
    return pattern.match(version).hasMatch();
}
