/*
 * Tests the usage tracker, which sends one form-encoded POST per tracked event. Each case points a
 * tracker at a local HTTP server, triggers events, and checks the request method, path, body
 * fields and headers. It also checks that the tracker has no child objects left once its replies
 * are done. init makes a fresh server answering /collect and cleanup deletes it, so each case sees
 * only its own requests. configure fills every field a send needs; the nothingSent rows then clear
 * one field or pick another kind and expect silence. The last two cases go through the application
 * object and its tracker.
 */
#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "httpserver.h"

#include "platform/webaddresses.h"
#include "update/apptracker.h"

#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>

class TestAppTracker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void events_data();
    void events();
    void headers();
    void nothingSent_data();
    void nothingSent();
    void clientId();
    void applicationSendsEvents();

private:
    void configure(AppTracker& tracker);

    HttpServer* m_server = nullptr;
};

namespace {

// Lowercase hex in 8-4-4-4-12 groups; an id with uppercase digits or braces fails the match.
const QRegularExpression c_idShape(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

} // namespace

void TestAppTracker::initTestCase()
{
    // Requests go straight to the local server even if the environment sets a proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestAppTracker::init()
{
    // A new server for each case, so requests from an earlier case can't show up in this one's
    // list.
    m_server = new HttpServer(this);
    // An empty body is enough, since only the incoming request is examined.
    m_server->setBody("/collect", "");
}

void TestAppTracker::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

void TestAppTracker::configure(AppTracker& tracker)
{
    // url("") gives the server's base address; the events case expects the request at /collect
    // below it.
    tracker.setEndpoint(QUrl(QString::fromLatin1(m_server->url(""))));
    tracker.setTrackingId(QStringLiteral("XY-12345678-01"));
    // A fixed client id, so whole bodies can be compared byte for byte.
    tracker.setClientId(QStringLiteral("0123abcd-4567-89ef-0123-456789abcdef"));
    tracker.setAppName(QStringLiteral("montavio"));
    // The expected bodies embed applicationVersion, so the tracker must send the same string.
    tracker.setAppVersion(QCoreApplication::applicationVersion());
}

void TestAppTracker::events_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("tail"); // the body after "av=0.9.3&"

    // Start adds sc=start; a value of 0 is still sent as ev=0, and an empty label goes out as
    // el=-.
    QTest::newRow("start") << int(AppTracker::Start) << 0 << QString() << QByteArray("ec=usage&ea=start&sc=start&ev=0&el=-");
    // A value of -1 leaves ev out entirely, and the label is sent as given.
    QTest::newRow("update") << int(AppTracker::Update) << -1 << "0.9.2" << QByteArray("ec=update&ea=update&el=0.9.2");
    // Space, & and = are percent-encoded (%20, %26, %3D), so a label can't split into extra
    // fields.
    QTest::newRow("label encoded") << int(AppTracker::Update) << -1 << "0.9 beta & more=x"
                                   << QByteArray("ec=update&ea=update&el=0.9%20beta%20%26%20more%3Dx");
    // Quit carries sc=end, and it is the only kind for which quitTracked is awaited.
    QTest::newRow("quit") << int(AppTracker::Quit) << 3 << QString() << QByteArray("ec=usage&ea=quit&sc=end&ev=3&el=-");
    // Social events send el=- even when a label is passed.
    QTest::newRow("social, label not sent") << int(AppTracker::Twitter) << 1 << "ignored"
                                            << QByteArray("ec=social&ea=twitter&ev=1&el=-");
}

void TestAppTracker::events()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QString, label);
    QFETCH(QByteArray, tail);

    AppTracker tracker;
    configure(tracker);
    QSignalSpy quitTracked(&tracker, &AppTracker::quitTracked);
    // The data column holds an int, so it is cast back to the event enum here.
    tracker.track(AppTracker::TrackEvent(kind), value, label);
    // Sending is asynchronous; QTRY keeps the event loop running until the server has the request.
    QTRY_COMPARE(m_server->requests.size(), 1);
    const HttpServer::Request request = m_server->requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/collect"));
    // Fixed prefix in this order: v=1, tracking id, client id, hit type, app name, app version,
    // then the row's tail.
    QCOMPARE(request.body, "v=1&tid=XY-12345678-01&cid=0123abcd-4567-89ef-0123-456789abcdef&t=event&an=montavio&av="
                               + QCoreApplication::applicationVersion().toLatin1() + '&' + tail);
    // The signal can come after the request has been seen, so it is waited for rather than read at
    // once.
    if (kind == AppTracker::Quit)
        QTRY_COMPARE(quitTracked.count(), 1);
    // Each event's network manager goes once its reply has finished.
    QTRY_VERIFY(tracker.findChildren<QObject*>().isEmpty());
}

void TestAppTracker::headers()
{
    AppTracker tracker;
    configure(tracker);
    tracker.track(AppTracker::Start);
    QTRY_COMPARE(m_server->requests.size(), 1);
    const HttpServer::Request request = m_server->requests.first();
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // Here detectOS is expected to give the X11/Linux form, e.g. "X11; Linux x86_64".
    const QByteArray os = "X11; Linux " + QSysInfo::currentCpuArchitecture().toLatin1();
    QCOMPARE(AppTracker::detectOS().toLatin1(), os);
    // Name/version followed by the OS string in parentheses, e.g. "<name>/0.9.3 (X11; Linux
    // x86_64)".
    QCOMPARE(request.headers.value("user-agent"),
             QCoreApplication::applicationName().toLatin1() + '/' + QCoreApplication::applicationVersion().toLatin1()
                 + " (" + os + ')');
}

void TestAppTracker::nothingSent_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no version") << "version";
    QTest::newRow("no tracking id") << "tid";
    QTest::newRow("no endpoint") << "endpoint";
    QTest::newRow("endpoint on another scheme") << "scheme";
    // This row falls to the else branch below and sends kind 1, which must produce no request.
    QTest::newRow("no such event") << "kind";
}

void TestAppTracker::nothingSent()
{
    QFETCH(QString, missing);
    AppTracker tracker;
    configure(tracker);
    int kind = AppTracker::Start;
    if (missing == QLatin1String("version"))
        tracker.setAppVersion(QString());
    else if (missing == QLatin1String("tid"))
        tracker.setTrackingId(QString());
    else if (missing == QLatin1String("endpoint"))
        tracker.setEndpoint(QUrl());
    else if (missing == QLatin1String("scheme"))
        tracker.setEndpoint(QUrl(QStringLiteral("file:///tmp")));
    else
        kind = 1;
    tracker.track(AppTracker::TrackEvent(kind));
    // Kind 99 is sent in every row, so each row also shows that an out-of-range kind is dropped.
    tracker.track(AppTracker::TrackEvent(99));
    // Success is silence, which gives QTRY nothing to wait for; a fixed pause lets any stray
    // request arrive.
    QTest::qWait(200);
    QVERIFY(m_server->requests.isEmpty());
    // Unsent events leave no network manager behind.
    QVERIFY(tracker.findChildren<QObject*>().isEmpty());
}

void TestAppTracker::clientId()
{
    const QString first = AppTracker::generateUUID();
    QVERIFY2(c_idShape.match(first).hasMatch(), qPrintable(first));
    // Two calls must differ; a generator returning a constant would fail here.
    QVERIFY(AppTracker::generateUUID() != first);

    // The application gives its tracker the id kept in the organisation-wide
    // store (made there once).
    QCOMPARE(Application::instance()->tracker()->clientId(), Application::clientId());
}

void TestAppTracker::applicationSendsEvents()
{
    Application* app = Application::instance();
    AppTracker* tracker = app->tracker();
    // The application sets name and version on its own tracker.
    QCOMPARE(tracker->appName(), QStringLiteral("montavio"));
    QCOMPARE(tracker->appVersion(), QStringLiteral("0.9.3"));
    QVERIFY(c_idShape.match(tracker->clientId()).hasMatch());
    // The defaults send nothing.
    QVERIFY(tracker->endpoint().isEmpty());
    // With no endpoint and no tracking id, trackStart must not reach the server.
    QVERIFY(tracker->trackingId().isEmpty());
    app->trackStart();
    QTest::qWait(100);
    QVERIFY(m_server->requests.isEmpty());

    // Once pointed at the server, the same application calls do send.
    tracker->setEndpoint(QUrl(QString::fromLatin1(m_server->url(""))));
    tracker->setTrackingId(QStringLiteral("XY-12345678-01"));
    app->trackStart();
    app->trackUpdate(QStringLiteral("0.9.2"));
    QTRY_COMPARE(m_server->requests.size(), 2);
    // Each event has its own connection: they may arrive in either order.
    QSet<QByteArray> tails;
    // qAsConst keeps the loop from detaching the server's request list.
    for (const HttpServer::Request& request : qAsConst(m_server->requests)) {
        QVERIFY(request.body.contains("&cid=" + tracker->clientId().toLatin1() + '&'));
        // Takes everything after "&ec=", minus the leading '&', leaving only the event-specific
        // fields.
        tails.insert(request.body.mid(request.body.indexOf("&ec=") + 1));
    }
    // Compared as a set because the arrival order is not fixed.
    QCOMPARE(tails, (QSet<QByteArray>{"ec=usage&ea=start&sc=start&ev=0&el=-", "ec=update&ea=update&el=0.9.2"}));
}

MONTAVIO_TEST_MAIN(TestAppTracker)
#include "tst_apptracker.moc"
