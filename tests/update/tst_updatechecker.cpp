/*
 * Drives UpdateChecker end to end against a local HttpServer. It covers the version comparison and
 * validation rules, installer file naming, feed parsing and its size bound, downloading into a
 * ".part" file, failures, cancelling, stall timeouts and removal of old version folders. Each test
 * builds a checker on an address served by m_server and calls check(), download(), abortDownload()
 * or install(). It then compares the states StateLog recorded with an expected list. init() and
 * cleanup() reset the running version to 0.9.3, empty the update folder and give each test a fresh
 * server, so files and requests never carry over between tests.
 */
#include "testmain.h"

#include "checkerfixture.h"

#include "platform/webaddresses.h"
#include "update/version.h"

#include <QFile>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>

using States = QList<int>;
// Lets HttpServer::Response be a column type in the QTest data tables, which addColumn and QFETCH
// need.
Q_DECLARE_METATYPE(HttpServer::Response)

class TestUpdateChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionRule_data();
    void versionRule();
    void plainVersion_data();
    void plainVersion();
    void installerFileName_data();
    void installerFileName();

    void feed_data();
    void feed();
    void feedAddressFromSettings();
    void feedSizeBound_data();
    void feedSizeBound();
    void twoChecksInARow();

    void downloadToRestart_data();
    void downloadToRestart();
    void headRedirectRenamesInstaller();
    void downloadFailures_data();
    void downloadFailures();
    void cancelDownload();
    void stalledDownload_data();
    void stalledDownload();
    void partFileCannotBeCreated();
    void checkInRestartDownloadsAgain();
    void callsOutsideTheirState();
    void oldVersionFoldersRemoved();

private:
    // Checks until the checker settles in UpdateFound (or fails the test).
    void reachUpdateFound(UpdateChecker& checker);
    // Waits until the checker is neither Checking nor Downloading, whatever state it settles in;
    // callers then compare that state themselves.
    void waitForEnd(UpdateChecker& checker);

    // Created in init() and deleted in cleanup(), so each test function starts with no routes and
    // no recorded requests.
    HttpServer* m_server = nullptr;
};

void TestUpdateChecker::initTestCase()
{
    // Turns off any proxy for the whole process so requests to the local server go to it directly.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestUpdateChecker::init()
{
    // Several tests change the running version, so each test starts again from 0.9.3.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.9.3"));
    // Tests check whether installer and ".part" files exist, so anything left by an earlier test
    // or run is removed first.
    clearUpdateFolder();
    m_server = new HttpServer(this);
}

void TestUpdateChecker::cleanup()
{
    // Deleted here rather than left to its parent, so the next init() gets a server with no routes
    // or requests from this test.
    delete m_server;
    m_server = nullptr;
    clearUpdateFolder();
}

void TestUpdateChecker::reachUpdateFound(UpdateChecker& checker)
{
    checker.check();
    // QTRY_COMPARE runs the event loop while polling, which lets the network replies be processed;
    // it fails the test if UpdateFound is not reached within its timeout.
    QTRY_COMPARE(checker.state(), UpdateChecker::UpdateFound);
}

void TestUpdateChecker::waitForEnd(UpdateChecker& checker)
{
    // Checking and Downloading count as work still going on; any other state ends the wait.
    QTRY_VERIFY(checker.state() != UpdateChecker::Checking && checker.state() != UpdateChecker::Downloading);
}

void TestUpdateChecker::versionRule_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("newer");

    // The rows show the comparison is numeric per dotted part, not textual: "1.10" beats "1.9"
    // since 10 > 9. An extra part, even a zero, makes a version newer, yet "1.0" is not newer than
    // "1.0.0". Trailing letters are dropped, so "2.0b" equals "2.0" but beats "1.9". An empty
    // string is lowest, and "beta" has no number parts.
    QTest::newRow("1.10 after 1.9") << "1.10" << "1.9" << true;
    QTest::newRow("same version") << "0.9.3" << "0.9.3" << false;
    QTest::newRow("extra zero part") << "0.9.3.0" << "0.9.3" << true;
    QTest::newRow("shorter is older") << "1.0" << "1.0.0" << false;
    QTest::newRow("older") << "0.9.2" << "0.9.3" << false;
    QTest::newRow("letters dropped") << "2.0b" << "2.0" << false;
    QTest::newRow("2.0b counts as 2") << "2.0b" << "1.9" << true;
    QTest::newRow("empty is lowest") << "" << "0.1" << false;
    QTest::newRow("anything beats empty") << "0.1" << "" << true;
    QTest::newRow("no number parts") << "beta" << "0" << false;
    // Parts are not limited to a byte: 256 beats 255, and "1.300" is not newer than "1.1000"
    // because 300 < 1000.
    QTest::newRow("parts above 255") << "1.256" << "1.255" << true;
    QTest::newRow("parts above 255, not newer") << "1.300" << "1.1000" << false;
    QTest::newRow("large part") << "2016.1" << "9.9" << true;
}

void TestUpdateChecker::versionRule()
{
    QFETCH(QString, offered);
    QFETCH(QString, running);
    QFETCH(bool, newer);
    // isNewerVersion must be true only when the offered version is strictly newer than the running
    // one.
    QCOMPARE(isNewerVersion(offered, running), newer);
}

void TestUpdateChecker::plainVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("plain");

    // A plain version is digits joined by single dots. The rows reject path pieces, slashes, empty
    // parts, letters, spaces, a line feed at either end, and the overlong number "12345678901".
    QTest::newRow("dotted") << "1.10" << true;
    QTest::newRow("four parts") << "0.9.3.0" << true;
    QTest::newRow("single") << "7" << true;
    QTest::newRow("parent path") << "../../x" << false;
    QTest::newRow("slash") << "1/2" << false;
    QTest::newRow("dots only") << ".." << false;
    QTest::newRow("empty part") << "1..2" << false;
    QTest::newRow("letters") << "2.0b" << false;
    QTest::newRow("space") << " 1.0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("unbounded number") << "12345678901" << false;
    QTest::newRow("trailing line feed") << "1.0\n" << false;
    QTest::newRow("leading line feed") << "\n1.0" << false;
}

void TestUpdateChecker::plainVersion()
{
    QFETCH(QString, version);
    QFETCH(bool, plain);
    QCOMPARE(isPlainVersion(version), plain);
    // versionDir must return an empty path exactly for the versions isPlainVersion rejects, so a
    // rejected version never yields a folder.
    QCOMPARE(UpdateChecker::versionDir(version, false).isEmpty(), !plain);
}

void TestUpdateChecker::installerFileName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");

    // The name is the last segment of the decoded path. "%2F" decodes to slashes, leaving
    // "evil.dmg". A ".." or empty last segment gives "installer", and a leading dot is dropped.
    // Space, "$", "'" and a line feed each become "_", and the query string is ignored.
    QTest::newRow("plain") << "http://127.0.0.1/files/Montavio-0.9.4.dmg" << "Montavio-0.9.4.dmg";
    QTest::newRow("encoded slashes") << "http://127.0.0.1/a/..%2F..%2Fevil.dmg" << "evil.dmg";
    QTest::newRow("dot dot") << "http://127.0.0.1/x/%2E%2E" << "installer";
    QTest::newRow("folder") << "http://127.0.0.1/files/" << "installer";
    QTest::newRow("hidden") << "http://127.0.0.1/.profile" << "profile";
    QTest::newRow("shell characters") << "http://127.0.0.1/a%20b$c'd%0Ae.dmg" << "a_b_c_d_e.dmg";
    QTest::newRow("query ignored") << "http://127.0.0.1/get?file=../../x" << "get";
}

void TestUpdateChecker::installerFileName()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(UpdateChecker::installerFileName(QUrl(url)), name);
    // The full path is the update folder, then the version folder, then the sanitised name, e.g.
    // updateDir(false) + "/1.0/evil.dmg".
    const QString path = UpdateChecker::installerPath(QStringLiteral("1.0"), QUrl(url), false);
    QCOMPARE(path, UpdateChecker::updateDir(false) + QStringLiteral("/1.0/") + name);
}

void TestUpdateChecker::feed_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ignoreErrors");
    QTest::addColumn<States>("states");
    QTest::addColumn<QString>("error");

    // The expected state sequences; StateLog records each state the checker enters after being
    // attached.
    const States found{UpdateChecker::Checking, UpdateChecker::UpdateFound};
    const States none{UpdateChecker::Checking, UpdateChecker::NoUpdate};
    const States failed{UpdateChecker::Checking, UpdateChecker::Error};
    // Every parse failure below must report exactly this message.
    const QString parse = QStringLiteral("Failed to parse version information data.");
    const QByteArray mac = "/files/Montavio.dmg";

    // Each row gives the running version, the feed body, whether network errors are ignored, the
    // expected states and an error prefix. An empty running version is never offered an update,
    // even for 1.0.
    QTest::newRow("1.10 offered to 1.9") << "1.9" << feedXml("1.10", mac) << false << found << QString();
    QTest::newRow("same version") << "0.9.3" << feedXml("0.9.3", mac) << false << none << QString();
    QTest::newRow("extra zero part") << "0.9.3" << feedXml("0.9.3.0", mac) << false << found << QString();
    QTest::newRow("running version empty") << "" << feedXml("1.0", mac) << false << none << QString();
    // The root must be VersionInfo and current must be present. A newer version without a url
    // fails, while an older one needs no url.
    QTest::newRow("other root") << "0.9.3" << QByteArray("<Versions><current>1.0</current></Versions>") << false
                                << failed << parse;
    QTest::newRow("current missing") << "0.9.3" << QByteArray("<VersionInfo><url><mac>/a.dmg</mac></url></VersionInfo>")
                                     << false << failed << parse;
    QTest::newRow("newer without url") << "0.9.3" << QByteArray("<VersionInfo><current>1.0</current></VersionInfo>")
                                       << false << failed << parse;
    QTest::newRow("old version, no url") << "0.9.3" << QByteArray("<VersionInfo><current>0.9</current></VersionInfo>")
                                         << false << none << QString();
    // Parsing stops once it has what it needs. An old current before broken XML gives NoUpdate,
    // and junk after a complete url still gives UpdateFound. A feed cut off before the mac element
    // fails.
    QTest::newRow("current before a broken url") << "0.9.3"
                                                 << QByteArray("<VersionInfo><current>0.9.1</current><url><mac>&bad;")
                                                 << false << none << QString();
    QTest::newRow("broken after everything was read")
        << "0.9.3" << QByteArray("<VersionInfo><current>1.0</current><url><mac>/a.dmg</mac></url><oops") << false << found
        << QString();
    QTest::newRow("broken off before mac") << "0.9.3" << QByteArray("<VersionInfo><current>1.0</current><url><m")
                                           << false << failed << parse;
    // A version that is not plain fails the parse, even when its line feed is written as a
    // character reference. So does an installer address on the file scheme.
    QTest::newRow("version leading out of the folder") << "0.9.3" << feedXml("../../x", mac) << false << failed << parse;
    QTest::newRow("version with a slash") << "0.9.3" << feedXml("1/2", mac) << false << failed << parse;
    QTest::newRow("version ending in a line feed") << "0.9.3" << feedXml("1.0\n", mac) << false << failed << parse;
    QTest::newRow("version ending in an escaped line feed") << "0.9.3" << feedXml("1.0&#10;", mac) << false << failed
                                                            << parse;
    QTest::newRow("installer on another scheme") << "0.9.3" << feedXml("1.0", "file:///etc/passwd") << false << failed
                                                 << parse;
    // Unknown elements are skipped with everything inside them, so the current nested in news is
    // not taken.
    QTest::newRow("unknown elements skipped")
        << "0.9.3"
        << QByteArray("<VersionInfo><news><current>9</current></news><current>1.0</current>"
                      "<url><mac>/a.dmg</mac></url></VersionInfo>")
        << false << found << QString();
    // An empty body leaves the feed without a route, so the request fails. With errors ignored the
    // check ends quietly in NoUpdate. Otherwise it ends in Error with the "Can't check for update:
    // " prefix.
    QTest::newRow("feed missing, errors ignored") << "0.9.3" << QByteArray() << true << none << QString();
    QTest::newRow("feed missing") << "0.9.3" << QByteArray() << false << failed << "Can't check for update: ";
}

void TestUpdateChecker::feed()
{
    QFETCH(QString, running);
    QFETCH(QByteArray, body);
    QFETCH(bool, ignoreErrors);
    QFETCH(States, states);
    QFETCH(QString, error);

    // The running version is both what the offer is compared with and part of the User-Agent
    // header checked below.
    QCoreApplication::setApplicationVersion(running);
    if (!body.isEmpty())
        m_server->setBody("/feed.xml", body);
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    checker.setIgnoreNetworkError(ignoreErrors);
    StateLog log(&checker);
    QCOMPARE(checker.state(), UpdateChecker::Idle);

    checker.check();
    // The state property is a string form of state(); check() enters Checking at once, before any
    // reply arrives.
    QCOMPARE(checker.property("state").toString(), QStringLiteral("checking"));
    waitForEnd(checker);
    // Waiting a little longer lets any state change that wrongly follows the end state show up in
    // the log.
    QTest::qWait(50); // nothing further may follow
    QCOMPARE(log.states, states);
    QCOMPARE(log.checksStarted, 1);
    // An empty expected error matches every message through startsWith, so the lines after it also
    // require that no error message was reported.
    QVERIFY2(checker.errorMessage().startsWith(error), qPrintable(checker.errorMessage()));
    QCOMPARE(checker.property("error").toString(), checker.errorMessage());
    if (error.isEmpty())
        QCOMPARE(log.errorMessages, 0);

    const QList<HttpServer::Request> requests = m_server->requests;
    QVERIFY(!requests.isEmpty());
    // The first request must carry a User-Agent built from the application name and the running
    // version, ending in " / Linux )", and an allow-redirect header set to true.
    QCOMPARE(requests.first().headers.value("user-agent"),
             QByteArray("UpdateChecker (" + QCoreApplication::applicationName().toLatin1() + " v" + running.toLatin1()
                        + " / Linux )"));
    QCOMPARE(requests.first().headers.value("allow-redirect"), QByteArray("true"));

    // Once an update is found the checker sends a HEAD request for the installer to learn its
    // size, so the last request must become a HEAD.
    if (checker.state() == UpdateChecker::UpdateFound) {
        QCOMPARE(checker.property("state").toString(), QStringLiteral("updateFound"));
        QVERIFY(checker.installerUrl().toString().endsWith(QStringLiteral("/a.dmg"))
                || checker.installerUrl().toString().endsWith(QStringLiteral("/files/Montavio.dmg")));
        // The HEAD request for the installer's size follows.
        QTRY_VERIFY(!m_server->requests.isEmpty() && m_server->requests.last().method == "HEAD");
    } else if (checker.state() == UpdateChecker::NoUpdate) {
        // NoUpdate has an empty state string, and no request follows the feed.
        QCOMPARE(checker.property("state").toString(), QString());
        QCOMPARE(m_server->requests.size(), 1);
    }
}

void TestUpdateChecker::feedAddressFromSettings()
{
    // The feed is served only behind a 301 at /files/Montavio.xml. The test thus relies on
    // updateFeed() giving that path under the stored site address, and on the redirect being
    // followed.
    m_server->setRedirect("/files/Montavio.xml", "/moved/feed.xml", 301);
    // Release notes inside a CDATA section must come out as their markup text.
    m_server->setBody("/moved/feed.xml", feedXml("1.0", "/files/Montavio-1.0.dmg", "<![CDATA[<p>New <i>look</i></p>]]>"));
    QSettings().setValue(QLatin1String(WebAddresses::SiteKey), QString::fromLatin1(m_server->url("")));
    UpdateChecker checker(WebAddresses::updateFeed());
    StateLog log(&checker);
    reachUpdateFound(checker);
    // Removes the "web" settings group once the check is done, so the stored server address does
    // not outlive this test.
    QSettings().remove(QStringLiteral("web"));

    QCOMPARE(log.states, (States{UpdateChecker::Checking, UpdateChecker::UpdateFound}));
    QCOMPARE(checker.newVersion(), QStringLiteral("1.0"));
    QCOMPARE(checker.releaseNotes(), QStringLiteral("<p>New <i>look</i></p>"));
    // A relative installer address is taken from where the feed really was.
    QCOMPARE(checker.installerUrl(), QUrl(QString::fromLatin1(m_server->url("/files/Montavio-1.0.dmg"))));
    QCOMPARE(m_server->requestsFor("/moved/feed.xml").size(), 1);
}

void TestUpdateChecker::feedSizeBound_data()
{
    QTest::addColumn<HttpServer::Response>("response");
    QTest::addColumn<bool>("ignoreErrors");
    QTest::addColumn<int>("state");

    const QByteArray mac = "/files/Montavio.dmg";
    HttpServer::Response under;
    // The filler goes into the release notes; MaxFeedBytes - 1000 leaves room for the rest of the
    // XML, keeping the whole body under the bound, while a full MaxFeedBytes of filler pushes it
    // over.
    under.body = feedXml("1.0", mac, QByteArray(UpdateChecker::MaxFeedBytes - 1000, 'n'));
    QTest::newRow("just under the bound") << under << false << int(UpdateChecker::UpdateFound);
    HttpServer::Response announced;
    announced.body = feedXml("1.0", mac, QByteArray(UpdateChecker::MaxFeedBytes, 'n'));
    QTest::newRow("announced over the bound") << announced << false << int(UpdateChecker::Error);
    // Without Content-Length the size cannot be refused up front, so the checker must count bytes
    // as they arrive.
    HttpServer::Response streamed = announced;
    streamed.contentLength = false;
    QTest::newRow("streamed over the bound") << streamed << false << int(UpdateChecker::Error);
    // Ignoring network errors also covers an oversized feed, which then ends in NoUpdate.
    QTest::newRow("over the bound, errors ignored") << streamed << true << int(UpdateChecker::NoUpdate);
    // A feed that never ends: nothing may wait for its end.
    HttpServer::Response endless;
    // The body is 3 * MaxFeedBytes and the server stops after 2 * MaxFeedBytes without closing it,
    // so Error can only come from counting bytes, not from reaching the end.
    endless.body = "<VersionInfo><changes>" + QByteArray(3 * UpdateChecker::MaxFeedBytes, 'n');
    endless.contentLength = false;
    endless.stallAfter = 2 * UpdateChecker::MaxFeedBytes;
    QTest::newRow("endless feed") << endless << false << int(UpdateChecker::Error);
}

void TestUpdateChecker::feedSizeBound()
{
    QFETCH(HttpServer::Response, response);
    QFETCH(bool, ignoreErrors);
    QFETCH(int, state);

    m_server->setResponse("/feed.xml", response);
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    checker.setIgnoreNetworkError(ignoreErrors);
    checker.check();
    waitForEnd(checker);
    QCOMPARE(int(checker.state()), state);
    // Every way of going over the bound reports the same message.
    if (state == UpdateChecker::Error)
        QCOMPARE(checker.errorMessage(), QStringLiteral("Can't check for update: The update feed is too large"));
}

void TestUpdateChecker::twoChecksInARow()
{
    HttpServer::Response slow;
    slow.body = feedXml("1.0", "/a.dmg");
    // Ten-byte chunks 30 ms apart keep the first check in flight when the second one starts.
    slow.chunkSize = 10;
    slow.chunkDelayMs = 30;
    m_server->setResponse("/feed.xml", slow);
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    checker.setIgnoreNetworkError(true);
    StateLog log(&checker);

    checker.check();
    checker.check();
    // The first check ends at once and quietly; the second goes on.
    QCOMPARE(log.states, (States{UpdateChecker::Checking, UpdateChecker::NoUpdate, UpdateChecker::Checking}));
    QTRY_COMPARE(checker.state(), UpdateChecker::UpdateFound);
    // Both calls count as started checks, and the cut-short first one reports no error message.
    QCOMPARE(log.checksStarted, 2);
    QCOMPARE(log.errorMessages, 0);
}

void TestUpdateChecker::downloadToRestart_data()
{
    QTest::addColumn<HttpServer::Response>("response");
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<int>("expectedSize");

    HttpServer::Response plain;
    // 300000 bytes; downloadSize must equal the announced Content-Length, and stay 0 when the
    // server sends none.
    plain.body = QByteArray(300000, 'd');
    QTest::newRow("with length") << plain << false << 300000;
    QTest::newRow("redirected download") << plain << true << 300000;
    HttpServer::Response noLength = plain;
    noLength.contentLength = false;
    QTest::newRow("without length") << noLength << false << 0;
    HttpServer::Response slow = plain;
    slow.body = QByteArray(5000, 's');
    // 5000 bytes in five chunks of 1000, 20 ms apart, so progress arrives in several steps.
    slow.chunkSize = 1000;
    slow.chunkDelayMs = 20;
    QTest::newRow("slow") << slow << false << 5000;
}

void TestUpdateChecker::downloadToRestart()
{
    QFETCH(HttpServer::Response, response);
    QFETCH(bool, redirected);
    QFETCH(int, expectedSize);

    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio.dmg"));
    if (redirected) {
        // HEAD and GET both meet the redirect; the stored name stays the HEAD's target.
        m_server->setRedirect("/files/Montavio.dmg", "/mirror/Montavio.dmg");
        m_server->setResponse("/mirror/Montavio.dmg", response);
    } else {
        m_server->setResponse("/files/Montavio.dmg", response);
    }
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    StateLog log(&checker);
    QSignalSpy progress(&checker, &UpdateChecker::progressChanged);
    QSignalSpy sizeChanged(&checker, &UpdateChecker::downloadSizeChanged);
    reachUpdateFound(checker);
    // The size becomes known only when the HEAD reply arrives after UpdateFound, which
    // downloadSizeChanged signals.
    QTRY_VERIFY(sizeChanged.count() > 0);
    QCOMPARE(checker.downloadSize(), expectedSize);

    checker.download();
    // download() enters Downloading synchronously, before any data arrives.
    QCOMPARE(checker.state(), UpdateChecker::Downloading);
    QCOMPARE(checker.property("state").toString(), QStringLiteral("downloading"));
    waitForEnd(checker);
    QCOMPARE(log.states, (States{UpdateChecker::Checking, UpdateChecker::UpdateFound, UpdateChecker::Downloading,
                                 UpdateChecker::Restart}));
    QCOMPARE(checker.property("state").toString(), QStringLiteral("restart"));

    const QString path = checker.installerPath();
    // The checker's own installerPath() must match the static path built from the version and
    // installer address.
    QCOMPARE(path, UpdateChecker::installerPath(QStringLiteral("1.0"), checker.installerUrl(), false));
    QVERIFY(path.endsWith(QStringLiteral("/Update/1.0/Montavio.dmg")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), response.body);
    // Data is written to path + ".part" while downloading; once Restart is reached only the final
    // file remains.
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));

    QVERIFY(!progress.isEmpty());
    // The last progressChanged carries bytes received and the total, the total being downloadSize,
    // so 0 without a length.
    QCOMPARE(progress.last().at(0).toInt(), response.body.size());
    QCOMPARE(progress.last().at(1).toInt(), expectedSize);
    QCOMPARE(checker.downloaded(), response.body.size());
}

void TestUpdateChecker::headRedirectRenamesInstaller()
{
    // "/latest" redirects to a file name with encoded spaces.
    m_server->setBody("/feed.xml", feedXml("1.0", "/latest"));
    m_server->setRedirect("/latest", "/files/Montavio%201.0%20final.dmg");
    m_server->setBody("/files/Montavio%201.0%20final.dmg", "image");
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    QSignalSpy sizeChanged(&checker, &UpdateChecker::downloadSizeChanged);
    reachUpdateFound(checker);
    QTRY_COMPARE(sizeChanged.count(), 1);
    // The HEAD's redirect target replaces installerUrl, decoded to spaces, and the stored file
    // name turns those spaces into "_".
    QCOMPARE(checker.installerUrl().path(), QStringLiteral("/files/Montavio 1.0 final.dmg"));
    QCOMPARE(checker.downloadSize(), 5);

    checker.download();
    waitForEnd(checker);
    QCOMPARE(checker.state(), UpdateChecker::Restart);
    QVERIFY(checker.installerPath().endsWith(QStringLiteral("/Update/1.0/Montavio_1.0_final.dmg")));
    QCOMPARE(m_server->requestsFor("/latest").size(), 1); // the HEAD only
}

void TestUpdateChecker::downloadFailures_data()
{
    QTest::addColumn<HttpServer::Response>("response");
    QTest::addColumn<QString>("error");

    HttpServer::Response broken;
    broken.body = QByteArray(100000, 'b');
    // The server breaks the connection after 40000 of the 100000 bytes.
    broken.breakAfter = 40000;
    QTest::newRow("broken transfer") << broken << "Can't get update: ";
    HttpServer::Response missing;
    missing.status = 404;
    missing.body = "gone";
    QTest::newRow("not found") << missing << "Can't get update: ";
    HttpServer::Response redirectLoop;
    redirectLoop.status = 302;
    // The installer redirects to itself, so redirects go on until the checker gives up with "Too
    // many redirects".
    redirectLoop.headers.append(qMakePair(QByteArray("Location"), QByteArray("/files/Montavio.dmg")));
    QTest::newRow("endless redirects") << redirectLoop << "Can't get update: Too many redirects";
    HttpServer::Response otherScheme;
    otherScheme.status = 302;
    // A redirect to ftp is refused rather than followed.
    otherScheme.headers.append(qMakePair(QByteArray("Location"), QByteArray("ftp://127.0.0.1/Montavio.dmg")));
    QTest::newRow("redirect to another scheme") << otherScheme << "Can't get update: Redirect to an unsupported address";
}

void TestUpdateChecker::downloadFailures()
{
    QFETCH(HttpServer::Response, response);
    QFETCH(QString, error);

    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio.dmg"));
    m_server->setResponse("/files/Montavio.dmg", response);
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    StateLog log(&checker);
    reachUpdateFound(checker);
    checker.download();
    waitForEnd(checker);

    // mid(2) skips the Checking and UpdateFound entries recorded during the check.
    QCOMPARE(log.states.mid(2), (States{UpdateChecker::Downloading, UpdateChecker::Error}));
    QVERIFY2(checker.errorMessage().startsWith(error), qPrintable(checker.errorMessage()));
    // The message must name a reason after the prefix, not just carry the prefix.
    QVERIFY(checker.errorMessage().size() > QStringLiteral("Can't get update: ").size());
    const QString path = UpdateChecker::installerPath(QStringLiteral("1.0"), checker.installerUrl(), false);
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    // After any failure neither the partial file nor the final installer remains.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(checker.newVersion(), QStringLiteral("1.0")); // kept after the error
}

void TestUpdateChecker::cancelDownload()
{
    HttpServer::Response slow;
    slow.body = QByteArray(200000, 'c');
    // 200 chunks of 1000 bytes, 20 ms apart, take about four seconds, leaving time to cancel
    // midway.
    slow.chunkSize = 1000;
    slow.chunkDelayMs = 20;
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio.dmg"));
    m_server->setResponse("/files/Montavio.dmg", slow);
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    StateLog log(&checker);
    reachUpdateFound(checker);
    checker.download();
    // Waits for the first bytes, so the ".part" file exists before the cancel.
    QTRY_VERIFY(checker.downloaded() > 0);
    const QString part = checker.installerPath() + QStringLiteral(".part");
    QVERIFY(QFile::exists(part));

    checker.abortDownload();
    // Cancelling passes through Error with "Operation canceled", returns to UpdateFound at once
    // and deletes the ".part" file.
    QCOMPARE(log.states.mid(2), (States{UpdateChecker::Downloading, UpdateChecker::Error, UpdateChecker::UpdateFound}));
    QCOMPARE(checker.errorMessage(), QStringLiteral("Can't get update: Operation canceled"));
    QVERIFY(!QFile::exists(part));
    // The wait confirms that no late reply moves the state on after the cancel.
    QTest::qWait(100);
    QCOMPARE(checker.state(), UpdateChecker::UpdateFound);

    // The offer stands: the download can start again.
    m_server->setBody("/files/Montavio.dmg", "again");
    checker.download();
    waitForEnd(checker);
    QCOMPARE(checker.state(), UpdateChecker::Restart);
}

void TestUpdateChecker::stalledDownload_data()
{
    QTest::addColumn<HttpServer::Response>("response");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<States>("states"); // from Downloading on
    QTest::addColumn<QString>("error");

    const QString stalled = QStringLiteral("Can't get update: The server stopped sending");
    HttpServer::Response midway;
    midway.body = QByteArray(100000, 's');
    // The server sends the first 1000 bytes and then nothing more, keeping the connection open.
    midway.stallAfter = 1000;
    QTest::newRow("stops midway") << midway << false << States{UpdateChecker::Downloading, UpdateChecker::Error}
                                  << stalled;
    HttpServer::Response silent = midway;
    silent.stallAfter = 0;
    QTest::newRow("sends nothing") << silent << false << States{UpdateChecker::Downloading, UpdateChecker::Error}
                                   << stalled;
    // Pauses shorter than the limit, for longer than it in all.
    HttpServer::Response steady;
    // Twelve chunks 100 ms apart take 1.2 s in all, over the 1000 ms limit. Each pause is only 100
    // ms, so the limit must apply to the silence between chunks, not to the whole download.
    steady.body = QByteArray(12000, 's');
    steady.chunkSize = 1000;
    steady.chunkDelayMs = 100;
    QTest::newRow("slow but steady") << steady << false << States{UpdateChecker::Downloading, UpdateChecker::Restart}
                                     << QString();
    // With the timeout raised to 60000 for this row, only the cancel can end the stalled download.
    QTest::newRow("cancelled while stalled")
        << midway << true << States{UpdateChecker::Downloading, UpdateChecker::Error, UpdateChecker::UpdateFound}
        << QStringLiteral("Can't get update: Operation canceled");
}

void TestUpdateChecker::stalledDownload()
{
    QFETCH(HttpServer::Response, response);
    QFETCH(bool, cancel);
    QFETCH(States, states);
    QFETCH(QString, error);

    const int limitMs = 1000;
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio.dmg"));
    m_server->setResponse("/files/Montavio.dmg", response);
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    checker.setStallTimeout(cancel ? 60000 : limitMs);
    reachUpdateFound(checker);
    // The log is attached after UpdateFound, so recorded states start at Downloading.
    StateLog log(&checker);
    checker.download();
    if (cancel) {
        QTRY_VERIFY(checker.downloaded() > 0);
        // Waits a full second while the server is silent before cancelling.
        QTest::qWait(limitMs);
        checker.abortDownload();
    }
    QTRY_VERIFY_WITH_TIMEOUT(log.states.size() >= states.size(), 5000);
    // Waiting twice the limit would reveal a stall timer still firing after the download has
    // ended.
    QTest::qWait(2 * limitMs); // nothing further follows
    QCOMPARE(log.states, states);
    QCOMPARE(checker.errorMessage(), error);
    const QString path = UpdateChecker::installerPath(QStringLiteral("1.0"), checker.installerUrl(), false);
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    // The final file exists only when the download reached Restart.
    QCOMPARE(QFile::exists(path), states.last() == UpdateChecker::Restart);
}

void TestUpdateChecker::partFileCannotBeCreated()
{
    HttpServer::Response slow;
    slow.body = QByteArray(3000, 'p');
    slow.chunkSize = 1000;
    // Three chunks 50 ms apart give the checker several reads after the file failed to open.
    slow.chunkDelayMs = 50;
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio.dmg"));
    m_server->setResponse("/files/Montavio.dmg", slow);
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    reachUpdateFound(checker);

    // A file where the version folder belongs: nothing can be written there.
    QDir().mkpath(UpdateChecker::updateDir(true));
    QFile blocker(UpdateChecker::updateDir(false) + QStringLiteral("/1.0"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    StateLog log(&checker);
    checker.download();
    // The three requests are the feed, the HEAD and the GET. At least two error messages show the
    // open failure is reported again on later chunks, while the state stays at a single Error.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests.size() >= 3 && log.errorMessages >= 2, 5000);
    QTest::qWait(300);
    QCOMPARE(log.states, (States{UpdateChecker::Downloading, UpdateChecker::Error}));
    QVERIFY(log.errorMessages >= 2); // again at every chunk
    QVERIFY2(checker.errorMessage().startsWith(QStringLiteral("Can't open file: ")), qPrintable(checker.errorMessage()));
    QCOMPARE(checker.state(), UpdateChecker::Error);
    // No installer path is kept when the file could not be opened.
    QVERIFY(checker.installerPath().isEmpty());
}

void TestUpdateChecker::checkInRestartDownloadsAgain()
{
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio.dmg"));
    m_server->setBody("/files/Montavio.dmg", "image");
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    reachUpdateFound(checker);
    checker.download();
    waitForEnd(checker);
    QCOMPARE(checker.state(), UpdateChecker::Restart);
    const QString path = checker.installerPath();
    QVERIFY(QFile::exists(path));

    // By the time a new check from Restart reaches UpdateFound again, the installer downloaded
    // before is gone.
    reachUpdateFound(checker);
    QVERIFY(!QFile::exists(path));
}

void TestUpdateChecker::callsOutsideTheirState()
{
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio.dmg"));
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    StateLog log(&checker);
    // In Idle, download, abortDownload and install change nothing.
    checker.download();
    checker.abortDownload();
    checker.install();
    QCOMPARE(checker.state(), UpdateChecker::Idle);

    reachUpdateFound(checker);
    // In UpdateFound, abortDownload and install also change nothing: no new state, no error
    // message and no exit request.
    checker.abortDownload();
    checker.install();
    QCOMPARE(log.states, (States{UpdateChecker::Checking, UpdateChecker::UpdateFound}));
    QCOMPARE(log.errorMessages, 0);
    QCOMPARE(log.exitRequests, 0);
    QTest::qWait(50);
    // Only the HEAD reached the installer address, so no download was started.
    QCOMPARE(m_server->requestsFor("/files/Montavio.dmg").size(), 1); // the HEAD only
}

void TestUpdateChecker::oldVersionFoldersRemoved()
{
    // With 0.9.3 running, the 0.9.2 and 0.9.3 folders and the non-version "junk" folder must go,
    // while the newer 0.9.4 keeps its ".part" file.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.9.3"));
    const QDir updates(UpdateChecker::updateDir(true));
    auto makeFile = [&](const QString& relative) {
        updates.mkpath(QFileInfo(relative).path());
        QFile file(updates.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    makeFile(QStringLiteral("0.9.2/Montavio.dmg"));
    makeFile(QStringLiteral("0.9.3/Montavio.dmg.part"));
    makeFile(QStringLiteral("0.9.4/Montavio.dmg.part"));
    makeFile(QStringLiteral("junk/file"));
    makeFile(QStringLiteral("0.9.1/.hidden"));
    makeFile(QStringLiteral("0.9.1/visible"));
    makeFile(QStringLiteral("0.8/inner/file"));

    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    checker.setIgnoreNetworkError(true);
    // The assertions follow check() without waiting, so the removal happens synchronously inside
    // it; the feed has no route, and errors are ignored.
    checker.check();

    QVERIFY(!updates.exists(QStringLiteral("0.9.2")));
    QVERIFY(!updates.exists(QStringLiteral("0.9.3")));
    QVERIFY(!updates.exists(QStringLiteral("junk")));
    QVERIFY(updates.exists(QStringLiteral("0.9.4/Montavio.dmg.part")));
    // Folders still holding something stay; their visible files go.
    QVERIFY(updates.exists(QStringLiteral("0.9.1/.hidden")));
    QVERIFY(!updates.exists(QStringLiteral("0.9.1/visible")));
    QVERIFY(updates.exists(QStringLiteral("0.8/inner/file")));
    // Lets the check finish before the checker goes out of scope.
    waitForEnd(checker);
}

MONTAVIO_TEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
