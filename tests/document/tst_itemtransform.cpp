/*
 * Tests an item transform that holds a position, a zoom and a rotation stored relative to an
 * optional rotation restriction, which maps it to degrees. Edits go through the document's undo
 * stack when there is one. Successive edits of one transform merge into a single step, whose text
 * names what changed. newCommand builds such commands without pushing them. The restriction relays
 * its changes to the transforms that share it, and a LinkedTransform places a transform on
 * graphics items. A binary record writes and reads the values: older versions store degrees, and
 * bad values fail the read without touching the transform.
 */
#include "testmain.h"

#include "collagestream.h"

#include "document/document.h"
#include "document/itemtransform.h"
#include "document/linkedtransform.h"
#include "document/rotationrestriction.h"
#include "document/undostack.h"

#include <QDataStream>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMatrix4x4>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// NaN and infinity feed the rows that check clamping and the refusal of non-finite input.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Formats x, y, zoom, relative rotation and degrees with four significant digits, so -2/3 prints
// as -0.6667 and the final column can be compared as text.
QString describe(const ItemTransform& t)
{
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(t.position().x(), 0, 'g', 4)
        .arg(t.position().y(), 0, 'g', 4)
        .arg(t.zoom(), 0, 'g', 4)
        .arg(t.rotationRelative(), 0, 'g', 4)
        .arg(t.rotation(), 0, 'g', 4);
}

// Builds a transform record as raw bytes with any version, tag or value, so reader rows can feed
// old versions, a wrong tag and non-finite values.
QByteArray record(quint16 version, const QPointF& position, double zoom, double rotation,
                  quint16 tag = 0xD312)
{
    return collageBytes(tag, version, position, zoom, rotation);
}

// Compares with a tolerance of 1e-5 per coordinate, since the scene composes the transform through
// floating-point matrices.
bool near(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) < 1e-5 && qAbs(a.y() - b.y()) < 1e-5;
}

} // namespace

class TestItemTransform : public QObject
{
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void newCommandBuildsChildren();
    void restrictionChangeTurnsTransforms();
    void appliedToGraphicsItems();
    void recordBytes();
    void reader_data();
    void reader();
};

void TestItemTransform::edits_data()
{
    // withStack false builds a document without an undo stack, so edits apply directly and no
    // steps are listed.
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("variation"); // -1: no restriction; zero is 0
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("final");      // x, y, zoom, relative, degrees
    QTest::addColumn<QString>("lastSignals"); // position, zoom, relative rotation

    // Ops: "pos x y", "zoom z", "rel r", "deg d" on the transform named, "other pos x y"
    // on a second transform "b.jpg", and "undo", "redo", "clean" on the stack.
    QTest::newRow("two moves make one step")
        << true << "a.jpg" << -1.0 << QStringList{"pos 10 20", "pos 30 40"} << "Moving a.jpg"
        << "30,40,1,0,0" << "1,0,0";
    // Undo reverts the merged step in one go, back to the origin.
    QTest::newRow("undoing the moves")
        << true << "a.jpg" << -1.0 << QStringList{"pos 10 20", "pos 30 40", "undo"}
        << "Moving a.jpg" << "0,0,1,0,0" << "1,0,0";
    QTest::newRow("zoom undone") << true << "a.jpg" << -1.0 << QStringList{"zoom 2", "undo"}
                                 << "Scaling a.jpg" << "0,0,1,0,0" << "0,1,0";
    QTest::newRow("zoom redone")
        << true << "a.jpg" << -1.0 << QStringList{"zoom 2", "undo", "redo"} << "Scaling a.jpg"
        << "0,0,2,0,0" << "0,1,0";
    // Setting clean ends merging, so the move becomes its own step, and undoing it leaves the 0.5
    // turn (90 degrees) in place.
    QTest::newRow("undoing a move keeps the tilt")
        << true << "a.jpg" << -1.0 << QStringList{"rel 0.5", "clean", "pos 10 20", "undo"}
        << "Rotating a.jpg|Moving a.jpg" << "0,0,1,0.5,90" << "1,0,0";
    // A step that changes more than one kind of value is named Changing; only the rotation signal
    // fires for the last op.
    QTest::newRow("move and turn") << true << "a.jpg" << -1.0
                                   << QStringList{"pos 5 5", "rel 0.25"} << "Changing a.jpg"
                                   << "5,5,1,0.25,45" << "0,0,1";
    QTest::newRow("zoom and turn") << true << "a.jpg" << -1.0
                                   << QStringList{"zoom 2", "rel 0.25"} << "Changing a.jpg"
                                   << "0,0,2,0.25,45" << "0,0,1";
    QTest::newRow("move and zoom") << true << "a.jpg" << -1.0 << QStringList{"pos 1 1", "zoom 3"}
                                   << "Changing a.jpg" << "1,1,3,0,0" << "0,1,0";
    // An empty object name is shown as object in the step text.
    QTest::newRow("unnamed") << true << "" << -1.0 << QStringList{"pos 1 1"} << "Moving object"
                             << "1,1,1,0,0" << "1,0,0";
    // Edits to different transforms never merge; the last op touched b.jpg, so the spies on a.jpg
    // stay at zero.
    QTest::newRow("two transforms stay apart")
        << true << "a.jpg" << -1.0 << QStringList{"pos 1 1", "other pos 2 2"}
        << "Moving a.jpg|Moving b.jpg" << "1,1,1,0,0" << "0,0,0";
    // Relative rotation is clamped to the range -1 to 1: 1.5 becomes 1, which is 180 degrees
    // without a restriction.
    QTest::newRow("clamped above") << true << "a.jpg" << -1.0 << QStringList{"rel 1.5"}
                                   << "Rotating a.jpg" << "0,0,1,1,180" << "0,0,1";
    QTest::newRow("NaN gives -1") << true << "a.jpg" << -1.0 << QStringList{"rel nan"}
                                  << "Rotating a.jpg" << "0,0,1,-1,-180" << "0,0,1";
    // A move of 1e-13 counts as no change, and values equal to the current ones push no step and
    // emit no signal.
    QTest::newRow("unchanged values record nothing")
        << true << "a.jpg" << -1.0 << QStringList{"pos 0 1e-13", "zoom 1", "rel 0"} << ""
        << "0,0,1,0,0" << "0,0,0";
    // After clamping, 1 equals the stored value, so there is no new step and no signal.
    QTest::newRow("same clamped value again")
        << true << "a.jpg" << -1.0 << QStringList{"rel 1.5", "clean", "rel 1"}
        << "Rotating a.jpg" << "0,0,1,1,180" << "0,0,0";
    // 350 degrees is taken as -10, and -10 / 15 gives relative -0.6667.
    QTest::newRow("350 degrees in a range of 15")
        << true << "a.jpg" << 15.0 << QStringList{"deg 350"} << "Rotating a.jpg"
        << "0,0,1,-0.6667,-10" << "0,0,1";
    // Outside the range, degrees clamp: 90 in a range of 15 gives relative 1, which is 15 degrees.
    QTest::newRow("beyond the range") << true << "a.jpg" << 15.0 << QStringList{"deg 90"}
                                      << "Rotating a.jpg" << "0,0,1,1,15" << "0,0,1";
    QTest::newRow("no restriction") << true << "a.jpg" << -1.0 << QStringList{"deg 90"}
                                    << "Rotating a.jpg" << "0,0,1,0.5,90" << "0,0,1";
    // An infinite angle ends at the lower bound, relative -1 or -15 degrees.
    QTest::newRow("infinite angle") << true << "a.jpg" << 15.0 << QStringList{"deg inf"}
                                    << "Rotating a.jpg" << "0,0,1,-1,-15" << "0,0,1";
    // The test expects 1e20 degrees to land at -80, which is -80 / 180 = -0.4444.
    QTest::newRow("huge angle") << true << "a.jpg" << 180.0 << QStringList{"deg 1e20"}
                                << "Rotating a.jpg" << "0,0,1,-0.4444,-80" << "0,0,1";
    // With no stack, edits still apply and emit signals, but there are no steps.
    QTest::newRow("without a stack") << false << "a.jpg" << -1.0
                                     << QStringList{"pos 3 4", "rel 0.5"} << ""
                                     << "3,4,1,0.5,90" << "0,0,1";
}

void TestItemTransform::edits()
{
    QFETCH(bool, withStack);
    QFETCH(QString, name);
    QFETCH(double, variation);
    QFETCH(QStringList, ops);

    // Document(false) leaves undoStack() null; the listing of steps below checks for that, and
    // rows without a stack use no stack ops.
    Document document(withStack);
    UndoStack* stack = document.undoStack();
    RotationRestriction restriction(&document);
    if (variation >= 0)
        restriction.setVariation(variation);
    // Only rows with a variation get the restriction; the others run with none.
    ItemTransform transform(&document, variation >= 0 ? &restriction : nullptr);
    transform.setObjectName(name);
    ItemTransform other(&document);
    other.setObjectName("b.jpg");
    // Cleared after setup so that the step list holds only what the ops push.
    if (stack)
        stack->clear();

    QSignalSpy position(&transform, &ItemTransform::positionChanged);
    QSignalSpy zoom(&transform, &ItemTransform::zoomChanged);
    QSignalSpy rotation(&transform, &ItemTransform::rotationRelativeChanged);
    // The spies are emptied before each op, so the counts compared at the end belong to the last
    // op only.
    for (const QString& op : ops) {
        position.clear();
        zoom.clear();
        rotation.clear();
        const QStringList words = op.split(' ');
        if (op == "undo") stack->undo();
        else if (op == "redo") stack->redo();
        else if (op == "clean") stack->setClean();
        else if (words[0] == "pos") transform.setPosition({words[1].toDouble(), words[2].toDouble()});
        else if (words[0] == "zoom") transform.setZoom(words[1].toDouble());
        else if (words[0] == "rel") transform.setRotationRelative(words[1] == "nan" ? kNaN : words[1].toDouble());
        else if (words[0] == "deg") transform.setRotation(words[1] == "inf" ? kInf : words[1].toDouble());
        else if (words[0] == "other") other.setPosition({words[2].toDouble(), words[3].toDouble()});
        else QFAIL("unknown op");
    }

    QStringList texts;
    for (int i = 0; stack && i < stack->count(); ++i)
        texts << stack->text(i);
    QTEST(texts.join('|'), "steps");
    QTEST(describe(transform), "final");
    QTEST(QStringLiteral("%1,%2,%3").arg(position.count()).arg(zoom.count()).arg(rotation.count()),
          "lastSignals");
    // The bottom step is a wrapper; the test pins the id of the first command it holds.
    if (stack && stack->count()) {
        auto step = static_cast<const UndoCommandWrapper*>(stack->command(0));
        QCOMPARE(step->commands().first()->id(), 6);
    }
}

void TestItemTransform::newCommandBuildsChildren()
{
    Document document(true);
    ItemTransform transform(&document);
    transform.setObjectName("p.jpg");
    // Emptied so that the count checked below shows that building commands pushes nothing.
    document.undoStack()->clear();

    UndoCommand arrange("Arranging items");
    // A command whose values equal the current ones is still created, and it is named Scaling.
    UndoCommand* still = transform.newCommand(transform.position(), transform.zoom(),
                                              transform.rotationRelative(), &arrange);
    QCOMPARE(still->text(), QString("Scaling p.jpg"));
    // Rotation is not clamped here: the arrangement passes its own values.
    UndoCommand* moved = transform.newCommand(QPointF(5, 5), 2, 2.0, &arrange);
    QCOMPARE(moved->text(), QString("Changing p.jpg"));
    // Commands with a parent become its children: nothing reaches the stack, and nothing applies
    // until the parent's redo.
    QCOMPARE(arrange.childCount(), 2);
    QCOMPARE(document.undoStack()->count(), 0);
    QCOMPARE(transform.position(), QPointF(0, 0));

    arrange.redo();
    QCOMPARE(transform.position(), QPointF(5, 5));
    QCOMPARE(transform.zoom(), 2.0);
    QCOMPARE(transform.rotationRelative(), 2.0);
    // Undoing the parent reverts every value, including the unclamped 2.0.
    arrange.undo();
    QCOMPARE(describe(transform), QString("0,0,1,0,0"));

    // Commands merge only for the same target.
    ItemTransform second(&document);
    // Parentless commands are freed by the unique_ptr wrappers at the end of the test.
    auto first = std::unique_ptr<UndoCommand>(transform.newCommand(QPointF(1, 0), 1, 0, nullptr));
    auto tilt = std::unique_ptr<UndoCommand>(transform.newCommand(QPointF(), 1, 0.5, nullptr));
    auto foreign = std::unique_ptr<UndoCommand>(second.newCommand(QPointF(1, 1), 1, 0, nullptr));
    QCOMPARE(first->text(), QString("Moving p.jpg"));
    QVERIFY(!first->mergeWith(foreign.get()));
    // After the merge, the step is named Rotating rather than Changing even though the first
    // command moved: the tilt's target position is the original one.
    QVERIFY(first->mergeWith(tilt.get()));
    QCOMPARE(first->text(), QString("Rotating p.jpg"));
}

void TestItemTransform::restrictionChangeTurnsTransforms()
{
    RotationRestriction restriction;
    // Both transforms share one restriction and have no document.
    ItemTransform first(nullptr, &restriction), second(nullptr, &restriction);
    first.setRotationRelative(0.5);
    QStringList events;
    connect(&restriction, &RotationRestriction::variationChanged, this,
            [&](qreal v) { events << QStringLiteral("variationChanged %1").arg(v); });
    connect(&restriction, &RotationRestriction::updated, this, [&] { events << "updated"; });
    connect(&first, &ItemTransform::rotationChanged, this,
            [&] { events << QStringLiteral("first at %1").arg(first.rotation()); });
    connect(&second, &ItemTransform::rotationChanged, this, [&] { events << "second"; });

    // variationChanged is relayed to updated(), and updated() to every
    // transform's rotationChanged(), by connections made at construction; so
    // the relayed signals run inside variationChanged, before any listener
    // connected later sees it. Each transform already reads the new angle.
    restriction.setVariation(30);
    // first holds relative 0.5, so a variation of 30 puts it at 0.5 × 30 = 15 degrees.
    QCOMPARE(events, QStringList({"first at 15", "second", "updated", "variationChanged 30"}));

    events.clear();
    // Moving the zero to 10 shifts first to 10 + 15 = 25 and emits updated, but not
    // variationChanged.
    restriction.setZero(10);
    QCOMPARE(events, QStringList({"first at 25", "second", "updated"}));

    events.clear();
    // Setting the same variation again emits nothing.
    restriction.setVariation(30);
    QVERIFY(events.isEmpty());
}

void TestItemTransform::appliedToGraphicsItems()
{
    QGraphicsScene scene;
    auto item = scene.addRect(0, 0, 1, 1);
    // Held in a unique_ptr so that it can be destroyed while the link still refers to it.
    auto transform = std::make_unique<ItemTransform>();
    transform->setPosition(QPointF(10, 20));
    transform->setZoom(2);
    transform->setRotationRelative(0.5); // 90 degrees
    // The link applies the transform's current values to the item, so later edits show up in
    // sceneTransform without setting it again.
    LinkedTransform link(transform.get());
    item->setTransformations({&link});

    // Turned about the origin, then scaled, then moved.
    QCOMPARE(transform->transform().map(QPointF(1, 0)), QPointF(10, 22));
    QVERIFY(near(item->sceneTransform().map(QPointF(1, 0)), QPointF(10, 22)));
    transform->setPosition(QPointF(30, 40));
    // The link follows the new position without being set again.
    QVERIFY(near(item->sceneTransform().map(QPointF(1, 0)), QPointF(30, 42)));
    transform->setRotation(180);
    // At 180 degrees, (1, 0) becomes (-1, 0), then (-2, 0), then (28, 40).
    QVERIFY(near(item->sceneTransform().map(QPointF(1, 0)), QPointF(28, 40)));

    // The model transform itself can sit on an item too.
    auto direct = scene.addRect(0, 0, 1, 1);
    direct->setTransformations({transform.get()});
    // (0, 1) turns to (0, -1), scales to (0, -2) and moves to (30, 38).
    QVERIFY(near(direct->sceneTransform().map(QPointF(0, 1)), QPointF(30, 38)));
    // Detached before the transform is destroyed below, since the item holds it only by pointer.
    direct->setTransformations({});

    transform.reset();
    QMatrix4x4 matrix;
    // With its transform gone, the link leaves the matrix as it found it, here the identity.
    link.applyTo(&matrix);
    QVERIFY(matrix.isIdentity());
}

void TestItemTransform::recordBytes()
{
    ItemTransform transform;
    transform.setPosition(QPointF(10, 20));
    transform.setZoom(2);
    transform.setRotationRelative(-0.5);
    // The record holds the tag, version 2, then position, zoom and the relative rotation rather
    // than degrees.
    QCOMPARE(collageBytes(transform).toHex(),
             QByteArray("d3120002"
                        "4024000000000000" "4034000000000000" // position
                        "4000000000000000"                    // zoom
                        "bfe0000000000000"));                 // relative
}

void TestItemTransform::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("variation"); // -1: no restriction; zero is 0
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("relative");  // what the transform holds afterwards

    const QPointF p(10, 20);
    // A failed read is expected to keep 0.1, the relative rotation the test sets before reading.
    const int ok = QDataStream::Ok, corrupt = QDataStream::ReadCorruptData;
    QTest::newRow("v2 relative") << record(2, p, 2, 0.25) << 180.0 << ok << 0.25;
    // Relative values wrap by 2, a full turn: 3 - 2 = 1 and 1.4 - 2 = -0.6.
    QTest::newRow("v2 relative 3") << record(2, p, 2, 3.0) << 180.0 << ok << 1.0;
    QTest::newRow("v2 relative 1.4 wraps") << record(2, p, 2, 1.4) << 180.0 << ok << -0.6;
    // Without a restriction the same wrap applies: -2.5 + 2 = -0.5.
    QTest::newRow("v2 without restriction") << record(2, p, 2, -2.5) << -1.0 << ok << -0.5;
    // Versions 0 and 1 store degrees: 270 wraps to -90, which is -0.5 of 180.
    QTest::newRow("v1 degrees 270") << record(1, p, 2, 270) << 180.0 << ok << -0.5;
    // Read angles wrap instead of clamping: 170 / 15 is 11.33, and six turns of 2 bring it to
    // -0.667.
    QTest::newRow("v1 degrees 170, range 15") << record(1, p, 2, 170) << 15.0 << ok
                                              << 170.0 / 15 - 12;
    // -450 + 360 = -90, which is relative -0.5.
    QTest::newRow("v0 degrees -450") << record(0, p, 2, -450) << 180.0 << ok << -0.5;
    QTest::newRow("v1 huge angle") << record(1, p, 2, 1e20) << 180.0 << ok << -80.0 / 180;
    // With a variation of 0, every angle reads as relative 0.
    QTest::newRow("v1 zero variation") << record(1, p, 2, 90) << 0.0 << ok << 0.0;
    QTest::newRow("v2 zero variation") << record(2, p, 2, 5.0) << 0.0 << ok << 0.0;
    // Values that cannot be an angle, and a non-finite position or zoom, make the read corrupt.
    QTest::newRow("v2 beyond any angle") << record(2, p, 2, 1e308) << 180.0 << corrupt << 0.1;
    QTest::newRow("v2 NaN") << record(2, p, 2, kNaN) << 180.0 << corrupt << 0.1;
    QTest::newRow("v1 infinite angle") << record(1, p, 2, kInf) << 180.0 << corrupt << 0.1;
    QTest::newRow("NaN position") << record(2, QPointF(kNaN, 0), 2, 0.25) << 180.0 << corrupt
                                  << 0.1;
    QTest::newRow("infinite zoom") << record(2, p, kInf, 0.25) << 180.0 << corrupt << 0.1;
    // An unknown version or a different tag is refused as corrupt.
    QTest::newRow("version 3") << record(3, p, 2, 0.25) << 180.0 << corrupt << 0.1;
    QTest::newRow("wrong tag") << record(2, p, 2, 0.25, 0xD311) << 180.0 << corrupt << 0.1;
    // 30 of the 36 record bytes, a 4-byte header plus four 8-byte doubles, end the read early with
    // ReadPastEnd.
    QTest::newRow("truncated") << record(2, p, 2, 0.25).left(30) << 180.0
                               << int(QDataStream::ReadPastEnd) << 0.1;
}

void TestItemTransform::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, variation);
    QFETCH(int, status);
    QFETCH(double, relative);

    // A variation of 0 reaches the restriction only from a file.
    RotationRestriction restriction;
    // A restriction record with zero 0 and the row's variation; rows without a restriction get 0
    // here but never use it.
    const QByteArray restrictionBytes =
        collageBytes(quint16(0xD203), quint16(1), 0.0, qMax(variation, 0.0));
    QCOMPARE(readCollageBytes(restrictionBytes, restriction), QDataStream::Ok);
    ItemTransform transform(nullptr, variation >= 0 ? &restriction : nullptr);
    // Set before reading so that failed rows can show the transform kept its old value.
    transform.setRotationRelative(0.1);
    QSignalSpy rotation(&transform, &ItemTransform::rotationChanged);

    // A failed read leaves the position at the origin and the rotation at 0.1.
    QCOMPARE(int(readCollageBytes(bytes, transform)), status);
    QVERIFY2(qAbs(transform.rotationRelative() - relative) < 1e-9,
             qPrintable(QString::number(transform.rotationRelative(), 'g', 17)));
    QCOMPARE(transform.position(), status == QDataStream::Ok ? QPointF(10, 20) : QPointF());
    // Reading emits no rotationChanged, whether it succeeds or fails.
    QCOMPARE(rotation.count(), 0);
}

MONTAVIO_TEST_MAIN(TestItemTransform)
#include "tst_itemtransform.moc"
