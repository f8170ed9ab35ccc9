/*
 * Tests ColorButton's color property and change signal, the QColorDialog a click opens, the prompt
 * route a click takes when a PromptScript is in place, and the swatch it paints. The dialog tests
 * queue a zero-delay timer before the click. The timer runs while the click is still inside the
 * modal dialog, so it can find that dialog through the active modal widget and answer it.
 * QSignalSpy counts colorChanged so each test can check that only real changes are announced.
 */
#include "testmain.h"

#include "app/promptscript.h"

#include "themes/panels/colorbutton.h"

#include <QColorDialog>
#include <QTimer>

Q_DECLARE_METATYPE(QColor)

class TestColorButton : public QObject
{
    Q_OBJECT
private slots:
    void setColorEmitsOnChange();
    void dialog_data();
    void dialog();
    void askedThroughPrompt_data();
    void askedThroughPrompt();
    void paintsSwatch();
};

void TestColorButton::setColorEmitsOnChange()
{
    ColorButton button;
    // A fresh button holds an invalid color, so even the first write below is a change.
    QVERIFY(!button.color().isValid());
    QSignalSpy spy(&button, &ColorButton::colorChanged);
    button.setColor(Qt::red);
    // Equal to Qt::red, so this write changes nothing and emits nothing; that is why three writes
    // leave the spy at 2.
    button.setColor(QColor(255, 0, 0));
    button.setColor(Qt::blue);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(button.color(), QColor(Qt::blue));
}

// Each row gives whether the dialog is accepted, the color the button must end with, and how many
// colorChanged signals it must emit. A cancelled dialog keeps the green set before the click.
void TestColorButton::dialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("emits");
    QTest::newRow("cancelled") << false << QColor(Qt::green) << 0;
    QTest::newRow("chosen") << true << QColor(Qt::magenta) << 1;
}

void TestColorButton::dialog()
{
    QFETCH(bool, accept);
    QFETCH(QColor, expected);
    QFETCH(int, emits);

    QWidget window;
    auto* button = new ColorButton(&window);
    button->setColor(Qt::green);
    window.show();
    QSignalSpy spy(button, &ColorButton::colorChanged);

    bool answered = false;
    // Queued before the click so it runs while the modal dialog is open. It checks that the dialog
    // started from the button's green, then picks magenta and accepts or rejects.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // No modal color dialog means the click opened none; answered then stays false and the
        // check after the click fails.
        if (!dialog)
            return;
        answered = true;
        QCOMPARE(dialog->currentColor(), QColor(Qt::green));
        dialog->setCurrentColor(Qt::magenta);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Proves the timer found a dialog, so the comparisons inside the lambda really ran.
    QVERIFY(answered);
    QCOMPARE(button->color(), expected);
    QCOMPARE(spy.count(), emits);
}

// An invalid answer means the prompt was cancelled, which leaves green and emits nothing.
// Answering with the current green also emits nothing, because the color does not change.
void TestColorButton::askedThroughPrompt_data()
{
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("emits");
    QTest::newRow("cancelled") << QColor() << QColor(Qt::green) << 0;
    QTest::newRow("chosen") << QColor(Qt::magenta) << QColor(Qt::magenta) << 1;
    QTest::newRow("same colour") << QColor(Qt::green) << QColor(Qt::green) << 0;
}

void TestColorButton::askedThroughPrompt()
{
    QFETCH(QColor, answer);
    QFETCH(QColor, expected);
    QFETCH(int, emits);

    QWidget window;
    auto* button = new ColorButton(&window);
    button->setColor(Qt::green);
    window.show();
    QSignalSpy spy(button, &ColorButton::colorChanged);

    // A dialog that bypasses the prompt would wait for a user: close it.
    bool bypassed = false;
    QTimer::singleShot(0, this, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            bypassed = true;
            dialog->reject();
        }
    });
    // Scripts the next color request to return answer; the script records each request it receives
    // in asked.
    PromptScript prompts;
    prompts.color(answer);
    QTest::mouseClick(button, Qt::LeftButton);
    // Fails if the timer had to close a real dialog.
    QVERIFY(!bypassed);
    // Exactly one request: of color kind, seeded with the button's current green, and parented to
    // the window that holds the button.
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(int(prompts.asked.first().kind), int(Prompt::Request::Color));
    QCOMPARE(prompts.asked.first().color, QColor(Qt::green));
    QCOMPARE(prompts.asked.first().parent, &window);
    QCOMPARE(button->color(), expected);
    QCOMPARE(spy.count(), emits);
}

// Only the center pixel of the grabbed 50 by 25 image is compared, so the swatch must cover the
// middle of the button.
void TestColorButton::paintsSwatch()
{
    ColorButton button;
    button.resize(50, 25);
    button.setColor(QColor(10, 200, 30));
    const QImage image = button.grab().toImage();
    QCOMPARE(image.pixelColor(image.rect().center()), QColor(10, 200, 30));
}

MONTAVIO_TEST_MAIN(TestColorButton)
#include "tst_colorbutton.moc"
