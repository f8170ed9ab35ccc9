#pragma once

// A document with real photo files and a Photo Drop theme, for the theme's
// tests.

#include "../../document/photofiles.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/itemtransform.h"
#include "document/randomsource.h"
#include "document/undostack.h"
#include "themes/photodrop/photodropitemproperties.h"
#include "themes/photodrop/photodropitempropertieslist.h"
#include "themes/photodrop/photodroptheme.h"

#include <QList>
#include <QUrl>

namespace PhotoDropFixture {

const QByteArray ThemeId = "com.brevantis.collage.theme.photodrop";

// Photos of mixed shapes: landscape, portrait, square, panorama.
inline QList<QUrl> photos(int count)
{
    static const QSize shapes[] = {{40, 30}, {30, 40}, {32, 32}, {60, 20}};
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        const QSize shape = shapes[i % 4];
        urls.append(PhotoFiles::photo(QStringLiteral("pd%1.png").arg(i), shape.width(),
                                      shape.height()));
    }
    return urls;
}

// A page of the given size with count photos and a Photo Drop theme that is
// the document's theme; the stack starts empty.
struct Page
{
    explicit Page(int count, bool withStack = true, const QSizeF& size = QSizeF(400, 300))
        : document(withStack)
    {
        RandomSource::seed(7);
        document._setPageSize(PageSize(PageSize::Pixel, size));
        if (count > 0)
            document.imageList()->insertImages(0, photos(count), false);
        theme = static_cast<PhotoDropTheme*>(
            Theme::factories().value(ThemeId).factory->construct(&document));
        document._setTheme(theme);
        if (document.undoStack())
            document.undoStack()->clear();
    }

    ImageList* images() const { return document.imageList(); }
    UndoStack* stack() const { return document.undoStack(); }
    QSharedPointer<PhotoDropItemProperties> record(int row) const
    {
        return theme->itemList()->at(row);
    }
    ItemTransform* transform(int row) const { return record(row)->transform(); }

    Document document;
    PhotoDropTheme* theme = nullptr;
};

} // namespace PhotoDropFixture
