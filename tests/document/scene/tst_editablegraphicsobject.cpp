/*
 * Drives mouse presses, moves and releases through a Scene into EditableGraphicsObject subclasses,
 * then checks the hooks they receive, the fast-render lock the scene keeps while actions run, and
 * the hover cursors. ProbeItem maps regions of a 100 x 100 box to actions and appends each hook
 * call to a shared QStringList. The tests compare that list with expected sequences such as
 * "start:3 progress:3 end:3". Most tests replay step strings with SceneMouse, while sendToItem
 * delivers events straight to one item so that two items can hold actions at once. initTestCase
 * fixes the drag distance at 10, and init pushes the drag time to a day before every test, so only
 * distance starts a drag unless a row changes it.
 */
#include "testmain.h"

#include "scenemouse.h"

#include "document/document.h"
#include "document/scene/editablegraphicsobject.h"
#include "document/scene/documentitem.h"
#include "document/scene/editcursors.h"
#include "document/scene/scene.h"

#include <QEventLoop>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTimer>

#include <functional>

namespace {

using Action = EditableGraphicsObject::MouseAction;

// A 100 x 100 item: Move on the left strip, Rotate on the right strip,
// RotateScale along the bottom, nothing in the middle. Logs every hook.
class ProbeItem : public EditableGraphicsObject
{
public:
    // Selectable, because stateMachine requires every row to end with the item selected, including
    // the row that starts unselected and selects it by a press.
    explicit ProbeItem(QStringList* log) : m_log(log)
    {
        setFlag(ItemIsSelectable);
    }

    QRectF boundingRect() const override { return QRectF(0, 0, 100, 100); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // The tests run in order, so the corners go to the side strips: (10, 90) gives Move, (90, 90)
    // gives Rotate, and only the bottom middle, e.g. (50, 90), gives RotateScale.
    Action actionAt(const QPointF& p) const override
    {
        if (p.x() < 20)
            return Move;
        if (p.x() > 80)
            return Rotate;
        if (p.y() > 80)
            return RotateScale;
        return NoAction;
    }
    void actionStart(const Action& a) override { *m_log << QStringLiteral("start:%1").arg(a); }
    // progressWasFast is ANDed on every call, so one progress step seen without Scene::FastRender
    // leaves it false for the rest of the test.
    void actionProgress(const Action& a) override
    {
        *m_log << QStringLiteral("progress:%1").arg(a);
        if (auto s = qobject_cast<Scene*>(scene()))
            progressWasFast = progressWasFast && s->renderFlags().testFlag(Scene::FastRender);
    }
    void actionEnd(const Action& a) override { *m_log << QStringLiteral("end:%1").arg(a); }
    void mouseClick() override { *m_log << QStringLiteral("click"); }
    QPointF centerPoint() const override { return QPointF(50, 50); }
    bool doDrag(QWidget*) override
    {
        // Nothing of the item is touched after the callback: it may delete us.
        *m_log << QStringLiteral("drag");
        // Read before the callback runs, since after it the item and this member may no longer
        // exist.
        const bool result = dragResult;
        if (onDrag) {
            // Copied to a local so that the callable stays alive if the callback deletes the item,
            // and onDrag with it.
            const std::function<void()> callback = onDrag;
            callback();
        }
        return result;
    }

    // Exposes lastPos so that a test can check its value after the action has ended.
    QPointF lastPosition() const { return lastPos; }

    // The value doDrag reports back; in the stateMachine rows, true makes the release end in a
    // click instead of further progress.
    bool dragResult = false;
    bool progressWasFast = true;
    // Run inside doDrag; itemDeletedDuringDrag uses it to delete the item from a nested event
    // loop.
    std::function<void()> onDrag;

private:
    QStringList* m_log;
};

using Mouse = SceneMouse;

// Item-coordinate events delivered by the scene to one item, so that two
// items can run actions at the same time.
void sendToItem(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, const QPointF& p)
{
    QGraphicsSceneMouseEvent event(type);
    event.setPos(p);
    event.setScenePos(item->mapToScene(p));
    event.setScreenPos(item->mapToScene(p).toPoint());
    // Moves name no button of their own but keep the left button held in buttons(); a release
    // names the left button while clearing buttons().
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    scene.sendEvent(item, &event);
}

QImage cursorImage(const QGraphicsItem* item)
{
    // Returned as an image so that two cursors can be compared pixel by pixel.
    return item->cursor().pixmap().toImage();
}

} // namespace

class TestEditableGraphicsObject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void stateMachine_data();
    void stateMachine();
    void lastPosFollowsItem();
    void fastRenderLock();
    void lockFollowsScene();
    void itemDeletedDuringDrag();
    void lockReleasedOnDestruction();
    void hoverCursors_data();
    void hoverCursors();
    void cursorShapes();
};

void TestEditableGraphicsObject::initTestCase()
{
    // With this distance, a first move from (10, 50) to (30, 50) covers 20 units and starts a
    // drag, while a move from (10, 50) to (14, 52) stays below it.
    QApplication::setStartDragDistance(10);
}

void TestEditableGraphicsObject::init()
{
    // Run before every test so that a row setting the drag time to 0 does not leak into the next
    // one; a day means time alone never starts a drag.
    QApplication::setStartDragTime(24 * 3600 * 1000);
}

void TestEditableGraphicsObject::stateMachine_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("lateDrag");
    QTest::addColumn<bool>("dragResult");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("expected");

    // Splits an expected log written as one space-separated string.
    const auto log = [](const char* text) { return QString::fromLatin1(text).split(' '); };

    // Actions log as integers: a press at x 10 starts Move, logged as 3; Rotate logs as 8 and
    // NoAction as 0.
    QTest::newRow("click on action") << true << false << false << "P10,50 R10,50"
                                     << log("start:3 click");
    QTest::newRow("select by press") << false << false << false << "P50,50 R50,50"
                                     << log("start:0 end:256");
    QTest::newRow("press on selected") << true << false << false << "P50,50 R50,50"
                                       << log("start:0 click");
    QTest::newRow("short move") << true << false << false << "P10,50 M12,50 M14,52 R14,52"
                                << log("start:3 progress:3 progress:3 end:3");
    QTest::newRow("rotate") << true << false << false << "P90,50 M91,50 M92,55 R92,55"
                            << log("start:8 progress:8 progress:8 end:8");
    // The move from x 10 to 30 covers 20 units, past the distance of 10, so doDrag is tried before
    // any progress; once the drag is declined, the action carries on through both moves.
    QTest::newRow("far first move, drag declined")
        << true << false << false << "P10,50 M30,50 M31,50 R31,50"
        << log("start:3 drag progress:3 progress:3 end:3");
    QTest::newRow("far first move, drag taken")
        << true << false << true << "P10,50 M30,50 R30,50" << log("start:3 drag click");
    QTest::newRow("press select, far move declined")
        << false << false << false << "P50,50 M70,50 R70,50"
        << log("start:0 drag progress:256 end:256");
    // A press in the empty middle runs no action. The 2-unit move does nothing, and each later
    // move past 10 units (20, then 22 from the press) calls doDrag again; the release then counts
    // as a click.
    QTest::newRow("no action, every far move tries")
        << true << false << false << "P50,50 M52,50 M70,50 M72,50 R72,50"
        << log("start:0 drag drag click");
    // The move leaves the item's 100 x 100 box, so no drag is tried even though it lies 100 units
    // from the press.
    QTest::newRow("far move outside item") << true << false << false << "P50,50 M150,50 R150,50"
                                           << log("start:0 click");
    // With a drag time of 0, even a 1-unit move starts a drag.
    QTest::newRow("late move drags") << true << true << true << "P10,50 M11,50 R11,50"
                                     << log("start:3 drag click");
    // An empty steps string selects the right-button sequence below, which must log nothing.
    QTest::newRow("right button ignored") << true << false << false << "" << QStringList();
}

void TestEditableGraphicsObject::stateMachine()
{
    QFETCH(bool, selected);
    QFETCH(bool, lateDrag);
    QFETCH(bool, dragResult);
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);

    Document document;
    Scene scene(&document);
    QStringList log;
    auto item = new ProbeItem(&log);
    scene.addItem(item);
    item->setSelected(selected);
    item->dragResult = dragResult;
    // Reset by init before the next row runs.
    if (lateDrag)
        QApplication::setStartDragTime(0);

    Mouse mouse(&scene);
    if (steps.isEmpty()) {
        mouse.press(QPointF(10, 50), Qt::RightButton);
        mouse.move(QPointF(40, 50));
        mouse.release(QPointF(40, 50), Qt::RightButton);
    } else {
        mouse.play(steps);
    }

    QCOMPARE(log, expected);
    // Every row must end with no action running, the lock released and the item selected.
    QVERIFY(item->progressWasFast);
    QCOMPARE(item->runningAction(), EditableGraphicsObject::NoAction);
    QVERIFY(!scene.renderFlags().testFlag(Scene::FastRender));
    QVERIFY(item->isSelected());
}

void TestEditableGraphicsObject::lastPosFollowsItem()
{
    // An action that moves the item: lastPos is taken in the item's new
    // coordinates, so the next step sees only the new movement.
    class Mover : public ProbeItem
    {
    public:
        using ProbeItem::ProbeItem;
        void actionProgress(const Action&) override
        {
            // currentPos and lastPos are in item coordinates; moving the item by their difference
            // keeps the press point under the pointer.
            steps << currentPos - lastPos;
            setPos(pos() + currentPos - lastPos);
        }
        QList<QPointF> steps;
    };
    Document document;
    Scene scene(&document);
    QStringList log;
    auto item = new Mover(&log);
    item->setSelected(true);
    scene.addItem(item);

    // Worked: the move from x 10 to 13 gives (3, 0) and moves the item to (3, 0). The scene point
    // (16, 54) is then (13, 54) in item coordinates, and the old point (13, 50) has become (10,
    // 50), so the next step is (3, 4) rather than (6, 4).
    Mouse(&scene).play(QStringLiteral("P10,50 M13,50 M16,54 R16,54"));
    QCOMPARE(item->steps, (QList<QPointF>{QPointF(3, 0), QPointF(3, 4)}));
    QCOMPARE(item->pos(), QPointF(6, 4));
    // After the release, lastPos is back to a null point.
    QCOMPARE(item->lastPosition(), QPointF());
}

void TestEditableGraphicsObject::fastRenderLock()
{
    Document document;
    Scene scene(&document);
    QSignalSpy spy(&scene, &Scene::fastDrawChanged);
    QStringList log;
    auto a = new ProbeItem(&log);
    auto b = new ProbeItem(&log);
    b->setPos(200, 0);
    scene.addItem(a);
    scene.addItem(b);
    a->setSelected(true);

    // The press alone takes no lock; the first move of an action does.
    sendToItem(scene, a, QEvent::GraphicsSceneMousePress, QPointF(10, 50));
    QVERIFY(!scene.renderFlags().testFlag(Scene::FastRender));
    sendToItem(scene, a, QEvent::GraphicsSceneMouseMove, QPointF(12, 50));
    QVERIFY(scene.renderFlags().testFlag(Scene::FastRender));

    b->setSelected(true);
    sendToItem(scene, b, QEvent::GraphicsSceneMousePress, QPointF(90, 50));
    sendToItem(scene, b, QEvent::GraphicsSceneMouseMove, QPointF(91, 50));
    // Both items now hold the lock, so releasing a must leave FastRender on while b still runs.
    sendToItem(scene, a, QEvent::GraphicsSceneMouseMove, QPointF(14, 50));
    sendToItem(scene, a, QEvent::GraphicsSceneMouseRelease, QPointF(14, 50));
    QVERIFY(scene.renderFlags().testFlag(Scene::FastRender));
    sendToItem(scene, b, QEvent::GraphicsSceneMouseMove, QPointF(92, 50));
    sendToItem(scene, b, QEvent::GraphicsSceneMouseRelease, QPointF(92, 50));
    QVERIFY(!scene.renderFlags().testFlag(Scene::FastRender));

    // The signal fires only on the first lock and the last unlock, and not for b's lock or a's
    // release.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);

    // Stored flags stay apart from the lock.
    scene.setRenderFlag(Scene::FinalRender, true);
    scene.lockFastRender();
    // While the lock is held, FastRender shows in renderFlags() next to the stored FinalRender;
    // unlocking removes it without clearing FinalRender.
    QCOMPARE(scene.renderFlags(), Scene::FinalRender | Scene::FastRender);
    scene.unlockFastRender();
    scene.unlockFastRender(); // one too many changes nothing
    QCOMPARE(scene.renderFlags(), Scene::RenderFlags(Scene::FinalRender));
    // The surplus unlock did not drive the count below zero, so a single lock sets the flag again.
    scene.lockFastRender();
    QVERIFY(scene.renderFlags().testFlag(Scene::FastRender));
    scene.unlockFastRender();
}

void TestEditableGraphicsObject::lockFollowsScene()
{
    // An item moved to another scene mid-action gives back the first
    // scene's lock when it takes the second's.
    Document document;
    Scene first(&document);
    Scene second(&document);
    QStringList log;
    auto item = new ProbeItem(&log);
    item->setSelected(true);
    first.addItem(item);

    sendToItem(first, item, QEvent::GraphicsSceneMousePress, QPointF(10, 50));
    sendToItem(first, item, QEvent::GraphicsSceneMouseMove, QPointF(12, 50));
    QVERIFY(first.renderFlags().testFlag(Scene::FastRender));

    // addItem takes the item out of first while its Move action is still running.
    second.addItem(item);
    sendToItem(second, item, QEvent::GraphicsSceneMouseMove, QPointF(13, 50));
    QVERIFY(!first.renderFlags().testFlag(Scene::FastRender));
    QVERIFY(second.renderFlags().testFlag(Scene::FastRender));
    sendToItem(second, item, QEvent::GraphicsSceneMouseRelease, QPointF(13, 50));
    QVERIFY(!second.renderFlags().testFlag(Scene::FastRender));
}

void TestEditableGraphicsObject::itemDeletedDuringDrag()
{
    Document document;
    Scene scene(&document);
    QSignalSpy spy(&scene, &Scene::fastDrawChanged);
    QStringList log;
    auto item = new ProbeItem(&log);
    item->setSelected(true);
    scene.addItem(item);

    // The drag's event loop deletes the item, on a later move while no
    // action runs.
    item->dragResult = true;
    // Deleted from a zero timer inside a nested event loop, so control returns to doDrag, and then
    // to the mouse handling, after the item is gone.
    item->onDrag = [item] {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [item, &loop] {
            delete item;
            loop.quit();
        });
        loop.exec();
    };
    Mouse mouse(&scene);
    // No release follows, and no hook is logged after drag.
    mouse.play(QStringLiteral("P50,50 M52,50 M70,50"));
    QCOMPARE(log, QString("start:0 drag").split(' '));

    // With a declined drag: the first move is already far.
    auto second = new ProbeItem(&log);
    second->setSelected(true);
    scene.addItem(second);
    second->onDrag = [second] {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [second, &loop] {
            delete second;
            loop.quit();
        });
        loop.exec();
    };
    log.clear();
    // Ends the first press, which had no release, before the second sequence starts.
    mouse.release(QPointF(40, 50));
    // The first move is 30 units from the press, so doDrag runs before any progress step; the
    // later move and the release find no item.
    mouse.play(QStringLiteral("P10,50 M40,50 M41,50 R41,50"));
    QCOMPARE(log, QString("start:3 drag").split(' '));
    // Only the document item remains, and spy stays at 0 because neither action reached a progress
    // step.
    QCOMPARE(scene.items(), QList<QGraphicsItem*>{scene.documentItem()});
    QCOMPARE(spy.count(), 0);
    QVERIFY(!scene.renderFlags().testFlag(Scene::FastRender));
}

void TestEditableGraphicsObject::lockReleasedOnDestruction()
{
    Document document;
    auto scene = new Scene(&document);
    QSignalSpy spy(scene, &Scene::fastDrawChanged);
    QStringList log;
    auto item = new ProbeItem(&log);
    item->setSelected(true);
    scene->addItem(item);
    Mouse mouse(scene);
    // The first move of the Move action takes the lock, which gives one signal.
    mouse.play(QStringLiteral("P10,50 M12,50"));
    QCOMPARE(spy.count(), 1);
    // Deleting the item in the middle of its action gives the lock back and emits false.
    delete item;
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);

    // The scene goes first, its item still in the middle of an action.
    auto kept = new ProbeItem(&log);
    kept->setSelected(true);
    scene->addItem(kept);
    // Takes the lock again, which brings the spy to 3.
    mouse.play(QStringLiteral("P10,50 M12,50"));
    QVERIFY(scene->renderFlags().testFlag(Scene::FastRender));
    delete scene;
    // The item gave its lock back while the scene was still whole, and the
    // dying scene announced nothing.
    QCOMPARE(spy.count(), 3);
}

void TestEditableGraphicsObject::hoverCursors_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("shape");

    QTest::newRow("move") << QPointF(10, 50) << int(EditableGraphicsObject::Move)
                          << int(Qt::BitmapCursor);
    QTest::newRow("rotate") << QPointF(90, 50) << int(EditableGraphicsObject::Rotate)
                            << int(Qt::BitmapCursor);
    QTest::newRow("rotate scale") << QPointF(50, 90) << int(EditableGraphicsObject::RotateScale)
                                  << int(Qt::BitmapCursor);
    QTest::newRow("nothing") << QPointF(50, 50) << int(EditableGraphicsObject::NoAction)
                             << int(Qt::ArrowCursor);
}

void TestEditableGraphicsObject::hoverCursors()
{
    QFETCH(QPointF, at);
    QFETCH(int, action);
    QFETCH(int, shape);

    Document document;
    Scene scene(&document);
    QStringList log;
    auto item = new ProbeItem(&log);
    // Placed away from the origin, so the hover point must be mapped from item to scene
    // coordinates.
    item->setPos(100, 100);
    scene.addItem(item);

    Mouse mouse(&scene);
    // Starting outside the item makes the next move an entry into it.
    mouse.move(QPointF(400, 400));
    mouse.move(item->mapToScene(at));
    QCOMPARE(int(item->currentAction()), action);
    // Every action gives a bitmap cursor, and the empty middle gives the arrow.
    QCOMPARE(int(item->cursor().shape()), shape);

    mouse.move(QPointF(400, 400));
    QCOMPARE(item->currentAction(), EditableGraphicsObject::NoAction);
    QCOMPARE(item->cursor().shape(), Qt::ArrowCursor);
    // Hovering only picks the action and the cursor; no action hook runs.
    QVERIFY(log.isEmpty());
}

void TestEditableGraphicsObject::cursorShapes()
{
    // A 29 x 29 pixmap with its hot spot on the centre pixel (14, 14), which is white while the
    // corners are transparent.
    const QCursor pan = panCursor();
    QCOMPARE(pan.pixmap().size(), QSize(29, 29));
    QCOMPARE(pan.hotSpot(), QPoint(14, 14));
    const QImage panImage = pan.pixmap().toImage();
    QCOMPARE(panImage.pixelColor(14, 14), QColor(Qt::white));
    QCOMPARE(panImage.pixelColor(1, 1).alpha(), 0);

    // The arc's radius is clamped to 16..32 units.
    const QPointF c(50, 50);
    QCOMPARE(radiusArrowShape(QLineF(c, c + QPointF(100, 0))),
             radiusArrowShape(QLineF(c, c + QPointF(32, 0))));
    QCOMPARE(radiusArrowShape(QLineF(c, c + QPointF(5, 0))),
             radiusArrowShape(QLineF(c, c + QPointF(16, 0))));
    // A radius of 24 lies inside the range, so it gives a shape of its own.
    QVERIFY(radiusArrowShape(QLineF(c, c + QPointF(24, 0)))
            != radiusArrowShape(QLineF(c, c + QPointF(32, 0))));
    // The arc point in the line's direction sits on the origin, the arrow
    // across the line.
    const QRectF across = radiusArrowShape(QLineF(c, c + QPointF(0, -100))).boundingRect();
    QVERIFY(across.contains(QPointF(0, 0)));
    QVERIFY(across.width() > across.height());
    // On the pivot itself some cursor is still drawn.
    QVERIFY(!rotateCursor(QLineF(c, c)).pixmap().isNull());

    // The rotate cursor is rebuilt as the pointer goes round the pivot.
    Document document;
    Scene scene(&document);
    QStringList log;
    auto item = new ProbeItem(&log);
    scene.addItem(item);
    Mouse mouse(&scene);
    // The points (95, 50) and (95, 95) both fall in the Rotate strip (x > 80), at different angles
    // from the centre point (50, 50).
    mouse.move(QPointF(95, 50));
    const QImage right = cursorImage(item);
    mouse.move(QPointF(95, 95));
    const QImage corner = cursorImage(item);
    QVERIFY(right != corner);
    QCOMPARE(item->currentAction(), EditableGraphicsObject::Rotate);

    // Turning and scaling adds an arrow along the radius.
    const QLineF radius(c, c + QPointF(24, 0));
    // Both cursors use the same radius, so the comparison isolates the arrow along the radius.
    const QSize rotateSize = rotateCursor(radius).pixmap().size();
    const QSize scaleSize = rotateScaleCursor(radius).pixmap().size();
    QVERIFY(scaleSize.width() > rotateSize.width());
}

MONTAVIO_TEST_MAIN(TestEditableGraphicsObject)
#include "tst_editablegraphicsobject.moc"
