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
// closed through its save prompt, wired as main wires it.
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
    QTest::addColumn<QList<int>>("answers"); // per modified window's prompt
    QTest::addColumn<bool>("windowsClosed");

    QTest::newRow("unsaved collage kept") << QList<int>{QMessageBox::Cancel} << false;
    // Last, with the window kept above: with no window left the program
    // asks to quit, and a quit stays set for the rest of the process.
    QTest::newRow("collages discarded") << QList<int>{QMessageBox::Discard, QMessageBox::Discard} << true;
}

void TestUpdateExit::installAsksEveryWindow()
{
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
    MainWindow* window = app->documentWindows().last();
    const QString photo = AppFixture::makePhoto(m_dir.path(), QStringLiteral("u%1.jpg").arg(answers.size()), QSize(20, 20), Qt::blue);
    QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls({photo}), false));
    QVERIFY(window->isWindowModified());

    PromptScript prompts;
    for (int answer : answers)
        prompts.button(QMessageBox::StandardButton(answer));
    prompts.button(QMessageBox::Ok);
    updater.checker()->install();

    QVERIFY(prompts.asked.size() >= 1);
    QCOMPARE(prompts.asked.first().buttons & QMessageBox::Cancel, QMessageBox::Cancel);
    QCOMPARE(exits.count(), 0);
    if (windowsClosed) {
        // No verifier here: the install then fails closed, with its message.
        QTRY_VERIFY(app->documentWindows().isEmpty());
        QCOMPARE(updater.checker()->state(), UpdateChecker::Error);
        QCOMPARE(prompts.asked.size(), answers.size() + 1);
        QCOMPARE(prompts.asked.last().text, QStringLiteral("Can't install update"));
    } else {
        QCOMPARE(updater.checker()->state(), UpdateChecker::Restart);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(app->documentWindows(), QList<MainWindow*>{window});
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindowModified());
    }
    clearUpdateFolder();
}

MONTAVIO_TEST_MAIN(TestUpdateExit)
#include "tst_updateexit.moc"
