#include "imagelist.h"
#include "document.h"
#include "futureprogressdialog.h"
#include "iconengine.h"
#include "imagecache.h"
#include "imagesource.h"
#include "streamreading.h"

#include "platform/windowhold.h"

#include <QDataStream>
#include <QIcon>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace {

// The smallest encoding of a URL or a qint32 in a list.
constexpr qint64 MinItemBytes = 4;

// Each selected row once, in the order of the selection.
QList<QModelIndex> distinctRows(const QItemSelection& selection)
{
    QList<QModelIndex> result;
    QSet<int> seen;
    for (const QModelIndex& index : selection.indexes()) {
        if (!seen.contains(index.row())) {
            seen.insert(index.row());
            result.append(index);
        }
    }
    return result;
}

// The URLs of asked that are not among read, each once, in the order asked.
QList<QUrl> notAmong(const QList<QUrl>& asked, const QList<QUrl>& read)
{
    QList<QUrl> result;
    QSet<QUrl> seen(read.begin(), read.end());
    for (const QUrl& url : asked) {
        if (!url.isEmpty() && !seen.contains(url)) {
            seen.insert(url);
            result.append(url);
        }
    }
    return result;
}

} // namespace

ImageList::ImageList(Document* document)
    : ModelListBase<QSharedPointer<ImageSource>>(document)
{
    const auto invalidate = [this] { m_rowsValid = false; };
    connect(this, &QAbstractItemModel::rowsInserted, this, invalidate);
    connect(this, &QAbstractItemModel::rowsRemoved, this, invalidate);
    connect(this, &QAbstractItemModel::rowsMoved, this, invalidate);
    connect(this, &QAbstractItemModel::modelReset, this, invalidate);
    connect(this, &QAbstractItemModel::layoutChanged, this, invalidate);
}

ImageList::~ImageList() = default;

void ImageList::setProgressParent(QWidget* parent)
{
    m_progressParent = parent;
}

QWidget* ImageList::progressParent() const
{
    return m_progressParent.data();
}

QModelIndex ImageList::find(const QSharedPointer<ImageSource>& source) const
{
    const int row = rowOf(source.data());
    return row < 0 ? QModelIndex() : index(row);
}

int ImageList::rowOf(const ImageSource* source) const
{
    if (!m_rowsValid) {
        m_rows.clear();
        m_rows.reserve(rowCount());
        // Last row first: a photo listed twice answers with its first row.
        for (int row = rowCount() - 1; row >= 0; --row)
            m_rows.insert(at(row).data(), row);
        m_rowsValid = true;
    }
    return m_rows.value(source, -1);
}

bool ImageList::insertImages(int row, const QList<QUrl>& urls, bool cancelable)
{
    if (row < 0 || row > rowCount())
        return false;
    QList<QUrl> decoded;
    if (!waitForDecoding(urls, cancelable, &decoded))
        return false;

    QList<QSharedPointer<ImageSource>> sources;
    for (const QUrl& url : decoded) {
        if (ImageSource::cache()->isCached(url))
            sources.append(makeSource(url));
    }
    const QList<QUrl> notAdded = notAmong(urls, decoded);
    if (!notAdded.isEmpty())
        emit filesNotAdded(notAdded);
    if (sources.isEmpty())
        return false;
    // Rows may have gone while the files were read.
    insertItems(qMin(row, rowCount()), sources,
                tr("Inserting %n images", nullptr, sources.size()));
    return true;
}

bool ImageList::loadAllImages(bool cancelable, QList<QUrl>* unreadable)
{
    QList<QUrl> urls;
    for (int row = rowCount() - 1; row >= 0; --row)
        urls.append(at(row)->source());
    QList<QUrl> decoded;
    if (!waitForDecoding(urls, cancelable, &decoded))
        return false;
    if (unreadable) {
        QList<QUrl> inRowOrder;
        for (int row = 0; row < rowCount(); ++row)
            inRowOrder.append(at(row)->source());
        *unreadable = notAmong(inRowOrder, decoded);
    }
    return true;
}

bool ImageList::waitForDecoding(const QList<QUrl>& urls, bool cancelable, QList<QUrl>* decoded)
{
    QFuture<QUrl> future = ImageSource::cache()->concurrentAppendImages(urls);

    QWidget* parent = m_progressParent.data();
    const Qt::WindowFlags flags = cancelable
        ? Qt::WindowFlags()
        : Qt::WindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The events run meanwhile: a window that can be held is, so closing it
    // only hides it, and it goes once whatever asked for the photos (a
    // command, a drop on any of its views) has returned. Another parent may
    // go during the wait and take the box with it: on the heap.
    const WindowHold inUse(parent);
    QPointer<FutureProgressDialog> dialog = new FutureProgressDialog(parent, flags);
    dialog->setLabelText(tr("Reading files..."));
    dialog->setCancelButtonText(tr("Cancel"));
    dialog->setRange(0, 0);
    dialog->setEnabled(cancelable);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    // A document closed during the wait ends it.
    connect(this, &QObject::destroyed, dialog, [dialog] { delete dialog.data(); });

    QPointer<ImageList> self(this);
    m_loadings.append(dialog.data());
    const bool finished = dialog->runOnFeature(future);
    delete dialog.data();
    // The document may have been closed while the events were running.
    if (!self)
        return false;
    // Waits nest: this one is the innermost.
    m_loadings.removeLast();
    if (!finished)
        return false;
    *decoded = future.results();
    return true;
}

void ImageList::cancelLoading()
{
    for (const QPointer<FutureProgressDialog>& box : qAsConst(m_loadings)) {
        if (box)
            box->cancelWaiting();
    }
}

QSharedPointer<ImageSource> ImageList::makeSource(const QUrl& url)
{
    QSharedPointer<ImageSource> source(new ImageSource(nullptr, nullptr));
    source->setSource(url);
    source->setDocument(document());
    // The photo is named in the connection: asking sender() walks every
    // connection to the list, one per photo, on each signal.
    const ImageSource* raw = source.data();
    connect(source.data(), &ImageSource::sizeChanged, this, [this, raw] { _sourceSizeChanged(raw); });
    return source;
}

QVariant ImageList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= rowCount())
        return QVariant();
    const QSharedPointer<ImageSource> source = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return source->objectName();
    case Qt::DecorationRole:
        return QIcon(new IconEngine(source));
    case Qt::UserRole:
        return source->source();
    default:
        return QVariant();
    }
}

Qt::ItemFlags ImageList::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = ModelListBase::flags(index);
    // Drops land between rows, never onto one.
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base | Qt::ItemIsDropEnabled;
}

Qt::DropActions ImageList::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList ImageList::mimeTypes() const
{
    return QStringList() << QStringLiteral("text/uri-list") << myInternalMime();
}

QString ImageList::myInternalMime() const
{
    return QStringLiteral("application/image-source-list/%1").arg(quintptr(this));
}

QMimeData* ImageList::mimeData(const QModelIndexList& indexes) const
{
    QList<qint32> rows;
    for (const QModelIndex& index : indexes) {
        if (index.isValid())
            rows.append(index.row());
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    // The full address is in the type; the data keeps its low half.
    out << qint32(quint32(quintptr(this) & 0xffffffffu)) << rows;

    auto mime = new QMimeData;
    mime->setData(myInternalMime(), bytes);
    return mime;
}

QList<int> ImageList::mimeDataToRowList(const QMimeData* data) const
{
    if (!data || !data->hasFormat(myInternalMime()))
        return QList<int>();
    const QByteArray bytes = data->data(myInternalMime());
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    qint32 address = 0;
    QList<qint32> rows;
    in >> address;
    readStreamList(in, rows, MinItemBytes);
    if (in.status() != QDataStream::Ok || address != qint32(quint32(quintptr(this) & 0xffffffffu)))
        return QList<int>();
    QList<int> result;
    for (qint32 row : rows)
        result.append(row);
    return result;
}

QModelIndex ImageList::mimeDataToIndex(const QMimeData* data) const
{
    const QList<int> rows = mimeDataToRowList(data);
    return rows.size() == 1 ? index(rows.first()) : QModelIndex();
}

bool ImageList::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                             const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (parent.isValid())
        return false;
    if (row < 0)
        row = rowCount();
    if (row > rowCount())
        return false;

    if (action == Qt::MoveAction) {
        const QList<int> rows = mimeDataToRowList(data);
        if (!rows.isEmpty()) {
            // Rows that are not rows of this list, or named twice, are not a
            // drag from this list as it is now.
            QSet<int> distinct;
            for (int r : rows) {
                if (r < 0 || r >= rowCount() || distinct.contains(r))
                    return false;
                distinct.insert(r);
            }
            // The view removes the dragged rows after a move; those
            // removals are already done by the reordering.
            m_removalCounter += rows.size();
            return reorder(rows, row);
        }
    }
    if (data && data->hasUrls())
        return insertImages(row, data->urls(), true);
    return false;
}

bool ImageList::reorder(QList<int> rows, int row)
{
    std::sort(rows.begin(), rows.end());
    int next = row;
    if (rows.removeOne(row))
        next = row + 1;

    UndoStack* stack = undoStack();
    if (stack)
        stack->beginMacro(tr("Reordering %n images", nullptr, rows.size()));
    // Rows before the drop row, nearest first, each placed just above the
    // ones already placed.
    int target = row;
    for (int i = rows.size() - 1; i >= 0; --i) {
        const int r = rows.at(i);
        if (r >= row)
            continue;
        if (r != target - 1)
            moveRows(r, r, target);
        --target;
    }
    // Rows after it, in order, each placed below the previous one.
    for (int r : qAsConst(rows)) {
        if (r <= row)
            continue;
        if (r != next)
            moveRows(r, r, next);
        ++next;
    }
    if (stack)
        stack->endMacro();
    return true;
}

bool ImageList::removeRows(int row, int count, const QModelIndex& parent)
{
    if (m_removalCounter > 0) {
        m_removalCounter = qMax(0, m_removalCounter - count);
        return true;
    }
    return removeRowsWithText(row, count, parent, tr("Removing %n images", nullptr, count));
}

bool ImageList::removeSelectedRows(const QItemSelection& selection)
{
    if (selection.isEmpty())
        return true;
    UndoStack* stack = undoStack();
    if (!stack)
        return ModelListBase::removeSelectedRows(selection);
    stack->beginMacro(tr("Removing %n images", nullptr, distinctRows(selection).size()));
    const bool removed = ModelListBase::removeSelectedRows(selection);
    stack->endMacro();
    return removed;
}

void ImageList::rotateSelected(const QItemSelection& selection, int quarterTurns)
{
    const QList<QModelIndex> indexes = distinctRows(selection);
    if (indexes.isEmpty())
        return;
    UndoStack* stack = undoStack();
    const bool macro = stack && indexes.size() > 1;
    if (macro)
        stack->beginMacro(tr("Rotating %n images", nullptr, indexes.size()));
    for (const QModelIndex& index : indexes) {
        if (index.model() != this || index.row() >= rowCount())
            continue;
        at(index.row())->rotate90(quarterTurns);
        emit dataChanged(index, index);
    }
    if (macro)
        stack->endMacro();
}

void ImageList::_sourceSizeChanged(const ImageSource* source)
{
    const int row = rowOf(source);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

QDataStream& operator<<(QDataStream& stream, const ImageList& list)
{
    QList<QUrl> sources;
    QList<qint32> rotations;
    for (const QSharedPointer<ImageSource>& source : list.list()) {
        sources.append(source->source());
        rotations.append(source->rotation());
    }
    stream << qint16(ImageList::RecordTag) << quint16(ImageList::RecordVersion) << sources
           << rotations;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, ImageList& list)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    if (quint16(tag) != ImageList::RecordTag || version > ImageList::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    if (list.rowCount() > 0)
        list.removeRows(0, list.rowCount());

    QList<QUrl> urls;
    readStreamList(stream, urls, MinItemBytes);
    QList<QSharedPointer<ImageSource>> sources;
    for (const QUrl& url : qAsConst(urls))
        sources.append(list.makeSource(url));
    list.insertItems(0, sources, ImageList::tr("Inserting %n images", nullptr, sources.size()));

    if (version >= 2) {
        QList<qint32> rotations;
        readStreamList(stream, rotations, MinItemBytes);
        for (int row = rotations.size() - 1; row >= 0; --row) {
            if (row < list.rowCount())
                list.at(row)->setRotation(rotations.at(row));
        }
    }
    return stream;
}
