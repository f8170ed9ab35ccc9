#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "app/appfixture.h"
#include "app/promptscript.h"
#include "checkerfixture.h"

#include "app/mainwindow.h"
#include "document/document.h"
#include "document/imagelist.h"
#include "update/updater.h"

#include <QNetworkProxy>
#include <QSignalSpy>

// An update ends the program only after every document window has been
// closed through its save prompt, wired as main wires it; and it asks only
// once the installer has verified, so a failed install leaves every window.
class TestUpdateExit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installAsksEveryWindow_data();
    void installAsksEveryWindow();

private:
    QTemporaryDir m_dir;
};

void TestUpdateExit::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_dir.isValid());
}

void TestUpdateExit::installAsksEveryWindow_data()
{
    QTest::addColumn<bool>("verifies");
    QTest::addColumn<QList<int>>("answers"); // per modified window's prompt
    QTest::addColumn<bool>("windowsClosed");

    // No verifier on this system: the install fails closed before any window
    // is asked, with its message.
    QTest::newRow("not verified, windows untouched") << false << QList<int>{} << false;
    QTest::newRow("verified, unsaved collage kept") << true << QList<int>{QMessageBox::Cancel} << false;
    // Last, with the windows kept above: with no window left the program
    // asks to quit, and a quit stays set for the rest of the process.
    QTest::newRow("verified, collages discarded")
        << true << QList<int>{QMessageBox::Discard, QMessageBox::Discard, QMessageBox::Discard} << true;
}

void TestUpdateExit::installAsksEveryWindow()
{
    QFETCH(bool, verifies);
    QFETCH(QList<int>, answers);
    QFETCH(bool, windowsClosed);

    clearUpdateFolder();
    HttpServer server;
    server.setBody("/feed.xml", feedXml("1.0", "/files/Montavio-1.0.dmg"));
    server.setBody("/files/Montavio-1.0.dmg", "image");
    Application* app = Application::instance();
    Updater updater(QUrl(QString::fromLatin1(server.url("/feed.xml"))), QPixmap());
    updater.setExitApproval([app] { return app->closeDocumentWindows(); });
    QSignalSpy exits(updater.checker(), &UpdateChecker::exitRequest);
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    updater.checker()->download();
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Restart);

    {
        PromptScript chooser;
        chooser.dialog(QDialog::Accepted);
        QVERIFY(app->createCollage());
    }
    const QList<MainWindow*> windowsBefore = app->documentWindows();
    MainWindow* window = windowsBefore.last();
    const QString photo = AppFixture::makePhoto(m_dir.path(), QStringLiteral("u%1.jpg").arg(windowsBefore.size()),
                                                QSize(20, 20), Qt::blue);
    QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls({photo}), false));
    QVERIFY(window->isWindowModified());

    QScopedPointer<AcceptingTools> tools(verifies ? new AcceptingTools : nullptr);
    PromptScript prompts;
    for (int answer : answers)
        prompts.button(QMessageBox::StandardButton(answer));
    prompts.button(QMessageBox::Ok);
    updater.checker()->install();

    if (!verifies) {
        QCOMPARE(exits.count(), 0);
        QCOMPARE(updater.checker()->state(), UpdateChecker::Error);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().text, QStringLiteral("Can't install update"));
        QCOMPARE(app->documentWindows(), windowsBefore);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindowModified());
    } else if (windowsClosed) {
        QCOMPARE(prompts.asked.size(), answers.size());
        QCOMPARE(prompts.asked.first().buttons & QMessageBox::Cancel, QMessageBox::Cancel);
        QTRY_VERIFY(app->documentWindows().isEmpty());
        QCOMPARE(exits.count(), 1);
        QCOMPARE(updater.checker()->state(), UpdateChecker::Idle);
    } else {
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().buttons & QMessageBox::Cancel, QMessageBox::Cancel);
        QCOMPARE(exits.count(), 0);
        QCOMPARE(updater.checker()->state(), UpdateChecker::Restart);
        QCOMPARE(app->documentWindows(), windowsBefore);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindowModified());
    }
    clearUpdateFolder();
}

MONTAVIO_TEST_MAIN(TestUpdateExit)
#include "tst_updateexit.moc"
