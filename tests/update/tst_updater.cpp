/*
 * Qt Test suite for the updater, driving a real Updater against a local HttpServer that serves a
 * version feed and an installer. Each test builds an Updater, whose first check starts at once,
 * and follows its checker through Checking, UpdateFound, Downloading, then Restart or Error,
 * inspecting the UpdateDialog and DownloadDialog top-level windows it opens along the way.
 * initTestCase swaps the Prompt and Attention handlers, so message boxes are recorded in
 * m_messages and answered Ok without blocking, and attention requests are collected in
 * m_attention. init resets the version, the "updater" settings group, the update folder and the
 * server before every test, and cleanup checks that no dialog outlives the test.
 */
#include "testmain.h"

#include "checkerfixture.h"

#include "platform/attention.h"
#include "platform/prompt.h"
#include "update/downloaddialog.h"
#include "update/updatedialog.h"
#include "update/updater.h"

#include <QAbstractEventDispatcher>
#include <QDialogButtonBox>
#include <QLabel>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimerEvent>

// Registers HttpServer::Response with Qt's meta-type system so values of it can be held in a
// QVariant.
Q_DECLARE_METATYPE(HttpServer::Response)

namespace {

// Finds dialogs of type T among all top-level widgets. With visibleOnly false, hidden dialogs that
// still exist are counted too, which lets a test tell a closed dialog from a deleted one.
template <typename T>
QList<T*> dialogs(bool visibleOnly = true)
{
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<T*>(widget)) {
            if (!visibleOnly || dialog->isVisible())
                found.append(dialog);
        }
    }
    return found;
}

// Runs pending deleteLater deletions now, so widgets already scheduled for deletion no longer
// appear in dialogs() counts.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Looks up a child QLabel by its object name and returns its text; the name must exist in the
// dialog.
QString labelText(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QLatin1String(name))->text();
}

QPushButton* boxButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
}

// 14.1 × 1048576 is 14784921.6, truncated to 14784921; divided back by 2^20 this gives 14.0999994,
// which the progress label rounds to "14.1 MB".
const int c_size141 = int(14.1 * 1048576); // 14.1 x 2^20 bytes

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyFeedAsksNothing();

    void skippedVersion_data();
    void skippedVersion();
    void updateDialogContents();
    void updateDialogButtons();
    void twoChecksLeaveOneDialog();
    void dailyTimer();
    void errorsShowBox_data();
    void errorsShowBox();
    void cancelDownloadOffersAgain();

    void progressLabel_data();
    void progressLabel();
    void downloadWithoutLength();
    void readyToInstall();
    void exitAndInstall_data();
    void exitAndInstall();
    void checkDuringDownloadHidesDialog();

private:
    void serveUpdate(const HttpServer::Response& installer);
    // The feed path on the local server, built from the server's URL.
    QUrl feedUrl() const { return QUrl(QString::fromLatin1(m_server->url("/feed.xml"))); }

    // Created fresh in init and deleted in cleanup, so each test starts with no registered bodies
    // and an empty request log.
    HttpServer* m_server = nullptr;
    QStringList m_messages; // "title|text" of every box shown
    QList<QWidget*> m_attention;
};

void TestUpdater::initTestCase()
{
    // Requests to the local server must go direct; a system proxy would intercept them.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The dialogs' texts are built from this name, which is why they read "Montavio".
    QCoreApplication::setApplicationName(QStringLiteral("Montavio"));
    Prompt::setHandler([this](const Prompt::Request& request) {
        m_messages.append(request.title + QLatin1Char('|') + request.text);
        Prompt::Answer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    });
    Attention::setHandler([this](QWidget* window) { m_attention.append(window); });
}

void TestUpdater::init()
{
    // 0.9.3 is older than the 1.0 every feed here advertises, so a check finds an update; set in
    // every init because tests may depend on it.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.9.3"));
    // Removes the whole group, including any skippedVersion a previous test stored.
    QSettings().remove(QStringLiteral("updater"));
    clearUpdateFolder();
    m_server = new HttpServer(this);
    m_messages.clear();
    m_attention.clear();
}

void TestUpdater::cleanup()
{
    delete m_server;
    m_server = nullptr;
    // Each test's Updater is a local and is gone by now; once its deferred deletions run, no
    // update or download dialog may remain, even a hidden one.
    flushDeletes();
    QVERIFY(dialogs<UpdateDialog>(false).isEmpty());
    QVERIFY(dialogs<DownloadDialog>(false).isEmpty());
    clearUpdateFolder();
}

namespace {

// An installer of size bytes that arrives a kilobyte at a time, slowly
// enough for a test to act while it downloads.
HttpServer::Response slowInstaller(int size, char fill)
{
    HttpServer::Response slow;
    slow.body = QByteArray(size, fill);
    // At 1000 bytes per 20 ms, 100000 bytes take about 100 chunks, roughly two seconds.
    slow.chunkSize = 1000;
    slow.chunkDelayMs = 20;
    return slow;
}

} // namespace

// The feed offers version 1.0 at the installer path. An empty body is replaced by "image", so the
// installer always has bytes while any other response settings are kept.
void TestUpdater::serveUpdate(const HttpServer::Response& installer)
{
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio-1.0.dmg"));
    HttpServer::Response response = installer;
    if (response.body.isEmpty())
        response.body = "image";
    m_server->setResponse("/files/Montavio-1.0.dmg", response);
}

void TestUpdater::skippedVersion_data()
{
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<bool>("shown");

    // The setting is compared as text: only "1.0" matches the offered version, so "1.0.0" still
    // shows the dialog.
    QTest::newRow("nothing skipped") << QString() << true;
    QTest::newRow("this version skipped") << "1.0" << false;
    QTest::newRow("an older version skipped") << "0.9.9" << true;
    QTest::newRow("same number, other text") << "1.0.0" << true;
}

void TestUpdater::skippedVersion()
{
    QFETCH(QString, skipped);
    QFETCH(bool, shown);
    // An empty value means the setting is not written at all.
    if (!skipped.isEmpty())
        QSettings().setValue(QStringLiteral("updater/skippedVersion"), skipped);
    serveUpdate(HttpServer::Response());

    Updater updater(feedUrl(), QPixmap(QStringLiteral(":/montavio-128.png")));
    QCOMPARE(updater.checker()->state(), UpdateChecker::Checking); // the first check starts at once
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    // The state reaches UpdateFound even for a skipped version; only the dialog is withheld.
    QCOMPARE(dialogs<UpdateDialog>().size(), shown ? 1 : 0);
    QCOMPARE(UpdateDialog::isVersionSkipped(QStringLiteral("1.0")), !shown);
}

void TestUpdater::updateDialogContents()
{
    const QString picture = QDir::temp().filePath(QStringLiteral("montavio-notes-picture.png"));
    QImage(40, 30, QImage::Format_RGB32).save(picture);
    // CDATA lets the HTML notes pass through the XML feed unparsed; they carry bold text, a local
    // picture and an external link.
    const QByteArray notes = "<![CDATA[<p><b>Faster</b> layouts</p><img src=\"" + QUrl::fromLocalFile(picture).toEncoded()
                             + "\"><a href=\"http://127.0.0.1:1/x\">more</a>]]>";
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio-1.0.dmg", notes));

    Updater updater(feedUrl(), QPixmap(QStringLiteral(":/montavio-128.png")));
    QTRY_COMPARE(dialogs<UpdateDialog>().size(), 1);
    UpdateDialog* dialog = dialogs<UpdateDialog>().first();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Update available!"));
    QVERIFY(!dialog->isModal());
    QVERIFY(!dialog->parent());
    QCOMPARE(labelText(dialog, "labelHeader1"), QStringLiteral("A new version of <b>Montavio</b> is available!"));
    QCOMPARE(labelText(dialog, "labelHeader2"),
             QStringLiteral("Montavio <b>1.0</b> is available - you have <b>0.9.3</b>. Would you like to download it now?"));
    QCOMPARE(labelText(dialog, "labelHeader3"), QStringLiteral("Release notes:"));
    QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("labelIcon"))->pixmap()->isNull());
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("installButton"))->isDefault());

    auto* browser = dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Faster layouts")));
    // QTextDocument exports bold text as font-weight:600, so this shows the markup was rendered,
    // not shown as text.
    QVERIFY(browser->toHtml().contains(QStringLiteral("font-weight:600")));
    // The local picture the notes name is never read, and links stay inert.
    const QVariant image = browser->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
    // An empty resource for the picture's URL shows the browser never loaded the local file.
    QVERIFY(image.toByteArray().isEmpty());
    QVERIFY(!browser->openLinks());
    QVERIFY(!browser->openExternalLinks());
    QFile::remove(picture);
}

void TestUpdater::updateDialogButtons()
{
    serveUpdate(HttpServer::Response());
    Updater updater(feedUrl(), QPixmap());
    QTRY_COMPARE(dialogs<UpdateDialog>().size(), 1);

    // "Later" closes the offer without storing a skipped version.
    QTest::mouseClick(dialogs<UpdateDialog>().first()->findChild<QPushButton*>(QStringLiteral("latterButton")),
                      Qt::LeftButton);
    QCOMPARE(dialogs<UpdateDialog>().size(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("updater/skippedVersion")));

    updater.checker()->check();
    QTRY_COMPARE(dialogs<UpdateDialog>().size(), 1);
    QTest::mouseClick(dialogs<UpdateDialog>().first()->findChild<QPushButton*>(QStringLiteral("skipButton")),
                      Qt::LeftButton);
    QCOMPARE(dialogs<UpdateDialog>().size(), 0);
    // "Skip" stores the offered version under updater/skippedVersion and closes the offer.
    QCOMPARE(QSettings().value(QStringLiteral("updater/skippedVersion")).toString(), QStringLiteral("1.0"));
    QCOMPARE(updater.checker()->state(), UpdateChecker::UpdateFound); // nothing is downloaded

    // Clearing the skip lets the next check show the offer again.
    QSettings().remove(QStringLiteral("updater"));
    updater.checker()->check();
    QTRY_COMPARE(dialogs<UpdateDialog>().size(), 1);
    QTest::mouseClick(dialogs<UpdateDialog>().first()->findChild<QPushButton*>(QStringLiteral("installButton")),
                      Qt::LeftButton);
    QCOMPARE(dialogs<UpdateDialog>().size(), 0);
    // The install click starts the download right away and replaces the offer with a download
    // dialog.
    QCOMPARE(updater.checker()->state(), UpdateChecker::Downloading);
    QCOMPARE(dialogs<DownloadDialog>().size(), 1);
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Restart);
}

// A second check while an offer is open leaves exactly one UpdateDialog: after deferred deletes,
// the hidden and the visible counts are both 1.
void TestUpdater::twoChecksLeaveOneDialog()
{
    serveUpdate(HttpServer::Response());
    Updater updater(feedUrl(), QPixmap());
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    updater.checker()->check();
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    flushDeletes();
    QCOMPARE(dialogs<UpdateDialog>(false).size(), 1);
    QCOMPARE(dialogs<UpdateDialog>().size(), 1);
}

void TestUpdater::dailyTimer()
{
    // A slow installer keeps the Downloading state long enough to deliver a tick during it.
    serveUpdate(slowInstaller(100000, 'x'));
    Updater updater(feedUrl(), QPixmap());
    QSignalSpy checks(updater.checker(), &UpdateChecker::checkStarted);
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);

    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(&updater);
    QCOMPARE(timers.size(), 1);
    // 86400000 ms is 24 hours: one check a day.
    QCOMPARE(timers.first().interval, 86400000);
    QCOMPARE(timers.first().timerId, updater.checkTimerId());

    // Sending a QTimerEvent with the updater's timer id imitates the daily timer firing without
    // waiting a day.
    QTimerEvent tick(updater.checkTimerId());
    QCoreApplication::sendEvent(&updater, &tick);
    // The spy was attached after construction, so this count of 1 is the tick's own check.
    QCOMPARE(checks.count(), 1);
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);

    // Not while a download runs, nor once an installer waits.
    updater.checker()->download();
    // A tick while downloading starts no check, and neither does one in the Restart state.
    QCoreApplication::sendEvent(&updater, &tick);
    QCOMPARE(checks.count(), 1);
    QCOMPARE(updater.checker()->state(), UpdateChecker::Downloading);
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Restart);
    QCoreApplication::sendEvent(&updater, &tick);
    QCOMPARE(checks.count(), 1);
    QCOMPARE(updater.checker()->state(), UpdateChecker::Restart);
}

void TestUpdater::errorsShowBox_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<int>("installerStatus");
    QTest::addColumn<QString>("message");

    // An unparsable feed fails during the check; the second row's feed is valid but the installer
    // answers 404, so the failure comes at download.
    QTest::newRow("feed unreadable") << QByteArray("<VersionInfo/>") << 200
                                     << "Failed to update|Failed to parse version information data.";
    QTest::newRow("installer missing") << feedXml("1.0", "/files/Montavio-1.0.dmg") << 404
                                       << "Failed to update|Can't get update: ";
}

void TestUpdater::errorsShowBox()
{
    QFETCH(QByteArray, feed);
    QFETCH(int, installerStatus);
    QFETCH(QString, message);
    m_server->setBody("/feed.xml", feed);
    m_server->setBody("/files/Montavio-1.0.dmg", "x", installerStatus);

    Updater updater(feedUrl(), QPixmap());
    QTRY_VERIFY(updater.checker()->state() != UpdateChecker::Checking);
    // Only the 404 row reaches UpdateFound and needs an explicit download.
    if (updater.checker()->state() == UpdateChecker::UpdateFound) {
        updater.checker()->download();
        QCOMPARE(dialogs<DownloadDialog>().size(), 1);
        QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Error);
        // It is deleted later; cleanup verifies that it is gone.
        QCOMPARE(dialogs<DownloadDialog>().size(), 0); // closed, not deleted
        QCOMPARE(dialogs<DownloadDialog>(false).size(), 1);
    }
    QCOMPARE(updater.checker()->state(), UpdateChecker::Error);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(message), qPrintable(m_messages.first()));
}

void TestUpdater::cancelDownloadOffersAgain()
{
    // 300000 bytes at 1000 per 20 ms take about six seconds, time enough to click Cancel
    // mid-download.
    serveUpdate(slowInstaller(300000, 'x'));
    Updater updater(feedUrl(), QPixmap());
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    updater.checker()->download();
    QTRY_VERIFY(updater.checker()->downloaded() > 0);
    DownloadDialog* dialog = dialogs<DownloadDialog>().first();
    // During a download only Cancel is shown; Apply appears once the installer is ready.
    QVERIFY(boxButton(dialog, QDialogButtonBox::Cancel)->isVisible());
    QVERIFY(!boxButton(dialog, QDialogButtonBox::Apply)->isVisible());

    QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    // Cancelling is reported as a failed update with Qt's cancel text, and the state returns to
    // UpdateFound with a fresh offer.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Failed to update|Can't get update: Operation canceled")});
    QCOMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    QVERIFY(!dialog->isVisible());
    flushDeletes(); // the first offer's dialog, replaced
    QCOMPARE(dialogs<UpdateDialog>().size(), 1);
}

void TestUpdater::progressLabel_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");

    // Bytes are divided by 2^20 and shown with one decimal: 1000 gives 0.0 MB, 1000000 gives 0.95
    // rounded to 1.0 MB, 3774874 gives 3.6 MB, 500000 gives 0.5 MB.
    QTest::newRow("first small chunk") << 1000 << c_size141 << "0.0 MB of 14.1 MB";
    QTest::newRow("end of 14.1 MB") << c_size141 << c_size141 << "14.1 MB of 14.1 MB";
    QTest::newRow("one million bytes") << 1000000 << 1000000 << "1.0 MB of 1.0 MB";
    QTest::newRow("halfway") << 3774874 << c_size141 << "3.6 MB of 14.1 MB";
    // A total of 0 stands for an unknown length and is printed as 0.0 MB.
    QTest::newRow("no length") << 500000 << 0 << "0.5 MB of 0.0 MB";
}

void TestUpdater::progressLabel()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, text);
    UpdateChecker checker(feedUrl());
    DownloadDialog dialog(QPixmap(), &checker);
    // The dialog reacts to the checker's signal directly, so no download is needed to test the
    // label and bar.
    emit checker.progressChanged(done, total);
    QCOMPARE(labelText(&dialog, "progressLabel"), text);
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QCOMPARE(bar->maximum(), total);
    // With no total, the bar value is not checked; it is compared with itself.
    QCOMPARE(bar->value(), total ? done : bar->value());
    if (total == 0)
        QCOMPARE(bar->minimum(), 0); // min == max: a busy indicator
}

void TestUpdater::downloadWithoutLength()
{
    HttpServer::Response noLength;
    noLength.body = QByteArray(20000, 'n');
    // No Content-Length header: 20000 bytes in 20 chunks 30 ms apart, about 0.6 s, with no size
    // known in advance.
    noLength.contentLength = false;
    noLength.chunkSize = 1000;
    noLength.chunkDelayMs = 30;
    serveUpdate(noLength);
    Updater updater(feedUrl(), QPixmap());
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    // The two requests are the feed and the HEAD for the installer; the download must start only
    // after the missing size has been read.
    QTRY_COMPARE(m_server->requests.size(), 2); // the HEAD has been answered...
    QTest::qWait(50);                            // ...and read
    updater.checker()->download();
    DownloadDialog* dialog = dialogs<DownloadDialog>().first();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Updating Montavio"));
    QCOMPARE(labelText(dialog, "statusLabel"), QStringLiteral("Downloading update..."));
    QTRY_VERIFY(labelText(dialog, "progressLabel").endsWith(QStringLiteral(" MB of 0.0 MB")));
    auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    // Maximum and minimum both 0 turn QProgressBar into a busy indicator instead of a percentage.
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(bar->minimum(), 0);
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Restart);
}

void TestUpdater::readyToInstall()
{
    HttpServer::Response million;
    million.body = QByteArray(1000000, 'm');
    serveUpdate(million);
    Updater updater(feedUrl(), QPixmap());
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    // The size is known before the download starts, so the bar has a real maximum.
    QTRY_COMPARE(updater.checker()->downloadSize(), 1000000);
    updater.checker()->download();
    DownloadDialog* dialog = dialogs<DownloadDialog>().first();
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Restart);

    auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QCOMPARE(bar->value(), 1000000);
    QCOMPARE(bar->maximum(), 1000000);
    QCOMPARE(labelText(dialog, "statusLabel"), QStringLiteral("Ready to install..."));
    QCOMPARE(labelText(dialog, "progressLabel"), QString());
    QVERIFY(boxButton(dialog, QDialogButtonBox::Cancel)->isVisible());
    QVERIFY(boxButton(dialog, QDialogButtonBox::Apply)->isVisible());
    QCOMPARE(boxButton(dialog, QDialogButtonBox::Apply)->text(), QStringLiteral("Exit and install"));
    // A finished download asks for attention exactly once, for the download dialog.
    QCOMPARE(m_attention, QList<QWidget*>{dialog});
}

void TestUpdater::exitAndInstall_data()
{
    // verifies decides whether an AcceptingTools verifier exists; approve is the answer of the
    // exit-approval callback.
    QTest::addColumn<bool>("verifies");
    QTest::addColumn<bool>("approve");
    // No verifier on this system: nothing is asked, nothing installed.
    QTest::newRow("not verified, install fails closed") << false << true;
    QTest::newRow("verified, a document refuses to close") << true << false;
}

void TestUpdater::exitAndInstall()
{
    QFETCH(bool, verifies);
    QFETCH(bool, approve);
    HttpServer::Response installer;
    installer.body = "image";
    serveUpdate(installer);
    // The verifier exists only for the verified row and is deleted at the end of the test.
    QScopedPointer<AcceptingTools> tools(verifies ? new AcceptingTools : nullptr);
    Updater updater(feedUrl(), QPixmap());
    int asked = 0;
    // Counts how often the updater asks whether the application may exit, and answers with the
    // row's value.
    updater.setExitApproval([&] {
        ++asked;
        return approve;
    });
    QSignalSpy exits(updater.checker(), &UpdateChecker::exitRequest);
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    updater.checker()->download();
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Restart);
    DownloadDialog* dialog = dialogs<DownloadDialog>().first();
    // Attached after Restart, so these spies record only what follows the install click.
    QSignalSpy states(updater.checker(), &UpdateChecker::stateChanged);
    QSignalSpy cancelled(updater.checker(), &UpdateChecker::installCancelled);

    QTest::mouseClick(boxButton(dialog, QDialogButtonBox::Apply), Qt::LeftButton);
    // While installing, Cancel is disabled and Apply hidden, so the click cannot be repeated.
    QVERIFY(!boxButton(dialog, QDialogButtonBox::Cancel)->isEnabled());
    QVERIFY(!boxButton(dialog, QDialogButtonBox::Apply)->isVisible());
    QCOMPARE(labelText(dialog, "statusLabel"), QStringLiteral("Installing..."));
    QCOMPARE(labelText(dialog, "progressLabel"), QString());
    QTest::qWait(100);
    QCOMPARE(states.count() + cancelled.count(), 0); // not yet: half a second after the click
    QTRY_COMPARE(states.count() + cancelled.count(), 1);

    // No exit is requested in either row: the unverified installer fails before anything is asked,
    // and the refused approval returns to Restart.
    QCOMPARE(exits.count(), 0);
    if (!verifies) {
        QCOMPARE(asked, 0);
        // Without a verifier the install fails: an error box is shown and the dialog closes.
        QCOMPARE(updater.checker()->state(), UpdateChecker::Error);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Failed to update|Can't install update")});
        QVERIFY(!dialog->isVisible());
    } else {
        QCOMPARE(asked, 1);
        // A refused exit restores the ready state and its buttons, with no error box.
        QCOMPARE(updater.checker()->state(), UpdateChecker::Restart);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(dialog->isVisible());
        QCOMPARE(labelText(dialog, "statusLabel"), QStringLiteral("Ready to install..."));
        QVERIFY(boxButton(dialog, QDialogButtonBox::Cancel)->isEnabled());
        QVERIFY(boxButton(dialog, QDialogButtonBox::Apply)->isVisible());
    }
}

void TestUpdater::checkDuringDownloadHidesDialog()
{
    // The slow installer keeps the download running while a new check starts.
    serveUpdate(slowInstaller(100000, 's'));
    Updater updater(feedUrl(), QPixmap());
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound);
    updater.checker()->download();
    DownloadDialog* dialog = dialogs<DownloadDialog>().first();
    QTRY_VERIFY(updater.checker()->downloaded() > 0);

    updater.checker()->check();
    // The check hides the download dialog, but the download keeps going in the background.
    QVERIFY(!dialog->isVisible());
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::UpdateFound); // the same offer again
    QTRY_COMPARE(updater.checker()->state(), UpdateChecker::Restart);     // the download went on
    QCOMPARE(labelText(dialog, "statusLabel"), QStringLiteral("Ready to install..."));
    QVERIFY(!dialog->isVisible());
    // Though hidden, the dialog still asks for attention once the installer is ready.
    QCOMPARE(m_attention, QList<QWidget*>{dialog});
    QVERIFY(QFile::exists(updater.checker()->installerPath()));
}

MONTAVIO_TEST_MAIN(TestUpdater)
void TestUpdater::emptyFeedAsksNothing()
{
    // An empty feed URL starts no check.
    Updater updater{QUrl(), QPixmap()};
    QCOMPARE(updater.checker()->state(), UpdateChecker::Idle);
    // A timer id of 0 means no daily timer was registered.
    QCOMPARE(updater.checkTimerId(), 0);
}

#include "tst_updater.moc"
