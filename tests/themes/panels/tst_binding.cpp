/*
 * Tests Binding, which links a property of a model object to a property of a view object. Building
 * a binding copies the model value into the view once. After that, writes from the view reach the
 * model, and model notifications reach the view, without either write being echoed back. The Model
 * class counts every setter call, so the tests can prove exactly how many writes each end
 * received. Broken ends, failed conversions and destroyed objects must leave both sides alone.
 */
#include "testmain.h"

#include "themes/panels/binding.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <climits>
#include <memory>

// A model object whose setters may clamp, counting every write.
class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double ratio READ ratio WRITE setRatio NOTIFY ratioChanged)
    Q_PROPERTY(bool flag READ flag WRITE setFlag NOTIFY flagChanged)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    int value() const { return m_value; }
    double ratio() const { return m_ratio; }
    bool flag() const { return m_flag; }
    QString text() const { return m_text; }

    // The maximum clamp is applied before the equality test. A write above the limit while already
    // at the limit is counted but not notified.
    void setValue(int v)
    {
        ++writes;
        v = qMin(v, maximum);
        if (v == m_value)
            return;
        m_value = v;
        emit valueChanged(v);
    }
    void setRatio(double r)
    {
        ++writes;
        if (r == m_ratio)
            return;
        m_ratio = r;
        emit ratioChanged(r);
    }
    void setFlag(bool f)
    {
        ++writes;
        if (f == m_flag)
            return;
        m_flag = f;
        emit flagChanged(f);
    }
    // text has no notify signal, so this setter only counts and stores.
    void setText(const QString& t)
    {
        ++writes;
        m_text = t;
    }

    // maximum lets a test make setValue clamp. writes counts every setter call, including those
    // that change nothing.
    int maximum = INT_MAX;
    int writes = 0;

signals:
    void valueChanged(int);
    void ratioChanged(double);
    void flagChanged(bool);

private:
    int m_value = 0;
    double m_ratio = 0;
    bool m_flag = false;
    QString m_text;
};

class TestBinding : public QObject
{
    Q_OBJECT
private slots:
    void lookups();
    void initialCopy_data();
    void initialCopy();
    void checkBoxRoundTrip();
    void clampingModelShowsClampedValue();
    void modelChangesReachControl();
    void brokenEnds_data();
    void brokenEnds();
    void failedConversionWritesNothing();
    void silentAfterDestruction_data();
    void silentAfterDestruction();
};

void TestBinding::lookups()
{
    Model model;
    QVERIFY(objectPropery(&model, "value").isValid());
    QVERIFY(!objectPropery(&model, "missing").isValid());
    // A null object or a null name gives an invalid result rather than a lookup.
    QVERIFY(!objectPropery(nullptr, "value").isValid());
    QVERIFY(!objectPropery(&model, nullptr).isValid());
    // Methods are looked up by their full signature, including the parameter types.
    QVERIFY(objectMethod(&model, "valueChanged(int)").isValid());
    QVERIFY(!objectMethod(&model, "nothing()").isValid());
    QVERIFY(!objectMethod(nullptr, "valueChanged(int)").isValid());
}

void TestBinding::initialCopy_data()
{
    QTest::addColumn<QByteArray>("modelProperty");
    QTest::addColumn<QVariant>("modelValue");
    QTest::addColumn<QByteArray>("viewProperty");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("int to int") << QByteArray("value") << QVariant(7) << QByteArray("value")
                                << QVariant(7);
    // The value passes through QVariant conversion, so 2.6 rounds to 3 on an int property.
    QTest::newRow("double rounds to int") << QByteArray("ratio") << QVariant(2.6)
                                          << QByteArray("value") << QVariant(3);
    QTest::newRow("int to double") << QByteArray("value") << QVariant(4) << QByteArray("ratio")
                                   << QVariant(4.0);
    QTest::newRow("bool") << QByteArray("flag") << QVariant(true) << QByteArray("flag")
                          << QVariant(true);
}

void TestBinding::initialCopy()
{
    QFETCH(QByteArray, modelProperty);
    QFETCH(QVariant, modelValue);
    QFETCH(QByteArray, viewProperty);
    QFETCH(QVariant, expected);

    Model model, view;
    model.setProperty(modelProperty.constData(), modelValue);
    model.writes = 0;
    Binding binding(&model, modelProperty.constData(), &view, viewProperty.constData(), nullptr);
    QCOMPARE(view.property(viewProperty.constData()), expected);
    // Exactly one write to the view at construction, with none to the model.
    QCOMPARE(view.writes, 1);
    QCOMPARE(model.writes, 0); // the model is never written at construction
}

void TestBinding::checkBoxRoundTrip()
{
    Model model;
    model.setFlag(true);
    QCheckBox box;
    Binding binding(&model, "flag", &box, "checked", nullptr);
    QVERIFY(box.isChecked());

    QSignalSpy toggles(&box, &QCheckBox::toggled);
    model.writes = 0;
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    QCOMPARE(model.flag(), false);
    QCOMPARE(model.writes, 1);
    // The toggle reaches the model once, and the view is not rewritten from the model's change
    // notification.
    QCOMPARE(toggles.count(), 1); // not written back
}

void TestBinding::clampingModelShowsClampedValue()
{
    Model model;
    model.maximum = 10;
    QSpinBox spin;
    spin.setRange(0, 100);
    Binding binding(&model, "value", &spin, "value", nullptr);

    QSignalSpy modelChanges(&model, &Model::valueChanged);
    model.writes = 0;
    spin.setValue(50);
    QCOMPARE(model.value(), 10);
    QCOMPARE(model.writes, 1);
    QCOMPARE(modelChanges.count(), 1);
    QCOMPARE(spin.value(), 10);

    // Already at the limit: the model does not even notify, the control still follows.
    spin.setValue(60);
    QCOMPARE(model.writes, 2);
    QCOMPARE(modelChanges.count(), 1);
    QCOMPARE(spin.value(), 10);

    spin.setValue(4);
    QCOMPARE(model.value(), 4);
    QCOMPARE(spin.value(), 4);
}

void TestBinding::modelChangesReachControl()
{
    Model model;
    QDoubleSpinBox spin;
    spin.setRange(-10, 10);
    Binding binding(&model, "ratio", &spin, "value", nullptr);
    model.writes = 0;
    model.setRatio(2.5);
    QCOMPARE(spin.value(), 2.5);
    QCOMPARE(model.writes, 1); // no echo back into the model
}

void TestBinding::brokenEnds_data()
{
    QTest::addColumn<bool>("nullModel");
    QTest::addColumn<bool>("nullView");
    QTest::addColumn<QByteArray>("modelProperty");
    QTest::addColumn<QByteArray>("viewProperty");

    QTest::newRow("null model") << true << false << QByteArray("value") << QByteArray("value");
    QTest::newRow("null view") << false << true << QByteArray("value") << QByteArray("value");
    // Unknown property names make the binding inert, just like null objects.
    QTest::newRow("unknown model property") << false << false << QByteArray("nope")
                                            << QByteArray("value");
    QTest::newRow("unknown view property") << false << false << QByteArray("value")
                                           << QByteArray("nope");
}

void TestBinding::brokenEnds()
{
    QFETCH(bool, nullModel);
    QFETCH(bool, nullView);
    QFETCH(QByteArray, modelProperty);
    QFETCH(QByteArray, viewProperty);

    Model model, view;
    model.setValue(5);
    model.setText(QStringLiteral("abc"));
    view.setValue(9);
    model.writes = view.writes = 0;

    Binding binding(nullModel ? nullptr : &model, modelProperty.constData(),
                    nullView ? nullptr : &view, viewProperty.constData(), nullptr);
    QCOMPARE(view.writes, 0);
    model.setValue(6);
    view.setValue(11);
    QCOMPARE(view.value(), 11);
    QCOMPARE(model.value(), 6);
    // Each count is the direct setter call alone, so nothing crossed the binding in either
    // direction.
    QCOMPARE(model.writes, 1);
    QCOMPARE(view.writes, 1);
}

void TestBinding::failedConversionWritesNothing()
{
    Model model, view;
    model.setText(QStringLiteral("abc"));
    view.setValue(9);
    view.writes = 0;
    Binding binding(&model, "text", &view, "value", nullptr);
    // The string cannot be converted to int, so the initial copy is skipped. In the other
    // direction 11 converts to "11" and is written.
    QCOMPARE(view.value(), 9); // not a cleared 0
    QCOMPARE(view.writes, 0);

    view.setValue(11);
    QCOMPARE(model.text(), QStringLiteral("11"));
}

void TestBinding::silentAfterDestruction_data()
{
    QTest::addColumn<bool>("destroyModel");
    QTest::newRow("model destroyed") << true;
    QTest::newRow("view destroyed") << false;
}

void TestBinding::silentAfterDestruction()
{
    QFETCH(bool, destroyModel);
    auto model = std::make_unique<Model>();
    auto view = std::make_unique<Model>();
    // Once either end is destroyed, changes on the other end must not reach it. The writes count
    // shows that only the direct call happened.
    Binding binding(model.get(), "value", view.get(), "value", nullptr);
    if (destroyModel) {
        model.reset();
        view->writes = 0;
        view->setValue(3);
        QCOMPARE(view->writes, 1);
    } else {
        view.reset();
        model->writes = 0;
        model->setValue(3);
        QCOMPARE(model->writes, 1);
    }
}

MONTAVIO_TEST_MAIN(TestBinding)
#include "tst_binding.moc"
