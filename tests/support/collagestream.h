#pragma once

#include "document/document.h"

#include <QByteArray>
#include <QDataStream>

// Records built or parsed in tests use the collage file's stream format, so
// the bytes match what the program writes and accepts.

// The values streamed in order, as they would appear in a collage file.
template <class... Values>
QByteArray collageBytes(const Values&... values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    (out << ... << values);
    return bytes;
}

// Reads one value from collage-file bytes; returns how the stream ended.
template <class Target>
QDataStream::Status readCollageBytes(const QByteArray& bytes, Target& target)
{
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    in >> target;
    return in.status();
}
