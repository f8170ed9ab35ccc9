#pragma once

#include <QDataStream>
#include <QList>

class QVariant;

// Reading helpers for collage files. Counts and values come from untrusted
// files: a count is checked against what the stream can still hold before
// anything is allocated for it, and nested values are read with a depth limit.

// Bytes left on the stream's device; -1 when the device cannot tell.
qint64 remainingStreamBytes(const QDataStream& stream);

// True when count items of at least minItemBytes bytes each can still be in
// the stream. Otherwise sets ReadPastEnd (the items would run past the end)
// and returns false.
bool checkStreamCount(QDataStream& stream, quint64 count, qint64 minItemBytes);

// Reads a list in Qt's encoding (quint32 count, then the items) without
// trusting the count: nothing is reserved up front, and a count the stream
// cannot hold ends the read. On any failure the list is left empty.
template <class T>
void readStreamList(QDataStream& stream, QList<T>& list, qint64 minItemBytes)
{
    list.clear();
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || !checkStreamCount(stream, count, minItemBytes))
        return;
    for (quint32 i = 0; i < count; ++i) {
        T item;
        stream >> item;
        if (stream.status() != QDataStream::Ok) {
            list.clear();
            return;
        }
        list.append(item);
    }
}

// Reads a QVariant in Qt's encoding, accepting plain values (numbers, text,
// byte arrays, URLs, dates, geometry, colours) and lists, maps and hashes of
// them. Any other type (images, pixmaps, user types, ...) marks the stream
// corrupt: decoding those could allocate without bound.
void readStreamVariant(QDataStream& stream, QVariant& value);
