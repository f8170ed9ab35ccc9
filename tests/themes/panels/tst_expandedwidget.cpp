/*
 * Tests ExpandedWidget, a section that reveals one inner widget as a phase runs from 0 (shut) to 1
 * (open). The phase drives the section's size hint and the inner widget's vertical offset. When
 * opacity animation is enabled, it also drives an opacity effect on the inner widget. setExpanded
 * jumps the phase while the section is not shown and runs the section's animation once it is. Page
 * gives each inner widget a fixed size hint so expected heights can be worked out, and the last
 * test deletes the inner widget before the section.
 */
#include "testmain.h"

#include "themes/panels/expandedwidget.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// A page of a known natural size.
class Page : public QWidget
{
public:
    // Reports a size hint that is 150 wide and as high as given, so the section's expected sizes
    // can be computed exactly.
    explicit Page(int height) : m_height(height) {}
    QSize sizeHint() const override { return QSize(150, m_height); }

private:
    int m_height;
};

// Returned with no parent; the ExpandedWidget it is handed to reparents it, as startsShut checks.
QWidget* makePage(int height = 120)
{
    return new Page(height);
}

} // namespace

class TestExpandedWidget : public QObject
{
    Q_OBJECT
private slots:
    void startsShut();
    void hiddenSectionJumps();
    void visibleSectionAnimates();
    void reversalContinuesFromPhase();
    void sizeHintFollowsPhase_data();
    void sizeHintFollowsPhase();
    void innerSlidesIn();
    void opacityFollowsPhase_data();
    void opacityFollowsPhase();
    void opacityEffectToggles();
    void innerDestroyedFirst();
};

void TestExpandedWidget::startsShut()
{
    QWidget* page = makePage();
    ExpandedWidget section(page);
    QCOMPARE(page->parentWidget(), &section);
    QVERIFY(!section.isExpanded());
    QCOMPARE(section.expandPhase(), 0.0f);
    QVERIFY(!section.isOpacityAnimationEnabled());
    QCOMPARE(section.sizeHint().height(), 0);
}

// Never shown, so setExpanded sets the phase at once and the animation stays stopped. The second
// setExpanded(true) repeats the current state and emits no expandChanged, which leaves the count
// at 1.
void TestExpandedWidget::hiddenSectionJumps()
{
    ExpandedWidget section(makePage());
    QSignalSpy expands(&section, &ExpandedWidget::expandChanged);
    section.setExpanded(true);
    QCOMPARE(section.expandPhase(), 1.0f);
    QCOMPARE(section.animation()->state(), QAbstractAnimation::Stopped);
    section.setExpanded(true);
    QCOMPARE(expands.count(), 1);
    section.setExpanded(false);
    QCOMPARE(section.expandPhase(), 0.0f);
    QCOMPARE(expands.count(), 2);
}

void TestExpandedWidget::visibleSectionAnimates()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* section = new ExpandedWidget(makePage(), &window);
    layout->addWidget(section);
    layout->addStretch(1);
    window.resize(300, 400);
    window.show();
    // Waiting for exposure makes the section visible, so setExpanded animates instead of jumping.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy expands(section, &ExpandedWidget::expandChanged);
    section->setExpanded(true);
    QCOMPARE(expands.count(), 1);
    QCOMPARE(section->animation()->state(), QAbstractAnimation::Running);
    QCOMPARE(section->animation()->duration(), 250); // Qt's default
    // Just after the start the phase is still below 1; QTRY_COMPARE then polls until the animation
    // has finished.
    QVERIFY(section->expandPhase() < 1.0f);
    QTRY_COMPARE(section->expandPhase(), 1.0f);
    // With the page's 120-pixel hint and no margins, the open section is 120 high and the inner
    // widget sits at y 0 at full height.
    QTRY_COMPARE(section->height(), 120);
    QCOMPARE(section->innerWidget()->y(), 0);
    QCOMPARE(section->innerWidget()->height(), 120);

    section->setExpanded(false);
    QTRY_COMPARE(section->expandPhase(), 0.0f);
    QTRY_COMPARE(section->height(), 0);
}

void TestExpandedWidget::reversalContinuesFromPhase()
{
    QWidget window;
    auto* section = new ExpandedWidget(makePage(), &window);
    window.show();
    section->setExpanded(true);
    // Paused at 125 ms, halfway through the 250 ms run, to get a phase strictly between 0 and 1.
    section->animation()->pause();
    section->animation()->setCurrentTime(125);
    const float midway = section->expandPhase();
    QVERIFY(midway > 0.0f && midway < 1.0f);

    // Reversing mid-run keeps the animation running toward 0 and starts it from the current phase,
    // with no jump to either end.
    section->setExpanded(false);
    QCOMPARE(section->animation()->state(), QAbstractAnimation::Running);
    QCOMPARE(section->animation()->endValue().toFloat(), 0.0f);
    QCOMPARE(section->expandPhase(), midway);
    QTRY_COMPARE(section->expandPhase(), 0.0f);
}

// A 127-high page with top and bottom margins of 2 opens at 2 + 127 + 2 = 131. The half row shows
// that the fraction is dropped, not rounded.
void TestExpandedWidget::sizeHintFollowsPhase_data()
{
    QTest::addColumn<float>("phase");
    QTest::addColumn<int>("height");
    QTest::newRow("shut") << 0.0f << 0;
    QTest::newRow("half") << 0.5f << 65;      // (2 + 127 + 2) * 0.5 = 65.5
    QTest::newRow("open") << 1.0f << 131;
}

void TestExpandedWidget::sizeHintFollowsPhase()
{
    QFETCH(float, phase);
    QFETCH(int, height);
    ExpandedWidget section(makePage(127));
    section.setContentsMargins(3, 2, 4, 2);
    section.setExpandPhase(phase);
    // The width ignores the phase: the left and right margins plus Page's width give 3 + 150 + 4 =
    // 157.
    QCOMPARE(section.sizeHint(), QSize(157, height));
}

void TestExpandedWidget::innerSlidesIn()
{
    ExpandedWidget section(makePage(100));
    section.setContentsMargins(5, 4, 5, 4);
    section.setExpandPhase(0.25f);
    // The inner widget keeps its full 100 height and spans the width inside the side margins, 200
    // - 5 - 5 = 190, starting at x 5. Its negative y puts most of it above the section's top edge.
    section.resize(200, 30);
    section.show();
    // y = 4 + 100 * (0.25 - 1), truncated toward zero.
    QCOMPARE(section.innerWidget()->geometry(), QRect(5, -71, 190, 100));
}

void TestExpandedWidget::opacityFollowsPhase_data()
{
    QTest::addColumn<float>("phase");
    QTest::addColumn<double>("opacity");
    QTest::newRow("shut") << 0.0f << 0.0;
    QTest::newRow("half") << 0.5f << 0.0;
    QTest::newRow("three quarters") << 0.75f << 0.5;
    QTest::newRow("open") << 1.0f << 1.0;
}

void TestExpandedWidget::opacityFollowsPhase()
{
    QFETCH(float, phase);
    QFETCH(double, opacity);
    QWidget* page = makePage();
    ExpandedWidget section(page);
    section.enableOpacityAnimatioin(true);
    // Writing 0.9 first makes every row a real change of phase, including the shut row, since a
    // new section already sits at phase 0.
    section.setExpandPhase(0.9f);
    section.setExpandPhase(phase);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), opacity);
}

// Enabling twice keeps the same effect object. Disabling removes the effect from the page and
// destroys it, which the QPointer sees as null.
void TestExpandedWidget::opacityEffectToggles()
{
    QWidget* page = makePage();
    ExpandedWidget section(page);
    section.enableOpacityAnimatioin(true);
    QPointer<QGraphicsEffect> effect = page->graphicsEffect();
    QVERIFY(effect);
    // The same state is also readable as the opacityAnimationEnabled property.
    QVERIFY(section.property("opacityAnimationEnabled").toBool());
    section.enableOpacityAnimatioin(true);
    QCOMPARE(page->graphicsEffect(), effect.data());

    section.enableOpacityAnimatioin(false);
    QVERIFY(!section.isOpacityAnimationEnabled());
    QVERIFY(!page->graphicsEffect());
    QVERIFY(!effect); // released
    // Runs a phase change with no effect present, which the section has to handle.
    section.setExpandPhase(0.8f);
}

// The page's owner may destroy it while the section still stands.
void TestExpandedWidget::innerDestroyedFirst()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* page = makePage();
    auto* section = new ExpandedWidget(page, &window);
    section->enableOpacityAnimatioin(true);
    layout->addWidget(section);
    window.show();
    section->setExpanded(true);
    // Deleted while the section animates toward open with an opacity effect on the page.
    delete page;
    // With its inner widget gone the section hints zero height, even though it is expanded.
    QCOMPARE(section->sizeHint().height(), 0);
    section->resize(100, 50);
    section->setExpandPhase(0.3f);
    section->enableOpacityAnimatioin(false);
    // The manual write of 0.3 does not stop the running animation, which still ends at 1 after the
    // page is gone.
    QTRY_COMPARE(section->expandPhase(), 1.0f);
}

MONTAVIO_TEST_MAIN(TestExpandedWidget)
#include "tst_expandedwidget.moc"
