#include "streamreading.h"

#include <QIODevice>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

namespace {

// Deeper nesting than this in a document property is not a real file.
constexpr int MaxVariantDepth = 16;

// Smallest encodings: a variant is its type id and null flag, a string or
// byte array its length.
constexpr qint64 MinVariantBytes = 5;
constexpr qint64 MinStringBytes = 4;

// Type numbers of streams older than Qt 5 differ for a few types.
int mapLegacyTypeId(quint32 typeId)
{
    if (typeId == 127)
        return QMetaType::User;
    if (typeId >= 128)
        return int(typeId - 97);
    if (typeId == 75)
        return QMetaType::QSizePolicy;
    if (typeId > 75 && typeId <= 86)
        return int(typeId - 1);
    return int(typeId);
}

bool isPlainType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QColor:
    case QMetaType::QTransform:
    // Small values of fixed layout (or, for the locale, one short name)
    // that Qt 4 wrote as readily as the ones above.
    case QMetaType::QLocale:
    case QMetaType::QMatrix:
    case QMetaType::QMatrix4x4:
    case QMetaType::QVector2D:
    case QMetaType::QVector3D:
    case QMetaType::QVector4D:
    case QMetaType::QQuaternion:
    case QMetaType::QTextLength:
    case QMetaType::QKeySequence:
        return true;
    default:
        return false;
    }
}

void corrupt(QDataStream& stream, QVariant& value)
{
    value = QVariant();
    stream.setStatus(QDataStream::ReadCorruptData);
}

void readVariant(QDataStream& stream, QVariant& value, int depth);

template <class Map>
void readVariantMap(QDataStream& stream, QVariant& value, int depth)
{
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok
        || !checkStreamCount(stream, count, MinStringBytes + MinVariantBytes))
        return corrupt(stream, value);
    Map map;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QVariant item;
        stream >> key;
        readVariant(stream, item, depth + 1);
        if (stream.status() != QDataStream::Ok)
            return corrupt(stream, value);
        map.insert(key, item);
    }
    value = map;
}

void readVariant(QDataStream& stream, QVariant& value, int depth)
{
    value = QVariant();
    if (depth > MaxVariantDepth)
        return corrupt(stream, value);

    quint32 rawTypeId = 0;
    qint8 isNull = 0;
    stream >> rawTypeId >> isNull;
    if (stream.status() != QDataStream::Ok)
        return;
    const int typeId = stream.version() < QDataStream::Qt_5_0 ? mapLegacyTypeId(rawTypeId)
                                                               : int(rawTypeId);

    switch (typeId) {
    case QMetaType::UnknownType:
        // Old streams write an empty string after an invalid variant.
        if (stream.version() < QDataStream::Qt_5_0) {
            QString ignored;
            stream >> ignored;
        }
        return;
    case QMetaType::QVariantList: {
        quint32 count = 0;
        stream >> count;
        if (stream.status() != QDataStream::Ok
            || !checkStreamCount(stream, count, MinVariantBytes))
            return corrupt(stream, value);
        QVariantList list;
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            readVariant(stream, item, depth + 1);
            if (stream.status() != QDataStream::Ok)
                return corrupt(stream, value);
            list.append(item);
        }
        value = list;
        return;
    }
    case QMetaType::QStringList: {
        QStringList list;
        readStreamList(stream, list, MinStringBytes);
        if (stream.status() == QDataStream::Ok)
            value = list;
        return;
    }
    case QMetaType::QVariantMap:
        return readVariantMap<QVariantMap>(stream, value, depth);
    case QMetaType::QVariantHash:
        return readVariantMap<QVariantHash>(stream, value, depth);
    default:
        break;
    }

    if (!isPlainType(typeId))
        return corrupt(stream, value);
    QVariant plain(typeId, nullptr);
    if (!plain.isValid() || !QMetaType::load(stream, typeId, plain.data()))
        return corrupt(stream, value);
    if (stream.status() == QDataStream::Ok)
        value = plain;
}

} // namespace

qint64 remainingStreamBytes(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    if (!device || device->isSequential())
        return -1;
    return device->bytesAvailable();
}

bool checkStreamCount(QDataStream& stream, quint64 count, qint64 minItemBytes)
{
    const qint64 remaining = remainingStreamBytes(stream);
    // A device that cannot tell is read item by item; each item either
    // consumes bytes or ends the read.
    if (remaining < 0 || minItemBytes <= 0)
        return true;
    if (count <= quint64(remaining / minItemBytes))
        return true;
    // What reading the items one by one would end in, without the
    // allocation.
    stream.setStatus(QDataStream::ReadPastEnd);
    return false;
}

void readStreamVariant(QDataStream& stream, QVariant& value)
{
    readVariant(stream, value, 0);
}
