/*
 * Checks that a border shadow overlay built on a graphics view sits over the view as its sibling,
 * keeps the view's geometry, lets mouse presses through and darkens the view's edges. Each test
 * gets a fresh 400 x 300 window holding a frameless white view at (20, 30), 200 x 150, with the
 * shadow made from that view. Deleting the window in cleanup takes the view and the shadow with
 * it.
 */
#include "testmain.h"

#include "app/bordershadowwidget.h"

#include <QGraphicsView>

namespace {

// Counts the presses that reach the view, so a test can tell whether a click passed through the
// overlay.
class ClickCounter : public QGraphicsView
{
public:
    using QGraphicsView::QGraphicsView;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // Passing the event on keeps the view's normal press handling.
        QGraphicsView::mousePressEvent(event);
    }
};

} // namespace

class TestBorderShadowWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void coversTheView();
    void followsTheView();
    void clicksReachTheView();
    void drawsTheShadow();

private:
    QWidget* m_window = nullptr;
    ClickCounter* m_view = nullptr;
    BorderShadowWidget* m_shadow = nullptr;
};

void TestBorderShadowWidget::init()
{
    m_window = new QWidget;
    m_window->resize(400, 300);
    m_view = new ClickCounter(m_window);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setBackgroundBrush(Qt::white);
    m_view->setGeometry(20, 30, 200, 150);
    m_shadow = new BorderShadowWidget(m_view);
    m_window->show();
    // Waits until the window is on screen, so that grab() and simulated clicks act on a painted
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestBorderShadowWidget::cleanup()
{
    delete m_window;
}

void TestBorderShadowWidget::coversTheView()
{
    QCOMPARE(m_shadow->parentWidget(), m_window);
    QCOMPARE(m_shadow->geometry(), m_view->geometry());
    QVERIFY(m_shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(m_shadow->focusPolicy(), Qt::NoFocus);
    QCOMPARE(m_shadow->styleSheet(),
             QStringLiteral("border-image: url(:/innerShadow.png) 15; border: 15"));
    // Stacked above the view.
    const QObjectList order = m_window->children();
    // Among siblings the later child paints on top, so a higher index in the window's children
    // means the shadow is stacked over the view.
    QVERIFY(order.indexOf(m_shadow) > order.indexOf(m_view));
}

void TestBorderShadowWidget::followsTheView()
{
    m_view->resize(320, 240);
    QCOMPARE(m_shadow->geometry(), m_view->geometry());
    m_view->move(5, 7);
    QCOMPARE(m_shadow->geometry(), QRect(5, 7, 320, 240));
    m_view->setGeometry(50, 40, 100, 90);
    QCOMPARE(m_shadow->geometry(), m_view->geometry());
}

void TestBorderShadowWidget::clicksReachTheView()
{
    const QPoint inside = m_view->geometry().topLeft() + QPoint(5, 5); // on the shadow's border
    // The point lies 5 pixels inside the view, within the 15 pixel border, yet childAt finds the
    // viewport because the shadow ignores the mouse.
    QCOMPARE(m_window->childAt(inside), m_view->viewport());
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, inside);
    QCOMPARE(m_view->presses, 1);
}

void TestBorderShadowWidget::drawsTheShadow()
{
    const QImage image = m_window->grab().toImage();
    const QRect view = m_view->geometry();
    // One pixel inside the left edge at mid-height must come out darker than the white middle of
    // the view.
    const QColor edge = image.pixelColor(view.left() + 1, view.center().y());
    const QColor middle = image.pixelColor(view.center());
    QCOMPARE(middle, QColor(Qt::white));
    QVERIFY2(edge.lightness() < 200, qPrintable(edge.name()));
}

MONTAVIO_TEST_MAIN(TestBorderShadowWidget)
#include "tst_bordershadowwidget.moc"
