/*
 * Checks the shadow, frame and background style objects, mostly through Qt's meta-object system so
 * that one table drives all three. Each property write must notify once and push a titled undo
 * step, a second write of the same property merges into that step, and with no document the write
 * applies at once. The shadow's offset turns into a distance and an angle in one step. Records are
 * checked byte for byte, read back into fresh objects, and fed malformed or older versions, and no
 * read may emit a notify signal. The last test follows the background picture onto the document's
 * undo stack.
 */
#include "testmain.h"

#include "collagestream.h"

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/frameproperties.h"
#include "document/shadowproperties.h"
#include "document/undostack.h"

#include <QDataStream>
#include <QMetaProperty>

#include <limits>
#include <memory>

namespace {

// Any kind other than shadow or frame gives a background.
std::unique_ptr<QObject> makeStyle(const QString& kind, Document* document)
{
    if (kind == "shadow")
        return std::make_unique<ShadowProperties>(document);
    if (kind == "frame")
        return std::make_unique<FrameProperties>(document);
    return std::make_unique<BackgroundProperties>(document);
}

// Every stored property of a style object, the picture's address included.
QVariantMap snapshot(const QObject* object)
{
    QVariantMap values;
    const QMetaObject* meta = object->metaObject();
    // Starting at propertyOffset skips properties inherited from base classes such as objectName,
    // leaving only those the style class declares.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QByteArray name = property.name();
        // An object with an image property is taken to be a BackgroundProperties and is
        // represented by the picture's source. offset is left out because the shadow derives it
        // from distance and angle.
        if (name == "image")
            values["image.source"] =
                static_cast<const BackgroundProperties*>(object)->image()->source();
        else if (name != "offset")
            values[name] = property.read(object);
    }
    return values;
}

// One spy per notify signal of the object.
std::vector<std::unique_ptr<QSignalSpy>> spyAll(QObject* object)
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // The "2" prefix is the code Qt's SIGNAL macro puts before a signature, which the const
        // char* QSignalSpy constructor expects. Properties without a notify signal get no spy.
        if (property.hasNotifySignal())
            spies.push_back(std::make_unique<QSignalSpy>(
                object, QByteArray("2" + property.notifySignal().methodSignature()).constData()));
    }
    return spies;
}

int signalCount(const std::vector<std::unique_ptr<QSignalSpy>>& spies)
{
    int count = 0;
    for (const auto& spy : spies)
        count += spy->count();
    return count;
}

QDataStream::Status read(const QByteArray& bytes, QObject* style)
{
    // Picks the readCollageBytes overload for the object's class; anything that is neither a
    // shadow nor a frame is read as a background.
    if (auto shadow = qobject_cast<ShadowProperties*>(style))
        return readCollageBytes(bytes, *shadow);
    if (auto frame = qobject_cast<FrameProperties*>(style))
        return readCollageBytes(bytes, *frame);
    return readCollageBytes(bytes, *qobject_cast<BackgroundProperties*>(style));
}

int commandId(const UndoStack* stack, int step)
{
    // Takes the step at the given index, which wraps commands, and returns the id of its first
    // command, which identifies the property edited.
    return static_cast<const UndoCommandWrapper*>(stack->command(step))->commands().first()->id();
}

QDataStream& prepare(QDataStream& stream)
{
    // Fixes the stream version so that record() writes and recordBytes reads with one layout for
    // doubles, colours and URLs.
    stream.setVersion(QDataStream::Qt_4_8);
    return stream;
}

// Builds a record from a list of values, each written in its stream form.
QByteArray record(quint16 tag, quint16 version, const QVariantList& fields)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out) << tag << version;
    for (const QVariant& field : fields) {
        // Each field is written according to its variant type, and ints go out as qint32. A
        // QByteArray is written raw with no length prefix, so a nested record such as
        // pictureRecord is spliced in place.
        switch (int(field.type())) {
        case QMetaType::Bool: out << field.toBool(); break;
        case QMetaType::Double: out << field.toDouble(); break;
        case QMetaType::Int: out << qint32(field.toInt()); break;
        case QMetaType::QColor: out << field.value<QColor>(); break;
        case QMetaType::QUrl: out << field.toUrl(); break;
        case QMetaType::QByteArray: out.writeRawData(field.toByteArray().constData(),
                                                     field.toByteArray().size()); break;
        // Any other field type stops the whole test run.
        default: qFatal("unexpected field type");
        }
    }
    return bytes;
}

QByteArray pictureRecord(int rotation, const QUrl& url)
{
    // A picture record with tag 0xE300 and version 1, holding a rotation and an address;
    // background rows nest it raw.
    return record(0xE300, 1, {rotation, url});
}

} // namespace

class TestStyleProperties : public QObject
{
    Q_OBJECT
private slots:
    void setters_data();
    void setters();
    void currentValueStillRecords();
    void shadowOffset_data();
    void shadowOffset();
    void recordBytes();
    void reader_data();
    void reader();
    void backgroundUrl_data();
    void backgroundUrl();
};

void TestStyleProperties::setters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("propertyName");
    QTest::addColumn<QByteArray>("notify");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("mergedText");
    QTest::addColumn<int>("id");

    // Each row names a property, its notify signature, two values, the step title after the first
    // write and after the merged second write, and the expected command id.
    const QVariant red = QColor(Qt::red), blue = QColor(Qt::blue);
    // For the enabled flags the title follows the value last written, so merging true then false
    // retitles the step from Enabling to Disabling.
    QTest::newRow("shadow enabled") << "shadow" << QByteArray("enabled")
                                    << QByteArray("enabledChanged(bool)") << QVariant(true)
                                    << QVariant(false) << "Enabling shadows"
                                    << "Disabling shadows" << 0;
    QTest::newRow("shadow blur") << "shadow" << QByteArray("blurRadius")
                                 << QByteArray("blurRadiusChanged(double)") << QVariant(2.5)
                                 << QVariant(4.0) << "Changing shadow blur radius"
                                 << "Changing shadow blur radius" << 1;
    QTest::newRow("shadow color") << "shadow" << QByteArray("color")
                                  << QByteArray("colorChanged(QColor)") << red << blue
                                  << "Changing shadow color" << "Changing shadow color" << 2;
    QTest::newRow("shadow distance") << "shadow" << QByteArray("distance")
                                     << QByteArray("distanceChanged(double)") << QVariant(3.0)
                                     << QVariant(5.0) << "Changing shadow distance"
                                     << "Changing shadow distance" << 3;
    QTest::newRow("shadow angle") << "shadow" << QByteArray("angle")
                                  << QByteArray("angleChanged(double)") << QVariant(45.0)
                                  << QVariant(90.0) << "Changing shadow angle"
                                  << "Changing shadow angle" << 4;
    QTest::newRow("shadow group") << "shadow" << QByteArray("group")
                                  << QByteArray("groupChanged(bool)") << QVariant(true)
                                  << QVariant(false) << "Changing single shadow"
                                  << "Changing single shadow" << 5;
    QTest::newRow("frame color") << "frame" << QByteArray("color")
                                 << QByteArray("colorChanged(QColor)") << red << blue
                                 << "Changing frame color" << "Changing frame color" << 7;
    QTest::newRow("frame size") << "frame" << QByteArray("size")
                                << QByteArray("sizeChanged(double)") << QVariant(0.1)
                                << QVariant(0.2) << "Changing frame size"
                                << "Changing frame size" << 8;
    QTest::newRow("frame enabled") << "frame" << QByteArray("enabled")
                                   << QByteArray("enabledChange(bool)") << QVariant(false)
                                   << QVariant(true) << "Disabling frames" << "Enabling frames"
                                   << 9;
    QTest::newRow("background type")
        << "background" << QByteArray("type") << QByteArray("typeChanged(BackgroundProperties::Type)")
        << QVariant::fromValue(BackgroundProperties::Gradient)
        << QVariant::fromValue(BackgroundProperties::Picture) << "Changing background type"
        << "Changing background type" << 12;
    QTest::newRow("background color") << "background" << QByteArray("color")
                                      << QByteArray("colorChanged(QColor)") << red << blue
                                      << "Changing background color"
                                      << "Changing background color" << 13;
    // 400 and -30 are read back exactly as written, so the gradient angle is not wrapped.
    QTest::newRow("background angle")
        << "background" << QByteArray("gradientAngle")
        << QByteArray("gradientAngleChanget(double)") << QVariant(400.0) << QVariant(-30.0)
        << "Changing background gradient angle" << "Changing background gradient angle" << 14;
    QTest::newRow("background start")
        << "background" << QByteArray("gradientStartColor")
        << QByteArray("gradientStartColorChanged(QColor)") << red << blue
        << "Changing background gradient color 1" << "Changing background gradient color 1"
        << 15;
    QTest::newRow("background end")
        << "background" << QByteArray("gradientEndColor")
        << QByteArray("gradientEndColorChanged(QColor)") << red << blue
        << "Changing background gradient color 2" << "Changing background gradient color 2"
        << 16;
}

// Writes go through the Qt property, as the side panels and scripts do.
void TestStyleProperties::setters()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, propertyName);
    QFETCH(QByteArray, notify);
    const char* property = propertyName.constData();
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(QString, firstText);
    QFETCH(QString, mergedText);
    QFETCH(int, id);

    Document document(true);
    UndoStack* stack = document.undoStack();
    auto style = makeStyle(kind, &document);
    // The property is looked up by name, and its notify signature must match the table as text.
    const QMetaProperty meta =
        style->metaObject()->property(style->metaObject()->indexOfProperty(property));
    QCOMPARE(meta.notifySignal().methodSignature(), notify);
    QSignalSpy spy(style.get(), QByteArray("2" + notify).constData());
    const QVariant initial = style->property(property);

    // The first write notifies once and pushes one step with the row's title and command id.
    QVERIFY(style->setProperty(property, first));
    QCOMPARE(style->property(property), first);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), firstText);
    QCOMPARE(commandId(stack, 0), id);

    // A second edit of the same property folds into the step and retitles it.
    QVERIFY(style->setProperty(property, second));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), mergedText);
    // Undo takes back both merged writes at once, returning to the value before the first.
    stack->undo();
    QCOMPARE(style->property(property), initial);
    stack->redo();
    QCOMPARE(style->property(property), second);

    // Without a stack (a template preview) the change applies at once.
    auto preview = makeStyle(kind, nullptr);
    QSignalSpy previewSpy(preview.get(), QByteArray("2" + notify).constData());
    QVERIFY(preview->setProperty(property, first));
    QCOMPARE(preview->property(property), first);
    // Even without a stack the notify signal fires once.
    QCOMPARE(previewSpy.count(), 1);
}

void TestStyleProperties::currentValueStillRecords()
{
    Document document(true);
    UndoStack* stack = document.undoStack();
    FrameProperties frame(&document);
    QSignalSpy spy(&frame, &FrameProperties::sizeChanged);
    // Writing the current size still pushes a step, but neither the write nor its undo and redo
    // emit sizeChanged, since the value never changes.
    frame.setSize(frame.size());
    QCOMPARE(stack->count(), 1);
    stack->undo();
    stack->redo();
    QCOMPARE(spy.count(), 0);

    // After a save the next edit starts its own step.
    stack->setClean();
    frame.setSize(0.5);
    QCOMPARE(stack->count(), 2);
}

void TestStyleProperties::shadowOffset_data()
{
    QTest::addColumn<double>("startAngle");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("angle");

    // Angles follow QLineF's convention, counter-clockwise from the positive x axis with y growing
    // downward. So (0, 3) points straight down for 270, and (4, -4) points up and right for 45, at
    // length sqrt(32) ≈ 5.66.
    QTest::newRow("straight below") << 0.0 << QPointF(0, 3) << 3.0 << 270.0;
    QTest::newRow("up and right") << 0.0 << QPointF(4, -4) << std::sqrt(32.0) << 45.0;
    // A null offset has no direction, so the previous angle of 45 stays while the distance drops
    // to 0.
    QTest::newRow("null keeps the angle") << 45.0 << QPointF(0, 0) << 0.0 << 45.0;
}

// Distance and angle change as one step, and a dragged offset (many writes in
// a row) stays one step that undo takes back whole.
void TestStyleProperties::shadowOffset()
{
    QFETCH(double, startAngle);
    QFETCH(QPointF, point);
    QFETCH(double, distance);
    QFETCH(double, angle);

    Document document(true);
    UndoStack* stack = document.undoStack();
    ShadowProperties shadow(&document);
    // Distance 1 and the start angle are set and then the stack is cleared, so undo later returns
    // to exactly these values.
    shadow.setAngle(startAngle);
    shadow.setDistance(1);
    stack->clear();
    QSignalSpy offsetSpy(&shadow, &ShadowProperties::offsetChanged);

    QVERIFY(shadow.setProperty("offset", point));
    QCOMPARE(shadow.distance(), distance);
    QCOMPARE(shadow.angle(), angle);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Changing shadow offset"));
    QVERIFY(!offsetSpy.isEmpty());
    // The emitted offset is rebuilt from distance and angle, so it is checked only within 1e-12 of
    // the point written. offset() must then return exactly the emitted value.
    const QPointF offset = offsetSpy.last().first().toPointF();
    QVERIFY(qAbs(offset.x() - point.x()) < 1e-12 && qAbs(offset.y() - point.y()) < 1e-12);
    QCOMPARE(shadow.offset(), offset);

    // Two more drags merge into the same step. After redo, distance and angle equal the length and
    // angle of the line to (-1, 5); the length is sqrt(26) ≈ 5.10.
    const QLineF last(QPointF(), QPointF(-1, 5));
    shadow.setOffset(QPointF(2, 2));
    shadow.setOffset(last.p2());
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(shadow.distance(), 1.0);
    QCOMPARE(shadow.angle(), startAngle);
    stack->redo();
    QCOMPARE(shadow.distance(), last.length());
    QCOMPARE(shadow.angle(), last.angle());
}

void TestStyleProperties::recordBytes()
{
    ShadowProperties shadow;
    shadow.setEnabled(true);
    shadow.setBlurRadius(2.5);
    shadow.setColor(Qt::red);
    shadow.setDistance(3);
    shadow.setGroup(true);
    shadow.setAngle(45);
    const QByteArray shadowBytes = QByteArray::fromHex(
        "d305 0001"
        "01"                         // enabled
        "4004000000000000"           // blur radius 2.5
        "01 ffff ffff 0000 0000 0000" // red: spec, alpha, r, g, b, padding
        "4008000000000000"           // distance 3
        "01");                       // group; no angle
    QCOMPARE(collageBytes(shadow).toHex(), shadowBytes.toHex());

    FrameProperties frame;
    frame.setSize(0.1);
    frame.setEnabled(false);
    const QByteArray frameBytes = QByteArray::fromHex(
        "d301 0001 3fb999999999999a 01 ffff ffff ffff ffff 0000 00");
    QCOMPARE(collageBytes(frame).toHex(), frameBytes.toHex());

    BackgroundProperties background;
    background.setType(BackgroundProperties::Gradient);
    background.setColor(Qt::blue);
    background.setGradientAngle(400);
    background.image()->setSource(QUrl("file:///tmp/bg.png"));
    const QByteArray backgroundBytes = QByteArray::fromHex(
        "d300 0003 00000002"
        "01 ffff 0000 0000 ffff 0000"                  // blue
        "4079000000000000"                             // 400 degrees
        "01 ffff ffff ffff ffff 0000"                  // white
        "01 ffff 0000 0000 0000 0000"                  // black
        "e300 0001 00000000 00000012"                  // picture record, rotation 0
        "66696c653a2f2f2f746d702f62672e706e67");        // "file:///tmp/bg.png"
    QCOMPARE(collageBytes(background).toHex(), backgroundBytes.toHex());

    // Read back into fresh objects; the shadow's angle is not in the record.
    ShadowProperties shadowBack;
    shadowBack.setAngle(270);
    FrameProperties frameBack;
    BackgroundProperties backgroundBack;
    // The three records are read from one stream in order, and atEnd proves that each reader
    // consumed exactly its own bytes.
    QByteArray all = shadowBytes + frameBytes + backgroundBytes;
    QDataStream in(all);
    prepare(in) >> shadowBack >> frameBack >> backgroundBack;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QVariantMap expected = snapshot(&shadow);
    // The expected snapshot takes the preset 270 rather than the written 45, since the read leaves
    // the angle alone.
    expected["angle"] = 270.0;
    QCOMPARE(snapshot(&shadowBack), expected);
    QCOMPARE(snapshot(&frameBack), snapshot(&frame));
    QCOMPARE(snapshot(&backgroundBack), snapshot(&background));
}

void TestStyleProperties::reader_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QColor red(Qt::red);
    const QUrl url("file:///tmp/old.png");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QVariantMap>("changes"); // values read; empty: all unchanged
    QTest::addColumn<int>("steps");

    // Shadow fields in record order are enabled, blur radius, colour, distance and group. Version
    // 0 is read like version 1, and version 2 is refused.
    const QVariantList shadow{true, 2.0, QVariant(red), 7.0, true};
    QTest::newRow("shadow version 0") << "shadow" << true << record(0xD305, 0, shadow)
                                      << int(QDataStream::Ok)
                                      << QVariantMap{{"blurRadius", 2.0}, {"distance", 7.0}}
                                      << 0;
    QTest::newRow("shadow version 2") << "shadow" << true << record(0xD305, 2, shadow)
                                      << int(QDataStream::ReadCorruptData) << QVariantMap()
                                      << 0;
    QTest::newRow("shadow wrong tag") << "shadow" << true << record(0xD301, 1, shadow)
                                      << int(QDataStream::ReadCorruptData) << QVariantMap()
                                      << 0;
    // Non-finite doubles are refused for shadow blur, frame size and background angle alike, and
    // every property is left unchanged.
    QTest::newRow("shadow NaN blur")
        << "shadow" << true << record(0xD305, 1, {true, nan, QVariant(red), 7.0, true})
        << int(QDataStream::ReadCorruptData) << QVariantMap() << 0;
    // Fifteen bytes end inside the colour (header 4 + flag 1 + blur 8 = 13), giving ReadPastEnd.
    QTest::newRow("shadow truncated") << "shadow" << true
                                      << record(0xD305, 1, shadow).left(15)
                                      << int(QDataStream::ReadPastEnd) << QVariantMap() << 0;
    // Frame fields in record order are size, colour and enabled.
    QTest::newRow("frame") << "frame" << true << record(0xD301, 1, {0.3, QVariant(red), false})
                           << int(QDataStream::Ok)
                           << QVariantMap{{"size", 0.3}, {"enabled", false}} << 0;
    QTest::newRow("frame version 2") << "frame" << true
                                     << record(0xD301, 2, {0.3, QVariant(red), false})
                                     << int(QDataStream::ReadCorruptData) << QVariantMap()
                                     << 0;
    QTest::newRow("frame infinite size") << "frame" << true
                                         << record(0xD301, 1, {inf, QVariant(red), false})
                                         << int(QDataStream::ReadCorruptData) << QVariantMap()
                                         << 0;

    // Background fields are the type as qint32, a colour, the gradient angle, the two gradient
    // colours and then the picture.
    const QVariant colors[] = {QColor(Qt::green), QColor(Qt::red), QColor(Qt::blue)};
    // Version 3 stores the angle as a double and reads it as given, even at 400.
    QTest::newRow("background version 3")
        << "background" << true
        << record(0xD300, 3, {2, colors[0], 400.0, colors[1], colors[2],
                              pictureRecord(0, url)})
        << int(QDataStream::Ok)
        << QVariantMap{{"type", QVariant::fromValue(BackgroundProperties::Gradient)},
                       {"gradientAngle", 400.0}, {"image.source", url}}
        << 0;
    // Versions 0 and 2 store an int flag instead of an angle: a set flag gives 180 degrees and a
    // clear flag gives 0.
    QTest::newRow("background version 2, flag set")
        << "background" << true
        << record(0xD300, 2, {3, colors[0], 1, colors[1], colors[2], pictureRecord(0, url)})
        << int(QDataStream::Ok)
        << QVariantMap{{"gradientAngle", 180.0}, {"image.source", url}} << 0;
    QTest::newRow("background version 2, flag clear")
        << "background" << true
        << record(0xD300, 2, {1, colors[0], 0, colors[1], colors[2], pictureRecord(0, url)})
        << int(QDataStream::Ok) << QVariantMap{{"gradientAngle", 0.0}} << 0;
    QTest::newRow("background version 0")
        << "background" << true
        << record(0xD300, 0, {3, colors[0], 1, colors[1], colors[2], pictureRecord(1, url)})
        << int(QDataStream::Ok)
        << QVariantMap{{"gradientAngle", 180.0}, {"image.source", url}}
        << 0;
    // Version 1 carries a bare address, set through the undoable setter.
    QTest::newRow("background version 1")
        << "background" << true
        << record(0xD300, 1, {0, colors[0], 1, colors[1], colors[2], url})
        << int(QDataStream::Ok)
        << QVariantMap{{"type", QVariant::fromValue(BackgroundProperties::None)},
                       {"gradientAngle", 180.0}, {"image.source", url}}
        << 1;
    // Without a stack the bare address is still set, and no step can be counted.
    QTest::newRow("background version 1, no stack")
        << "background" << false
        << record(0xD300, 1, {0, colors[0], 1, colors[1], colors[2], url})
        << int(QDataStream::Ok) << QVariantMap{{"image.source", url}} << 0;
    // An unknown type code of 7 is kept as read rather than refused.
    QTest::newRow("background unknown type kept")
        << "background" << true
        << record(0xD300, 3, {7, colors[0], 90.0, colors[1], colors[2], pictureRecord(0, url)})
        << int(QDataStream::Ok)
        << QVariantMap{{"type", QVariant::fromValue(BackgroundProperties::Type(7))}} << 0;
    QTest::newRow("background version 4")
        << "background" << true
        << record(0xD300, 4, {2, colors[0], 400.0, colors[1], colors[2],
                              pictureRecord(0, url)})
        << int(QDataStream::ReadCorruptData) << QVariantMap() << 0;
    QTest::newRow("background NaN angle")
        << "background" << true
        << record(0xD300, 3, {2, colors[0], nan, colors[1], colors[2], pictureRecord(0, url)})
        << int(QDataStream::ReadCorruptData) << QVariantMap() << 0;
}

void TestStyleProperties::reader()
{
    QFETCH(QString, kind);
    QFETCH(bool, withStack);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariantMap, changes);
    QFETCH(int, steps);

    Document document(withStack);
    auto style = makeStyle(kind, &document);
    // Snapshot and spies are taken before the read, so a failed read can be shown to change
    // nothing and any read to emit nothing.
    const QVariantMap before = snapshot(style.get());
    const auto spies = spyAll(style.get());

    QTEST(int(read(bytes, style.get())), "status");
    const QVariantMap after = snapshot(style.get());
    if (changes.isEmpty())
        QCOMPARE(after, before);
    // When changes is not empty only the listed keys are checked, and other properties may differ
    // from their defaults.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(signalCount(spies), 0);
    // Only the version 1 background read pushes a step, through its address setter.
    QCOMPARE(withStack ? document.undoStack()->count() : 0, steps);
}

void TestStyleProperties::backgroundUrl_data()
{
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<bool>("attachLater");
    QTest::newRow("with stack") << true << false;
    // With attachLater the object is built without a document and given one only after its picture
    // source is set.
    QTest::newRow("document attached later") << true << true;
    QTest::newRow("preview") << false << false;
}

void TestStyleProperties::backgroundUrl()
{
    QFETCH(bool, withStack);
    QFETCH(bool, attachLater);
    Document document(withStack);
    BackgroundProperties background(attachLater ? nullptr : &document);
    const QUrl first("file:///tmp/first.png"), second("file:///tmp/second.png");
    background.image()->setSource(first);
    // A theme may build its styles first and attach them to the document
    // afterwards; the picture must follow onto the document's stack.
    if (attachLater)
        background.setDocument(&document);
    // The picture must report the same document whether that document was passed at construction
    // or attached later.
    QCOMPARE(background.image()->document(), &document);
    if (withStack)
        document.undoStack()->clear();

    // setBackgroundUrl changes the picture's source, and the type still reads Color afterwards and
    // again after undo.
    background.setBackgroundUrl(second);
    QCOMPARE(background.image()->source(), second);
    QCOMPARE(background.type(), BackgroundProperties::Color);
    // A preview has no stack to check, so the test ends after the direct change.
    if (!withStack)
        return;
    UndoStack* stack = document.undoStack();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QString("Changing background image"));
    // Undo restores the first address through the document's stack.
    stack->undo();
    QCOMPARE(background.image()->source(), first);
    QCOMPARE(background.type(), BackgroundProperties::Color);
}

// The moc output included on the next line is needed because the Q_OBJECT test class is declared
// in this .cpp.
MONTAVIO_TEST_MAIN(TestStyleProperties)
#include "tst_styleproperties.moc"
