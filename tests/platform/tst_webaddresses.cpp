/*
 * Tests how WebAddresses builds the program's web addresses from settings, how Browser opens them,
 * and where StandardFolders finds translations and user folders. Before each test, init removes
 * the "web" settings group, so every test starts with no site configured. Tests then write keys
 * such as SiteKey into QSettings and compare the derived URLs. UrlCatcher is registered as the
 * https handler, so an opened address is recorded by the test.
 */
#include "testmain.h"
#include "urlcatcher.h"

#include "platform/browser.h"
#include "platform/standardfolders.h"
#include "platform/webaddresses.h"

#include <QDesktopServices>
#include <QSettings>
#include <QUrlQuery>

class TestWebAddresses : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, so settings written by one test cannot supply a site to the
    // next.
    void init() { QSettings().remove(QStringLiteral("web")); }

    void pages_data();
    void pages();
    void homePageQuery();
    void feedAndAnalytics();
    void browserReachesHandler();
    void translationFolder();
    void standardFoldersFallBackToHome();
};

void TestWebAddresses::pages_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("welcome");
    QTest::addColumn<QString>("update");

    // No site by default: no page at all, rather than one that cannot exist.
    QTest::newRow("default") << QString() << QString() << QString();
    QTest::newRow("local server") << "http://127.0.0.1:8123"
                                  << "http://127.0.0.1:8123/montavio/welcome.html"
                                  << "http://127.0.0.1:8123/montavio/update.html";
    // A folder and a trailing slash in the site are kept; the pages go below that folder without a
    // doubled slash.
    QTest::newRow("site with folder and slash") << "http://127.0.0.1:8123/mirror/"
                                                << "http://127.0.0.1:8123/mirror/montavio/welcome.html"
                                                << "http://127.0.0.1:8123/mirror/montavio/update.html";
}

void TestWebAddresses::pages()
{
    QFETCH(QString, site);
    QFETCH(QString, welcome);
    QFETCH(QString, update);
    if (!site.isEmpty())
        QSettings().setValue(QLatin1String(WebAddresses::SiteKey), site);
    QCOMPARE(WebAddresses::welcomePage(), QUrl(welcome));
    QCOMPARE(WebAddresses::updatePage(), QUrl(update));
    // The other addresses must be empty exactly when no site is set.
    QCOMPARE(WebAddresses::productPage().isEmpty(), site.isEmpty());
    QCOMPARE(WebAddresses::homePage(QStringLiteral("app-menu")).isEmpty(), site.isEmpty());
    QCOMPARE(WebAddresses::updateFeed().isEmpty(), site.isEmpty());
}

void TestWebAddresses::homePageQuery()
{
    QSettings().setValue(QLatin1String(WebAddresses::SiteKey), QStringLiteral("http://127.0.0.1:9"));
    const QUrl url = WebAddresses::homePage(QStringLiteral("app-menu"));
    QCOMPARE(url.path(), QStringLiteral("/montavio/"));
    // The query names the product, the version and the source passed in, here app-menu, in that
    // order.
    QCOMPARE(url.query(), QStringLiteral("bv_product=montavio&bv_version=0.9.3&bv_source=app-menu"));
}

void TestWebAddresses::feedAndAnalytics()
{
    QSettings().setValue(QLatin1String(WebAddresses::SiteKey), QStringLiteral("http://127.0.0.1:9"));
    // The feed is derived from the site until its own key overrides it below.
    QCOMPARE(WebAddresses::updateFeed(), QUrl(QStringLiteral("http://127.0.0.1:9/files/Montavio.xml")));
    // Usage events stay off until both are configured.
    QVERIFY(WebAddresses::analyticsEndpoint().isEmpty());
    QVERIFY(WebAddresses::trackingId().isEmpty());

    QSettings s;
    s.setValue(QLatin1String(WebAddresses::UpdateFeedKey), QStringLiteral("http://127.0.0.1:7/feed.xml"));
    s.setValue(QLatin1String(WebAddresses::AnalyticsEndpointKey), QStringLiteral("http://127.0.0.1:7/collect"));
    s.setValue(QLatin1String(WebAddresses::TrackingIdKey), QStringLiteral("T-1"));
    QCOMPARE(WebAddresses::updateFeed(), QUrl(QStringLiteral("http://127.0.0.1:7/feed.xml")));
    QCOMPARE(WebAddresses::analyticsEndpoint(), QUrl(QStringLiteral("http://127.0.0.1:7/collect")));
    QCOMPARE(WebAddresses::trackingId(), QStringLiteral("T-1"));
}

void TestWebAddresses::browserReachesHandler()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // Empty and relative addresses open nothing.
    QVERIFY(!Browser::open(WebAddresses::welcomePage()));
    QVERIFY(!Browser::open(QUrl()));
    QVERIFY(!Browser::open(QUrl(QStringLiteral("/montavio/welcome.html"))));
    QSettings().setValue(QLatin1String(WebAddresses::SiteKey), QStringLiteral("https://127.0.0.1:9"));
    // Only this call reaches the catcher, which must end up holding exactly this one address.
    QVERIFY(Browser::open(WebAddresses::welcomePage()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls, QList<QUrl>{WebAddresses::welcomePage()});
}

void TestWebAddresses::translationFolder()
{
    QVERIFY(StandardFolders::translations().endsWith(QLatin1String("/share/montavio/translations/")));
    QTemporaryDir dir;
    // Setting a folder overrides the default, and a slash is appended to the path.
    StandardFolders::setTranslations(dir.path());
    QCOMPARE(StandardFolders::translations(), dir.path() + QLatin1Char('/'));
    // Qt's catalogue comes from the program's folder only when it ships one.
    QVERIFY(StandardFolders::qtTranslations(QStringLiteral("de")) != dir.path() + QLatin1Char('/'));
    // An empty qt_de.qm in the folder is enough for that folder to be chosen for German.
    QFile qm(dir.filePath(QStringLiteral("qt_de.qm")));
    QVERIFY(qm.open(QIODevice::WriteOnly));
    qm.close();
    QCOMPARE(StandardFolders::qtTranslations(QStringLiteral("de")), dir.path() + QLatin1Char('/'));
    // Setting an empty folder restores the default location.
    StandardFolders::setTranslations(QString());
    QVERIFY(StandardFolders::translations().endsWith(QLatin1String("/share/montavio/translations/")));
}

void TestWebAddresses::standardFoldersFallBackToHome()
{
    // The test home has no Documents or Pictures folder.
    const QString home = QDir::homePath();
    // With both folders missing, each falls back to the home folder itself.
    QVERIFY(!QFileInfo::exists(home + "/Documents"));
    QCOMPARE(StandardFolders::documents(), home);
    QCOMPARE(StandardFolders::pictures(), home);

    QVERIFY(QDir(home).mkpath("Documents"));
    QVERIFY(QDir(home).mkpath("Pictures"));
    QCOMPARE(StandardFolders::documents(), home + "/Documents");
    QCOMPARE(StandardFolders::pictures(), home + "/Pictures");
    // Removing the folders keeps the precondition above true on the next run.
    QDir(home + "/Documents").removeRecursively();
    QDir(home + "/Pictures").removeRecursively();
}

MONTAVIO_TEST_MAIN(TestWebAddresses)
#include "tst_webaddresses.moc"
