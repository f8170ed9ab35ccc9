/*
 * Checks RotationRestriction, which holds a zero angle and a variation and converts between
 * absolute degrees and a relative value scaled by the variation. Writes through Qt properties must
 * normalise the value, emit updated only on change and push one titled undo step. The static
 * conversions are checked against worked values. The record is checked byte for byte, and its
 * reader is fed malformed input; reading stores values as written and emits nothing.
 */
#include "testmain.h"

#include "collagestream.h"

#include "document/document.h"
#include "document/rotationrestriction.h"
#include "document/undostack.h"

#include <QDataStream>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Writes tag, version, zero and variation in that order with no checks, so a row can carry
// out-of-range or non-finite values.
QByteArray record(quint16 tag, quint16 version, double zero, double variation)
{
    return collageBytes(tag, version, zero, variation);
}

} // namespace

class TestRotationRestriction : public QObject
{
    Q_OBJECT
private slots:
    void setters_data();
    void setters();
    void conversions_data();
    void conversions();
    void recordBytes();
    void reader_data();
    void reader();
};

void TestRotationRestriction::setters_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored"); // NaN: any angle in [-180, 180]
    QTest::addColumn<bool>("rotationEnabled");

    // A zero angle wraps into [-180, 180] with period 360: 725 - 720 = 5 and -190 + 360 = 170. The
    // exact ends 180 and -180 are kept, and an odd multiple of 180 keeps its sign, so 540 gives
    // 180 and -900 gives -180.
    QTest::newRow("zero 540") << "zero" << 0.0 << 540.0 << 180.0 << true;
    QTest::newRow("zero -190") << "zero" << 0.0 << -190.0 << 170.0 << true;
    QTest::newRow("zero 180 kept") << "zero" << 0.0 << 180.0 << 180.0 << true;
    QTest::newRow("zero -180 kept") << "zero" << 0.0 << -180.0 << -180.0 << true;
    QTest::newRow("zero 725") << "zero" << 0.0 << 725.0 << 5.0 << true;
    QTest::newRow("zero -900") << "zero" << 0.0 << -900.0 << -180.0 << true;
    // 1e300 has no wrapped value the test can predict, so the row asks only for some angle in
    // range. Infinity and NaN are stored as 0 rather than NaN.
    QTest::newRow("zero huge") << "zero" << 0.0 << 1e300 << kNaN << true;
    QTest::newRow("zero infinite") << "zero" << 30.0 << kInf << 0.0 << true;
    QTest::newRow("zero NaN") << "zero" << 30.0 << kNaN << 0.0 << true;
    // A variation is capped at 180 and floored at 0.0001. Zero, negative and NaN inputs land on
    // that floor, where rotationEnabled reports false, while 0.0002 stays above it and keeps
    // rotation on.
    QTest::newRow("variation 90") << "variation" << 180.0 << 90.0 << 90.0 << true;
    QTest::newRow("variation 500") << "variation" << 90.0 << 500.0 << 180.0 << true;
    QTest::newRow("variation 0") << "variation" << 180.0 << 0.0 << 0.0001 << false;
    QTest::newRow("variation negative") << "variation" << 180.0 << -5.0 << 0.0001 << false;
    QTest::newRow("variation NaN") << "variation" << 180.0 << kNaN << 0.0001 << false;
    QTest::newRow("variation just above minimum") << "variation" << 180.0 << 0.0002 << 0.0002
                                                  << true;
}

// Writes go through the Qt property, as the template scripts do.
void TestRotationRestriction::setters()
{
    QFETCH(QString, property);
    QFETCH(double, start);
    QFETCH(double, value);
    QFETCH(double, stored);
    QFETCH(bool, rotationEnabled);
    const QByteArray name = property.toLatin1();

    // The document carries an undo stack. The start value is written first and the stack cleared,
    // so only the step under test is counted.
    Document document(true);
    UndoStack* stack = document.undoStack();
    RotationRestriction restriction(&document);
    restriction.setProperty(name.constData(), start);
    stack->clear();

    QSignalSpy updated(&restriction, &RotationRestriction::updated);
    QVERIFY(restriction.setProperty(name.constData(), value));
    const double actual = restriction.property(name.constData()).toDouble();
    if (std::isnan(stored))
        QVERIFY(actual >= -180 && actual <= 180);
    else
        QCOMPARE(actual, stored);
    QCOMPARE(restriction.rotationEnabled(), rotationEnabled);
    // updated fires once when the stored value differs from the start and not at all otherwise,
    // yet the step below is pushed in either case.
    QCOMPARE(updated.count(), actual == start ? 0 : 1);

    QCOMPARE(stack->count(), 1);
    const bool zero = property == "zero";
    QCOMPARE(stack->text(0),
             QString(zero ? "Changing original rotation" : "Changing possible rotation"));
    // Each undo step wraps commands, and the first command's id tells a zero edit (22) from a
    // variation edit (23).
    auto step = static_cast<const UndoCommandWrapper*>(stack->command(0));
    QCOMPARE(step->commands().first()->id(), zero ? 22 : 23);
    // Undo restores the start value exactly, and redo restores the normalised value, not the raw
    // input.
    stack->undo();
    QCOMPARE(restriction.property(name.constData()).toDouble(), start);
    stack->redo();
    QCOMPARE(restriction.property(name.constData()).toDouble(), actual);
}

void TestRotationRestriction::conversions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("zero");
    QTest::addColumn<double>("variation");
    QTest::addColumn<double>("expected"); // NaN: must be NaN

    // toAbsolute is zero + value * variation with no wrapping: 0.5 * 180 = 90, and 170 + 1 * 30
    // gives 200, past 180.
    QTest::newRow("absolute") << "toAbsolute" << 0.5 << 0.0 << 180.0 << 90.0;
    QTest::newRow("absolute is not wrapped") << "toAbsolute" << 1.0 << 170.0 << 30.0 << 200.0;
    // toRelative wraps value - zero into degrees and divides by the variation without clamping:
    // 350 wraps to -10, giving -10/15, while 90/15 is 6.
    QTest::newRow("relative 350, range 15") << "toRelative" << 350.0 << 0.0 << 15.0
                                            << -10.0 / 15;
    QTest::newRow("relative 90, range 15") << "toRelative" << 90.0 << 0.0 << 15.0 << 6.0;
    // -170 - 170 = -340 wraps to 20, so the difference is taken the short way across -180.
    QTest::newRow("relative across -180") << "toRelative" << -170.0 << 170.0 << 180.0
                                          << 20.0 / 180;
    // A zero variation yields 0 instead of a division by zero, and an infinite angle yields NaN.
    QTest::newRow("relative with zero variation") << "toRelative" << 90.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("relative of infinity") << "toRelative" << kInf << 0.0 << 180.0 << kNaN;
    // 1e20 is 280 degrees past a whole number of turns.
    QTest::newRow("relative of a huge angle") << "toRelative" << 1e20 << 0.0 << 180.0
                                              << -80.0 / 180;
    QTest::newRow("degrees 540") << "wrapDegrees" << 540.0 << 0.0 << 0.0 << 180.0;
    QTest::newRow("degrees -540") << "wrapDegrees" << -540.0 << 0.0 << 0.0 << -180.0;
    QTest::newRow("degrees 181") << "wrapDegrees" << 181.0 << 0.0 << 0.0 << -179.0;
    // By the same remainder, -1e20 sits 280 degrees below a whole number of turns and wraps to 80.
    QTest::newRow("degrees -1e20") << "wrapDegrees" << -1e20 << 0.0 << 0.0 << 80.0;
    QTest::newRow("degrees 3.3e300") << "wrapDegrees" << 3.3e300 << 0.0 << 0.0 << 136.0;
    // wrapDegrees itself passes NaN and infinity on as NaN; only the setter turns them into 0.
    QTest::newRow("degrees NaN") << "wrapDegrees" << kNaN << 0.0 << 0.0 << kNaN;
    QTest::newRow("degrees -infinity") << "wrapDegrees" << -kInf << 0.0 << 0.0 << kNaN;
    // wrapRelative has period 2 and range [-1, 1]: 1.4 - 2 = -0.6, 3 stays at 1 and -3 at -1, and
    // 170/15 ≈ 11.33 minus 12 gives about -0.67.
    QTest::newRow("relative 1.4") << "wrapRelative" << 1.4 << 0.0 << 0.0 << -0.6;
    QTest::newRow("relative 3") << "wrapRelative" << 3.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("relative -3") << "wrapRelative" << -3.0 << 0.0 << 0.0 << -1.0;
    QTest::newRow("relative 11.33") << "wrapRelative" << 170.0 / 15 << 0.0 << 0.0
                                    << 170.0 / 15 - 12;
    QTest::newRow("relative infinity") << "wrapRelative" << kInf << 0.0 << 0.0 << kNaN;
}

void TestRotationRestriction::conversions()
{
    QFETCH(QString, function);
    QFETCH(double, value);
    QFETCH(double, zero);
    QFETCH(double, variation);
    QFETCH(double, expected);

    double actual = 0;
    if (function == "toAbsolute")
        actual = RotationRestriction::toAbsolute(value, zero, variation);
    else if (function == "toRelative")
        actual = RotationRestriction::toRelative(value, zero, variation);
    else if (function == "wrapDegrees")
        actual = RotationRestriction::wrapDegrees(value);
    else
        actual = RotationRestriction::wrapRelative(value);
    // Wrapped and divided values are not exact in binary, so they are compared within 1e-9, and a
    // failure prints the actual value to 17 digits.
    if (std::isnan(expected))
        QVERIFY(std::isnan(actual));
    else
        QVERIFY2(qAbs(actual - expected) < 1e-9, qPrintable(QString::number(actual, 'g', 17)));
}

void TestRotationRestriction::recordBytes()
{
    RotationRestriction restriction;
    restriction.setZero(10);
    restriction.setVariation(15);
    // Four header bytes are followed by zero (10) and variation (15) as eight-byte doubles, in the
    // same field order that record() writes.
    QCOMPARE(collageBytes(restriction).toHex(),
             QByteArray("d2030001" "4024000000000000" "402e000000000000"));
}

void TestRotationRestriction::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("zero");
    QTest::addColumn<double>("variation");

    // Versions 0 and 1 read the same layout. Version 2, a wrong tag, a non-finite field or a short
    // stream all leave the preset 30 and 90 in place.
    QTest::newRow("version 1") << record(0xD203, 1, 10, 15) << int(QDataStream::Ok) << 10.0
                               << 15.0;
    QTest::newRow("version 0") << record(0xD203, 0, -20, 5) << int(QDataStream::Ok) << -20.0
                               << 5.0;
    // Stored as read, without the setters' normalising.
    QTest::newRow("out of range kept") << record(0xD203, 1, 540, 0) << int(QDataStream::Ok)
                                       << 540.0 << 0.0;
    QTest::newRow("version 2") << record(0xD203, 2, 10, 15)
                               << int(QDataStream::ReadCorruptData) << 30.0 << 90.0;
    QTest::newRow("wrong tag") << record(0xD204, 1, 10, 15) << int(QDataStream::ReadCorruptData)
                               << 30.0 << 90.0;
    QTest::newRow("infinite zero") << record(0xD203, 1, kInf, 15)
                                   << int(QDataStream::ReadCorruptData) << 30.0 << 90.0;
    QTest::newRow("NaN variation") << record(0xD203, 1, 10, kNaN)
                                   << int(QDataStream::ReadCorruptData) << 30.0 << 90.0;
    // Twelve bytes hold the header and the zero but not the variation, so the reader runs past the
    // end.
    QTest::newRow("truncated") << record(0xD203, 1, 10, 15).left(12)
                               << int(QDataStream::ReadPastEnd) << 30.0 << 90.0;
}

void TestRotationRestriction::reader()
{
    QFETCH(QByteArray, bytes);
    RotationRestriction restriction;
    restriction.setZero(30);
    restriction.setVariation(90);
    QSignalSpy updated(&restriction, &RotationRestriction::updated);
    QTEST(int(readCollageBytes(bytes, restriction)), "status");
    QTEST(restriction.zero(), "zero");
    QTEST(restriction.variation(), "variation");
    // Reads never emit updated, whether they succeed or fail.
    QCOMPARE(updated.count(), 0);
    // Conversions settle even on a zero variation read from a file.
    QVERIFY(std::isfinite(restriction.toRelative(45)));
}

// The moc output included on the next line is needed because the Q_OBJECT test class is declared
// in this .cpp.
MONTAVIO_TEST_MAIN(TestRotationRestriction)
#include "tst_rotationrestriction.moc"
