/*
 * Each overridden hook appends a line to log, and most of them then call Theme's own handler so
 * the base behaviour still runs. laidOut mirrors the rows the theme is told about. placements is a
 * counter changed through an undoable edit on each row insert. save writes a tagged block of three
 * fields; load checks the tag and version, marks the stream corrupt on a mismatch, and keeps the
 * count in loadedCount. OtherRecordingTheme is a separate type with the same behaviour.
 */
#pragma once

// A theme for tests: logs every hook call and keeps its own idea of the
// photos it has laid out, so tests can see what a theme is told and when.

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/propertyundocommand.h"
#include "document/theme.h"

#include <QDataStream>
#include <QStringList>

class RecordingTheme : public Theme
{
public:
    // Written as a qint16 and compared back as a quint16, so the tag round-trips unchanged.
    static constexpr quint16 BlockTag = 0x7E57;

    explicit RecordingTheme(Document* document) : Theme(document) { init(); }

    SceneLayer* createSceneObject(QGraphicsItem*, Scene*) override { return nullptr; }

    void save(QDataStream& stream) const override
    {
        // Writes only the tag, version 1 and the number of laid-out photos, never the photos
        // themselves.
        stream << qint16(BlockTag) << quint16(1) << qint32(laidOut.size());
    }

    void load(QDataStream& stream) override
    {
        qint16 tag = 0;
        quint16 version = 0;
        qint32 count = 0;
        stream >> tag >> version >> count;
        // Accepts version 1 or lower. loadedCount is set even when the block is rejected.
        if (quint16(tag) != BlockTag || version > 1)
            stream.setStatus(QDataStream::ReadCorruptData);
        loadedCount = count;
    }

    void sourceInserted(const QSharedPointer<ImageSource>& source) override
    {
        log << "src+ " + name(source);
    }
    void sourceRemoved(const QSharedPointer<ImageSource>& source) override
    {
        log << "src- " + name(source);
    }
    void sourceInserted(int row, const QSharedPointer<ImageSource>& source) override
    {
        log << QString("row+ %1 %2").arg(row).arg(name(source));
        laidOut.insert(row, source);
        // Placing a photo is an undoable edit, as in the real themes.
        pushOrSet(undoStack(), QStringLiteral("Placing"), this, placements + 1,
                  &RecordingTheme::setPlacements, &RecordingTheme::placementCount, -1);
        Theme::sourceInserted(row, source);
    }
    void sourceRemoved(int row, const QSharedPointer<ImageSource>& source) override
    {
        // Told while the photo is still in the list, at that row.
        const bool stillListed = document()->imageList()->at(row) == source;
        log << QString("row- %1 %2%3").arg(row).arg(name(source)).arg(stillListed ? "" : " gone");
        // Guarded so a row the theme never laid out is ignored.
        if (row < laidOut.size())
            laidOut.removeAt(row);
        Theme::sourceRemoved(row, source);
    }
    void sourcesInserted(int first, int count) override
    {
        log << QString("inserted %1 %2").arg(first).arg(count);
        Theme::sourcesInserted(first, count);
    }
    void sourcesRemoved(int first, int count) override
    {
        log << QString("removed %1 %2").arg(first).arg(count);
        Theme::sourcesRemoved(first, count);
    }
    void sourcesRemoved() override
    {
        log << "removed all";
        Theme::sourcesRemoved();
    }
    void sourcesMoved(int first, int last, int destination) override
    {
        log << QString("moved %1 %2 %3").arg(first).arg(last).arg(destination);
        // Example with first=1, last=2, destination=4 on [a,b,c,d,e]: count 2, b and c are taken
        // out leaving [a,d,e], at = 4-2 = 2, giving [a,d,b,c,e].
        const int count = last - first + 1;
        const QList<QSharedPointer<ImageSource>> run = laidOut.mid(first, count);
        laidOut.erase(laidOut.begin() + first, laidOut.begin() + first + count);
        const int at = destination > first ? destination - count : destination;
        for (int i = 0; i < count; ++i)
            laidOut.insert(at + i, run.at(i));
    }

    static QString name(const QSharedPointer<ImageSource>& source)
    {
        // A null source is logged as "null".
        return source ? source->objectName() : QString("null");
    }

    int placementCount() const { return placements; }
    void setPlacements(int count) { placements = count; }

    QStringList log;
    int placements = 0;
    QList<QSharedPointer<ImageSource>> laidOut;
    // Stays -1 until load runs.
    int loadedCount = -1;
};

// A second kind, to replace the first.
class OtherRecordingTheme : public RecordingTheme
{
public:
    using RecordingTheme::RecordingTheme;
};
