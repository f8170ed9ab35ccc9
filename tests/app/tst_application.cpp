/*
 * Drives the application object end to end: its identity and settings stores, the first-start
 * check, recent files and their menu, opening collages (errors, decoding on the thread pool,
 * missing or changed photos, file-open events, start-up arguments), and closing or quitting while
 * windows are still asking questions. Collages are written into one temporary folder by
 * writeCollage or writeUncachedCollage, and PromptScript answers the dialogs in place of a user.
 * Pages the application opens land in m_browser, which initTestCase registers for http and https.
 * cleanup deletes every document window and clears the recent files and captured URLs after each
 * case. quitAsksEveryWindow has to stay last, because it quits.
 */
#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"
#include "urlcatcher.h"

#include "appfixture.h"
#include "collagestream.h"
#include "app/mainwindow.h"
#include "promptscript.h"
#include "app/resources.h"
#include "app/recentsmenu.h"

#include "document/document.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/undostack.h"
#include "platform/menubarstandin.h"
#include "platform/windowhold.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QGraphicsView>
#include <QImageReader>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void identityAndStores();
    void firstStart_data();
    void firstStart();
    void clientId();

    void recentFiles_data();
    void recentFiles();
    void recentsMenu();
    void recentEntryOpensItsPath();

    void openErrors_data();
    void openErrors();
    void openAndBringForward();
    void windowClosedInUseLeavesItsFile();
    void openThroughDialog();
    void cancelledLoadingDiscardsWindow();
    void windowAfterLoading();
    void openingDecodesOnThePoolOnly_data();
    void openingDecodesOnThePoolOnly();
    void missingPhotosAreNamedOnce_data();
    void missingPhotosAreNamedOnce();
    void missingPhotosAreNamedOnEveryOpening_data();
    void missingPhotosAreNamedOnEveryOpening();
    void photoFileChangedOrBackIsReadAgain_data();
    void photoFileChangedOrBackIsReadAgain();
    void fileOpenEvent();
    void startUpArguments_data();
    void startUpArguments();

    void closingEveryWindowSparesItsPrompt_data();
    void closingEveryWindowSparesItsPrompt();
    void quitAsksEveryWindow_data();
    void quitAsksEveryWindow();

    void imageFilterListsEveryFormat();

private:
    QString writeCollage(const QString& name, int photos);
    QString writeUncachedCollage(const QString& name, const QByteArray& themeId, int photos);
    void closeAllWindows();

    QTemporaryDir m_dir;
    UrlCatcher m_browser;
};

void TestApplication::initTestCase()
{
    QVERIFY(m_dir.isValid());
    initMontavioResources();
    // Every http or https URL the application opens through QDesktopServices goes to m_browser's
    // open slot instead of a browser, where the tests read it back.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
    // Closing the last window would otherwise end the test run.
    Application::instance()->menuBarStandIn()->setSuspended(true);
}

void TestApplication::cleanup()
{
    // Deletes windows directly rather than closing them, so no unsaved-changes prompt can hold up
    // the next case.
    closeAllWindows();
    Application::instance()->clearRecents();
    m_browser.urls.clear();
}

// A collage laid out by themeId whose photos this process has never read:
// written beside photos in one folder, then moved with them to another (the
// cache knows photos by their address).
QString TestApplication::writeUncachedCollage(const QString& name, const QByteArray& themeId,
                                              int photos)
{
    // Returns an empty string on any failure, and every caller checks the result with isEmpty.
    const QString written = QStringLiteral("w-") + name;
    const QString moved = QStringLiteral("m-") + name;
    if (!QDir(m_dir.path()).mkpath(written) || !QDir(m_dir.path()).mkpath(moved))
        return QString();
    QStringList paths;
    for (int i = 0; i < photos; ++i) {
        const QString file = QStringLiteral("%1.jpg").arg(i);
        // Photo i is 120+10i by 90 pixels with hue i*70 mod 360, so photo 1 is 130 by 90 with hue
        // 70, the values later cases compare against.
        paths << AppFixture::makePhoto(m_dir.filePath(written), file, QSize(120 + 10 * i, 90),
                                       QColor::fromHsv(i * 70 % 360, 200, 200));
        if (!QFile::copy(paths.last(), m_dir.filePath(moved + QLatin1Char('/') + file)))
            return QString();
    }
    Document document(true, nullptr);
    document.imageList()->insertImages(0, AppFixture::urls(paths), false);
    document.setThemeId(themeId);
    // A theme id that yields no theme makes the helper fail instead of writing a collage without a
    // layout.
    if (!document.theme())
        return QString();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Same stream version as writeCollage, so both helpers produce one format.
    stream.setVersion(QDataStream::Qt_4_8);
    stream << document;
    // Same length, so no length field in the file changes.
    bytes.replace(QByteArray("/" + written.toUtf8() + "/"), QByteArray("/" + moved.toUtf8() + "/"));
    const QString path = m_dir.filePath(name + QStringLiteral(".bvc"));
    QFile file(path);
    // A short write also counts as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestApplication::closeAllWindows()
{
    for (MainWindow* window : Application::instance()->documentWindows())
        delete window;
    // Deleting each window must also take it out of the application's list.
    QVERIFY(Application::instance()->documentWindows().isEmpty());
}

QString TestApplication::writeCollage(const QString& name, int photos)
{
    QStringList paths;
    for (int i = 0; i < photos; ++i)
        paths << AppFixture::makePhoto(m_dir.path(), QStringLiteral("%1-%2.jpg").arg(name).arg(i),
                                       QSize(40 + i, 30), QColor::fromHsv(i * 50 % 360, 200, 200));
    Document document(true, nullptr);
    if (photos > 0)
        document.imageList()->insertImages(0, AppFixture::urls(paths), false);
    const QString path = m_dir.filePath(name + QStringLiteral(".bvc"));
    QFile file(path);
    // An empty path signals that the file could not be created.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << document;
    return path;
}

void TestApplication::identityAndStores()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Montavio"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.9.3"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Brevantis"));
    // A default QSettings is keyed by the organisation and application names set at start-up, so
    // its file name must contain both.
    QSettings app;
    QVERIFY(app.fileName().contains(QLatin1String("Brevantis")));
    QVERIFY(app.fileName().contains(QLatin1String("Montavio")));

    // Windows without an icon of their own show the program's.
    QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(128, 128)});
    QMessageBox box;
    // A message box given no icon of its own must show the application icon, compared by cache
    // key.
    QCOMPARE(box.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    // The menu bar for the times without a document window.
    QMenuBar* bar = Application::instance()->defaultMenuBar();
    QVERIFY(bar);
    const QList<QAction*> menus = bar->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Help"));
    QStringList file;
    for (QAction* a : menus[0]->menu()->actions())
        file << a->text();
    // The File menu holds exactly these three entries in this order, with no separator between
    // them.
    QCOMPARE(file, (QStringList{"&New collage...", "&Open...", "Open &recent"}));
    const QList<QAction*> help = menus[1]->menu()->actions();
    // The first two Help actions carry the About and About Qt roles, which let the platform menu
    // place them where it expects.
    QCOMPARE(help[0]->menuRole(), QAction::AboutRole);
    QCOMPARE(help[1]->menuRole(), QAction::AboutQtRole);
}

void TestApplication::firstStart_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("page");

    const QString site("http://127.0.0.1:9");
    // A stored version equal to the running one gives SameVersion and opens no page, even with a
    // site configured.
    QTest::newRow("same version") << QVariant(QStringLiteral("0.9.3")) << site
                                  << int(Application::SameVersion) << QString();
    QTest::newRow("first run") << QVariant() << site << int(Application::FirstRun)
                               << QStringLiteral("/montavio/welcome.html");
    QTest::newRow("other version") << QVariant(QStringLiteral("0.9.1")) << site
                                   << int(Application::NewVersion)
                                   << QStringLiteral("/montavio/update.html");
    // Without a configured site nothing is opened.
    QTest::newRow("first run, no site") << QVariant() << QString() << int(Application::FirstRun)
                                        << QString();
    QTest::newRow("other version, no site") << QVariant(QStringLiteral("0.9.1")) << QString()
                                            << int(Application::NewVersion) << QString();
}

void TestApplication::firstStart()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, site);
    QFETCH(int, kind);
    QFETCH(QString, page);

    QSettings settings;
    // An empty site column removes the key, and with no site the application must open nothing.
    if (site.isEmpty())
        settings.remove(QStringLiteral("web/site"));
    else
        settings.setValue(QStringLiteral("web/site"), site);
    if (stored.isValid())
        settings.setValue(QStringLiteral("FirstStart"), stored);
    else
        settings.remove(QStringLiteral("FirstStart"));

    // Whatever was stored before, checkFirstStart must leave the running version in FirstStart, so
    // the next start counts as the same version.
    QCOMPARE(int(Application::instance()->checkFirstStart(settings)), kind);
    QCOMPARE(settings.value(QStringLiteral("FirstStart")).toString(), QStringLiteral("0.9.3"));
    if (page.isEmpty()) {
        QVERIFY(m_browser.urls.isEmpty());
    } else {
        QCOMPARE(m_browser.urls.size(), 1);
        // Only the path is compared, e.g. the welcome page on a first run, whatever host the
        // configured site gives.
        QCOMPARE(m_browser.urls[0].path(), page);
    }
}

void TestApplication::clientId()
{
    // The organisation-wide store, opened with an empty application name and shared by all of the
    // organisation's applications.
    QSettings organisation(QStringLiteral("Brevantis"), QString());
    // The constructor already made one.
    const QString made = organisation.value(QStringLiteral("id")).toString();
    // Lower-case hexadecimal groups of 8-4-4-4-12 characters, the usual text form of a UUID.
    const QRegularExpression shape(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    QVERIFY2(shape.match(made).hasMatch(), qPrintable(made));
    QCOMPARE(Application::clientId(), made);

    // With the stored id removed, clientId must create a new one and store it.
    organisation.remove(QStringLiteral("id"));
    const QString fresh = Application::clientId();
    QVERIFY(shape.match(fresh).hasMatch());
    QVERIFY(fresh != made);
    // Read through a separate QSettings object, so the test sees the id in the store and not only
    // in memory.
    QCOMPARE(QSettings(QStringLiteral("Brevantis"), QString()).value(QStringLiteral("id")).toString(), fresh);
}

void TestApplication::recentFiles_data()
{
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("emitted");

    // Each registration puts its path first, so the newest path leads the list.
    QTest::newRow("newest first") << QStringList{"/a.bvc", "/b.bvc", "/c.bvc"}
                                  << QStringList{"/c.bvc", "/b.bvc", "/a.bvc"} << 3;
    // A reopened path moves to the front with no duplicate, yet the signal still fires once for
    // each of the three calls.
    QTest::newRow("reopened moves to front") << QStringList{"/a.bvc", "/b.bvc", "/a.bvc"}
                                             << QStringList{"/a.bvc", "/b.bvc"} << 3;
    // Registering the path that is already first changes nothing, so the signal fires only for the
    // first call.
    QTest::newRow("already first: no change") << QStringList{"/a.bvc", "/a.bvc"}
                                              << QStringList{"/a.bvc"} << 1;
    // Paths f1 to f11 are registered; only the newest ten are kept, f11 down to f2, and f1 drops
    // off.
    QStringList eleven, lastTen;
    for (int i = 1; i <= 11; ++i)
        eleven << QStringLiteral("/f%1.bvc").arg(i);
    for (int i = 11; i >= 2; --i)
        lastTen << QStringLiteral("/f%1.bvc").arg(i);
    QTest::newRow("at most ten") << eleven << lastTen << 11;
}

void TestApplication::recentFiles()
{
    QFETCH(QStringList, registered);
    QFETCH(QStringList, expected);
    QFETCH(int, emitted);

    Application* app = Application::instance();
    QSignalSpy changed(app, &Application::recentFilesChanged);
    for (const QString& path : registered)
        QMetaObject::invokeMethod(app, "registerRecent", Q_ARG(QString, path));
    QCOMPARE(app->recentFiles(), expected);
    // The recentFiles property must agree with the getter.
    QCOMPARE(app->property("recentFiles").toStringList(), expected);
    QCOMPARE(changed.count(), emitted);
    // The list is also stored in settings under recentFiles, in the same order.
    QCOMPARE(QSettings().value(QStringLiteral("recentFiles")).toStringList(), expected);

    app->clearRecents();
    QVERIFY(app->recentFiles().isEmpty());
    QVERIFY(QSettings().value(QStringLiteral("recentFiles")).toStringList().isEmpty());
}

void TestApplication::recentsMenu()
{
    Application* app = Application::instance();
    // The menu has no parent, so the scoped pointer deletes it when the case ends.
    QScopedPointer<RecentsMenu> menu(app->createMenuOpenRecents(nullptr));
    QCOMPARE(menu->title(), QStringLiteral("Open &recent"));
    QVERIFY(!menu->clearAction()->isEnabled());
    QCOMPARE(menu->actions().size(), 2); // separator, Clear
    QVERIFY(menu->actions().first()->isSeparator());
    QCOMPARE(menu->actions().last(), menu->clearAction());

    const QString trip = m_dir.filePath(QStringLiteral("Trip.bvc"));
    const QString rocks = m_dir.filePath(QStringLiteral("Rock & Roll.bvc"));
    // Registered in this order, so the menu lists a.bvc, Rock & Roll.bvc, b.bvc and Trip.bvc,
    // numbered 1 to 4.
    for (const QString& p : {trip, QStringLiteral("/x/b.bvc"), rocks, QStringLiteral("/x/a.bvc")})
        QMetaObject::invokeMethod(app, "registerRecent", Q_ARG(QString, p));

    const QList<QAction*> entries = menu->fileActions();
    QCOMPARE(entries.size(), 4);
    // Four file entries plus the separator and Clear make six actions.
    QCOMPARE(menu->actions().size(), 6);
    QVERIFY(menu->clearAction()->isEnabled());
    // Entries show only the file name after an accelerator number; the & inside the name is
    // doubled so it is not read as an accelerator.
    QCOMPARE(entries[1]->text(), QStringLiteral("&2 Rock && Roll.bvc"));
    QCOMPARE(entries[3]->text(), QStringLiteral("&4 Trip.bvc"));
    // The tool tip and the data hold the full path.
    QCOMPARE(entries[3]->toolTip(), trip);
    QCOMPARE(entries[3]->data().toString(), trip);

    // Clear empties the application's list, and the menu follows: it goes back to the separator
    // and Clear, with Clear disabled.
    menu->clearAction()->trigger();
    QVERIFY(app->recentFiles().isEmpty());
    QVERIFY(!menu->clearAction()->isEnabled());
    QCOMPARE(menu->actions().size(), 2);
}

void TestApplication::recentEntryOpensItsPath()
{
    Application* app = Application::instance();
    QScopedPointer<RecentsMenu> menu(app->createMenuOpenRecents(nullptr));
    // This path is never created, so opening it must fail with the cannot-open prompt.
    const QString missing = m_dir.filePath(QStringLiteral("gone.bvc"));
    QMetaObject::invokeMethod(app, "registerRecent", Q_ARG(QString, missing));
    // Only the data counts: a changed tool tip does not redirect the entry.
    menu->fileActions()[0]->setToolTip(QStringLiteral("/elsewhere.bvc"));

    PromptScript prompts;
    // The scripted Ok answers the error box without showing it.
    prompts.button(QMessageBox::Ok);
    menu->fileActions()[0]->trigger();
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].text, QStringLiteral("Can't open file %1").arg(missing));
}

void TestApplication::openErrors_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QString>("text");

    QTest::newRow("missing") << QByteArray() << QStringLiteral("Can't open file %1");
    QTest::newRow("not a collage") << QByteArray("hello, this is text") << QStringLiteral("File corrupted");
    // An empty but existing file counts as corrupt, not missing: QByteArray("") is empty yet not
    // null, so the file does get written.
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("File corrupted");
    // A few bytes that do not form a readable collage must also be reported as corrupt.
    QTest::newRow("wrong tag") << QByteArray::fromHex("d3070002") << QStringLiteral("File corrupted");
}

void TestApplication::openErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);

    // The file name holds markup and an entity, and the prompt must show it literally as given.
    const QString path = m_dir.filePath(QStringLiteral("bad <b>%1&lt;.bvc").arg(QTest::currentDataTag()));
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    PromptScript prompts;
    prompts.button(QMessageBox::Ok);
    // Every failure here makes openFile return false and opens no window.
    QVERIFY(!Application::instance()->openFile(path));
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].icon, QMessageBox::Critical);
    QCOMPARE(prompts.asked[0].title, QStringLiteral("Open file error"));
    // Only the cannot-open text has %1, which is filled with the path; the corrupt text is
    // compared as it is.
    QCOMPARE(prompts.asked[0].text, text.contains(QLatin1String("%1")) ? text.arg(path) : text);
    // Either text names the file.
    QVERIFY(prompts.asked[0].text.contains(path) || prompts.asked[0].informativeText == path);
    // The error box has no parent, since no document window exists to attach it to.
    QVERIFY(!prompts.asked[0].parent);
    QVERIFY(Application::instance()->documentWindows().isEmpty());
    // A file that fails to open is not added to the recent files.
    QVERIFY(Application::instance()->recentFiles().isEmpty());
}

void TestApplication::openAndBringForward()
{
    // Three photos, so the opened document must list three rows.
    const QString path = writeCollage(QStringLiteral("Holiday"), 3);
    QVERIFY(!path.isEmpty());
    const QString other = writeCollage(QStringLiteral("Other"), 1);
    Application* app = Application::instance();

    QVERIFY(app->openFile(path));
    QCOMPARE(app->documentWindows().size(), 1);
    MainWindow* window = app->windowForPath(path);
    QVERIFY(window);
    QCOMPARE(window->windowFilePath(), path);
    // The title is the file name with the [*] placeholder, where Qt shows the modified mark.
    QCOMPARE(window->windowTitle(), QStringLiteral("Holiday.bvc[*]"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->document()->imageList()->rowCount(), 3);
    // Loading must leave no undo steps behind.
    QVERIFY(!window->document()->undoStack()->canUndo());
    QCOMPARE(app->recentFiles(), QStringList(path));

    QVERIFY(app->openFile(other));
    QCOMPARE(app->recentFiles(), (QStringList{other, path}));

    // Already open: the same window, the path back at the front.
    QVERIFY(app->openFile(path));
    QCOMPARE(app->documentWindows().size(), 2);
    QCOMPARE(app->windowForPath(path), window);
    QCOMPARE(app->recentFiles(), (QStringList{path, other}));

    // A closed window leaves the table.
    window->close();
    // QTRY_ because the window may leave the table only after the event loop has processed its
    // close.
    QTRY_VERIFY(!app->windowForPath(path));
}

// A window closed while still in use stays, hidden, until it is let go;
// meanwhile its file opens in a new window instead of bringing back the one
// on its way out.
void TestApplication::windowClosedInUseLeavesItsFile()
{
    const QString path = writeCollage(QStringLiteral("Lingering"), 1);
    Application* app = Application::instance();
    QVERIFY(app->openFile(path));
    QPointer<MainWindow> closing = app->windowForPath(path);
    QVERIFY(closing);
    QPointer<MainWindow> reopened;
    {
        // The hold lasts until the end of this block; after that the closed window must be
        // destroyed, which shows as the QPointer turning null.
        const WindowHold inUse(closing);
        QVERIFY(closing->close());
        QVERIFY(closing->isHidden());
        // A window on its way out no longer answers for its path, so the openFile below builds a
        // second window.
        QVERIFY(!app->windowForPath(path));
        QVERIFY(app->openFile(path));
        reopened = app->windowForPath(path);
        QVERIFY(reopened);
        QVERIFY(reopened.data() != closing.data());
    }
    // QTRY_ because the closed window may be destroyed later, through the event loop.
    QTRY_VERIFY(closing.isNull());
    QCOMPARE(app->windowForPath(path), reopened.data());
    QVERIFY(reopened->isVisible());
    // Only the reopened window remains listed.
    QCOMPARE(app->documentWindows(), QList<MainWindow*>{reopened.data()});
}

void TestApplication::openThroughDialog()
{
    const QString path = writeCollage(QStringLiteral("Chosen"), 1);
    Application* app = Application::instance();
    PromptScript prompts;
    // Scripted answers are used in order: the file dialog is cancelled first, then it returns
    // path.
    prompts.cancelFile().file(path);
    // openFile without a path asks through the file dialog; a cancel returns false and opens
    // nothing.
    QVERIFY(!app->openFile());
    QVERIFY(app->documentWindows().isEmpty());
    QVERIFY(app->openFile());
    QVERIFY(app->windowForPath(path));
    QCOMPARE(prompts.asked.size(), 2);
    QCOMPARE(int(prompts.asked[0].kind), int(Prompt::Request::OpenFile));
    QCOMPARE(prompts.asked[0].title, QStringLiteral("Open file"));
    // The dialog's filter must be the document's own filter.
    QCOMPARE(prompts.asked[0].filter, Document::fileFilter());
    QVERIFY(!prompts.asked[0].parent);
}

void TestApplication::cancelledLoadingDiscardsWindow()
{
    const QString path = writeCollage(QStringLiteral("Cancelled"), 2);
    Application* app = Application::instance();
    // Decoding cannot finish while the pool is held: cancel it meanwhile.
    AppFixture::PoolBlocker blocker;
    bool cancelled = false;
    // Runs on the first turn of the event loop inside openFile, while decoding is blocked. It
    // clicks Cancel on the loading dialog if one is up, then releases the pool so the wait can
    // end.
    QTimer::singleShot(0, this, [&] {
        if (QProgressDialog* dialog = AppFixture::loadingDialog()) {
            AppFixture::clickCancel(dialog);
            cancelled = true;
        }
        blocker.release();
    });
    QVERIFY(!app->openFile(path));
    // cancelled being true proves the loading dialog was up while openFile waited.
    QVERIFY(cancelled);
    // A cancelled load leaves no window, and the path is neither mapped nor recent.
    QTRY_VERIFY(app->documentWindows().isEmpty());
    QVERIFY(!app->windowForPath(path));
    QVERIFY(app->recentFiles().isEmpty());
}

// The window is built once its photos are in: while they load there is only
// the progress box, no window to paint photos that are not decoded yet.
void TestApplication::windowAfterLoading()
{
    const QString path = writeCollage(QStringLiteral("Later"), 2);
    Application* app = Application::instance();
    AppFixture::PoolBlocker blocker;
    bool windowWhileLoading = true;
    bool boxUp = false;
    bool secondOpen = true;
    QTimer::singleShot(0, this, [&] {
        // Sampled during the loading wait: neither a window for the path nor any other document
        // window may exist yet.
        windowWhileLoading = app->windowForPath(path) || !app->documentWindows().isEmpty();
        boxUp = AppFixture::loadingDialog();
        blocker.release();
        // The same file asked for again (an open-document event) while it loads.
        secondOpen = app->openFile(path);
    });
    QVERIFY(app->openFile(path));
    QVERIFY(boxUp);
    QVERIFY(!windowWhileLoading);
    QVERIFY(!secondOpen);
    MainWindow* window = app->windowForPath(path);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(app->documentWindows(), QList<MainWindow*>{window});
    QCOMPARE(app->recentFiles(), QStringList(path));
}

void TestApplication::openingDecodesOnThePoolOnly_data()
{
    QTest::addColumn<QByteArray>("themeId");
    QTest::newRow("Photo Drop") << QByteArray("com.brevantis.collage.theme.photodrop");
    QTest::newRow("Mosaic") << QByteArray("com.brevantis.collage.theme.mosaic");
}

// The window must not wait for photos decoded one by one on the main thread:
// every photo of an opened collage is decoded on the pool, also while windows
// repaint during the wait.
void TestApplication::openingDecodesOnThePoolOnly()
{
    QFETCH(QByteArray, themeId);
    const int photos = 4;
    // The data tag with its spaces removed names the collage, giving each row its own pair of
    // folders.
    const QString path = writeUncachedCollage(QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' ')),
                                              themeId, photos);
    QVERIFY(!path.isEmpty());
    Application* app = Application::instance();

    // Decode counts are taken before opening, so only differences are compared and earlier cases
    // do not matter.
    const ImageCache::DecodeCounts before = ImageCache::decodeCounts();
    AppFixture::PoolBlocker blocker;
    bool painted = false;
    // Inside the blocked load, every visible top-level window is rendered with grab, as a repaint
    // during the wait would be.
    QTimer::singleShot(0, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                w->grab();
                painted = true;
            }
        }
        blocker.release();
    });
    QVERIFY(app->openFile(path));
    QVERIFY(painted);
    MainWindow* window = app->windowForPath(path);
    QVERIFY(window);
    QCOMPARE(window->document()->imageList()->rowCount(), photos);
    QVERIFY(!window->document()->undoStack()->canUndo());
    // Rendering the finished window must not decode on the main thread either.
    window->grab();
    const ImageCache::DecodeCounts after = ImageCache::decodeCounts();
    // The main-thread count stays unchanged, and the pool decodes at least once per photo, so at
    // least 4 here.
    QCOMPARE(after.mainThread, before.mainThread);
    QVERIFY(after.otherThreads - before.otherThreads >= photos);
}

void TestApplication::missingPhotosAreNamedOnce_data()
{
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("last"); // the list's last line

    QTest::newRow("one") << 1 << QStringLiteral("2.jpg");
    QTest::newRow("five") << 5 << QStringLiteral("6.jpg");
    // Past five names the list shows the first five and then a summary line; e.g. 7 missing gives
    // 2.jpg to 6.jpg, then and 2 more.
    QTest::newRow("seven") << 7 << QStringLiteral("and 2 more");
}

// Photos moved away: the collage opens, says once which photos it could not
// find, stays editable and keeps them, so saving writes their addresses back
// unchanged.
void TestApplication::missingPhotosAreNamedOnce()
{
    QFETCH(int, missing);
    QFETCH(QString, last);
    // Photos 0 and 1 stay and the rest are deleted, so missing equals exactly the number of
    // deleted files.
    const int photos = 2 + missing;
    const QString name = QStringLiteral("Gone%1").arg(missing);
    const QString path = writeUncachedCollage(name, "com.brevantis.collage.theme.mosaic", photos);
    QVERIFY(!path.isEmpty());
    const QString folder = m_dir.filePath(QStringLiteral("m-") + name);
    QList<QUrl> urls;
    QStringList gone;
    for (int i = 0; i < photos; ++i) {
        const QString photo = folder + QStringLiteral("/%1.jpg").arg(i);
        urls << QUrl::fromLocalFile(photo);
        if (i >= 2) {
            QVERIFY(QFile::remove(photo));
            // The expected names use native separators, as the prompt shows them.
            gone << QDir::toNativeSeparators(photo);
        }
    }
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // listed is what collageBytes gives for every photo address. The written collage contains it,
    // and the saved copy must too, which proves the missing photos were kept.
    const QByteArray listed = collageBytes(urls);
    QVERIFY(original.readAll().contains(listed));

    Application* app = Application::instance();
    PromptScript prompts;
    prompts.button(QMessageBox::Ok);
    QVERIFY(app->openFile(path));
    MainWindow* window = app->windowForPath(path);
    QVERIFY(window);
    QCOMPARE(prompts.asked.size(), 1);
    const Prompt::Request& told = prompts.asked[0];
    QCOMPARE(told.icon, QMessageBox::Warning);
    // The warning is parented to the opened window, unlike the open-error box.
    QCOMPARE(told.parent, window);
    QCOMPARE(told.title, QStringLiteral("Missing photos"));
    QCOMPARE(told.text,
             QStringLiteral("%1 photo(s) of this collage could not be found or read:").arg(missing));
    const QStringList lines = told.informativeText.split(QLatin1Char('\n'));
    // The line count is the names up to five, plus one summary line when there are more; e.g. 7
    // gives 5 + 1 = 6.
    QCOMPARE(lines.size(), qMin(missing, 5) + (missing > 5 ? 1 : 0));
    QCOMPARE(lines.mid(0, 5), gone.mid(0, 5));
    QVERIFY(lines.last().endsWith(last));

    ImageList* images = window->document()->imageList();
    QCOMPARE(images->rowCount(), photos);
    // Still editable: a missing photo turns like any other, and back.
    images->at(photos - 1)->rotate90(1);
    QVERIFY(window->isWindowModified());
    // Undo returns the document to its loaded state before saving.
    window->document()->undoStack()->undo();

    const QString saved = m_dir.filePath(name + QStringLiteral("-saved.bvc"));
    // The Save as file dialog is answered with saved.
    prompts.file(saved);
    auto* saveAs = window->findChild<QAction*>(QStringLiteral("actionSaveAs"));
    QVERIFY(saveAs);
    saveAs->trigger();
    QFile written(saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains(listed));
    // Only the warning and the file dialog were asked, so saving raises no second warning about
    // the missing photos.
    QCOMPARE(prompts.asked.size(), 2);
}

void TestApplication::missingPhotosAreNamedOnEveryOpening_data()
{
    QTest::addColumn<QString>("change"); // what happens to a photo's file
    QTest::addColumn<bool>("before");    // before the first opening, else between the two
    QTest::addColumn<bool>("named");     // on the second opening
    QTest::addColumn<QSize>("shown");    // the photo's size then

    const QSize first(130, 90); // as writeUncachedCollage makes it
    // Deleted or broken between the openings: the photo must be named on the second opening and
    // keep the 130 by 90 size known from the first.
    QTest::newRow("deleted") << "delete" << false << true << first;
    QTest::newRow("no longer a picture") << "garbage" << false << true << first;
    // A new picture of another size is read again and named nowhere, so the size flips to 90 by
    // 130.
    QTest::newRow("another picture, another size") << "resize" << false << false << QSize(90, 130);
    QTest::newRow("another picture, same size") << "recolour" << false << false << first;
    // Gone from the start: named on both openings, and since it was never read its size is 0 by 0.
    QTest::newRow("gone since before the first opening") << "delete" << true << true << QSize(0, 0);
}

// The photos of a collage opened earlier in the run stay in memory. Opening
// the collage again names each photo whose file is gone or no longer a
// picture, as a restart would, while the collage still shows what it has;
// a file that holds another picture now is read again.
void TestApplication::missingPhotosAreNamedOnEveryOpening()
{
    QFETCH(QString, change);
    QFETCH(bool, before);
    QFETCH(bool, named);
    QFETCH(QSize, shown);
    // The data tag with its spaces removed names the collage, so each row gets fresh photo files.
    const QString name = QStringLiteral("Again%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
    const QString path = writeUncachedCollage(name, "com.brevantis.collage.theme.mosaic", 2);
    QVERIFY(!path.isEmpty());
    const QString photo = m_dir.filePath(QStringLiteral("m-%1/1.jpg").arg(name));
    const QSize size(130, 90); // as writeUncachedCollage made it
    // Applies the row's change to photo 1. resize and recolour write a new file at the same path,
    // checked by reading its size back.
    const auto changeFile = [&] {
        if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(photo));
        } else if (change == QLatin1String("garbage")) {
            QFile file(photo);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("no picture") > 0);
        } else {
            const QSize changed = change == QLatin1String("resize") ? QSize(90, 130) : size;
            QVERIFY(QFile::remove(photo));
            QCOMPARE(AppFixture::makePhoto(QFileInfo(photo).path(), QFileInfo(photo).fileName(),
                                           changed, Qt::darkYellow),
                     photo);
            QCOMPARE(QImageReader(photo).size(), changed);
        }
    };
    // Collects the names listed in every Missing photos prompt and ignores any other prompt.
    const auto warnings = [](const PromptScript& prompts) {
        QStringList named;
        for (const Prompt::Request& r : prompts.asked) {
            if (r.title == QLatin1String("Missing photos"))
                named << r.informativeText.split(QLatin1Char('\n'));
        }
        return named;
    };
    Application* app = Application::instance();
    if (before)
        changeFile();
    {
        PromptScript prompts;
        prompts.button(QMessageBox::Ok);
        QVERIFY(app->openFile(path));
        // On the first opening, only a file that was already gone is named.
        QCOMPARE(warnings(prompts), before ? QStringList(QDir::toNativeSeparators(photo))
                                           : QStringList());
    }
    // The windows are deleted, but the photos read so far stay in memory; this is the state the
    // second opening must see through.
    closeAllWindows();
    if (!before)
        changeFile();

    PromptScript prompts;
    prompts.button(QMessageBox::Ok);
    QVERIFY(app->openFile(path));
    MainWindow* window = app->windowForPath(path);
    QVERIFY(window);
    QCOMPARE(warnings(prompts), named ? QStringList(QDir::toNativeSeparators(photo)) : QStringList());
    ImageList* images = window->document()->imageList();
    QCOMPARE(images->rowCount(), 2);
    // Only photo 1 has the changed path, and its size must equal the row's shown size.
    for (int row = 0; row < images->rowCount(); ++row) {
        if (images->at(row)->source() == QUrl::fromLocalFile(photo))
            QCOMPARE(images->at(row)->size(), shown);
    }
}

namespace {

// How many pixels of image are within tolerance of color in every channel.
int pixelsNear(const QImage& image, const QColor& color, int tolerance = 40)
{
    // Converted to RGB32 so each scan line can be read as QRgb values, whatever format the grab
    // had.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // A pixel counts only when red, green and blue each lie within tolerance, which is 40
            // by default.
            if (qAbs(qRed(line[x]) - color.red()) <= tolerance
                && qAbs(qGreen(line[x]) - color.green()) <= tolerance
                && qAbs(qBlue(line[x]) - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

QImage pageOf(MainWindow* window)
{
    // Renders the view named graphicsView, the page that shows the collage.
    return window->findChild<QGraphicsView*>(QStringLiteral("graphicsView"))->grab().toImage();
}

// Titles of all prompts asked, in the order they came.
QStringList titlesAsked(const PromptScript& prompts)
{
    QStringList titles;
    for (const Prompt::Request& r : prompts.asked)
        titles << r.title;
    return titles;
}

} // namespace

void TestApplication::photoFileChangedOrBackIsReadAgain_data()
{
    QTest::addColumn<QByteArray>("themeId");
    QTest::addColumn<QString>("first"); // the photo's file when the collage first opened
    QTest::addColumn<QSize>("now");     // the picture it holds afterwards

    const QByteArray drop("com.brevantis.collage.theme.photodrop");
    const QByteArray mosaic("com.brevantis.collage.theme.mosaic");
    // Each row pairs a theme with the photo's state at the first opening (present, missing or
    // broken) and with the size the file holds afterwards.
    QTest::newRow("another size") << drop << "photo" << QSize(90, 130);
    QTest::newRow("missing when painted") << mosaic << "missing" << QSize(130, 90);
    QTest::newRow("not a picture when painted") << drop << "garbage" << QSize(130, 90);
    QTest::newRow("same size, other pixels") << mosaic << "photo" << QSize(130, 90);
}

// A collage opened while its photo's file was away, broken or another
// picture; then the file holds a picture. Adding it to a new collage with
// "+" and reopening the first collage both read the file again, in one run.
void TestApplication::photoFileChangedOrBackIsReadAgain()
{
    QFETCH(QByteArray, themeId);
    QFETCH(QString, first);
    QFETCH(QSize, now);
    const QString name = QStringLiteral("Storm%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
    const QString path = writeUncachedCollage(name, themeId, 2);
    QVERIFY(!path.isEmpty());
    const QString photo = m_dir.filePath(QStringLiteral("m-%1/1.jpg").arg(name));
    // The original is moved aside. For photo it is copied back, for garbage a non-picture file
    // takes its place, and for missing nothing does.
    const QString away = photo + QStringLiteral(".away");
    QVERIFY(QFile::rename(photo, away));
    if (first == QLatin1String("photo")) {
        QVERIFY(QFile::copy(away, photo));
    } else if (first == QLatin1String("garbage")) {
        QFile garbage(photo);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        QVERIFY(garbage.write("no picture") > 0);
    }
    // blank means the first opening could not read the photo.
    const bool blank = first != QLatin1String("photo");

    Application* app = Application::instance();
    MainWindow* opened = nullptr;
    {
        PromptScript prompts;
        prompts.button(QMessageBox::Ok);
        QVERIFY(app->openFile(path));
        opened = app->windowForPath(path);
        QVERIFY(opened);
        QCOMPARE(titlesAsked(prompts),
                 blank ? QStringList{QStringLiteral("Missing photos")} : QStringList());
        opened->show();
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        // Rendered once so the window has painted its first state before the file changes.
        pageOf(opened); // its frame painted, blank or not
    }

    // The file holds a picture now: the one moved back, or another one.
    QFile::remove(photo);
    // Blank rows move the original back, whose hue 70 is the one writeUncachedCollage gave photo
    // 1; other rows write a new picture in a distinct colour at the row's size.
    const QColor color = blank ? QColor::fromHsv(70, 200, 200) : QColor(40, 60, 230);
    if (blank)
        QVERIFY(QFile::rename(away, photo));
    else
        QCOMPARE(AppFixture::makePhoto(QFileInfo(photo).path(), QFileInfo(photo).fileName(), now,
                                       color),
                 photo);

    // Added with "+" to a new collage: there, as it is now.
    auto* document = new Document(true, nullptr);
    document->setThemeId(themeId);
    MainWindow* added = app->createWindowForDocument(document);
    added->show();
    QVERIFY(QTest::qWaitForWindowExposed(added));
    {
        PromptScript prompts;
        // The add-photo action's file dialog, titled Select images, is answered with the photo.
        prompts.file(photo);
        added->findChild<QAction*>(QStringLiteral("actionAddPhoto"))->trigger();
        // Lets work queued by the add run before the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(titlesAsked(prompts), QStringList{QStringLiteral("Select images")});
    }
    ImageList* images = added->document()->imageList();
    QCOMPARE(images->rowCount(), 1);
    QCOMPARE(images->at(0)->size(), now);
    // More than 200 pixels near the expected colour show the photo is painted, not left blank or
    // stale.
    QVERIFY(pixelsNear(pageOf(added), color) > 200);
    // The first window shows it whole as well: no stretched or blank copy.
    for (const QSharedPointer<ImageSource>& source : opened->document()->imageList()->list()) {
        if (source->source() == QUrl::fromLocalFile(photo))
            QCOMPARE(source->size(), now);
    }
    // QTRY_ because the first window may repaint with the re-read photo only later.
    QTRY_VERIFY(pixelsNear(pageOf(opened), color) > 200);

    // Reopened from the recent files: whole, and nothing named missing.
    closeAllWindows();
    QScopedPointer<RecentsMenu> menu(app->createMenuOpenRecents(nullptr));
    QAction* entry = nullptr;
    // The entry is found by its data, which holds the full path; deleting the windows left the
    // recent list as it was.
    for (QAction* action : menu->fileActions()) {
        if (action->data().toString() == path)
            entry = action;
    }
    QVERIFY(entry);
    PromptScript prompts;
    entry->trigger();
    // No prompt at all, since the photo now reads and nothing is named missing.
    QCOMPARE(titlesAsked(prompts), QStringList());
    MainWindow* reopened = app->windowForPath(path);
    QVERIFY(reopened);
    reopened->show();
    QVERIFY(QTest::qWaitForWindowExposed(reopened));
    QVERIFY(pixelsNear(pageOf(reopened), color) > 200);
}

void TestApplication::fileOpenEvent()
{
    const QString path = writeCollage(QStringLiteral("Finder"), 1);
    // sendEvent returns true only if the application handled the open request.
    QFileOpenEvent event(path);
    QVERIFY(QCoreApplication::sendEvent(Application::instance(), &event));
    QVERIFY(Application::instance()->windowForPath(path));
}

void TestApplication::startUpArguments_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("showWelcome"); // the setting
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("title");    // of the one document window; empty: none
    QTest::addColumn<bool>("welcomeShown");

    // An existing absolute path gives one window titled after the file, no prompt and no welcome
    // window.
    QTest::newRow("collage opened") << true << false << true << 0 << QStringLiteral("Start.bvc[*]") << false;
    // A shell hands over paths relative to its folder; the recent files keep
    // them whole, so they still open from anywhere.
    QTest::newRow("relative path") << true << true << true << 0 << QStringLiteral("Start.bvc[*]") << false;
    // A missing file gives one error prompt, no document window, and the welcome window shown.
    QTest::newRow("nothing opened: welcome") << false << false << true << 1 << QString() << true;
    // Without the welcome window a new collage, through the template chooser,
    // is the window to start with.
    QTest::newRow("nothing opened, welcome off") << false << false << false << 2
                                                 << QStringLiteral("Untitled[*]") << false;
}

void TestApplication::startUpArguments()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, relative);
    QFETCH(bool, showWelcome);
    QFETCH(int, errors);
    QFETCH(QString, title);
    QFETCH(bool, welcomeShown);

    Application* app = Application::instance();
    // Hidden first, so welcomeShown reflects only what this start-up shows.
    if (QWidget* welcome = app->welcomeWindow())
        welcome->hide();
    QSettings().setValue(QStringLiteral("show_welcome_screen"), showWelcome);
    const QString path = fileExists ? writeCollage(QStringLiteral("Start"), 1)
                                    : m_dir.filePath(QStringLiteral("nowhere.bvc"));
    const QString before = QDir::currentPath();
    // The current folder is switched so a relative argument resolves into the temporary folder; it
    // is restored right after startUp.
    QDir::setCurrent(m_dir.path());
    const QString argument = relative ? QFileInfo(path).fileName() : path;
    PromptScript prompts;
    if (!fileExists)
        prompts.button(QMessageBox::Ok).dialog(QDialog::Accepted);
    // The first argument raises no prompt of its own; the expected counts cover only the path.
    app->startUp({QStringLiteral("-psn_0_12345"), argument});
    QDir::setCurrent(before);
    // The setting is removed so later cases fall back to its default.
    QSettings().remove(QStringLiteral("show_welcome_screen"));
    QCOMPARE(prompts.asked.size(), errors);
    const QList<MainWindow*> windows = app->documentWindows();
    QCOMPARE(windows.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty())
        QCOMPARE(windows[0]->windowTitle(), title);
    QCOMPARE(app->welcomeWindow() && app->welcomeWindow()->isVisible(), welcomeShown);
    if (fileExists) {
        const QString whole = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        // Both the recent files and the window table hold the absolute path with native
        // separators, even when the argument was relative.
        QCOMPARE(app->recentFiles().value(0), whole);
        QCOMPARE(app->windowForPath(whole), windows[0]);
    }
}

void TestApplication::closingEveryWindowSparesItsPrompt_data()
{
    QTest::addColumn<QString>("action"); // what asks; empty: opening a collage
    QTest::addColumn<QString>("title");  // of the dialog that asks
    QTest::addColumn<int>("answer");     // its button the user clicks
    QTest::addColumn<bool>("approved");  // what closing every window returns

    // Opening a collage whose photo is gone brings up the Missing photos box; Ok lets the close go
    // on.
    QTest::newRow("missing photos") << QString() << QStringLiteral("Missing photos")
                                    << int(QDialogButtonBox::Ok) << true;
    // Save as with a name typed without extension, of a file that exists.
    QTest::newRow("replace question") << QStringLiteral("actionSaveAs") << QStringLiteral("Save collage as")
                                      << int(QDialogButtonBox::Yes) << true;
    // No parent: the window that asks is still the one held.
    QTest::newRow("export dialog") << QStringLiteral("actionExport") << QStringLiteral("Export...")
                                   << int(QDialogButtonBox::Ok) << true;
    // The window is asking about its own close: that answer is the user's,
    // so nothing may end the program before it.
    QTest::newRow("close prompt") << QStringLiteral("actionClose") << QStringLiteral("Document not saved")
                                  << int(QDialogButtonBox::Discard) << false;
}

// The update's exit approval closes every document window, maybe while one
// of them waits for an answer in a dialog that runs its own loop. Real
// dialogs, no script: the dialog outlives the close, the code that asked
// still finds its window when the answer comes, and only then does the
// window go and the welcome window stand in for it.
void TestApplication::closingEveryWindowSparesItsPrompt()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(int, answer);
    QFETCH(bool, approved);

    Application* app = Application::instance();
    if (QWidget* welcome = app->welcomeWindow())
        welcome->hide();
    // Unsuspended for this case only; the scope guard suspends it again however the case ends.
    app->menuBarStandIn()->setSuspended(false);
    const auto suspend = qScopeGuard([app] { app->menuBarStandIn()->setSuspended(true); });

    const QString path = m_dir.filePath(QStringLiteral("Spared.bvc"));
    const QByteArray placeholder("not a collage yet");
    if (action.isEmpty()) {
        // writeUncachedCollage must put the collage exactly at path, and deleting photo 1 makes
        // the opening ask.
        QCOMPARE(writeUncachedCollage(QStringLiteral("Spared"), "com.brevantis.collage.theme.mosaic", 2),
                 path);
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("m-Spared/1.jpg"))));
    } else {
        // The other rows start from a new collage through the accepted template chooser, with a
        // placeholder file already at path, so saving there must ask about replacing it.
        PromptScript chooser;
        chooser.dialog(QDialog::Accepted);
        QVERIFY(app->createCollage());
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly | QIODevice::Truncate));
        existing.write(placeholder);
    }
    // In the Discard row a photo is added, so the window is modified and its close asks Document
    // not saved.
    if (answer == QDialogButtonBox::Discard) {
        const QString photo = AppFixture::makePhoto(m_dir.path(), QStringLiteral("spared.jpg"),
                                                    QSize(20, 20), Qt::red);
        ImageList* images = app->documentWindows().value(0)->document()->imageList();
        QVERIFY(images->insertImages(0, AppFixture::urls({photo}), false));
    }

    // What the user and the updater do, from inside the dialogs' own loops.
    QPointer<MainWindow> window;
    QPointer<QDialog> prompt;
    bool asked = false;
    // Starts as the opposite of approved, so the comparison fails if closeDocumentWindows never
    // runs.
    bool closed = !approved;
    bool answered = false;
    bool aliveWhenAnswered = false;
    QTimer steps;
    // Polled every 10 ms; the timer keeps firing inside each dialog's own event loop.
    steps.setInterval(10);
    connect(&steps, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // Before the question: a name typed without its extension, so
            // the window asks about Spared.bvc. After it: cancelled.
            files->selectFile(m_dir.filePath(QStringLiteral("Spared")));
            if (answered)
                files->reject();
            else
                static_cast<QDialog*>(files)->accept();
        } else if (asked) {
            // A later turn, after the loop ran whatever the close left queued.
            if (answered)
                return;
            answered = true;
            // Records whether the prompt still exists after closeDocumentWindows has returned, and
            // only then clicks the row's answer.
            aliveWhenAnswered = prompt;
            if (prompt) {
                auto* buttons = prompt->findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::StandardButton(answer)),
                                  Qt::LeftButton);
            }
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // Any other modal dialog is left alone until one with the awaited title comes up.
            if (dialog->windowTitle() != title)
                return;
            asked = true;
            prompt = dialog;
            window = app->documentWindows().value(0);
            // Closes every window while the prompt's loop is still running; the result is compared
            // with approved afterwards.
            closed = app->closeDocumentWindows();
        }
    });
    steps.start();
    // Either way the call blocks inside the dialogs until the timer has answered them.
    if (action.isEmpty())
        QVERIFY(app->openFile(path));
    else
        app->documentWindows().value(0)->findChild<QAction*>(action)->trigger();
    steps.stop();

    QVERIFY(asked);
    QCOMPARE(closed, approved);
    QVERIFY(aliveWhenAnswered);
    // After the answer the dialog is gone and the window follows; QTRY_ allows for deferred
    // deletion.
    QVERIFY(prompt.isNull());
    QTRY_VERIFY(window.isNull());
    QVERIFY(app->documentWindows().isEmpty());
    QTRY_VERIFY(app->welcomeWindow() && app->welcomeWindow()->isVisible());
    app->welcomeWindow()->hide();
    // Yes replaces the placeholder, so the file now holds something non-empty that differs from
    // it.
    if (answer == QDialogButtonBox::Yes) {
        // The answer was carried out by the window that asked.
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes != placeholder);
    }
}

void TestApplication::quitAsksEveryWindow_data()
{
    QTest::addColumn<QList<int>>("answers"); // per modified window's prompt
    QTest::addColumn<int>("windowsLeft");
    QTest::addColumn<bool>("quits");

    // The second window cancels: the first is discarded and closed, one window stays, and there is
    // no quit.
    QTest::newRow("second cancels") << QList<int>{QMessageBox::Discard, QMessageBox::Cancel} << 1 << false;
    // The first window cancels: only one prompt is asked, and both windows stay.
    QTest::newRow("first cancels") << QList<int>{QMessageBox::Cancel} << 2 << false;
    // Last: see below.
    QTest::newRow("all discard") << QList<int>{QMessageBox::Discard, QMessageBox::Discard} << 0 << true;
}

// Runs last: a quit leaves Qt's quit flag set for the rest of the process.
void TestApplication::quitAsksEveryWindow()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, windowsLeft);
    QFETCH(bool, quits);

    Application* app = Application::instance();
    // Two new collages, each modified by an added photo, so each one asks on quit.
    for (int i = 0; i < 2; ++i) {
        PromptScript chooser;
        chooser.dialog(QDialog::Accepted);
        QVERIFY(app->createCollage());
        MainWindow* window = app->documentWindows().last();
        const QString photo = AppFixture::makePhoto(m_dir.path(), QStringLiteral("q%1.jpg").arg(i),
                                                    QSize(20, 20), Qt::red);
        QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls({photo}), false));
        QVERIFY(window->isWindowModified());
    }
    PromptScript prompts;
    for (int answer : answers)
        prompts.button(QMessageBox::StandardButton(answer));

    // quit() ends every running loop at once; without it the second timer does.
    QEventLoop loop;
    QTimer::singleShot(0, this, [&] {
        app->performQuit();
        QTimer::singleShot(0, &loop, [&] { loop.exit(7); });
    });
    // exec returns 0 when quit ends the loop and 7 when the second timer exits it, so 0 means
    // performQuit did call quit.
    const bool quitCalled = loop.exec() == 0;
    QCOMPARE(quitCalled, quits);
    QCOMPARE(prompts.asked.size(), answers.size());
    // Every scripted answer was used.
    QCOMPARE(prompts.unanswered, 0);
    QTRY_COMPARE(app->documentWindows().size(), windowsLeft);
    for (MainWindow* window : app->documentWindows())
        QVERIFY(window->isVisible());
}

void TestApplication::imageFilterListsEveryFormat()
{
    QStringList patterns;
    // One *.format pattern for each format the image reader supports, in the order it lists them.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QCOMPARE(Application::imageFilter(),
             QStringLiteral("Images (%1);;All files (*.*)").arg(patterns.join(QLatin1Char(' '))));
    // Both JPEG spellings must appear next to each other, in this order.
    QVERIFY(Application::imageFilter().contains(QLatin1String("*.jpeg *.jpg")));
}

MONTAVIO_TEST_MAIN(TestApplication)
#include "tst_application.moc"
