/*
 * Tests ImageList, the row model of a document's photos. It covers inserting files behind a
 * progress box that can be cancelled or can outlive its window, rotating and removing selected
 * rows as undoable steps, drag data in the list's own format and the reordering it drives, file
 * drops, and reading and writing collage records. Each test builds a Fixture whose document owns
 * the list and whose undo stack is cleared after setup, so stack counts see only the step under
 * test. PoolBlocker fills the global thread pool so decoding must wait. duringWait queues an
 * action that fires from inside that wait's event loop.
 */
#include "testmain.h"

#include "collagestream.h"
#include "photofiles.h"

#include "document/document.h"
#include "document/futureprogressdialog.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/undostack.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <sys/stat.h>

namespace {

using Rows = QList<int>;

// First letters of the photos' file names, in row order.
QString letters(const ImageList* list)
{
    // Gives one character per row, so a list of a.png and b.png reads "ab", and an empty list
    // reads as an empty string.
    QString result;
    for (const QSharedPointer<ImageSource>& source : list->list())
        result += source->objectName().left(1);
    return result;
}

// Gives the turn of each photo in row order; rotation tests compare these lists.
QList<int> rotations(const ImageList* list)
{
    QList<int> result;
    for (const QSharedPointer<ImageSource>& source : list->list())
        result.append(source->rotation());
    return result;
}

// A document with photos named by letters and a clean stack.
struct Fixture
{
    // Photo names are single letters passed to PhotoFiles::photos. With withStack false, the
    // document has no undo stack and changes apply directly.
    explicit Fixture(const QString& photos = QString(), bool withStack = true)
        : document(withStack), list(document.imageList())
    {
        // The setup insertion goes through the stack, so the stack is cleared below; otherwise
        // every count in the tests would be one too high.
        if (!photos.isEmpty())
            list->insertImages(0, PhotoFiles::photos(photos), false);
        // Guarded because a document built without a stack returns none here.
        if (document.undoStack())
            document.undoStack()->clear();
    }
    UndoStack* stack() const { return document.undoStack(); }

    // Declared before list because members initialise in declaration order, and list's initialiser
    // asks document for imageList().
    Document document;
    ImageList* list;
};

// Keeps every thread of the global pool busy, so decoding cannot start
// until it is released: the wait for it is then certain to be running.
class PoolBlocker
{
public:
    // Reads maxThreadCount once, so the constructor and destructor count the same threads.
    PoolBlocker() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            // Each task reports that it has started and then holds its thread on the gate until
            // the destructor opens it.
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_gate.acquire();
            });
        }
        // Returns only when every thread is taken; without this wait, a decode task could still
        // find a free thread before the blockers had started.
        m_started.acquire(m_threads);
    }
    ~PoolBlocker()
    {
        // Frees all held tasks at once. waitForDone then lets any decoding queued behind them
        // finish, so no work is still running when the next test starts.
        m_gate.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_threads;
    QSemaphore m_started;
    QSemaphore m_gate;
};

// Runs action once the next wait for decoding has made its progress box.
void duringWait(QWidget* progressParent, std::function<void(FutureProgressDialog*)> action)
{
    // A zero-delay timer fires on the next pass of an event loop. The test calls the wait right
    // after this, so that pass happens inside the wait, once the dialog exists. Using
    // progressParent as context drops the call if the widget is deleted first.
    QTimer::singleShot(0, progressParent, [=] {
        FutureProgressDialog* dialog = progressParent->findChild<FutureProgressDialog*>();
        // On failure, QVERIFY returns only from this lambda, so action is never called with null.
        QVERIFY(dialog);
        action(dialog);
    });
}

// What a user does: the box shows and its Cancel button is clicked.
void clickCancel(FutureProgressDialog* dialog)
{
    // Shown first, as the user would see it before clicking.
    dialog->show();
    // Takes the first push button under the dialog and treats it as Cancel.
    QPushButton* button = dialog->findChild<QPushButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Whether find() answers each photo with its own row.
bool findsEveryRow(const ImageList* list)
{
    // Each row must map back through find() to its own index; a lookup left stale by a move or
    // undo would make this false.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->find(list->at(row)) != list->index(row))
            return false;
    }
    return true;
}

// Records of version 2 or later carry turns. Older versions carry only urls, so turns is ignored
// for them.
QByteArray record(quint16 tag, quint16 version, const QList<QUrl>& urls,
                  const QList<qint32>& turns)
{
    return version >= 2 ? collageBytes(qint16(tag), version, urls, turns)
                        : collageBytes(qint16(tag), version, urls);
}

QDataStream::Status read(ImageList* list, const QByteArray& bytes)
{
    return readCollageBytes(bytes, *list);
}

// Drag data in the list's own format, as a view would get it.
QMimeData* dragOf(const ImageList* list, const Rows& rows)
{
    // Indexes keep the order given, so drag data for {2, 0} lists row 2 before row 0.
    QModelIndexList indexes;
    for (int row : rows)
        indexes.append(list->index(row));
    return list->mimeData(indexes);
}

QItemSelection selectionOf(const ImageList* list, const QList<QPair<int, int>>& ranges)
{
    // Each pair is an inclusive first-to-last row range; pairs are appended as given, even where
    // they overlap.
    QItemSelection selection;
    for (const auto& range : ranges)
        selection.append(QItemSelectionRange(list->index(range.first), list->index(range.second)));
    return selection;
}

} // namespace

using Ranges = QList<QPair<int, int>>;

// Each slot with a _data twin runs once for every row that twin adds.
class TestImageList : public QObject
{
    Q_OBJECT
private slots:
    void insertImages_data();
    void insertImages();
    void cancelInsert();
    void closedDuringWait_data();
    void closedDuringWait();
    void loadAllImages();
    void modelData();
    void rotateSelected_data();
    void rotateSelected();
    void removeSelectedRows();
    void dragFormat();
    void reorder_data();
    void reorder();
    void refusedDrops_data();
    void refusedDrops();
    void fileDrop();
    void recordReading_data();
    void recordReading();
    void recordWriting();
    void readingTurnedPhotosDecodesNothing_data();
    void readingTurnedPhotosDecodesNothing();
};

// In files, "!" maps to PhotoFiles::broken(), "?" maps to a path that does not exist, and any
// other letter maps to that letter's png.
void TestImageList::insertImages_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("stepText");
    QTest::addColumn<QStringList>("notAdded"); // as told, in order; empty: nothing told

    QTest::newRow("append") << "ab" << 2 << QStringList{"c", "d"} << true << "abcd"
                            << "Inserting 2 images" << QStringList();
    QTest::newRow("at the top") << "ab" << 0 << QStringList{"c"} << true << "cab"
                                << "Inserting 1 images" << QStringList();
    QTest::newRow("one undecodable") << "" << 0 << QStringList{"e", "!", "f"} << true << "ef"
                                     << "Inserting 2 images" << QStringList{"!"};
    QTest::newRow("nothing decodes") << "a" << 1 << QStringList{"!"} << false << "a" << ""
                                     << QStringList{"!"};
    // Each failing file is reported once, in the order first met, however often it was given.
    QTest::newRow("missing and unreadable, each once")
        << "a" << 1 << QStringList{"?", "!", "g", "!", "?"} << true << "ag" << "Inserting 1 images"
        << QStringList{"?", "!"};
    // A row past the end or below zero is refused outright: nothing is inserted, no step is pushed
    // and nothing is reported.
    QTest::newRow("row past the end") << "abcd" << 5 << QStringList{"e"} << false << "abcd" << ""
                                      << QStringList();
    QTest::newRow("negative row") << "ab" << -1 << QStringList{"e"} << false << "ab" << ""
                                  << QStringList();
}

void TestImageList::insertImages()
{
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(QStringList, files);
    QFETCH(bool, result);
    QFETCH(QString, after);
    QFETCH(QString, stepText);
    QFETCH(QStringList, notAdded);

    Fixture fixture(before);
    QWidget window;
    fixture.list->setProgressParent(&window);
    const auto urlOf = [](const QString& file) {
        if (file == "!")
            return PhotoFiles::broken();
        if (file == "?")
            return QUrl::fromLocalFile(PhotoFiles::folder().filePath("never-there.png"));
        return PhotoFiles::photo(file + ".png");
    };
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(urlOf(file));
    QList<QUrl> expectedNotAdded;
    for (const QString& file : notAdded)
        expectedNotAdded.append(urlOf(file));

    // Attached before the call, so a report sent during the insertion is caught.
    QSignalSpy told(fixture.list, &ImageList::filesNotAdded);
    QCOMPARE(fixture.list->insertImages(row, urls, true), result);
    QCOMPARE(letters(fixture.list), after);
    // All files that were not added arrive in a single signal that carries the whole list.
    QCOMPARE(told.size(), notAdded.isEmpty() ? 0 : 1);
    if (!notAdded.isEmpty())
        QCOMPARE(told.at(0).at(0).value<QList<QUrl>>(), expectedNotAdded);
    // A refused insertion, or one where nothing decodes, pushes no undo step.
    QCOMPARE(fixture.stack()->count(), stepText.isEmpty() ? 0 : 1);
    if (!stepText.isEmpty()) {
        QCOMPARE(fixture.stack()->text(0), stepText);
        // Undoing the one step must bring back exactly the rows there were before.
        fixture.stack()->undo();
        QCOMPARE(letters(fixture.list), before);
    }
    // Photos are made without a document and then given the list's.
    for (const QSharedPointer<ImageSource>& source : fixture.list->list())
        QCOMPARE(source->document(), &fixture.document);
}

void TestImageList::cancelInsert()
{
    Fixture fixture("ab");
    QWidget window;
    fixture.list->setProgressParent(&window);
    QSignalSpy told(fixture.list, &ImageList::filesNotAdded);
    bool enabled = false;
    Qt::WindowModality modality = Qt::NonModal;
    {
        // While the blocker lives, decoding cannot start, so the timer is sure to find the dialog
        // up and Cancel lands mid-wait.
        PoolBlocker blocker;
        duringWait(&window, [&](FutureProgressDialog* dialog) {
            enabled = dialog->isEnabled();
            modality = dialog->windowModality();
            clickCancel(dialog);
        });
        // The broken file is included to show that cancelling suppresses even its report.
        QVERIFY(!fixture.list->insertImages(2, PhotoFiles::photos("gh") << PhotoFiles::broken(),
                                            true));
    }
    // A cancelled load says nothing about the files it left.
    QCOMPARE(told.size(), 0);
    // The box must be enabled and window-modal, so it blocks only its parent window and stays
    // clickable.
    QVERIFY(enabled);
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(letters(fixture.list), QString("ab"));
    QCOMPARE(fixture.stack()->count(), 0);
}

void TestImageList::closedDuringWait_data()
{
    QTest::addColumn<bool>("closeDocument");
    QTest::newRow("window closed") << false;
    QTest::newRow("document closed") << true;
}

void TestImageList::closedDuringWait()
{
    // The window (or document) goes away while the photos are read; the
    // interrupted insertion must not touch either afterwards.
    QFETCH(bool, closeDocument);
    // Created with new so that the action can delete either object from inside the wait.
    auto window = new QWidget;
    auto document = new Document(true);
    // Goes null when the document is deleted, which lets the test check which case ran.
    QPointer<Document> documentAlive(document);
    document->imageList()->setProgressParent(window);
    bool result = true;
    {
        PoolBlocker blocker;
        duringWait(window, [&](FutureProgressDialog*) {
            if (closeDocument)
                delete document;
            else
                delete window;
        });
        // Either object may be gone by the time this returns; the call must report failure rather
        // than finish the insertion.
        result = document->imageList()->insertImages(0, PhotoFiles::photos("ij"), false);
    }
    QVERIFY(!result);
    QCOMPARE(documentAlive.isNull(), closeDocument);
    if (closeDocument) {
        // In the document case the window is still alive, so the test frees it here.
        delete window;
    } else {
        // After the window closes, the list stays empty and drops its progress parent, so it keeps
        // no pointer to the deleted widget.
        QCOMPARE(document->imageList()->rowCount(), 0);
        QVERIFY(!document->imageList()->progressParent());
        delete document;
    }
}

void TestImageList::loadAllImages()
{
    Fixture fixture;
    const QList<QUrl> urls{PhotoFiles::photo("k.png"), PhotoFiles::photo("l.png")};
    // Reading a record adds the photos without decoding them, so loadAllImages has work to wait
    // on.
    QCOMPARE(read(fixture.list, record(0xD307, 2, urls, {0, 0})), QDataStream::Ok);
    QWidget window;
    fixture.list->setProgressParent(&window);
    {
        PoolBlocker blocker;
        duringWait(&window, [](FutureProgressDialog* dialog) { clickCancel(dialog); });
        // A cancelled wait makes loadAllImages return false.
        QVERIFY(!fixture.list->loadAllImages(true));
    }
    // Without the blocker the load completes and caches both files, and the rows keep their order.
    QVERIFY(fixture.list->loadAllImages(false));
    for (const QUrl& url : urls)
        QVERIFY(ImageSource::cache()->isCached(url));
    QCOMPARE(letters(fixture.list), QString("kl"));
}

void TestImageList::modelData()
{
    Fixture fixture("ab");
    ImageList* list = fixture.list;
    const QModelIndex first = list->index(0);
    // DisplayRole gives the file name, UserRole the full url, and no tooltip is provided.
    QCOMPARE(list->data(first, Qt::DisplayRole).toString(), QString("a.png"));
    QCOMPARE(list->data(first, Qt::UserRole).toUrl(), PhotoFiles::photo("a.png"));
    QVERIFY(!list->data(first, Qt::ToolTipRole).isValid());
    // An index past the rows gives an invalid variant rather than failing.
    QVERIFY(!list->data(list->index(5), Qt::DisplayRole).isValid());
    const QIcon icon = list->data(first, Qt::DecorationRole).value<QIcon>();
    QVERIFY(!icon.isNull());
    QVERIFY(!icon.pixmap(16, 16).isNull());

    // A photo whose file is gone paints nothing: its thumbnail is clear,
    // not whatever the new pixmap's memory held.
    Fixture gone;
    QCOMPARE(read(gone.list, record(0xD307, 2, {QUrl("file:///gone/missing.jpg")}, {0})),
             QDataStream::Ok);
    const QImage thumbnail = gone.list->data(gone.list->index(0), Qt::DecorationRole)
                                 .value<QIcon>().pixmap(16, 16).toImage();
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x)
            QCOMPARE(qAlpha(thumbnail.pixel(x, y)), 0);
    }

    // Rows can be dragged but take no drops onto themselves; only the root accepts drops, so they
    // land between rows.
    QVERIFY(list->flags(first) & Qt::ItemIsDragEnabled);
    QVERIFY(!(list->flags(first) & Qt::ItemIsDropEnabled));
    QVERIFY(list->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    QCOMPARE(list->supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
    // File urls come first, then the list's own private format.
    QCOMPARE(list->mimeTypes(), (QStringList{"text/uri-list", list->myInternalMime()}));
    QCOMPARE(list->find(list->at(1)), list->index(1));
    // A photo that is not in the list gives an invalid index.
    QVERIFY(!list->find(QSharedPointer<ImageSource>::create()).isValid());

    // A turned photo repaints its row.
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    // Turning one photo emits exactly one dataChanged, and only for its row.
    list->at(1)->setRotation(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), list->index(1));
}

void TestImageList::rotateSelected_data()
{
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("stepText");

    // Rows a, b and c start unturned, and rotating by 1 sets each selected row to 1.
    QTest::newRow("two rows") << Ranges{{0, 1}} << QList<int>{1, 1, 0} << "Rotating 2 images";
    // For a single image the step text is singular.
    QTest::newRow("one row") << Ranges{{2, 2}} << QList<int>{0, 0, 1} << "Rotating image";
    // Row 1 lies in both ranges but is turned and counted once, so the step names 3 images, not 4.
    QTest::newRow("overlapping ranges") << Ranges{{0, 1}, {1, 2}} << QList<int>{1, 1, 1}
                                        << "Rotating 3 images";
    // An empty selection changes nothing and pushes no step.
    QTest::newRow("nothing") << Ranges{} << QList<int>{0, 0, 0} << "";
}

void TestImageList::rotateSelected()
{
    QFETCH(Ranges, ranges);
    QFETCH(QList<int>, after);
    QFETCH(QString, stepText);

    Fixture fixture("abc");
    fixture.list->rotateSelected(selectionOf(fixture.list, ranges), 1);
    QCOMPARE(rotations(fixture.list), after);
    QCOMPARE(fixture.stack()->count(), stepText.isEmpty() ? 0 : 1);
    if (!stepText.isEmpty()) {
        QCOMPARE(fixture.stack()->text(0), stepText);
        fixture.stack()->undo();
        // One undo turns every photo back to 0.
        QCOMPARE(rotations(fixture.list), (QList<int>{0, 0, 0}));
    }

    // Without a stack the turn applies directly; -1 on 0 wraps to 3, so turns stay in 0..3.
    Fixture preview("abc", false);
    preview.list->rotateSelected(selectionOf(preview.list, ranges), -1);
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(preview.list->at(i)->rotation(), after.at(i) ? 3 : 0);
}

void TestImageList::removeSelectedRows()
{
    Fixture fixture("abcde");
    // Ranges 0-1 and 3 remove a, b and d in one step named for 3 images, leaving c and e.
    QVERIFY(fixture.list->removeSelectedRows(selectionOf(fixture.list, {{0, 1}, {3, 3}})));
    QCOMPARE(letters(fixture.list), QString("ce"));
    QCOMPARE(fixture.stack()->count(), 1);
    QCOMPARE(fixture.stack()->text(0), QString("Removing 3 images"));
    fixture.stack()->undo();
    QCOMPARE(letters(fixture.list), QString("abcde"));
    // An empty selection still returns true but pushes no step, so the count stays at 1.
    QVERIFY(fixture.list->removeSelectedRows(QItemSelection()));
    // removeRows(4, 2) on five rows reaches past the end and is refused.
    QVERIFY(!fixture.list->removeRows(4, 2));
    QCOMPARE(fixture.stack()->count(), 1);
}

void TestImageList::dragFormat()
{
    Fixture fixture("abc");
    ImageList* list = fixture.list;
    QScopedPointer<QMimeData> mime(dragOf(list, {2, 0}));
    // The type embeds this list's address, so data dragged from another list has a different
    // format string.
    const QString type = "application/image-source-list/" + QString::number(quintptr(list));
    QCOMPARE(list->myInternalMime(), type);
    QCOMPARE(mime->formats(), QStringList{type});
    QVERIFY(!mime->hasUrls());

    QByteArray expected;
    QDataStream out(&expected, QIODevice::WriteOnly);
    // The payload is the low 32 bits of the address as a qint32, then the rows in the order
    // dragged.
    out << qint32(quint32(quintptr(list) & 0xffffffffu)) << QList<qint32>{2, 0};
    QCOMPARE(mime->data(type), expected);
    QCOMPARE(list->mimeDataToRowList(mime.data()), (Rows{2, 0}));
    // Only a single dragged row gives an index; for two rows the answer is invalid.
    QVERIFY(!list->mimeDataToIndex(mime.data()).isValid());

    QScopedPointer<QMimeData> single(dragOf(list, {1}));
    QCOMPARE(list->mimeDataToIndex(single.data()), list->index(1));
}

void TestImageList::reorder_data()
{
    QTest::addColumn<Rows>("dragged");
    QTest::addColumn<int>("dropRow");
    QTest::addColumn<QString>("after");

    // Trace: a and b dropped before row 4 (e) leave c d e, then go in before e, giving cdabe.
    QTest::newRow("0,1 to 4") << Rows{0, 1} << 4 << "cdabe";
    QTest::newRow("3,4 to 1") << Rows{3, 4} << 1 << "adebc";
    // a and d dropped at row 2 (before c) leave b c e, then go in before c, giving badce.
    QTest::newRow("around the drop row") << Rows{0, 3} << 2 << "badce";
    // A drop row inside the dragged block leaves the order as it was, but a step is still pushed.
    QTest::newRow("onto itself") << Rows{1, 2, 3} << 2 << "abcde";
    // A drop row of -1 appends at the end.
    QTest::newRow("to the end") << Rows{0} << -1 << "bcdea";
    // Rows move in list order, not drag order: b lands before e.
    QTest::newRow("given out of order") << Rows{4, 1} << 0 << "beacd";
}

void TestImageList::reorder()
{
    QFETCH(Rows, dragged);
    QFETCH(int, dropRow);
    QFETCH(QString, after);

    Fixture fixture("abcde");
    ImageList* list = fixture.list;
    QScopedPointer<QMimeData> mime(dragOf(list, dragged));
    QVERIFY(findsEveryRow(list));
    // A move drop reorders the rows itself, as one undoable step.
    QVERIFY(list->dropMimeData(mime.data(), Qt::MoveAction, dropRow, 0, QModelIndex()));
    QCOMPARE(letters(list), after);
    QVERIFY(findsEveryRow(list));
    QCOMPARE(fixture.stack()->count(), 1);
    // The count leaves out a dragged row equal to the drop row: dragging {1, 2, 3} to 2 reads
    // "Reordering 2 images".
    QCOMPARE(fixture.stack()->text(0),
             QString("Reordering %1 images").arg(dragged.size() - dragged.count(dropRow)));

    // The view then removes the rows it dragged: nothing goes.
    for (int row : dragged)
        QVERIFY(list->removeRows(row, 1));
    QCOMPARE(letters(list), after);
    // Later removals are real again.
    QVERIFY(list->removeRows(0, 1));
    QCOMPARE(list->rowCount(), 4);
    QVERIFY(findsEveryRow(list));
    // The first undo restores the row removed after the drop; the second undoes the reorder.
    fixture.stack()->undo();
    fixture.stack()->undo();
    QCOMPARE(letters(list), QString("abcde"));
    QVERIFY(findsEveryRow(list));
}

void TestImageList::refusedDrops_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("dropRow");
    QTest::addColumn<bool>("ontoRow");

    // The drop targets a row as parent, and rows accept no drops.
    QTest::newRow("onto a row") << "own" << 1 << true;
    QTest::newRow("from another list") << "other" << 1 << false;
    // Row 7 does not exist among five rows, so the drag data is refused.
    QTest::newRow("rows not in the list") << "stale" << 1 << false;
    // Data naming the same row twice is refused.
    QTest::newRow("row named twice") << "twice" << 1 << false;
    // A drop row of 9 lies past the end of five rows.
    QTest::newRow("drop row past the end") << "own" << 9 << false;
}

void TestImageList::refusedDrops()
{
    QFETCH(QString, source);
    QFETCH(int, dropRow);
    QFETCH(bool, ontoRow);

    Fixture fixture("abcde");
    Fixture other("ab");
    ImageList* list = fixture.list;
    QScopedPointer<QMimeData> mime;
    if (source == "other") {
        mime.reset(dragOf(other.list, {0}));
    } else if (source == "own") {
        mime.reset(dragOf(list, {0}));
    } else {
        // Drag data of this list naming rows it does not have (now).
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The same header as the list's own drag data, so only the row list makes it wrong.
        out << qint32(quint32(quintptr(list) & 0xffffffffu))
            << (source == "stale" ? QList<qint32>{3, 7} : QList<qint32>{3, 3});
        mime.reset(new QMimeData);
        mime->setData(list->myInternalMime(), bytes);
    }
    QVERIFY(!list->dropMimeData(mime.data(), Qt::MoveAction, dropRow, 0,
                                ontoRow ? list->index(dropRow) : QModelIndex()));
    QCOMPARE(letters(list), QString("abcde"));
    QCOMPARE(fixture.stack()->count(), 0);
    // Nothing was counted as already removed.
    QVERIFY(list->removeRows(0, 1));
    QCOMPARE(list->rowCount(), 4);
    // IgnoreAction is accepted without change, even for data that was just refused as a move.
    QVERIFY(list->dropMimeData(mime.data(), Qt::IgnoreAction, 0, 0, QModelIndex()));
}

void TestImageList::fileDrop()
{
    Fixture fixture("ab");
    QMimeData mime;
    mime.setUrls({PhotoFiles::photo("m.png"), PhotoFiles::broken()});
    // Urls are inserted at the end; the broken file is left out, yet the drop succeeds as one
    // step.
    QVERIFY(fixture.list->dropMimeData(&mime, Qt::CopyAction, -1, 0, QModelIndex()));
    QCOMPARE(letters(fixture.list), QString("abm"));
    QCOMPARE(fixture.stack()->count(), 1);
    QMimeData text;
    text.setText("hello");
    // Plain text carries no urls and no internal rows, so the drop is refused.
    QVERIFY(!fixture.list->dropMimeData(&text, Qt::CopyAction, -1, 0, QModelIndex()));
}

void TestImageList::recordReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<int>>("turns");

    const QList<QUrl> urls{QUrl("file:///photos/p.jpg"), QUrl("file:///photos/q.jpg")};
    // A turn of 7 reads back as 3, kept within 0..3.
    QTest::newRow("version 2") << record(0xD307, 2, urls, {1, 7}) << int(QDataStream::Ok) << "pq"
                               << QList<int>{1, 3};
    QTest::newRow("version 1, unrotated")
        << record(0xD307, 1, urls, {}) << int(QDataStream::Ok) << "pq" << QList<int>{0, 0};
    QTest::newRow("version 0") << record(0xD307, 0, urls, {}) << int(QDataStream::Ok) << "pq"
                               << QList<int>{0, 0};
    // The turn beyond the two photos is ignored, and -1 reads as 3.
    QTest::newRow("more turns than photos")
        << record(0xD307, 2, urls, {2, -1, 1}) << int(QDataStream::Ok) << "pq"
        << QList<int>{2, 3};
    QTest::newRow("empty") << record(0xD307, 2, {}, {}) << int(QDataStream::Ok) << ""
                           << QList<int>{};
    // A rejected tag leaves the earlier x, y rows untouched.
    QTest::newRow("wrong tag") << record(0xD306, 2, urls, {1, 1})
                               << int(QDataStream::ReadCorruptData) << "xy" << QList<int>{0, 0};
    QTest::newRow("newer version") << record(0xD307, 3, urls, {1, 1})
                                   << int(QDataStream::ReadCorruptData) << "xy"
                                   << QList<int>{0, 0};
    // The bytes are overwritten so the url count promises far more entries than the stream holds;
    // the read stops with ReadPastEnd and leaves the list empty.
    QByteArray huge = record(0xD307, 2, {}, {});
    huge[4] = huge[5] = huge[6] = char(0xff);
    QTest::newRow("url count beyond the stream")
        << huge << int(QDataStream::ReadPastEnd) << "" << QList<int>{};
    QByteArray hugeTurns = record(0xD307, 2, urls, {1, 1});
    // The turn count is raised past the data: the urls already read stay, but unturned.
    hugeTurns[hugeTurns.size() - 12] = char(0x7f);
    QTest::newRow("turn count beyond the stream")
        << hugeTurns << int(QDataStream::ReadPastEnd) << "pq" << QList<int>{0, 0};
    // With the tail cut off, the urls are kept and the turns are lost.
    QTest::newRow("truncated") << record(0xD307, 2, urls, {1, 1}).chopped(3)
                               << int(QDataStream::ReadPastEnd) << "pq" << QList<int>{0, 0};
}

void TestImageList::recordReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, after);
    QFETCH(QList<int>, turns);

    Fixture fixture;
    // Every case starts from rows x and y, so a failed read shows whether it left them alone.
    QCOMPARE(read(fixture.list,
                  record(0xD307, 1, {QUrl("file:///x.jpg"), QUrl("file:///y.jpg")}, {})),
             QDataStream::Ok);
    QCOMPARE(read(fixture.list, bytes), QDataStream::Status(status));
    QCOMPARE(letters(fixture.list), after);
    QCOMPARE(rotations(fixture.list), turns);
}

void TestImageList::recordWriting()
{
    Fixture fixture;
    const QList<QUrl> urls{PhotoFiles::photo("a.png"), QUrl("file:///gone/missing.jpg")};
    QCOMPARE(read(fixture.list, record(0xD307, 2, urls, {3, 0})), QDataStream::Ok);
    // Writing back gives the same bytes that were read, including the turn of 3 and the url of the
    // missing file.
    QCOMPARE(collageBytes(*fixture.list), record(0xD307, 2, urls, {3, 0}));
    // A photo whose file is gone keeps its name.
    QCOMPARE(fixture.list->data(fixture.list->index(1)).toString(), QString("missing.jpg"));
}

void TestImageList::readingTurnedPhotosDecodesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("turnedSize");
    // Made 40 by 30 and turned once, the photo must report 30 by 40.
    QTest::newRow("photo") << "photo" << QSize(30, 40);
    // Asking a FIFO for its size would block the reader for good.
    QTest::newRow("fifo") << "fifo" << QSize(0, 0);
}

void TestImageList::readingTurnedPhotosDecodesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QSize, turnedSize);

    QUrl url;
    if (kind == "fifo") {
        const QString path = PhotoFiles::folder().filePath("turned.fifo");
        // mkfifo returns 0 on success; mode 0600 gives read and write to the owner only.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        url = QUrl::fromLocalFile(path);
    } else {
        url = PhotoFiles::photo("turned.png", 40, 30);
    }
    Fixture fixture;
    QSignalSpy changed(fixture.list, &QAbstractItemModel::dataChanged);
    QCOMPARE(read(fixture.list, record(0xD307, 2, {url}, {1})), QDataStream::Ok);
    QCOMPARE(rotations(fixture.list), QList<int>{1});
    // Decoding comes after the read, on the loader's threads.
    QVERIFY(!ImageSource::cache()->isCached(url));
    // The read produces exactly one dataChanged.
    QCOMPARE(changed.count(), 1);

    QSignalSpy sized(fixture.list->at(0).data(), &ImageSource::sizeChanged);
    // Turning to 2 still decodes nothing but emits a size change.
    fixture.list->at(0)->setRotation(2);
    QVERIFY(!ImageSource::cache()->isCached(url));
    fixture.list->at(0)->setRotation(1);
    QCOMPARE(sized.count(), 2);
    // The last size sent is the turned size; for the FIFO it is empty, and it arrives without
    // blocking.
    QCOMPARE(sized.last().first().toSize(), turnedSize);
    QCOMPARE(fixture.list->at(0)->size(), turnedSize);
}

MONTAVIO_TEST_MAIN(TestImageList)
#include "tst_imagelist.moc"
