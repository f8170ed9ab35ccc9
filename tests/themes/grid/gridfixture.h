#pragma once

// Grid-theme documents for tests: a page size, photos by name (files that
// need not exist) and the cells' state in a comparable form.

#include "collagestream.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/transformedimagesource.h"
#include "document/undostack.h"
#include "themes/grid/photogridtheme.h"

#include <QStringList>
#include <QUrl>

namespace GridFixture {

// Replaces the document's photos by /photos/<name> for each name, as one
// undoable insertion (the way opening a file fills the list).
inline void setPhotos(Document& document, const QStringList& names)
{
    QList<QUrl> urls;
    QList<qint32> rotations;
    for (const QString& name : names) {
        urls << QUrl::fromLocalFile("/photos/" + name);
        rotations << 0;
    }
    const QByteArray bytes = collageBytes(quint16(0xD307), quint16(2), urls, rotations);
    readCollageBytes(bytes, *document.imageList());
}

inline QStringList names(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString("p%1.jpg").arg(i);
    return list;
}

inline QString photoName(const QSharedPointer<ImageSource>& image)
{
    return image ? image->source().fileName() : QString("-");
}

inline QSharedPointer<ImageSource> photo(Document& document, int row)
{
    return document.imageList()->at(row);
}

// One line per cell in set order: "photo x,y,w,h tilt".
inline QStringList describe(const PhotoGridTheme& theme)
{
    QStringList lines;
    for (const PhotoGridItemPropertiesSharedPointer& cell : theme.cells()) {
        const QRectF r = cell->rect();
        lines << QString("%1 %2,%3,%4,%5 %6")
                     .arg(photoName(cell->source()->image()))
                     .arg(r.x(), 0, 'g', 17)
                     .arg(r.y(), 0, 'g', 17)
                     .arg(r.width(), 0, 'g', 17)
                     .arg(r.height(), 0, 'g', 17)
                     .arg(cell->angleRelative(), 0, 'g', 17);
    }
    return lines;
}

// Texts of the commands of one undo step.
inline QStringList stepCommands(const UndoStack& stack, int index)
{
    QStringList texts;
    auto* wrapper = dynamic_cast<const UndoCommandWrapper*>(stack.command(index));
    if (!wrapper)
        return texts;
    for (const UndoCommand* command : wrapper->commands())
        texts << command->text();
    return texts;
}

} // namespace GridFixture
