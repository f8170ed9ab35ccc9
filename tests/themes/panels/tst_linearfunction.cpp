/*
 * Tests LinearFunction, which keeps an input and an output tied so that output is k times input
 * plus b. It can also take input and output ranges that written values wrap into. A data table
 * writes to either side, then checks both resulting values and how many inputChanged and
 * outputChanged signals fired. propertiesAreBindable checks the same link through the input and
 * output Qt properties.
 */
#include "testmain.h"

#include "themes/panels/linearfunction.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {
const double qinf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
// An exact multiple of 360, far beyond where adding 360 changes anything.
const double hugeTurns = std::ldexp(360.0, 900);

// Treats two NaNs as equal, since NaN never equals itself. The exact test catches equal
// infinities, whose difference is NaN and would fail the fuzzy test. qFuzzyCompare absorbs
// rounding in results such as 9 times 100.0 / 300.0.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b || qFuzzyCompare(a, b);
}
} // namespace

class TestLinearFunction : public QObject
{
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void propertiesAreBindable();
};

void TestLinearFunction::writes_data()
{
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("b");
    QTest::addColumn<QVector<double>>("ranges"); // inMin, inMax, outMin, outMax; empty: unbounded
    QTest::addColumn<QVariant>("start");         // written to the input first, when valid
    QTest::addColumn<bool>("toOutput");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("output");
    QTest::addColumn<int>("inputSignals");
    QTest::addColumn<int>("outputSignals");

    // Ranges are listed as inMin, inMax, outMin, outMax. In the first row, with turn, k 1 and b
    // 90, writing output 30 gives input 30 - 90 = -60, which wraps to 300. Then 300 + 90 = 390
    // wraps back to 30, so both sides change once.
    const QVector<double> turn{0, 360, 0, 360};
    const QVector<double> percent{0, 1, 0, 100};
    const QVector<double> ten{0, 10, 0, 10};
    const QVector<double> none;
    const QVariant fresh;
    const bool in = false;
    const bool out = true;

    // name: k, b, ranges, start | side, value | input, output | signals in, out
    QTest::newRow("output wraps input back")
        << 1.0 << 90.0 << turn << fresh << out << 30.0 << 300.0 << 30.0 << 1 << 1;
    // Writing the value the input already holds emits neither signal.
    QTest::newRow("same input does nothing")
        << 1.0 << 90.0 << turn << QVariant(300.0) << in << 300.0 << 300.0 << 30.0 << 0 << 0;
    QTest::newRow("fraction to percent")
        << 100.0 << 0.0 << percent << fresh << in << 0.08 << 0.08 << 8.0 << 1 << 1;
    // 250 lies two periods of 100 above the output range, so the output becomes 50 and the input
    // 0.5.
    QTest::newRow("percent wraps twice")
        << 100.0 << 0.0 << percent << fresh << out << 250.0 << 0.5 << 50.0 << 1 << 1;
    QTest::newRow("unbounded third")
        << 100.0 / 300.0 << 0.0 << none << fresh << in << 9.0 << 9.0 << 3.0 << 1 << 1;
    // -25 and 35 both lie more than one period of 10 outside the range, yet both land on 5.
    QTest::newRow("below, several periods")
        << 1.0 << 0.0 << ten << fresh << in << -25.0 << 5.0 << 5.0 << 1 << 1;
    QTest::newRow("above, several periods")
        << 1.0 << 0.0 << ten << fresh << in << 35.0 << 5.0 << 5.0 << 1 << 1;
    // An exact multiple of the period above the range lands on the upper bound, 30 on 10. One
    // below the range lands on the lower bound, -20 on 0. Neither goes to the opposite end.
    QTest::newRow("upper bound kept")
        << 1.0 << 0.0 << ten << fresh << in << 30.0 << 10.0 << 10.0 << 1 << 1;
    QTest::newRow("lower bound kept")
        << 1.0 << 0.0 << ten << fresh << in << -20.0 << 0.0 << 0.0 << 1 << 1;
    // NaN passes through whether or not a range is set. Writing NaN over NaN still emits, because
    // NaN never equals the held value.
    QTest::newRow("NaN unbounded")
        << 1.0 << 0.0 << none << fresh << in << qnan << qnan << qnan << 1 << 1;
    QTest::newRow("NaN in a range")
        << 1.0 << 0.0 << turn << QVariant(45.0) << in << qnan << qnan << qnan << 1 << 1;
    QTest::newRow("NaN always differs")
        << 1.0 << 0.0 << none << QVariant(qnan) << in << qnan << qnan << qnan << 1 << 1;
    // Even where adding or subtracting a period cannot move the value, it still lands on the range
    // end that matches its sign.
    QTest::newRow("huge above")
        << 1.0 << 0.0 << turn << fresh << in << hugeTurns << 360.0 << 360.0 << 1 << 1;
    QTest::newRow("huge below")
        << 1.0 << 0.0 << turn << fresh << in << -hugeTurns << 0.0 << 0.0 << 1 << 1;
    QTest::newRow("huge output")
        << 1.0 << 0.0 << turn << QVariant(10.0) << out << hugeTurns << 360.0 << 360.0 << 1 << 1;
    // Infinite writes to a bounded side are dropped; the values set from start stay and nothing is
    // emitted.
    QTest::newRow("infinite input in a range ignored")
        << 1.0 << 0.0 << turn << QVariant(45.0) << in << qinf << 45.0 << 45.0 << 0 << 0;
    QTest::newRow("infinite output in a range ignored")
        << 1.0 << 0.0 << turn << QVariant(45.0) << out << -qinf << 45.0 << 45.0 << 0 << 0;
    // Without ranges infinity passes through: 2 times infinity is infinity.
    QTest::newRow("infinite unbounded")
        << 2.0 << 0.0 << none << fresh << in << qinf << qinf << qinf << 1 << 1;
    // With k 0 the output is always b, so writing the input emits only inputChanged. A written
    // output cannot be mapped back to an input, so the input stays 1 while the output takes 5 and
    // only outputChanged fires.
    QTest::newRow("flat input")
        << 0.0 << 2.0 << none << QVariant(1.0) << in << 7.0 << 7.0 << 2.0 << 1 << 0;
    QTest::newRow("flat output keeps input")
        << 0.0 << 2.0 << none << QVariant(1.0) << out << 5.0 << 1.0 << 5.0 << 0 << 1;
    // A range whose minimum is not below its maximum, whether equal or reversed, is treated as no
    // range.
    QTest::newRow("empty range never wraps")
        << 1.0 << 0.0 << QVector<double>{5, 5, 5, 5} << fresh << in << 7.0 << 7.0 << 7.0 << 1 << 1;
    QTest::newRow("reversed range never wraps")
        << 1.0 << 0.0 << QVector<double>{10, 0, 10, 0} << fresh << in << 7.0 << 7.0 << 7.0 << 1
        << 1;
}

void TestLinearFunction::writes()
{
    QFETCH(double, k);
    QFETCH(double, b);
    QFETCH(QVector<double>, ranges);
    QFETCH(QVariant, start);
    QFETCH(bool, toOutput);
    QFETCH(double, value);
    QFETCH(double, input);
    QFETCH(double, output);
    QFETCH(int, inputSignals);
    QFETCH(int, outputSignals);

    // The six-argument constructor is used only when the row supplies four range values.
    std::unique_ptr<LinearFunction> function(
        ranges.isEmpty() ? new LinearFunction(k, b)
                         : new LinearFunction(k, b, ranges[0], ranges[1], ranges[2], ranges[3]));
    LinearFunction& f = *function;
    // A valid start is written before the spies exist, so its signals are not counted.
    if (start.isValid())
        f.setInput(start.toDouble());

    QSignalSpy inputs(&f, &LinearFunction::inputChanged);
    QSignalSpy outputs(&f, &LinearFunction::outputChanged);
    if (toOutput)
        f.setOutput(value);
    else
        f.setInput(value);

    // same() handles NaN and fuzzy equality, so QVERIFY2 is used to print the actual value when a
    // check fails.
    QVERIFY2(same(f.input(), input), qPrintable(QString::number(f.input())));
    QVERIFY2(same(f.output(), output), qPrintable(QString::number(f.output())));
    QCOMPARE(inputs.count(), inputSignals);
    QCOMPARE(outputs.count(), outputSignals);
}

void TestLinearFunction::propertiesAreBindable()
{
    // With k 2 and b 1, input 3 gives 2 * 3 + 1 = 7, and output 11 gives input (11 - 1) / 2 = 5.
    // setProperty returning true shows both are declared, writable properties.
    LinearFunction f(2, 1);
    QVERIFY(f.setProperty("input", 3.0));
    QCOMPARE(f.property("output").toDouble(), 7.0);
    QVERIFY(f.setProperty("output", 11.0));
    QCOMPARE(f.property("input").toDouble(), 5.0);
}

MONTAVIO_TEST_MAIN(TestLinearFunction)
#include "tst_linearfunction.moc"
