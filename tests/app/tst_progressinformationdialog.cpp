/*
 * Tests the progress box that shows a title, a plain-text message and a busy progress bar, and
 * that the user cannot dismiss. contents() inspects the child widgets and window flags without
 * showing the box. userCannotEndIt() runs once per modality row and tries every way of ending it.
 * longTextWraps() checks that a long message wraps inside a fixed width.
 */
#include "testmain.h"

#include "app/progressinformationdialog.h"

#include <QLabel>
#include <QProgressBar>

class TestProgressInformationDialog : public QObject
{
    Q_OBJECT
private slots:
    void contents();
    void userCannotEndIt_data();
    void userCannotEndIt();
    void longTextWraps();
};

void TestProgressInformationDialog::contents()
{
    ProgressInformationDialog box(QStringLiteral("Open file"),
                                  QStringLiteral("Opening project from <b>/tmp/a.bvc</b>"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Open file"));
    auto* text = box.findChild<QLabel*>(QStringLiteral("lblInformation"));
    QCOMPARE(text->text(), QStringLiteral("Opening project from <b>/tmp/a.bvc</b>"));
    // The message contains <b> tags, which stay literal text because the label is plain text.
    QCOMPARE(text->textFormat(), Qt::PlainText); // a path is never markup
    auto* bar = box.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QCOMPARE(bar->minimum(), 0);
    // A minimum and maximum of 0 put QProgressBar into busy-indicator mode.
    QCOMPARE(bar->maximum(), 0); // busy
    QVERIFY(!box.isVisible());
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
}

void TestProgressInformationDialog::userCannotEndIt_data()
{
    QTest::addColumn<Qt::WindowModality>("modality");
    QTest::newRow("not modal") << Qt::NonModal;
    QTest::newRow("window modal") << Qt::WindowModal;
}

void TestProgressInformationDialog::userCannotEndIt()
{
    QFETCH(Qt::WindowModality, modality);
    // owner is declared before box, so box, its child, is destroyed first; the other order would
    // have owner delete a stack object.
    QWidget owner;
    owner.show();
    ProgressInformationDialog box(QStringLiteral("Export"), QStringLiteral("Please, wait."),
                                  &owner);
    box.setWindowModality(modality);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy finished(&box, &QDialog::finished);

    // Escape, the close button, accept() and reject() each leave the box shown, and finished is
    // never emitted.
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    QVERIFY(!box.close()); // the window's close button
    QVERIFY(box.isVisible());
    box.accept();
    box.reject();
    QVERIFY(box.isVisible());
    QCOMPARE(finished.count(), 0);
}

void TestProgressInformationDialog::longTextWraps()
{
    const QString text = QStringLiteral("Rendering the collage for export at full resolution, "
                                        "which takes a while for a large page with many photos; "
                                        "the window stays usable meanwhile.");
    ProgressInformationDialog box(QStringLiteral("Open file"), text);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* label = box.findChild<QLabel*>(QStringLiteral("lblInformation"));
    // The width is fixed, so the message has to grow downward.
    QCOMPARE(box.width(), 383);
    QVERIFY(box.rect().contains(label->geometry()));
    QVERIFY(label->height() >= 3 * label->fontMetrics().height());
    // The label is at least as tall as heightForWidth asks at its width, so no line is clipped.
    QVERIFY(label->height() >= label->heightForWidth(label->width())); // nothing cut off
}

MONTAVIO_TEST_MAIN(TestProgressInformationDialog)
#include "tst_progressinformationdialog.moc"
