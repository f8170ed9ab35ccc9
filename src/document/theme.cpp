/*
 * Base of the layout themes, plus their factory registry. Factories build a concrete theme and
 * stamp their identity on it as dynamic properties. The registry is one function-local list shared
 * by the whole program. A theme's constructor wires the document's image-list and page-size
 * signals to its slots, which turn every change into the source hooks. A reset or size change
 * removes all sources and inserts them again, and by default the row-level hooks forward to the
 * row-less ones.
 */
#include "theme.h"
#include "document.h"
#include "imagelist.h"
#include "undostack.h"

#include <QVariant>

Theme* Theme::BaseFactory::stamp(Theme* theme) const
{
    // Dynamic property names are matched exactly, so readers must use these spellings, including
    // the lower-case icon key.
    theme->setProperty("Theme.Id", id);
    theme->setProperty("Theme.Name", name);
    theme->setProperty("Theme.icon", icon);
    return theme;
}

QList<QByteArray> Theme::Registry::keys() const
{
    QList<QByteArray> ids;
    for (const ThemeInfo& info : m_entries)
        ids.append(info.id);
    return ids;
}

void Theme::Registry::insert(const ThemeInfo& info)
{
    if (!contains(info.id))
        m_entries.append(info);
}

// The -1 returned for an absent id makes Registry::value return a default ThemeInfo through
// QList::value.
int Theme::Registry::indexOf(const QByteArray& id) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == id)
            return i;
    }
    return -1;
}

Theme::Registry& Theme::factories()
{
    static Registry registry;
    return registry;
}

Theme::Theme(Document* document)
    : QObject(document), DocumentPart(document)
{
    // Without a document nothing is connected, and the theme never hears of image changes.
    if (!document)
        return;
    ImageList* list = document->imageList();
    if (list) {
        connect(list, &QAbstractItemModel::modelReset, this, &Theme::imageModelReset);
        // This is connected to the about-to-be-removed signal, so imageAt can still reach the rows
        // that are leaving.
        connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &Theme::imageRowsAboutToBeRemoved);
        connect(list, &QAbstractItemModel::rowsInserted, this, &Theme::imageRowsInserted);
        connect(list, &QAbstractItemModel::rowsMoved, this, &Theme::imageRowsMoved);
    }
    connect(document, &Document::sizeChanged, this, &Theme::imageModelReset);
}

Theme::~Theme() = default;

QObject* Theme::documentObject() const
{
    return document();
}

QList<QWidget*> Theme::createPropertiesWidgets(QWidget*)
{
    return QList<QWidget*>();
}

void Theme::sourceInserted(const QSharedPointer<ImageSource>&)
{
}

void Theme::sourceRemoved(const QSharedPointer<ImageSource>&)
{
}

void Theme::sourceInserted(int, const QSharedPointer<ImageSource>& source)
{
    sourceInserted(source);
}

void Theme::sourceRemoved(int, const QSharedPointer<ImageSource>& source)
{
    sourceRemoved(source);
}

void Theme::sourcesInserted(int first, int count)
{
    for (int row = first; row < first + count; ++row)
        sourceInserted(row, imageAt(row));
}

void Theme::sourcesRemoved(int first, int count)
{
    // Walks backwards: first 2 and count 3 visit rows 4, 3, then 2.
    for (int row = first + count - 1; row >= first; --row)
        sourceRemoved(row, imageAt(row));
}

void Theme::sourcesRemoved()
{
    sourcesRemoved(0, imageCount());
}

void Theme::sourcesMoved(int, int, int)
{
}

void Theme::resetLayout()
{
    UndoStack* stack = undoStack();
    // Without a stack the relayout runs with no macro around it.
    if (!stack) {
        imageModelReset();
        return;
    }
    stack->beginMacro(tr("Reseting layout"));
    imageModelReset();
    stack->endMacro();
}

void Theme::init()
{
    if (document())
        imageModelReset();
}

void Theme::imageRowsInserted(const QModelIndex&, int start, int end)
{
    sourcesInserted(start, end - start + 1);
}

void Theme::imageRowsAboutToBeRemoved(const QModelIndex&, int start, int end)
{
    sourcesRemoved(start, end - start + 1);
}

void Theme::imageRowsMoved(const QModelIndex&, int start, int end, const QModelIndex&,
                           int destinationRow)
{
    sourcesMoved(start, end, destinationRow);
}

void Theme::imageModelReset()
{
    sourcesRemoved();
    sourcesInserted(0, imageCount());
}

int Theme::imageCount() const
{
    // Without a document or an image list the count is 0 and imageAt gives a null pointer, so the
    // hooks loop zero times.
    const ImageList* list = document() ? document()->imageList() : nullptr;
    return list ? list->rowCount() : 0;
}

QSharedPointer<ImageSource> Theme::imageAt(int row) const
{
    const ImageList* list = document() ? document()->imageList() : nullptr;
    return list ? list->at(row) : QSharedPointer<ImageSource>();
}
