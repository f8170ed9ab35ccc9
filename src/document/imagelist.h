#pragma once

#include "modellistbase.h"

#include <QHash>
#include <QPointer>
#include <QSharedPointer>
#include <QUrl>

class FutureProgressDialog;
class ImageSource;
class QDataStream;
class QMimeData;
class QWidget;

// The document's ordered photos as an undoable list model. Row order is the
// order the themes use (for Photo Drop, the stacking order).
class ImageList : public ModelListBase<QSharedPointer<ImageSource>>
{
    Q_OBJECT
public:
    static constexpr quint16 RecordTag = 0xD307;
    static constexpr quint16 RecordVersion = 2;

    explicit ImageList(Document* document);
    ~ImageList() override;

    void setProgressParent(QWidget* parent);
    QWidget* progressParent() const;

    // The photo's index, or an invalid index when it is not in the list.
    QModelIndex find(const QSharedPointer<ImageSource>& source) const;

    // Decodes the files on the thread pool behind a progress box, then
    // inserts the ones that decoded at row as one undo step. False when
    // the row is outside the list, on cancel, or when nothing decoded.
    // Files that could not be read are told through filesNotAdded.
    bool insertImages(int row, const QList<QUrl>& urls, bool cancelable);
    // Decodes every listed photo behind the progress box; false on cancel.
    // unreadable, when given, gets the photos whose files could not be read
    // now (see ImageCache::concurrentAppendImages), each once, in row order.
    bool loadAllImages(bool cancelable, QList<QUrl>* unreadable = nullptr);
    // Ends the loadings under way as their boxes' Cancel would: the window
    // they were for is closing.
    void cancelLoading();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeSelectedRows(const QItemSelection& selection) override;

    QString myInternalMime() const;
    QList<int> mimeDataToRowList(const QMimeData* data) const;
    QModelIndex mimeDataToIndex(const QMimeData* data) const;

public slots:
    void rotateSelected(const QItemSelection& selection, int quarterTurns);

signals:
    // Files an insertion left out, each once, in the order given: gone, or
    // not a picture the program reads. Not emitted when it was cancelled.
    void filesNotAdded(const QList<QUrl>& urls);

private:
    // Repaints the row of a photo whose size changed.
    void _sourceSizeChanged(const ImageSource* source);

    friend QDataStream& operator>>(QDataStream& stream, ImageList& list);

    QSharedPointer<ImageSource> makeSource(const QUrl& url);
    bool waitForDecoding(const QList<QUrl>& urls, bool cancelable, QList<QUrl>* decoded);
    bool reorder(QList<int> rows, int row);
    // The row of a photo by lookup; -1 when it is not in the list.
    int rowOf(const ImageSource* source) const;

    // Rows by photo, rebuilt on the first lookup after the rows changed, so
    // that a file with thousands of turned photos opens in linear time.
    mutable QHash<const ImageSource*, int> m_rows;
    mutable bool m_rowsValid = false;

    int m_removalCounter = 0;
    QPointer<QWidget> m_progressParent;
    QList<QPointer<FutureProgressDialog>> m_loadings; // the boxes waiting now
};

// Record 0xD307.
QDataStream& operator<<(QDataStream& stream, const ImageList& list);
QDataStream& operator>>(QDataStream& stream, ImageList& list);
