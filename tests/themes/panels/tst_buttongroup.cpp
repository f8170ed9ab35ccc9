/*
 * Tests ButtonGroup, whose currentId property notifies only on change and can be bound like any
 * int property. init gives every test a fresh shown window, with buttons for ids 10, 20 and 30
 * parented to it. cleanup deletes the window, and with it the group and buttons.
 */
#include "testmain.h"

#include "themes/panels/binding.h"
#include "themes/panels/buttongroup.h"

#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

class TestButtonGroup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setCurrentId_data();
    void setCurrentId();
    void clickFollows();
    void bindsToAnInteger();

private:
    QWidget* m_window = nullptr;
    ButtonGroup* m_group = nullptr;
};

void TestButtonGroup::init()
{
    m_window = new QWidget;
    m_group = new ButtonGroup(m_window);
    for (int id : {10, 20, 30}) {
        auto* button = new QRadioButton(QString::number(id), m_window);
        button->move(0, id * 2);
        m_group->addButton(button, id);
    }
    m_window->show();
}

void TestButtonGroup::cleanup()
{
    delete m_window;
}

void TestButtonGroup::setCurrentId_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("checked");

    // The first call emits even for -1, when no button is checked.
    QTest::newRow("first call applies") << QList<int>{-1} << QList<int>{-1} << -1;
    QTest::newRow("same id twice") << QList<int>{20, 20} << QList<int>{20} << 20;
    QTest::newRow("each change once") << QList<int>{10, 30, 30, 10} << QList<int>{10, 30, 10} << 10;
    // An id without a button still becomes currentId, but the previously checked button stays
    // checked.
    QTest::newRow("id without a button") << QList<int>{20, 99} << QList<int>{20, 99} << 20;
}

void TestButtonGroup::setCurrentId()
{
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, emitted);
    QFETCH(int, checked);

    QSignalSpy spy(m_group, &ButtonGroup::currentIdChanged);
    for (int id : ids)
        m_group->setCurrentId(id);
    QList<int> seen;
    for (const auto& args : spy)
        seen << args.at(0).toInt();
    QCOMPARE(seen, emitted);
    QCOMPARE(m_group->currentId(), ids.last());
    QCOMPARE(m_group->checkedId(), checked);
}

void TestButtonGroup::clickFollows()
{
    QSignalSpy spy(m_group, &ButtonGroup::currentIdChanged);
    QAbstractButton* button = m_group->button(30);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    QCOMPARE(m_group->currentId(), 30);
    QCOMPARE(spy.count(), 1);
    // Clicking the already checked radio button changes nothing, so no second signal is sent.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    QCOMPARE(spy.count(), 1);
}

// The page-setup dialog binds its unit choice this way.
void TestButtonGroup::bindsToAnInteger()
{
    QSpinBox model; // any object with an int property
    model.setRange(0, 100);
    model.setValue(20);
    // The binding copies 20 into currentId, which checks that button. Clicks then write the model,
    // and model changes move the check.
    Binding binding(&model, "value", m_group, "currentId", nullptr);
    QCOMPARE(m_group->checkedId(), 20);
    QAbstractButton* button = m_group->button(10);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    QCOMPARE(model.value(), 10);
    model.setValue(30);
    QCOMPARE(m_group->checkedId(), 30);
}

MONTAVIO_TEST_MAIN(TestButtonGroup)
#include "tst_buttongroup.moc"
