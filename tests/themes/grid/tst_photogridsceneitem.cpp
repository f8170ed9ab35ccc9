/*
 * Tests the grid's scene layer, which keeps one PhotoGridGraphicsItem per theme cell under its
 * cell layer, follows removals and undo, and handles drags of cells, photo-list rows and files.
 * sendDrag builds each drag-and-drop event by hand and sends it to the layer, reporting acceptance
 * and drop action, so tests can step through enter, move and drop as a view would. shownPhotos
 * reduces the cells' photos to one letter each, so a swap or placement shows up as a changed
 * string.
 */
#include "testmain.h"

#include "canvasfixture.h"

#include "document/scene/shadowswatcher.h"
#include "document/shadowproperties.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QSignalSpy>

using namespace CanvasFixture;
using namespace GridFixture;

namespace {

struct DragResult
{
    // Whether the layer accepted the event, and the drop action it set, which starts as
    // IgnoreAction.
    bool accepted;
    Qt::DropAction action;
};

// Delivers one drag-and-drop event of the given type to the layer.
DragResult sendDrag(Canvas& canvas, QEvent::Type type, const QMimeData* data,
                    const QPointF& scenePos)
{
    QGraphicsSceneDragDropEvent event(type);
    event.setMimeData(data);
    event.setScenePos(scenePos);
    // Both scene and layer-local positions are filled in, so the layer can use either.
    event.setPos(canvas.layer->mapFromScene(scenePos));
    event.setPossibleActions(Qt::CopyAction | Qt::MoveAction);
    // Copy is proposed with Copy and Move possible; the event starts unaccepted with IgnoreAction,
    // so any other outcome comes from the layer.
    event.setProposedAction(Qt::CopyAction);
    event.setDropAction(Qt::IgnoreAction);
    event.setAccepted(false);
    canvas.scene->sendEvent(canvas.layer, &event);
    return {event.isAccepted(), event.dropAction()};
}

QList<Canvas::Photo> fourPhotos()
{
    return {{"a.png", 40, 30}, {"b.png", 40, 30}, {"c.png", 40, 30}, {"d.png", 40, 30}};
}

QString shownPhotos(const Canvas& canvas)
{
    QString names;
    for (const auto& cell : canvas.theme->cells())
        names += photoName(cell->source()->image()).left(1);
    return names;
}

} // namespace

class TestPhotoGridSceneItem : public QObject
{
    Q_OBJECT
private slots:
    void followsTheCells();
    void drops_data();
    void drops();
    void filesAreAdded();
    void unreadableFilesAreRefused();
    void noCellUnderTheOverlay();
};

void TestPhotoGridSceneItem::followsTheCells()
{
    Canvas canvas(fourPhotos());
    QVERIFY(canvas.layer);
    // One item per cell, each found through find, parented to the cell layer and pointing back at
    // its cell.
    QCOMPARE(canvas.layer->cellLayer()->childItems().size(), 4);
    for (const auto& cell : canvas.theme->cells()) {
        PhotoGridGraphicsItem* item = canvas.layer->find(cell.data());
        QVERIFY(item);
        QCOMPARE(item->parentItem(), canvas.layer->cellLayer());
        QCOMPARE(item->cell(), cell.data());
    }
    QVERIFY(canvas.layer->actionListEdit().isEmpty());

    // Removing a photo removes the cells the theme drops (here: none, the
    // mosaic refills), removing all photos removes every item.
    QSignalSpy repaint(canvas.layer->shadows(), &ShadowsWatcher::needUpdate);
    // Removing all four rows leaves no cells and no items; one undo brings all four items back.
    canvas.document.imageList()->removeRows(0, 4);
    QVERIFY(canvas.theme->cells().isEmpty());
    QVERIFY(canvas.layer->cellLayer()->childItems().isEmpty());
    canvas.stack()->undo();
    QCOMPARE(canvas.layer->cellLayer()->childItems().size(), 4);
    // Shadows follow the style object.
    canvas.theme->shadows()->setEnabled(!canvas.theme->shadows()->enabled());
    QVERIFY(repaint.count() > 0);
}

void TestPhotoGridSceneItem::drops_data()
{
    QTest::addColumn<QString>("payload"); // "cell N", "rows N,M", "foreign"
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("enterAccepted");
    QTest::addColumn<bool>("moveAccepted");
    QTest::addColumn<int>("moveAction");
    QTest::addColumn<bool>("dropAccepted");
    QTest::addColumn<QString>("step");

    QTest::newRow("cell onto another cell") << "cell 0" << 1 << true << true
                                            << int(Qt::MoveAction) << true << "Exchanging images";
    QTest::newRow("cell onto itself") << "cell 0" << 0 << true << false << -1 << false << "";
    // Target 3 is the added cell that also shows photo a, like cell 0, so the move is refused.
    QTest::newRow("cell onto a cell with its photo") << "cell 0" << 3 << true << false << -1
                                                     << false << "";
    QTest::newRow("photo-list row onto a cell") << "rows 2" << 0 << true << true
                                                << int(Qt::CopyAction) << true << "Placing image";
    QTest::newRow("row onto a cell showing it") << "rows 0" << 0 << true << false << -1 << false
                                                << "";
    // Two rows at once are refused already at enter.
    QTest::newRow("two rows") << "rows 1,2" << 0 << false << false << -1 << false << "";
    // The payload comes from a properties object that the theme does not hold.
    QTest::newRow("cell of another window") << "foreign" << 0 << false << false << -1 << false
                                            << "";
}

void TestPhotoGridSceneItem::drops()
{
    QFETCH(QString, payload);
    QFETCH(int, target);
    Canvas canvas(fourPhotos().mid(0, 3));
    // A fourth cell showing the first photo again.
    RandomSource::seed(2);
    // A small 10 x 10 cell at the page's top-left, showing photo a a second time.
    canvas.theme->createItem(photo(canvas.document, 0))->setRect(QRectF(0, 0, 10, 10));
    canvas.stack()->clear();
    QCOMPARE(shownPhotos(canvas), QString("abca"));

    QScopedPointer<QMimeData> data;
    QScopedPointer<PhotoGridItemProperties> stranger;
    const QStringList parts = payload.split(' ');
    if (parts.at(0) == "cell") {
        data.reset(canvas.theme->cells().at(parts.at(1).toInt())->mimeData());
    } else if (parts.at(0) == "rows") {
        QModelIndexList rows;
        for (const QString& row : parts.at(1).split(','))
            rows << canvas.document.imageList()->index(row.toInt());
        data.reset(canvas.document.imageList()->mimeData(rows));
    } else {
        stranger.reset(new PhotoGridItemProperties(photo(canvas.document, 1), &canvas.document,
                                                   nullptr));
        data.reset(stranger->mimeData());
    }

    // Aim at the middle of the target cell, with the other cells out of
    // the way of the small fourth one.
    const QPointF at = canvas.scenePoint(target);
    const DragResult enter = sendDrag(canvas, QEvent::GraphicsSceneDragEnter, data.data(), at);
    QTEST(enter.accepted, "enterAccepted");
    const DragResult move = sendDrag(canvas, QEvent::GraphicsSceneDragMove, data.data(), at);
    QTEST(move.accepted, "moveAccepted");
    QFETCH(int, moveAction);
    if (move.accepted)
        QCOMPARE(int(move.action), moveAction);
    const QString before = shownPhotos(canvas);
    // A drag whose move was refused gets no drop from the view.
    const DragResult drop = move.accepted
        ? sendDrag(canvas, QEvent::GraphicsSceneDrop, data.data(), at)
        : DragResult{false, Qt::IgnoreAction};
    QTEST(drop.accepted, "dropAccepted");

    QFETCH(QString, step);
    // A refused drag changes no photo and pushes no step.
    if (step.isEmpty()) {
        QCOMPARE(shownPhotos(canvas), before);
        QCOMPARE(canvas.stack()->count(), 0);
        return;
    }
    // Every accepted drop reports Copy, even the cell exchange whose move reported Move.
    QCOMPARE(drop.action, Qt::CopyAction);
    QCOMPARE(canvas.stack()->count(), 1);
    QCOMPARE(canvas.stack()->text(0), step);
    QVERIFY(shownPhotos(canvas) != before);
    // Undo restores the photos as they were before the drop.
    canvas.stack()->undo();
    QCOMPARE(shownPhotos(canvas), before);
    // Leave ends the drag, as a view would after a drop.
    sendDrag(canvas, QEvent::GraphicsSceneDragLeave, data.data(), at);
}

void TestPhotoGridSceneItem::filesAreAdded()
{
    Canvas canvas(fourPhotos().mid(0, 2));
    const QString before = shownPhotos(canvas);
    QMimeData data;
    data.setUrls({PhotoFiles::photo("e.png"), PhotoFiles::photo("f.png")});
    // Dropped onto a cell, files still join the document and get new cells.
    const QPointF at = canvas.scenePoint(0);
    QVERIFY(sendDrag(canvas, QEvent::GraphicsSceneDragEnter, &data, at).accepted);
    QVERIFY(sendDrag(canvas, QEvent::GraphicsSceneDragMove, &data, at).accepted);
    const DragResult drop = sendDrag(canvas, QEvent::GraphicsSceneDrop, &data, at);
    QVERIFY(drop.accepted);
    QCOMPARE(drop.action, Qt::CopyAction);
    // Two files added to two photos give four list rows and four cells; the first two cells keep
    // their photos.
    QCOMPARE(canvas.document.imageList()->rowCount(), 4);
    QCOMPARE(canvas.theme->cells().size(), 4);
    QCOMPARE(shownPhotos(canvas).left(2), before);
    QCOMPARE(canvas.layer->cellLayer()->childItems().size(), 4);
}

void TestPhotoGridSceneItem::unreadableFilesAreRefused()
{
    Canvas canvas(fourPhotos().mid(0, 1));
    QMimeData data;
    data.setUrls({PhotoFiles::broken()});
    const QPointF outside = canvas.scene->documentItem()->pageRect().topLeft() + QPointF(1, 1);
    // Enter accepts a url list even when its file can't be loaded; the refusal comes at drop, and
    // no row is added.
    QVERIFY(sendDrag(canvas, QEvent::GraphicsSceneDragEnter, &data, outside).accepted);
    QVERIFY(!sendDrag(canvas, QEvent::GraphicsSceneDrop, &data, outside).accepted);
    QCOMPARE(canvas.document.imageList()->rowCount(), 1);

    QMimeData text;
    text.setText("words");
    // Text without urls is refused at enter.
    QVERIFY(!sendDrag(canvas, QEvent::GraphicsSceneDragEnter, &text, outside).accepted);
}

void TestPhotoGridSceneItem::noCellUnderTheOverlay()
{
    Canvas canvas(fourPhotos().mid(0, 2));
    Mouse mouse(canvas.scene);
    mouse.click(canvas.scenePoint(0));
    mouse.click(canvas.scenePoint(0));
    // Two clicks put cell 0 in inside mode with the overlay up.
    QVERIFY(canvas.scene->handlers());
    QScopedPointer<QMimeData> data(canvas.theme->cells().at(1)->mimeData());
    const QPointF at = canvas.scenePoint(0);
    QVERIFY(sendDrag(canvas, QEvent::GraphicsSceneDragEnter, data.data(), at).accepted);
    // With the overlay over the page, the move finds no cell under the point and is refused, and
    // the layer's itemAt returns null.
    QVERIFY(!sendDrag(canvas, QEvent::GraphicsSceneDragMove, data.data(), at).accepted);
    QVERIFY(!canvas.layer->itemAt(at));
}

MONTAVIO_TEST_MAIN(TestPhotoGridSceneItem)
#include "tst_photogridsceneitem.moc"
