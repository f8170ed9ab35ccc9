// Tests the Photo Drop canvas: the scene layer that shows one item per image row, the mouse
// gestures that move, scale and turn a photo, and the two-way link between scene selection and the
// selection model. It also covers the context menu and the Edit-menu stacking actions, frames and
// the selection band, and drops and stale input. The Canvas fixture builds a Page, inserts square
// photos at chosen centres, clears the stack, then creates the scene and finds its
// PhotoDropSceneItem layer. Every test therefore starts with items matching rows and an empty undo
// stack. Mouse input goes through SceneMouse, in page coordinates mapped to the scene. Application
// is named before testmain.h; initTestCase and editMenuStartsWithTheActions use
// Application::instance().
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "photodropfixture.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "document/frameproperties.h"
#include "document/scene/documentitem.h"
#include "document/scene/scene.h"
#include "document/shadowproperties.h"
#include "platform/menubarstandin.h"
#include "themes/photodrop/photodropitem.h"
#include "themes/photodrop/photodropsceneitem.h"

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include "scenemouse.h"

#include <cmath>

using namespace PhotoDropFixture;

namespace {

// Press at the first point, move through the others, release at the last;
// points on the page.
void drag(QGraphicsScene* scene, const QGraphicsItem* page, QList<QPointF> path)
{
    // Mapped in place, since the list is taken by value.
    for (QPointF& p : path)
        p = page->mapToScene(p);
    SceneMouse mouse(scene);
    // A one-point path presses and releases at the same place, which makes a click.
    mouse.press(path.first());
    for (const QPointF& p : path.mid(1))
        mouse.move(p);
    mouse.release(path.last());
}

// A page in a real scene and view; the photos are unit squares of side
// zoom, unturned, at the given centres.
struct Canvas : Page
{
    // Starts from an empty page and inserts the photos here, all 40 x 40, so that zoom alone fixes
    // their side.
    explicit Canvas(const QList<QPointF>& centres, double zoom = 100)
        : Page(0, true, QSizeF(800, 600))
    {
        QList<QUrl> urls;
        for (int i = 0; i < centres.size(); ++i)
            urls << PhotoFiles::photo(QStringLiteral("c%1.png").arg(i), 40, 40);
        images()->insertImages(0, urls, false);
        // Placements are set before the scene exists, and clearing the stack afterwards drops
        // those steps.
        for (int row = 0; row < centres.size(); ++row) {
            transform(row)->setRotationRelative(0);
            transform(row)->setZoom(zoom);
            transform(row)->setPosition(centres.at(row));
        }
        stack()->clear();
        // The Canvas owns the scene and deletes it in its destructor.
        scene = document.createScene(nullptr);
        view.setScene(scene);
        view.resize(900, 700);
        // The last PhotoDropSceneItem found becomes the layer; it stays null if none is found.
        for (QGraphicsItem* item : scene->items()) {
            if (auto* found = dynamic_cast<PhotoDropSceneItem*>(item))
                layer = found;
        }
    }
    ~Canvas() { delete scene; }

    QItemSelectionModel* selection() const { return scene->selectionModel(); }
    // Items are indexed by row, which itemsFollowRows checks against the records.
    PhotoDropItem* item(int row) const { return layer->items().at(row); }

    Scene* scene = nullptr;
    QGraphicsView view;
    PhotoDropSceneItem* layer = nullptr;
};

// Width of the blue band in device pixels, from the left edge of the
// painted item, at the given view scale.
int bandWidth(PhotoDropItem* item, double scale)
{
    // Renders the item into an image with a 10-pixel margin, scaled so one item unit is scale
    // pixels, then counts blue pixels along the middle row.
    const QRectF bounds = item->boundingRect();
    QImage image(int(bounds.width() * scale) + 20, int(bounds.height() * scale) + 20,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 10);
    painter.scale(scale, scale);
    painter.translate(-bounds.topLeft());
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option, nullptr);
    painter.end();
    const int y = image.height() / 2;
    int width = 0;
    for (int x = 0; x < image.width(); ++x) {
        // Only exact (0, 0, 255) pixels count, so blended edge pixels are left out.
        if (image.pixel(x, y) == qRgb(0, 0, 255))
            ++width;
        else if (width)
            break;
    }
    return width;
}

} // namespace

class TestPhotoDropCanvas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void itemsFollowRows();
    void gestures_data();
    void gestures();
    void zoomFloor();
    void selectionBothWays();
    void selectionShownAfterRebuild_data();
    void selectionShownAfterRebuild();
    void contextMenu_data();
    void contextMenu();
    void actionsFollowTheTests();
    void editMenuStartsWithTheActions();
    void framesAndBand();
    void drops();
    void goneRecordAndStaleRows();
};

void TestPhotoDropCanvas::initTestCase()
{
    Application::instance()->menuBarStandIn()->setSuspended(true);
}

void TestPhotoDropCanvas::itemsFollowRows()
{
    // Rows 0 and 1 overlap around (125, 100), and row 2 lies apart.
    Canvas canvas({{100, 100}, {150, 100}, {400, 300}});
    QVERIFY(canvas.layer);
    QCOMPARE(canvas.layer->items().size(), 3);
    auto painted = [&canvas]() {
        // Topmost first at the shared point of rows 0 and 1.
        QList<int> rows;
        for (QGraphicsItem* item : canvas.scene->items(canvas.layer->mapToScene(QPointF(125, 100)))) {
            if (auto* photo = dynamic_cast<PhotoDropItem*>(item))
                rows << canvas.layer->items().indexOf(photo);
        }
        return rows;
    };
    QCOMPARE(painted(), (QList<int>{1, 0}));
    QItemSelection selection;
    selection.select(canvas.images()->index(1, 0), canvas.images()->index(1, 0));
    // Send to Back moves row 1's photo to row 0. The items follow, so the photo now at row 1
    // (formerly row 0) is on top and the order reads {1, 0} again.
    canvas.theme->sendToBack(selection);
    // Repainted in the new order at once, and the items follow the records.
    QCOMPARE(painted(), (QList<int>{1, 0}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(canvas.item(row)->record(), canvas.record(row));
    QCOMPARE(canvas.item(0)->record()->source(), canvas.images()->at(0));
    // Undo restores the order, and items are again matched to records.
    canvas.stack()->undo();
    QCOMPARE(canvas.item(1)->record(), canvas.record(1));

    // Removing rows drops their items; undo brings them back with the same stacking.
    QVERIFY(canvas.images()->removeRows(0, 2));
    QCOMPARE(canvas.layer->items().size(), 1);
    canvas.stack()->undo();
    QCOMPARE(canvas.layer->items().size(), 3);
    QCOMPARE(painted(), (QList<int>{1, 0}));
}

void TestPhotoDropCanvas::gestures_data()
{
    QTest::addColumn<QList<QPointF>>("path");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<int>("steps");

    // The photo: side 100 centred at (300, 300); the bounding rectangle is
    // the whole side, its central 70 % reaches 35 from the centre.
    QTest::newRow("move from the centre")
        << QList<QPointF>{{310, 300}, {320, 305}, {340, 320}} << QPointF(330, 320) << 100.0
        << 0.0 << 1;
    // Pressed 34 from the centre, inside the 35 limit, so this is a move: 10 to the right.
    QTest::newRow("move from just inside the central part")
        << QList<QPointF>{{334, 300}, {344, 300}} << QPointF(310, 300) << 100.0 << 0.0 << 1;
    // A ring drag from 40 to 80 from the centre doubles the zoom from 100 to 200, and the position
    // stays.
    QTest::newRow("ring: twice the distance doubles the zoom")
        << QList<QPointF>{{340, 300}, {350, 300}, {380, 300}} << QPointF(300, 300) << 200.0
        << 0.0 << 1;
    // From (340, 300) to (300, 340) the pointer turns 90° about the centre at the same distance of
    // 40, so the zoom is unchanged.
    QTest::newRow("ring: a quarter turn about the centre")
        << QList<QPointF>{{340, 300}, {340, 330}, {300, 340}} << QPointF(300, 300) << 100.0
        << 90.0 << 1;
    // 60 from the centre is past the 50 half-side: no action and no step.
    QTest::newRow("outside: nothing")
        << QList<QPointF>{{360, 300}, {400, 300}} << QPointF(300, 300) << 100.0 << 0.0 << 0;
}

void TestPhotoDropCanvas::gestures()
{
    QFETCH(QList<QPointF>, path);
    QFETCH(QPointF, position);
    QFETCH(double, zoom);
    QFETCH(double, rotation);
    QFETCH(int, steps);

    Canvas canvas({{300, 300}});
    const PhotoDropItem* item = canvas.item(0);
    // The action under the press follows from the distance: under 35 it is Move, otherwise
    // RotateScale inside the photo, and NoAction outside.
    QCOMPARE(item->actionAt(item->mapFromScene(canvas.layer->mapToScene(path.first()))),
             steps == 0 ? EditableGraphicsObject::NoAction
                        : (QLineF(path.first(), QPointF(300, 300)).length() < 35
                               ? EditableGraphicsObject::Move
                               : EditableGraphicsObject::RotateScale));
    drag(canvas.scene, canvas.layer, path);
    const ItemTransform* t = canvas.transform(0);
    QVERIFY2(QLineF(t->position(), position).length() < 1e-6,
             qPrintable(QString("%1,%2").arg(t->position().x()).arg(t->position().y())));
    QVERIFY2(std::abs(t->zoom() - zoom) < 1e-6, qPrintable(QString::number(t->zoom())));
    QVERIFY2(std::abs(t->rotation() - rotation) < 1e-6, qPrintable(QString::number(t->rotation())));
    // One gesture, one step.
    QCOMPARE(canvas.stack()->count(), steps);
    if (steps) {
        // Undo returns the photo to its start.
        canvas.stack()->undo();
        QCOMPARE(t->position(), QPointF(300, 300));
        QCOMPARE(t->zoom(), 100.0);
    }
}

void TestPhotoDropCanvas::zoomFloor()
{
    Canvas canvas({{300, 300}});
    // Through the centre and out again: never below the floor, never NaN.
    drag(canvas.scene, canvas.layer, {{340, 300}, {300, 300}, {300, 300}, {320, 300}});
    const double zoom = canvas.transform(0)->zoom();
    QVERIFY(std::isfinite(zoom));
    // At the centre the drag distance is zero, yet the zoom is held at or above 1e-5.
    QVERIFY(zoom >= 1e-5);
    // The whole drag is still one step.
    QCOMPARE(canvas.stack()->count(), 1);
}

void TestPhotoDropCanvas::selectionBothWays()
{
    Canvas canvas({{100, 100}, {300, 100}, {500, 100}});
    QItemSelectionModel* model = canvas.selection();
    // Model to scene: selecting row 1 selects item 1 only.
    model->select(canvas.images()->index(1, 0), QItemSelectionModel::Select);
    QVERIFY(canvas.item(1)->isSelected());
    QVERIFY(!canvas.item(0)->isSelected());
    model->select(canvas.images()->index(1, 0), QItemSelectionModel::Deselect);
    QVERIFY(!canvas.item(1)->isSelected());

    // Scene to model: selecting item 2 selects row 2.
    canvas.item(2)->setSelected(true);
    QVERIFY(model->isRowSelected(2, QModelIndex()));
    // A click on another photo selects only it, on the canvas and the list.
    drag(canvas.scene, canvas.layer, {{100, 100}});
    QVERIFY(model->isRowSelected(0, QModelIndex()));
    QVERIFY(!model->isRowSelected(2, QModelIndex()));
    QVERIFY(!canvas.item(2)->isSelected());
}

void TestPhotoDropCanvas::selectionShownAfterRebuild_data()
{
    QTest::addColumn<bool>("themeSwitch"); // else a page-size change
    QTest::newRow("page size changed") << false;
    QTest::newRow("theme switch undone") << true;
}

void TestPhotoDropCanvas::selectionShownAfterRebuild()
{
    QFETCH(bool, themeSwitch);
    // Three overlapping photos, row 0 at the bottom, row 2 on top.
    const QList<QPointF> centres{{100, 100}, {140, 100}, {180, 100}};
    Canvas canvas(centres);
    // The images are kept by pointer, so the row order after Send to Back can be checked by
    // identity.
    const QList<QSharedPointer<ImageSource>> photos{canvas.images()->at(0), canvas.images()->at(1),
                                                    canvas.images()->at(2)};
    const auto selectedRows = [&canvas]() {
        QList<int> rows;
        for (const QModelIndex& index : canvas.selection()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    SceneMouse mouse(canvas.scene);
    // The user selects the top photo, where it lies clear of the others.
    mouse.click(canvas.layer->mapToScene(QPointF(200, 100)));
    QCOMPARE(selectedRows(), QList<int>{2});

    // QPointer shows whether the theme switch destroyed the old layer.
    const QPointer<PhotoDropSceneItem> oldLayer = canvas.layer;
    if (themeSwitch) {
        canvas.document.setTheme(Theme::factories()
                                     .value("com.brevantis.collage.theme.mosaic")
                                     .factory->construct(&canvas.document));
        canvas.stack()->undo();
    } else {
        canvas.document.setPageSize(PageSize(PageSize::Pixel, QSizeF(820, 620)));
    }
    // Either path ends with the layer searched for afresh in the scene.
    PhotoDropSceneItem* layer = nullptr;
    for (QGraphicsItem* item : canvas.scene->items()) {
        if (auto* found = dynamic_cast<PhotoDropSceneItem*>(item))
            layer = found;
    }
    QVERIFY(layer);
    QCOMPARE(layer->items().size(), 3);
    if (themeSwitch)
        QVERIFY(!oldLayer);
    // Reset to the starting placements so the click points below hit the same photos.
    for (int row = 0; row < 3; ++row) {
        canvas.transform(row)->setRotationRelative(0);
        canvas.transform(row)->setZoom(100);
        canvas.transform(row)->setPosition(centres.at(row));
    }

    // The photo still in the shared selection shows as selected.
    QCOMPARE(selectedRows(), QList<int>{2});
    QVERIFY(layer->items().at(2)->isSelected());
    QVERIFY(!layer->items().at(0)->isSelected());
    QVERIFY(!layer->items().at(1)->isSelected());

    // A click on another photo selects only it...
    mouse.click(layer->mapToScene(QPointF(115, 100)));
    QCOMPARE(selectedRows(), QList<int>{1});
    QVERIFY(!layer->items().at(2)->isSelected());
    // ...and Send to Back moves only that photo.
    layer->actionListEdit().at(3)->trigger();
    const QList<QSharedPointer<ImageSource>> order{canvas.images()->at(0), canvas.images()->at(1),
                                                   canvas.images()->at(2)};
    // Row 1's photo moves to row 0, and the other two keep their order.
    QCOMPARE(order, (QList<QSharedPointer<ImageSource>>{photos[1], photos[0], photos[2]}));
}

void TestPhotoDropCanvas::contextMenu_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QList<int>>("selectedBefore");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<bool>("menu");

    // (700, 500) is clear of every photo.
    QTest::newRow("empty page clears, no menu")
        << QPointF(700, 500) << QList<int>{0, 1} << QList<int>{} << false;
    // (60, 100) lies only in row 0, which spans 50 to 150; row 1 starts at 90.
    QTest::newRow("unselected photo: only it")
        << QPointF(60, 100) << QList<int>{1} << QList<int>{0} << true;
    QTest::newRow("selected photo keeps the selection")
        << QPointF(60, 100) << QList<int>{0, 1} << QList<int>{0, 1} << true;
}

void TestPhotoDropCanvas::contextMenu()
{
    QFETCH(QPointF, at);
    QFETCH(QList<int>, selectedBefore);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(bool, menu);

    Canvas canvas({{100, 100}, {140, 100}, {400, 300}});
    for (int row : selectedBefore)
        canvas.selection()->select(canvas.images()->index(row, 0), QItemSelectionModel::Select);

    QStringList shown;
    QPointer<QMenu> popup;
    // The timer records the popup's action texts and closes it, whether the menu blocks inside
    // sendEvent or shows without blocking.
    QTimer::singleShot(50, [&]() {
        popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (QAction* action : popup->actions())
            shown << action->text();
        popup->close();
    });
    QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
    event.setScenePos(canvas.layer->mapToScene(at));
    event.setScreenPos(canvas.layer->mapToScene(at).toPoint());
    canvas.scene->sendEvent(canvas.layer, &event);
    // Waits past the 50 ms timer.
    QTest::qWait(100);

    QList<int> rows;
    for (const QModelIndex& index : canvas.selection()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, selectedAfter);
    if (menu)
        QCOMPARE(shown, (QStringList{"Bring to Front", "Bring Forward", "Send Backward",
                                     "Send to Back"}));
    else
        QVERIFY(shown.isEmpty());
    // The menu went with its right-click.
    QTest::qWait(0);
    // Deferred deletes are delivered, so a menu deleted on close is gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!popup);
}

void TestPhotoDropCanvas::actionsFollowTheTests()
{
    Canvas canvas({{100, 100}, {140, 100}, {400, 300}});
    const QList<QAction*> actions = canvas.layer->actionListEdit();
    // Four stacking actions: Bring to Front, Bring Forward, Send Backward, Send to Back.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    QCOMPARE(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    QCOMPARE(actions[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    auto enabled = [&actions]() {
        return QList<bool>{actions[0]->isEnabled(), actions[1]->isEnabled(),
                           actions[2]->isEnabled(), actions[3]->isEnabled()};
    };
    // With nothing selected, all four are disabled.
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false}));
    canvas.selection()->select(canvas.images()->index(0, 0), QItemSelectionModel::Select);
    // Row 0 lies under row 1, which overlaps it, so it can come forward but not go back.
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
    // A photo moved away: nothing overlaps it any more.
    canvas.transform(1)->setPosition(QPointF(600, 500));
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false}));
    canvas.transform(1)->setPosition(QPointF(140, 100));
    canvas.selection()->select(canvas.images()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    // Row 1 lies over row 0, so it can go back but not forward; row 2 overlaps nothing.
    QCOMPARE(enabled(), (QList<bool>{false, false, true, true}));
    // Triggering works on the scene's selection, as one step.
    const int steps = canvas.stack()->count();
    actions[3]->trigger();
    QCOMPARE(canvas.stack()->count(), steps + 1);
    QCOMPARE(canvas.stack()->undoText(), QString("Sending to Back"));
    // The photo sent back now lies underneath, so only the forward actions are enabled.
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
}

void TestPhotoDropCanvas::editMenuStartsWithTheActions()
{
    auto* document = new Document(true, nullptr);
    document->setThemeId(ThemeId);
    MainWindow* window = Application::instance()->createWindowForDocument(document);
    QMenu* edit = nullptr;
    // The Edit menu is found by object name, and its first four actions must be the stacking
    // actions.
    for (QAction* action : window->menuBar()->actions()) {
        if (action->menu() && action->menu()->objectName() == QLatin1String("menu_Edit"))
            edit = action->menu();
    }
    QVERIFY(edit);
    QStringList texts;
    for (QAction* action : edit->actions().mid(0, 4))
        texts << action->text();
    QCOMPARE(texts, (QStringList{"Bring to Front", "Bring Forward", "Send Backward",
                                 "Send to Back"}));
    delete window;
}

void TestPhotoDropCanvas::framesAndBand()
{
    Canvas canvas({{300, 300}});
    PhotoDropItem* item = canvas.item(0);
    // With frames on, the bounding rectangle is the whole unit square and the photo inside it is
    // narrower.
    QCOMPARE(item->boundingRect(), QRectF(-0.5, -0.5, 1, 1));
    QVERIFY(item->photoRect().width() < 1);
    canvas.theme->frames()->setEnabled(false);
    // With frames off, the photo fills the bounding rectangle.
    QCOMPARE(item->boundingRect(), item->photoRect());
    QCOMPARE(item->boundingRect(), QRectF(-0.5, -0.5, 1, 1));
    canvas.theme->frames()->setEnabled(true);
    canvas.theme->frames()->setSize(0.2);
    // A frame size of 0.2 leaves a photo width of 0.8.
    QVERIFY(std::abs(item->photoRect().width() - 0.8) < 1e-12);

    // 2 * sqrt(2) device pixels at any zoom.
    item->setSelected(true);
    // Scales 100 and 700 give the same 2–3 pixel band, because its width is fixed in device
    // pixels, not item units.
    const int small = bandWidth(item, 100);
    const int large = bandWidth(item, 700);
    QVERIFY2(small >= 2 && small <= 3, qPrintable(QString::number(small)));
    QCOMPARE(large, small);
}

void TestPhotoDropCanvas::drops()
{
    Canvas canvas({{100, 100}});
    QMimeData text;
    text.setText(QStringLiteral("no photos here"));
    QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
    enter.setMimeData(&text);
    enter.setAccepted(true);
    // Plain text is refused even though the event starts accepted.
    canvas.scene->sendEvent(canvas.layer, &enter);
    QVERIFY(!enter.isAccepted());

    QMimeData files;
    files.setUrls({PhotoFiles::photo("dropped1.png"), PhotoFiles::photo("dropped2.png", 20, 40)});
    QGraphicsSceneDragDropEvent enterFiles(QEvent::GraphicsSceneDragEnter);
    enterFiles.setMimeData(&files);
    canvas.scene->sendEvent(canvas.layer, &enterFiles);
    QVERIFY(enterFiles.isAccepted());
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setMimeData(&files);
    // Dropping two files adds two rows and two items in one undo step.
    canvas.scene->sendEvent(canvas.layer, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(canvas.images()->rowCount(), 3);
    QCOMPARE(canvas.layer->items().size(), 3);
    QCOMPARE(canvas.stack()->count(), 1);

    // Removing photos with shadows on: the watcher forgets the items first.
    canvas.theme->shadows()->setEnabled(true);
    canvas.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.view));
    QVERIFY(canvas.images()->removeRows(0, 3));
    // The shadow changes and the repaint come after the removal, so any remaining reference to a
    // removed item would be reached here.
    canvas.theme->shadows()->setGroup(true);
    canvas.theme->shadows()->setGroup(false);
    canvas.view.viewport()->repaint();
    QCOMPARE(canvas.layer->items().size(), 0);
}

void TestPhotoDropCanvas::goneRecordAndStaleRows()
{
    Canvas canvas({{100, 100}});
    // A record that is not in the theme's list and is held only by this pointer.
    QSharedPointer<PhotoDropItemProperties> record(
        new PhotoDropItemProperties(&canvas.document, canvas.theme->rotationRestrictions()));
    record->setSource(canvas.images()->at(0));
    QPointer<PhotoDropItem> orphan(new PhotoDropItem(record, canvas.theme, canvas.layer));
    // Releasing this pointer leaves the item without its record.
    record.reset();
    // Paints nothing while it waits for its deferred delete.
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    painter.scale(40, 40);
    orphan->setSelected(true);
    orphan->paint(&painter, &option, nullptr);
    painter.end();
    // The centre pixel stays white: no photo is painted and no band appears, even though the item
    // is selected.
    QCOMPARE(image.pixel(25, 25), qRgb(255, 255, 255));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!orphan);

    // A selection naming rows beyond the items is skipped.
    QStandardItemModel other(20, 1);
    QItemSelection selection;
    selection.select(other.index(10, 0), other.index(12, 0));
    // invokeMethod finds the slot by name and returns false if it is not invokable.
    QVERIFY(QMetaObject::invokeMethod(canvas.layer, "sceneSelectionChanged",
                                      Q_ARG(QItemSelection, selection),
                                      Q_ARG(QItemSelection, selection)));
    QVERIFY(!canvas.item(0)->isSelected());
}

MONTAVIO_TEST_MAIN(TestPhotoDropCanvas)
#include "tst_photodropcanvas.moc"
