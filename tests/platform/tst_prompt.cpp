/*
 * Tests Prompt, through which the program asks the user for files, dialogs and messages. When a
 * handler is set with setHandler, each request reaches it as a Prompt::Request and is answered
 * with a Prompt::Answer, so no window appears. Without a handler the real message box is shown.
 * The message box tests answer it from a zero-delay timer that finds the active modal widget,
 * reads its state and clicks Ok, because message() and critical() block until the box closes.
 */
#include "testmain.h"

#include "platform/prompt.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

class TestPrompt : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function; without it, a handler left by one test would answer the
    // prompts of the next.
    void cleanup() { Prompt::setHandler({}); }

    void handlerAnswersEveryKind_data();
    void handlerAnswersEveryKind();
    void dialogAnswerEmitsItsSignal();
    void realMessageBoxShowsTextLiterally();
    void realMessageBoxLeavesRoomForItsTitle_data();
    void realMessageBoxLeavesRoomForItsTitle();
};

void TestPrompt::handlerAnswersEveryKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");

    // The second name holds a space and an ampersand, so these paths must come back unchanged.
    const QStringList two{QStringLiteral("/tmp/a.jpg"), QStringLiteral("/tmp/b & c.jpg")};
    QTest::newRow("open one") << int(Prompt::Request::OpenFile) << QStringList(two.first()) << QStringList(two.first());
    QTest::newRow("open many") << int(Prompt::Request::OpenFiles) << two << two;
    QTest::newRow("save") << int(Prompt::Request::SaveFile) << QStringList(two.last()) << QStringList(two.last());
    // An empty answer stands for a cancelled dialog and must come back as no files.
    QTest::newRow("open cancelled") << int(Prompt::Request::OpenFile) << QStringList() << QStringList();
    QTest::newRow("save cancelled") << int(Prompt::Request::SaveFile) << QStringList() << QStringList();
}

void TestPrompt::handlerAnswersEveryKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);

    QWidget parent;
    QList<Prompt::Request> asked;
    Prompt::setHandler([&](const Prompt::Request& r) {
        asked.append(r);
        Prompt::Answer a;
        a.files = files;
        return a;
    });

    QStringList got;
    const QString caption = QStringLiteral("Pick"), folder = QStringLiteral("/tmp"),
                  filter = QStringLiteral("Images (*.jpg)");
    switch (kind) {
    case Prompt::Request::OpenFile:
        got = QStringList(Prompt::openFileName(&parent, caption, folder, filter));
        // openFileName returns a single string; wrapping it and dropping the empty entry lets a
        // cancelled choice compare equal to an empty list.
        got.removeAll(QString());
        break;
    case Prompt::Request::OpenFiles:
        got = Prompt::openFileNames(&parent, caption, folder, filter);
        break;
    default:
        got = QStringList(Prompt::saveFileName(&parent, caption, folder, filter));
        got.removeAll(QString());
        break;
    }
    QCOMPARE(got, expected);
    // Exactly one request must reach the handler, carrying the caller's parent, caption, folder
    // and filter as given.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(int(asked[0].kind), kind);
    QCOMPARE(asked[0].parent, &parent);
    QCOMPARE(asked[0].title, caption);
    QCOMPARE(asked[0].folder, folder);
    QCOMPARE(asked[0].filter, filter);
}

void TestPrompt::dialogAnswerEmitsItsSignal()
{
    QWidget parent;
    QDialog dialog(&parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    Prompt::setHandler([&](const Prompt::Request& r) {
        Prompt::Answer a;
        // The handler accepts only when the request names this dialog, its parent and its window
        // title, so the checks below also prove that those fields were filled in.
        if (r.kind == Prompt::Request::Dialog && r.dialog == &dialog && r.parent == &parent
            && r.title == QLatin1String("Print"))
            a.dialogResult = QDialog::Accepted;
        return a;
    });
    QCOMPARE(Prompt::exec(&dialog), int(QDialog::Accepted));
    // Besides the returned code, the dialog's own result and its accepted signal must reflect the
    // handler's answer, just as if the user had pressed OK.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(accepted.count(), 1);
    // With no dialog the answer is Rejected.
    QCOMPARE(Prompt::exec(nullptr), int(QDialog::Rejected));
}

// A path or an error string could hold markup; the real box must show it as typed.
void TestPrompt::realMessageBoxShowsTextLiterally()
{
    // The real box is shown only when no handler is set, which cleanup ensures.
    QVERIFY(!Prompt::hasHandler());
    const QString text = QStringLiteral("Can't open file /tmp/<b>bold</b> & <a href='x'>.bvc");
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    // The zero-delay timer fires inside the box's modal loop; if no message box is active, the
    // lambda returns, format stays RichText and the comparison below fails.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(Prompt::critical(nullptr, QStringLiteral("Open file error"), text), QMessageBox::Ok);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);

    Prompt::Request r;
    r.title = QStringLiteral("Failed");
    r.text = QStringLiteral("Plain");
    r.informativeText = text;
    QStringList labels;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Informative text sits in its own label; exactly one label must hold the marked-up text,
        // in plain format.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == text && label->textFormat() == Qt::PlainText)
                labels << label->text();
        }
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(Prompt::message(r), QMessageBox::Ok);
    QCOMPARE(labels, QStringList(text));
}

void TestPrompt::realMessageBoxLeavesRoomForItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");
    QTest::newRow("short text") << QStringLiteral("Open file error") << QStringLiteral("File corrupted")
                                << QString();
    QTest::newRow("with a file") << QStringLiteral("Open file error") << QStringLiteral("File corrupted")
                                 << QStringLiteral("/tmp/a.bvc");
    QTest::newRow("one word") << QStringLiteral("Change theme") << QStringLiteral("Sorry") << QString();
    QTest::newRow("long text") << QStringLiteral("Print")
                               << QStringLiteral("The printer could not be started because it is "
                                                 "not there, and this sentence is long.")
                               << QString();
}

// A window manager draws the title beside an icon and three buttons, in a
// bold font: the box must be wide enough for all of them, or the title is
// cut in the middle.
void TestPrompt::realMessageBoxLeavesRoomForItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    int width = -1;
    QFont bold;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        bold = box->font();
        box->button(QMessageBox::Ok)->click();
    });
    Prompt::Request r;
    r.icon = QMessageBox::Critical;
    r.title = title;
    r.text = text;
    r.informativeText = informative;
    QCOMPARE(Prompt::message(r), QMessageBox::Ok);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // For example, a bold title 200 pixels wide with a 20-pixel line height needs a box at least
    // 320 pixels wide. The six line heights are the room left for the icon and buttons. The
    // measured width is printed if the check fails.
    QVERIFY2(width >= metrics.horizontalAdvance(title) + 6 * metrics.height(),
             qPrintable(QString::number(width)));
}

MONTAVIO_TEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
