/*
 * Tests the application's main window through one Application instance: its menus and panels,
 * adding photos by dialog or drop, saving, closing, and what happens when a window is closed while
 * one of its commands still runs an event loop. ProbeTheme and ProbeLayer form a small theme
 * registered in initTestCase, which must run before any test. newWindow builds a Document with an
 * optional theme and photos and hands it to Application::createWindowForDocument. Photo files go
 * into one temporary folder shared by all tests, and cleanup deletes every document window after
 * each test. PromptScript supplies the user's answers, and tests check both the requests it
 * records and the resulting window and document state.
 */
#include "app/application.h"
// Defined before testmain.h is included, since a macro only affects the code that follows its
// definition.
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"
#include "urlcatcher.h"

#include "appfixture.h"
#include "app/mainwindow.h"
#include "app/pagesetupdialog.h"
#include "app/pageslist.h"
#include "app/recentsmenu.h"
#include "app/templatesdialog.h"
#include "themes/templates/template.h"
#include "themes/templates/templatesmodel.h"
#include "promptscript.h"
#include "app/resources.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/scene/scene.h"
#include "document/scene/scenelayer.h"
#include "document/theme.h"
#include "document/undostack.h"
#include "platform/menubarstandin.h"
#include "themes/grid/photogridgraphicsitem.h"
#include "themes/panels/colorbutton.h"
#include "themes/photodrop/photodropitem.h"

#include <QDesktopServices>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsView>
#include <QImageReader>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <unistd.h>

// A theme small enough to show what the window does with one: a layer with
// its own Edit-menu commands, two side-panel pages and a one-number block.
class ProbeLayer : public SceneLayer
{
    Q_OBJECT
public:
    // Keeps the document in a QPointer so the destructor can tell whether the document was already
    // destroyed. The two actions are parented to the layer, so they go with it.
    ProbeLayer(Document* document, QGraphicsItem* parent)
        : SceneLayer(document, parent)
        , m_document(document)
    {
        // Kept in this order: editMenuFollowsSceneLayer expects "Bring forward" then "Send
        // backward" ahead of the separator and undo/redo.
        m_actions << new QAction(QStringLiteral("Bring forward"), this)
                  << new QAction(QStringLiteral("Send backward"), this);
    }
    // Real layers let go of the document's photos and styles as they go.
    ~ProbeLayer() override { documentAliveAtTeardown = !m_document.isNull(); }
    // Hands out the same two actions on every call. The window's Edit menu lists them first when
    // this layer is the scene's layer.
    QList<QAction*> actionListEdit() const override { return m_actions; }

    // Set only by the destructor. Because it is static, it holds the result of the last layer
    // destroyed, so sceneGoesBeforeDocument resets it to false just before closing its window.
    static bool documentAliveAtTeardown;

private:
    // A QPointer becomes null once the Document is destroyed, so the destructor can test it
    // without touching a freed object.
    QPointer<Document> m_document;
    QList<QAction*> m_actions;
};

bool ProbeLayer::documentAliveAtTeardown = false;

// Registered under the id "test.probe" in initTestCase; newWindow(…, true) and several tests
// select it by that id.
class ProbeTheme : public Theme
{
    Q_OBJECT
public:
    explicit ProbeTheme(Document* document)
        : Theme(document)
    {
        init();
    }
    // Each call makes a fresh ProbeLayer under the given parent item; the Scene argument is not
    // used.
    SceneLayer* createSceneObject(QGraphicsItem* parent, Scene*) override
    {
        return new ProbeLayer(document(), parent);
    }
    // Returns two pages titled "Shadow" and "Frame", parented to the given widget. The side panel
    // is expected to show one header for each, so tests count 2 items with this theme and 0
    // without.
    QList<QWidget*> createPropertiesWidgets(QWidget* parent) override
    {
        QList<QWidget*> pages;
        for (const char* title : {"Shadow", "Frame"}) {
            auto* page = new QWidget(parent);
            page->setWindowTitle(QLatin1String(title));
            pages << page;
        }
        return pages;
    }
    // The theme's saved block is a single fixed 32-bit number. load expects it back, so a load and
    // save cycle must write the same bytes again, as reopenRestoresGeometryAndSavesSameBytes
    // checks.
    void save(QDataStream& stream) const override { stream << qint32(0x5eed); }
    void load(QDataStream& stream) override
    {
        qint32 marker = 0;
        stream >> marker;
        // Any other value marks the stream ReadCorruptData, so theme data read from the wrong
        // place shows up in the stream status instead of passing silently.
        if (marker != 0x5eed)
            stream.setStatus(QDataStream::ReadCorruptData);
    }
};

namespace {

// What a drag of files over target and a drop at at say: whether each of
// the three events was accepted.
struct DropOutcome
{
    // All three default to false, so an event that is never accepted reads as a refusal.
    bool enter = false;
    bool move = false;
    bool drop = false;
};

// Sends enter, move and drop to target one after another with sendEvent. Each call runs the
// widget's handler before it returns, so each isAccepted reflects that handler. All three offer
// only CopyAction from the left button.
DropOutcome dragAndDrop(QWidget* target, const QPoint& at, const QMimeData* mime)
{
    DropOutcome outcome;
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    outcome.enter = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    outcome.move = move.isAccepted();
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared before sending, so a true result afterwards can only come from the drop handler
    // calling accept.
    drop.setAccepted(false);
    QCoreApplication::sendEvent(target, &drop);
    outcome.drop = drop.isAccepted();
    return outcome;
}

} // namespace

// Each slot with a _data partner runs once per row that the partner adds.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void layout();
    void editMenuFollowsSceneLayer_data();
    void editMenuFollowsSceneLayer();
    void modifiedMarkFollowsUndoStack();
    void sceneRectFollowsView();

    void addPhotosThroughDialog_data();
    void addPhotosThroughDialog();
    void dropFiles_data();
    void dropFiles();
    void dropFilesOnList();
    void dropFilesOnPage_data();
    void dropFilesOnPage();
    void filesNotAddedAreNamed_data();
    void filesNotAddedAreNamed();
    void removeAndRotateSelection();
    void closedWhileACommandWaits_data();
    void closedWhileACommandWaits();
    void sceneGoesBeforeDocument();

    void save_data();
    void save();
    void saveAsRefusesPathOpenElsewhere();
    void failedSaveKeepsEverything();
    void saveAddsTheCollageExtension_data();
    void saveAddsTheCollageExtension();
    void saveInAFolderTheUserCannotWrite();
    void closePrompt_data();
    void closePrompt();
    void reopenRestoresGeometryAndSavesSameBytes();
    void homePage();
    void everyCommandIsEnabled();
    void photoToolbarStates();
    void longPhotoNamesAreElided();
    void pageSetupAndThemeChangeAreUndoSteps();

private:
    // Defaults give an empty collage with no theme.
    MainWindow* newWindow(int photos = 0, bool withTheme = false);
    QStringList photos(int count);

    // One folder for the whole run. It holds the templates, every generated photo and the saved
    // collages, and is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Only ever grows, so every photo file name is new across all tests. Some tests also use it to
    // make other file names unique per data row.
    int m_photoCount = 0;
};

void TestMainWindow::initTestCase()
{
    // Everything below writes into this folder, so a failure here stops the whole run early.
    QVERIFY(m_dir.isValid());
    initMontavioResources();
    // One template, so the template chooser has something to offer.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("templates")));
    QFile script(m_dir.filePath(QStringLiteral("templates/probe.js")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Names the template and defines an empty tune function, so the template chooser offers
    // exactly this entry for the probe theme.
    script.write("template.name = 'Probe look';\nfunction tune(theme) {}\n");
    script.close();
    // Registered once for the whole run, so any test can set a document's theme id to
    // "test.probe".
    Theme::registerTheme<ProbeTheme>("test.probe", QIcon(), QStringLiteral("Probe"),
                                     m_dir.filePath(QStringLiteral("templates")));
    // Done here, before any test creates a window.
    Application::instance()->menuBarStandIn()->setSuspended(true);
}

void TestMainWindow::cleanup()
{
    // Deletes each window rather than closing it, so no close event is sent and a modified
    // document never raises the save question between tests.
    for (MainWindow* window : Application::instance()->documentWindows())
        delete window;
}

QStringList TestMainWindow::photos(int count)
{
    QStringList paths;
    // i counts this call's photos while m_photoCount keeps rising across calls. For example,
    // photos(2) and then photos(1) on a fresh run give photo0.jpg, photo1.jpg, then photo2.jpg.
    for (int i = 0; i < count; ++i, ++m_photoCount)
        paths << AppFixture::makePhoto(m_dir.path(), QStringLiteral("photo%1.jpg").arg(m_photoCount),
                                       QSize(48, 32 + i), QColor::fromHsv(m_photoCount * 37 % 360, 180, 220));
    // Within one call the heights differ (32, 33, …) and the hue steps by 37 degrees per photo
    // modulo 360. Photo 10 gets hue 370 % 360 = 10.
    return paths;
}

MainWindow* TestMainWindow::newWindow(int photoCount, bool withTheme)
{
    // The theme is set before any photo is inserted, so the photos arrive in a document that
    // already has its theme.
    auto* document = new Document(true, nullptr);
    if (withTheme)
        document->setThemeId("test.probe");
    if (photoCount > 0)
        document->imageList()->insertImages(0, AppFixture::urls(photos(photoCount)), false);
    // layout checks that the window takes over the document as its parent.
    return Application::instance()->createWindowForDocument(document);
}

void TestMainWindow::layout()
{
    MainWindow* window = newWindow(2);
    // "[*]" is Qt's placeholder for the modified mark, which the window shows only when
    // isWindowModified is true.
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*]"));
    QVERIFY(!window->isWindowModified());
    // The default size on first opening; reopenRestoresGeometryAndSavesSameBytes checks that a
    // saved size replaces it.
    QCOMPARE(window->size(), QSize(768, 624));
    // Closing therefore deletes the window, which is why other tests wait on a QPointer turning
    // null after close.
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->document()->parent(), window);

    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("rightPanelTab"));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Images"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Theme"));
    QCOMPARE(tabs->currentIndex(), 0);

    auto* list = window->findChild<QListView*>(QStringLiteral("imageListView"));
    QCOMPARE(list->model(), window->document()->imageList());
    // The list and the page share one selection model, so selecting a row selects that photo on
    // the page as well; removeAndRotateSelection and photoToolbarStates rely on this.
    QCOMPARE(list->selectionModel(), window->scene()->selectionModel());
    QCOMPARE(window->findChild<QGraphicsView*>(QStringLiteral("graphicsView"))->scene(), window->scene());

    QStringList file;
    // Separators are recorded as "-" so the menu's grouping is checked along with the entry texts.
    for (QAction* a : window->findChild<QMenu*>(QStringLiteral("menu_File"))->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(file, (QStringList{"&New...", "-", "&Open...", "Open &recent", "Close", "-", "&Save",
                                "Save &as...", "Ex&port...", "Print", "-", "Page setup...",
                                "Change theme...", "-", "Quit"}));
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Window", "&Help"}));
    // The style-sheet editing command exists in the window but is hidden.
    QVERIFY(!window->findChild<QAction*>(QStringLiteral("actionEdit_styleSheet"))->isVisible());
}

void TestMainWindow::editMenuFollowsSceneLayer_data()
{
    QTest::addColumn<bool>("withTheme");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("pages");
    // Without a theme the Edit menu has only the separator and the undo/redo pair, and the side
    // panel has no theme pages.
    QTest::newRow("no theme") << false << QStringList{"-", "undo", "redo"} << 0;
    QTest::newRow("theme") << true << QStringList{"Bring forward", "Send backward", "-", "undo", "redo"} << 2;
}

// Runs once per row of editMenuFollowsSceneLayer_data, first for a document without a theme and
// then for one with ProbeTheme.
void TestMainWindow::editMenuFollowsSceneLayer()
{
    QFETCH(bool, withTheme);
    QFETCH(QStringList, entries);
    QFETCH(int, pages);

    MainWindow* window = newWindow(1, withTheme);
    // Undo and redo are recognised by their standard shortcuts, so the check does not depend on
    // their text.
    auto names = [window] {
        QStringList n;
        for (QAction* a : window->findChild<QMenu*>(QStringLiteral("menu_Edit"))->actions()) {
            if (a->isSeparator())
                n << QStringLiteral("-");
            else if (a->shortcut() == QKeySequence(QKeySequence::Undo))
                n << QStringLiteral("undo");
            else if (a->shortcut() == QKeySequence(QKeySequence::Redo))
                n << QStringLiteral("redo");
            else
                n << a->text();
        }
        return n;
    };
    QCOMPARE(names(), entries);
    // Theme pages: one header button each in the side panel.
    auto* panel = window->findChild<PagesList*>(QStringLiteral("panelPageFrame"));
    QCOMPARE(panel->items().size(), pages);

    // A theme change rebuilds the menu from the new layer, once.
    window->document()->setThemeId(withTheme ? QByteArray("not.registered") : QByteArray("test.probe"));
    QCOMPARE(names(), withTheme ? (QStringList{"-", "undo", "redo"})
                                : (QStringList{"Bring forward", "Send backward", "-", "undo", "redo"}));
    QCOMPARE(panel->items().size(), withTheme ? 0 : 2);
}

void TestMainWindow::modifiedMarkFollowsUndoStack()
{
    MainWindow* window = newWindow();
    // Inserting through the image list pushes one undo command, which marks the window modified.
    QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls(photos(1)), false));
    QVERIFY(window->isWindowModified());
    // Undoing back to the stack's clean point must clear the mark, and redo must set it again.
    window->document()->undoStack()->undo();
    QVERIFY(!window->isWindowModified());
    window->document()->undoStack()->redo();
    QVERIFY(window->isWindowModified());
}

void TestMainWindow::sceneRectFollowsView()
{
    MainWindow* window = newWindow(1);
    window->show();
    auto* view = window->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
    // Grows and then shrinks the window, so the scene rect has to follow in both directions.
    for (const QSize& size : {QSize(900, 700), QSize(640, 480)}) {
        window->resize(size);
        // Retried, because the resize reaches the view and the scene only through later events.
        QTRY_COMPARE(window->scene()->sceneRect(), QRectF(QPointF(0, 0), QSizeF(view->size())));
    }
}

void TestMainWindow::addPhotosThroughDialog_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("three photos") << 3;
    // Answering with no files acts as cancelling the picker: nothing is added and nothing is
    // pushed.
    QTest::newRow("cancelled") << 0;
}

void TestMainWindow::addPhotosThroughDialog()
{
    QFETCH(int, chosen);
    MainWindow* window = newWindow(1);
    PromptScript prompts;
    prompts.files(photos(chosen));
    window->findChild<QAction*>(QStringLiteral("actionAddPhoto"))->trigger();

    // Exactly one open-files request, made with the window as parent and the application's own
    // image folder and filter.
    QCOMPARE(prompts.asked.size(), 1);
    const Prompt::Request& r = prompts.asked[0];
    QCOMPARE(int(r.kind), int(Prompt::Request::OpenFiles));
    QCOMPARE(r.parent, window);
    QCOMPARE(r.title, QStringLiteral("Select images"));
    QCOMPARE(r.folder, Application::imageFolder());
    QCOMPARE(r.filter, Application::imageFilter());
    QCOMPARE(window->document()->imageList()->rowCount(), 1 + chosen);
    // All chosen files go in as one undo step. For example, three photos make rowCount 4 and count
    // 1.
    QCOMPARE(window->document()->undoStack()->count(), chosen ? 1 : 0);
}

void TestMainWindow::dropFiles_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("three image files") << 3 << true;
    QTest::newRow("text only") << 0 << false;
}

// Sent to the window itself. The text-only row checks that a drag without file URLs is refused at
// enter and at drop.
void TestMainWindow::dropFiles()
{
    QFETCH(int, files);
    QFETCH(bool, accepted);
    MainWindow* window = newWindow();
    window->show();

    QMimeData mime;
    if (files)
        mime.setUrls(AppFixture::urls(photos(files)));
    else
        mime.setText(QStringLiteral("just some words"));
    const QPoint at = window->rect().center();
    // Offers both copy and move; an accepted enter must still choose CopyAction, so the files are
    // never treated as moved.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(enter.dropAction(), Qt::CopyAction);

    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(window, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(window->document()->imageList()->rowCount(), files);
    // The three dropped files become one undo step; a refused drop pushes nothing.
    QCOMPARE(window->document()->undoStack()->count(), files ? 1 : 0);
}

void TestMainWindow::dropFilesOnList()
{
    MainWindow* window = newWindow(1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* list = window->findChild<QListView*>(QStringLiteral("imageListView"));
    QMimeData mime;
    mime.setUrls(AppFixture::urls(photos(2)));
    // A point 10 pixels in from the viewport's bottom-left corner, below the single existing row,
    // so the drop lands on empty list space.
    const QPoint below = list->viewport()->rect().bottomLeft() + QPoint(10, -10);
    dragAndDrop(list->viewport(), below, &mime);
    // One existing photo plus the two dropped gives 3 rows, added in one undo step.
    QCOMPARE(window->document()->imageList()->rowCount(), 3);
    QCOMPARE(window->document()->undoStack()->count(), 1);
}

void TestMainWindow::dropFilesOnPage_data()
{
    QTest::addColumn<QByteArray>("themeId");
    // Two of the application's built-in themes. Each must accept files dropped on its page as well
    // as the window does.
    QTest::newRow("Photo Drop") << QByteArray("com.brevantis.collage.theme.photodrop");
    QTest::newRow("Mosaic") << QByteArray("com.brevantis.collage.theme.mosaic");
}

void TestMainWindow::dropFilesOnPage()
{
    QFETCH(QByteArray, themeId);
    auto* document = new Document(true, nullptr);
    document->setThemeId(themeId);
    // Fails early if the id is not registered, before any drop is tried.
    QVERIFY(document->theme());
    MainWindow* window = Application::instance()->createWindowForDocument(document);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget* page = window->findChild<QGraphicsView*>(QStringLiteral("graphicsView"))->viewport();
    QMimeData mime;
    mime.setUrls(AppFixture::urls(photos(2)));
    // The drop goes to the graphics view's viewport at its centre, where the page's own items take
    // the events.
    const DropOutcome outcome = dragAndDrop(page, page->rect().center(), &mime);
    QVERIFY(outcome.enter);
    QVERIFY(outcome.move);
    QVERIFY(outcome.drop);
    QCOMPARE(window->document()->imageList()->rowCount(), 2);
    QCOMPARE(window->document()->undoStack()->count(), 1);
}

void TestMainWindow::filesNotAddedAreNamed_data()
{
    QTest::addColumn<QString>("road");
    // "add" picks the files through the Add photo command; the other rows drop the same three
    // files on the list, the page or the window.
    QTest::newRow("+") << "add";
    QTest::newRow("dropped on the list") << "list";
    QTest::newRow("dropped on the page") << "page";
    QTest::newRow("dropped on the window") << "window";
}

// A file that is not a picture, picked or dropped with a photo: the photo is
// added, and one warning names the file left out, once the adding is done.
void TestMainWindow::filesNotAddedAreNamed()
{
    QFETCH(QString, road);
    auto* document = new Document(true, nullptr);
    document->setThemeId("com.brevantis.collage.theme.photodrop");
    MainWindow* window = Application::instance()->createWindowForDocument(document);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Named per row, and so written fresh for each: a file with a photo extension whose contents
    // are plain text.
    const QString broken = m_dir.filePath(QStringLiteral("broken-%1.jpg").arg(road));
    QFile text(broken);
    QVERIFY(text.open(QIODevice::WriteOnly));
    QVERIFY(text.write("a text file, not a picture") > 0);
    text.close();
    // Never created, so it stands for a picked path that no longer exists.
    const QString gone = m_dir.filePath(QStringLiteral("gone-%1.jpg").arg(road));
    // The real photo sits in the middle, so the expected warning lists the two bad files in pick
    // order around it.
    const QStringList picked = QStringList{broken} + photos(1) + QStringList{gone};

    PromptScript prompts;
    if (road == QLatin1String("add")) {
        prompts.files(picked);
        window->findChild<QAction*>(QStringLiteral("actionAddPhoto"))->trigger();
    } else {
        QMimeData mime;
        mime.setUrls(AppFixture::urls(picked));
        QWidget* target = window;
        if (road == QLatin1String("list"))
            target = window->findChild<QListView*>(QStringLiteral("imageListView"))->viewport();
        else if (road == QLatin1String("page"))
            target = window->findChild<QGraphicsView*>(QStringLiteral("graphicsView"))->viewport();
        QVERIFY(dragAndDrop(target, target->rect().center(), &mime).drop);
    }
    QCOMPARE(window->document()->imageList()->rowCount(), 1);
    // Only the middle file, picked[1], becomes a photo.
    QCOMPARE(window->document()->imageList()->at(0)->source(), QUrl::fromLocalFile(picked[1]));

    // Retried, because the warning comes once the adding has finished. The "add" road also records
    // the file picker, which makes two requests against one for a drop.
    QTRY_COMPARE(prompts.asked.size(), road == QLatin1String("add") ? 2 : 1);
    QCOMPARE(prompts.unanswered, 1); // the warning's Ok
    const Prompt::Request& told = prompts.asked.last();
    QCOMPARE(int(told.kind), int(Prompt::Request::Message));
    QCOMPARE(told.icon, QMessageBox::Warning);
    QCOMPARE(told.parent, window);
    QCOMPARE(told.title, QStringLiteral("Photos not added"));
    QCOMPARE(told.text, QStringLiteral("2 file(s) could not be read as photos and were not added:"));
    // One path per line, in native form and in the order picked.
    QCOMPARE(told.informativeText,
             QDir::toNativeSeparators(broken) + QLatin1Char('\n') + QDir::toNativeSeparators(gone));
    // After a short wait the count must not have grown, so the warning is shown only once.
    QTest::qWait(50);
    QCOMPARE(prompts.asked.size(), road == QLatin1String("add") ? 2 : 1);
}

void TestMainWindow::removeAndRotateSelection()
{
    MainWindow* window = newWindow(3);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ImageList* images = window->document()->imageList();
    QAction* remove = window->findChild<QAction*>(QStringLiteral("actionRemovePhoto"));
    auto* list = window->findChild<QListView*>(QStringLiteral("imageListView"));

    // With nothing selected, Remove is disabled and the Delete key in the list removes nothing.
    QVERIFY(!remove->isEnabled());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(images->rowCount(), 3);

    // Select the first two photos in the list; the page shares the selection.
    QItemSelectionModel* selection = window->scene()->selectionModel();
    // The range from row 0 to row 1 selects the first two photos only.
    selection->select(QItemSelection(images->index(0), images->index(1)), QItemSelectionModel::Select);
    QVERIFY(remove->isEnabled());

    // Rotation applies to every selected photo and leaves the third alone.
    window->findChild<QAction*>(QStringLiteral("actionRotateRight"))->trigger();
    QCOMPARE(images->at(0)->rotation(), 1);
    QCOMPARE(images->at(1)->rotation(), 1);
    QCOMPARE(images->at(2)->rotation(), 0);
    window->findChild<QAction*>(QStringLiteral("actionRotateLeft"))->trigger();
    window->findChild<QAction*>(QStringLiteral("actionRotateLeft"))->trigger();
    // Rotation counts quarter turns modulo 4: right once gives 1, and left twice gives 1 → 0 → 3.
    QCOMPARE(images->at(0)->rotation(), 3);

    const QUrl kept = images->at(2)->source();
    // Removes both selected photos and keeps the unselected one. The selection is then empty, so
    // Remove is disabled again.
    remove->trigger();
    QCOMPARE(images->rowCount(), 1);
    QCOMPARE(images->at(0)->source(), kept);
    QVERIFY(!remove->isEnabled());
    // A single undo restores both photos, so the removal was one step.
    window->document()->undoStack()->undo();
    QCOMPARE(images->rowCount(), 3);
}

void TestMainWindow::closedWhileACommandWaits_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("everyWindow"); // closed as the update's exit closes them
    // 20 roads; each gets two rows below, one for each way of closing.
    const char* const roads[] = {
        "Add photo", "drop on the page, Photo Drop", "drop on the page, Mosaic",
        "drop on the list", "drop on the window", "Change theme", "New collage", "Open",
        "Open recent", "Page setup", "style page", "Export", "Print", "page's context menu",
        // Closed while the command still asks: nothing more is done for it.
        "Add photo, still asking", "Export, still asking", "Print, still asking",
        // Loops that Qt's own widgets run.
        "photo list's scroll bar menu", "photo list drag", "Mosaic cell drag",
    };
    for (const char* road : roads) {
        // Row names read, for example, "Export, window closed" and "Export, every window closed".
        QTest::addRow("%s, window closed", road) << QString::fromLatin1(road) << false;
        QTest::addRow("%s, every window closed", road) << QString::fromLatin1(road) << true;
    }
}

// Every command and handler of a window that waits with the event loop
// running, while the pool is busy elsewhere. A close meanwhile, the window's
// own or every window's, only hides the window: it goes once the command has
// returned, and nothing else is lost.
void TestMainWindow::closedWhileACommandWaits()
{
    QFETCH(QString, road);
    QFETCH(bool, everyWindow);
    // Only "photo list drag" and "Mosaic cell drag" end this way.
    const bool drag = road.endsWith(QLatin1String(" drag"));
    // Closed while the command's own question is up, not while it waits
    // afterwards.
    const QLatin1String stillAsking(", still asking");
    const bool asking = road.endsWith(stillAsking);
    // Drops the suffix, so "Export, still asking" runs the Export command. The checks further down
    // use road where the suffix matters.
    const QString command = asking ? road.chopped(stillAsking.size()) : road;
    // Under the offscreen platform no drag loop runs, so these rows are skipped there.
    if (drag && QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("Drags loop only on a windowing system: tst_mainwindow_x11 runs this row");
    Application* app = Application::instance();
    const QByteArray photoDrop("com.brevantis.collage.theme.photodrop");
    const QByteArray mosaic("com.brevantis.collage.theme.mosaic");

    // A collage saved earlier, for the roads that open one.
    QString collage;
    // Both "Open" and "Open recent" need a collage on disk. It is saved through a temporary
    // window, which the scoped pointer deletes at the end of this block; the save also puts the
    // file first in the recent list.
    if (road.startsWith(QLatin1String("Open"))) {
        auto* saved = new Document(true, nullptr);
        saved->setThemeId(photoDrop);
        saved->imageList()->insertImages(0, AppFixture::urls(photos(2)), false);
        QScopedPointer<MainWindow> source(app->createWindowForDocument(saved));
        // m_photoCount differs from row to row, so each row saves its own collage file.
        collage = m_dir.filePath(QStringLiteral("opened-%1.bvc").arg(m_photoCount));
        QVERIFY(source->saveToFile(collage));
    }
    // A second window that stays out of the command. It must survive a close of this window alone,
    // with its one photo, and must go when every window is closed.
    QPointer<MainWindow> bystander = newWindow(1);
    auto* document = new Document(true, nullptr);
    // Mosaic roads get the grid theme, whose cells the "Mosaic cell drag" row looks for; every
    // other road gets the photo drop theme.
    document->setThemeId(road.contains(QLatin1String("Mosaic")) ? mosaic : photoDrop);
    // Export, Print, the page's context menu and drags need photos on the page. Sixteen photos
    // make the list long enough to show a vertical scroll bar.
    if (command == QLatin1String("Export") || command == QLatin1String("Print")
        || road == QLatin1String("page's context menu") || drag)
        document->imageList()->insertImages(0, AppFixture::urls(photos(2)), false);
    else if (road.contains(QLatin1String("scroll bar")))
        document->imageList()->insertImages(0, AppFixture::urls(photos(16)), false);
    QPointer<MainWindow> window = app->createWindowForDocument(document);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Taken before the command runs, so the "New collage" check can find the single window the
    // command added.
    const QList<MainWindow*> before = app->documentWindows();
    auto* view = window->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
    auto* list = window->findChild<QListView*>(QStringLiteral("imageListView"));

    // What the user answers. Where the command waits only for an answer,
    // the question runs the event loop a while, as a real dialog does.
    PromptScript prompts;
    // Spins a nested event loop for 20 ms, like a modal dialog does, so the close timer below can
    // fire while the question is open.
    const auto dialogLoop = [] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const QString exported = m_dir.filePath(QStringLiteral("exported-%1.png").arg(m_photoCount));
    const QString printed = m_dir.filePath(QStringLiteral("printed-%1.pdf").arg(m_photoCount));
    QMimeData mime;
    mime.setUrls(AppFixture::urls(photos(2)));
    // window is captured by reference and the action is looked up only when the returned function
    // runs.
    const auto trigger = [&](const char* action) {
        return [&window, action] { window->findChild<QAction*>(QLatin1String(action))->trigger(); };
    };
    std::function<void()> run;
    // The "still asking" rows keep the first question open long enough for the close to arrive
    // during it.
    if (asking)
        prompts.whileAsking = dialogLoop;
    if (command == QLatin1String("Add photo")) {
        prompts.files(photos(2));
        run = trigger("actionAddPhoto");
    } else if (road.startsWith(QLatin1String("drop on the page"))) {
        run = [&] { dragAndDrop(view->viewport(), view->viewport()->rect().center(), &mime); };
    } else if (road == QLatin1String("drop on the list")) {
        run = [&] { dragAndDrop(list->viewport(), list->viewport()->rect().center(), &mime); };
    } else if (road == QLatin1String("drop on the window")) {
        run = [&] { dragAndDrop(window, window->rect().center(), &mime); };
    } else if (road == QLatin1String("Change theme")) {
        // A collage without photos: the previews load the placeholder.
        prompts.dialog(QDialog::Accepted);
        run = trigger("actionChange_theme");
    } else if (road == QLatin1String("New collage")) {
        prompts.dialog(QDialog::Accepted);
        run = trigger("actionNew_collage");
    } else if (road == QLatin1String("Open")) {
        prompts.file(collage);
        run = trigger("actionOpen");
    } else if (road == QLatin1String("Open recent")) {
        // The collage saved above must be first in the recent list, since this road triggers the
        // menu's first file action.
        QCOMPARE(app->recentFiles().value(0), QDir::toNativeSeparators(collage));
        run = [&] { window->findChild<RecentsMenu*>()->fileActions().value(0)->trigger(); };
    } else if (road == QLatin1String("Page setup")) {
        // Page setup waits only for its dialog, so the question itself runs the loop in which the
        // close arrives.
        prompts.whileAsking = dialogLoop;
        prompts.dialog(QDialog::Accepted);
        run = trigger("actionPage_setup");
    } else if (road == QLatin1String("style page")) {
        prompts.whileAsking = dialogLoop;
        prompts.color(Qt::red);
        // The background colour button on the theme's style page; clicking it asks for a colour.
        auto* button = window->findChild<ColorButton*>(QStringLiteral("bgColorColorButton"));
        QVERIFY(button);
        run = [button] { button->click(); };
    } else if (command == QLatin1String("Export")) {
        prompts.dialog(QDialog::Accepted).file(exported);
        run = trigger("actionExport");
    } else if (command == QLatin1String("Print")) {
        // Directs the printer to a PDF file, so the Print road produces a file the test can read
        // afterwards.
        prompts.dialog(QDialog::Accepted, [&printed](QDialog* dialog) {
            QPrinter* printer = qobject_cast<QPrintDialog*>(dialog)->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(printed);
        });
        run = trigger("actionPrint");
    } else if (road == QLatin1String("page's context menu")) {
        // Takes whichever PhotoDropItem comes last in the scene's item list; any photo on the page
        // will do.
        QGraphicsItem* photo = nullptr;
        for (QGraphicsItem* item : window->scene()->items()) {
            if (dynamic_cast<PhotoDropItem*>(item))
                photo = item;
        }
        QVERIFY(photo);
        // Mapped to view coordinates, so the context menu opens over that photo.
        const QPoint at = view->mapFromScene(photo->sceneBoundingRect().center());
        run = [&, at] {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &menu);
        };
    } else if (road == QLatin1String("photo list's scroll bar menu")) {
        // Retried, because the scroll bar appears only after the list has laid out its 16 rows.
        QScrollBar* bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        run = [bar] {
            const QPoint at = bar->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
            QCoreApplication::sendEvent(bar, &menu);
        };
    } else if (drag) {
        // Pressed on a photo and moved a little through the window; the next
        // move starts the drag.
        QWidget* source = view->viewport();
        QPoint from;
        // The list drag starts on the first row; the Mosaic drag starts on the grid cell found
        // below.
        if (road == QLatin1String("photo list drag")) {
            source = list->viewport();
            from = list->visualRect(list->model()->index(0, 0)).center();
        } else {
            QGraphicsItem* cell = nullptr;
            for (QGraphicsItem* item : window->scene()->items()) {
                if (dynamic_cast<PhotoGridGraphicsItem*>(item))
                    cell = item;
            }
            QVERIFY(cell);
            from = view->mapFromScene(cell->sceneBoundingRect().center());
        }
        // Press on the photo, then move 6 pixels down, both delivered through the window.
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          source->mapTo(window, from));
        QTest::mouseMove(window->windowHandle(), source->mapTo(window, from + QPoint(0, 6)));
        // Sent straight to the widget: no events run after the drag returns.
        run = [source, from] {
            const QPoint at = from + QPoint(0, 30);
            QMouseEvent move(QEvent::MouseMove, at, source->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(source, &move);
        };
    }
    // Every road must have set run; a road with no branch fails here with its name.
    QVERIFY2(run, qPrintable(road));

    // Somewhere else on the screen, where a drag is let go.
    QWidget desk;
    if (drag) {
        // A separate window 20 pixels right of the collage window, 100 by 100, where the drag is
        // released.
        desk.setGeometry(window->geometry().right() + 20, 20, 100, 100);
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
    }

    // Held from before run() until the close timer below releases it.
    AppFixture::PoolBlocker blocker;
    bool closed = false;
    bool dragging = false;
    // A zero-delay timer fires on the first turn of an event loop. Since run() is called
    // synchronously right after, it can only fire inside a loop the command itself runs, and that
    // is why closed must be true once run() returns.
    QTimer::singleShot(0, this, [&] {
        closed = true;
        // A QDrag child of the window at this moment means a drag is in progress; only drag rows
        // expect one.
        dragging = window && window->findChild<QDrag*>();
        if (everyWindow)
            QVERIFY(app->closeDocumentWindows());
        else
            window->close();
        // The user closes the menu, or lets go of the drag, a moment later.
        if (QWidget* menu = QApplication::activePopupWidget())
            QTimer::singleShot(20, menu, &QWidget::close);
        // Releases the mouse over the desk 20 ms later, ending the drag loop that run() is still
        // inside.
        if (drag) {
            QTimer::singleShot(20, &desk, [&desk] {
                QTest::mouseMove(desk.windowHandle());
                QTest::mouseRelease(desk.windowHandle(), Qt::LeftButton);
                // A drag that outlived its window may not end by itself.
                QTimer::singleShot(2000, &desk, [] { QDrag::cancel(); });
            });
        }
        // Released only after the window has been closed, so the command resumes facing a closed
        // window.
        blocker.release();
    });
    run();
    // Proves that each road ran an event loop.
    QVERIFY(closed);
    QCOMPARE(dragging, drag);
    // Right after run() returns, the window must still exist, merely hidden. Its deletion has to
    // wait until the command is done.
    QVERIFY2(window, "deleted while its command still ran");
    QVERIFY(window->isHidden());
    // Read while the window still exists; checked below for the photo roads.
    const int photosAtReturn = window->document()->imageList()->rowCount();
    // The window is then deleted in a later turn of the event loop.
    QTRY_VERIFY(window.isNull());

    // The bystander goes only in rows that close every window.
    QTRY_COMPARE(bystander.isNull(), everyWindow);
    if (bystander) {
        QVERIFY(bystander->isVisible());
        QCOMPARE(bystander->document()->imageList()->rowCount(), 1);
    }
    // What the command was for outside the closed collage is done all the
    // same; nothing more is done for the collage itself.
    if (road == QLatin1String("Change theme")) {
        // The else-if order matters: "Add photo, still asking" is settled by the photo branch
        // below, not by the asking branch, and the Open roads are settled by the collage branch.
        QVERIFY2(prompts.asked.isEmpty(), "the chooser came up for a closed window");
    } else if (command == QLatin1String("Add photo") || road.startsWith(QLatin1String("drop on"))) {
        // Photos for a closed collage: their loading ended with the close.
        QCOMPARE(photosAtReturn, 0);
    } else if (!collage.isEmpty()) {
        // The opened collage gets a window of its own, with its two photos, even though the window
        // that opened it was closed.
        MainWindow* opened = app->windowForPath(QDir::toNativeSeparators(collage));
        QVERIFY(opened);
        QCOMPARE(opened->document()->imageList()->rowCount(), 2);
    } else if (road == QLatin1String("New collage")) {
        QList<MainWindow*> made = app->documentWindows();
        for (MainWindow* w : before)
            made.removeAll(w);
        // Exactly one window is new compared with before, and it is shown.
        QCOMPARE(made.size(), 1);
        QVERIFY(made[0]->isVisible());
    } else if (asking) {
        // Closed during the first question: only that question was asked, and neither output file
        // was written.
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY(!QFile::exists(exported));
        QVERIFY(!QFile::exists(printed));
    } else if (road == QLatin1String("Export")) {
        // The export must be a PNG that decodes to an image.
        QImageReader reader(exported);
        QCOMPARE(reader.format(), QByteArray("png"));
        QVERIFY(!reader.read().isNull());
    } else if (road == QLatin1String("Print")) {
        QFile pdf(printed);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Every PDF file begins with these five bytes.
        QVERIFY(pdf.read(5) == "%PDF-");
    }
}

void TestMainWindow::sceneGoesBeforeDocument()
{
    QPointer<MainWindow> window = newWindow(1, true);
    // Reset just before the close, so a layer destroyed earlier cannot leave the flag set.
    ProbeLayer::documentAliveAtTeardown = false;
    window->close();
    QTRY_VERIFY(window.isNull());
    // The layer found its document still alive, so the window destroys the scene before the
    // document.
    QVERIFY(ProbeLayer::documentAliveAtTeardown);
}

void TestMainWindow::save_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<bool>("hasPath");
    QTest::addColumn<bool>("answerPath");
    QTest::addColumn<int>("dialogs");

    // Columns are saveAs, hasPath, answerPath and dialogs. A collage never saved asks for a path
    // even on Save, while "saved before" saves in place without asking.
    QTest::newRow("save, new collage") << false << false << true << 1;
    QTest::newRow("save, new collage, dialog cancelled") << false << false << false << 1;
    QTest::newRow("save, saved before") << false << true << true << 0;
    QTest::newRow("save as, own path") << true << true << true << 1;
    QTest::newRow("save as, cancelled") << true << true << false << 1;
}

void TestMainWindow::save()
{
    QFETCH(bool, saveAs);
    QFETCH(bool, hasPath);
    QFETCH(bool, answerPath);
    QFETCH(int, dialogs);

    Application* app = Application::instance();
    // Cleared so that recentFiles().value(0) below can only be this test's save.
    app->clearRecents();
    MainWindow* window = newWindow(2);
    // The photos that newWindow inserts leave the window unmodified (see layout); this extra
    // insert makes it modified.
    QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls(photos(1)), false));
    // One file per row, with commas replaced by underscores. For example, "save, new collage"
    // gives "Saved save_ new collage.bvc".
    const QString path = m_dir.filePath(QStringLiteral("Saved %1.bvc").arg(QTest::currentDataTag()).replace(QLatin1Char(','), QLatin1Char('_')));
    PromptScript prompts;
    // Rows with a path save once first, then modify the document again and forget that request, so
    // only the action under test is counted.
    if (hasPath) {
        prompts.file(path);
        window->findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();
        QVERIFY(QFile::exists(path));
        QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls(photos(1)), false));
        prompts.asked.clear();
    }
    QVERIFY(window->isWindowModified());
    // Created after any earlier save, so they count only the action under test.
    QSignalSpy pathChanged(window, &MainWindow::windowPathChanged);
    QSignalSpy saved(window, &MainWindow::fileWasSaved);
    // Rows with answerPath false answer with an empty path and expect nothing to be written.
    prompts.file(answerPath ? path : QString());

    window->findChild<QAction*>(saveAs ? QStringLiteral("actionSaveAs") : QStringLiteral("actionSave"))->trigger();

    QCOMPARE(prompts.asked.size(), dialogs);
    if (dialogs) {
        QCOMPARE(int(prompts.asked[0].kind), int(Prompt::Request::SaveFile));
        QCOMPARE(prompts.asked[0].title, QStringLiteral("Save collage as"));
        QCOMPARE(prompts.asked[0].filter, Document::fileFilter());
        // A folder the dialog can open, never a name for the file box.
        QVERIFY(QFileInfo(prompts.asked[0].folder).isDir());
    }
    // For example, "save as, cancelled" has saveAs and hasPath true but answerPath false, so
    // written is false, while "save, saved before" writes without any dialog.
    const bool written = answerPath || (!saveAs && hasPath);
    QCOMPARE(window->isWindowModified(), !written);
    QCOMPARE(pathChanged.count(), written ? 1 : 0);
    QCOMPARE(saved.count(), written ? 1 : 0);
    if (written) {
        QCOMPARE(pathChanged[0][0].toString(), path);
        QCOMPARE(window->windowTitle(), QFileInfo(path).fileName() + QStringLiteral("[*]"));
        QCOMPARE(app->recentFiles().value(0), path);
        QCOMPARE(app->windowForPath(path), window);
        Document reread(true, nullptr);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDataStream stream(&file);
        // Reads the file back with the Qt 4.8 stream format and compares photo counts with the
        // window's document.
        stream.setVersion(QDataStream::Qt_4_8);
        stream >> reread;
        QCOMPARE(stream.status(), QDataStream::Ok);
        QCOMPARE(reread.imageList()->rowCount(), window->document()->imageList()->rowCount());
    } else {
        // A cancelled save leaves any earlier file and its title in place.
        QCOMPARE(QFile::exists(path), hasPath);
        QCOMPARE(window->windowTitle(), hasPath ? QFileInfo(path).fileName() + QStringLiteral("[*]")
                                                : QStringLiteral("Untitled[*]"));
    }
}

void TestMainWindow::saveAsRefusesPathOpenElsewhere()
{
    MainWindow* first = newWindow(1);
    MainWindow* second = newWindow(1);
    const QString taken = m_dir.filePath(QStringLiteral("taken.bvc"));
    const QString free = m_dir.filePath(QStringLiteral("free.bvc"));
    PromptScript prompts;
    QVERIFY(first->saveToFile(taken));
    QCOMPARE(Application::instance()->windowForPath(taken), first);

    // Answers in order: the path already open in first, Ok to the error, then a free path.
    prompts.file(taken).button(QMessageBox::Ok).file(free);
    second->findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();
    // The refusal comes as a message between two save dialogs, parented to the window that tried
    // the save.
    QCOMPARE(prompts.kinds(), (QList<int>{Prompt::Request::SaveFile, Prompt::Request::Message,
                                          Prompt::Request::SaveFile}));
    QCOMPARE(prompts.asked[1].title, QStringLiteral("Error"));
    QCOMPARE(prompts.asked[1].text,
             QStringLiteral("This file is already opened.\nPlease select other file or close opened version."));
    QCOMPARE(prompts.asked[1].parent, second);
    QCOMPARE(Application::instance()->windowForPath(free), second);
    // Each path maps to the window that saved it; the refused path stays with first.
    QCOMPARE(Application::instance()->windowForPath(taken), first);
}

// Tests run as root here, so the failure comes from a path that cannot be a
// file at all rather than from permissions.
void TestMainWindow::failedSaveKeepsEverything()
{
    MainWindow* window = newWindow(1);
    QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls(photos(1)), false));
    QFile blocker(m_dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    // A path inside a regular file, which cannot be opened for writing whatever the user's rights.
    const QString path = blocker.fileName() + QStringLiteral("/collage.bvc");

    PromptScript prompts;
    prompts.button(QMessageBox::Ok);
    QSignalSpy saved(window, &MainWindow::fileWasSaved);
    // saveToFile reports failure and asks one question, whose title and text are checked below.
    QVERIFY(!window->saveToFile(path));
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].title, QStringLiteral("Failed to save file"));
    QCOMPARE(prompts.asked[0].text, QStringLiteral("Can't open %1").arg(path));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*]"));
    QCOMPARE(saved.count(), 0);
    // Everything stays as before: the window is still modified and untitled, no fileWasSaved is
    // emitted, and no window is registered for the failed path.
    QVERIFY(!Application::instance()->windowForPath(path));
}

void TestMainWindow::saveAddsTheCollageExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QList<int>>("answers"); // for the replace question, then -1: dialog cancelled
    QTest::addColumn<QString>("written");

    // The suffix is added only when none was typed; another suffix, as in "trip.old", is kept.
    QTest::newRow("no extension") << "trip" << false << QList<int>{} << "trip.bvc";
    QTest::newRow("collage extension") << "trip.bvc" << false << QList<int>{} << "trip.bvc";
    QTest::newRow("another extension stays") << "trip.old" << false << QList<int>{} << "trip.old";
    // "trip" resolves to an existing trip.bvc, so the user is asked before it is replaced.
    // Answering No brings the save dialog back, and cancelling it (-1) writes nothing.
    QTest::newRow("replace the suffixed file")
        << "trip" << true << QList<int>{QMessageBox::Yes} << "trip.bvc";
    QTest::newRow("keep the suffixed file")
        << "trip" << true << QList<int>{QMessageBox::No, -1} << "";
}

void TestMainWindow::saveAddsTheCollageExtension()
{
    QFETCH(QString, typed);
    QFETCH(bool, existing);
    QFETCH(QList<int>, answers);
    QFETCH(QString, written);

    // A fresh folder per row, so the file list below holds only this row's file.
    QTemporaryDir dir;
    const QString old("old contents");
    if (existing) {
        QFile file(dir.filePath("trip.bvc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old.toUtf8());
    }
    MainWindow* window = newWindow(1);
    PromptScript prompts;
    prompts.file(dir.filePath(typed));
    // Queues one answer for each question expected after the first save dialog.
    for (int answer : answers) {
        if (answer < 0)
            prompts.cancelFile();
        else
            prompts.button(QMessageBox::StandardButton(answer));
    }
    window->findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();

    // For example, the "keep" row records the save dialog, the replace question and the second
    // save dialog: 1 + 2 = 3.
    QCOMPARE(prompts.asked.size(), 1 + answers.size());
    if (!answers.isEmpty()) {
        QCOMPARE(int(prompts.asked[1].kind), int(Prompt::Request::Message));
        QCOMPARE(prompts.asked[1].text,
                 QStringLiteral("trip.bvc already exists.\nDo you want to replace it?"));
        // No is the default button, so a quick Enter keeps the existing file.
        QCOMPARE(prompts.asked[1].defaultButton, QMessageBox::No);
    }
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (written.isEmpty()) {
        // Nothing was written: the old contents are intact and the window still has no file path.
        QCOMPARE(files, QStringList{"trip.bvc"});
        QFile file(dir.filePath("trip.bvc"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), old);
        QVERIFY(window->windowFilePath().isEmpty());
    } else {
        QCOMPARE(files, QStringList{written});
        QCOMPARE(window->windowFilePath(), dir.filePath(written));
        QVERIFY(!window->isWindowModified());
    }
}

// A writable collage in a folder the user may not write is saved in place.
// Tests run as root here, for whom every folder is writable: the save runs
// under another user id.
void TestMainWindow::saveInAFolderTheUserCannotWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.bvc");
    MainWindow* window = newWindow(1);
    QVERIFY(window->saveToFile(path));
    QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls(photos(1)), false));
    // The file itself stays writable by everyone.
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    // The folder keeps read and search rights but loses write for everyone, so no new file can be
    // created beside the collage.
    const QFileDevice::Permissions readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(path, readWrite));
    QVERIFY(QFile::setPermissions(dir.path(), readOnlyFolder));
    // When running as root, both the real and the effective id switch to a user id other than
    // root's for the save. Keeping the saved id at 0 lets setresuid return to root afterwards.
    const bool root = geteuid() == 0;
    const uid_t nobody = 65534;
    // Real id too: permission checks go by the real user.
    if (root)
        QCOMPARE(setresuid(nobody, nobody, 0), 0);
    PromptScript prompts;
    const bool saved = window->saveToFile(path);
    // Back to root before any check, so a failed check cannot leave the test running as the other
    // user.
    if (root)
        QCOMPARE(setresuid(0, 0, 0), 0);
    // The owner's rights are restored before the save result is checked, so the temporary folder
    // can still be removed even if the save failed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    QVERIFY(saved);
    QCOMPARE(prompts.asked.size(), 0);
    QVERIFY(!window->isWindowModified());
    Document reread(true, nullptr);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream stream(&file);
    stream.setVersion(Document::StreamVersion);
    stream >> reread;
    QCOMPARE(stream.status(), QDataStream::Ok);
    QCOMPARE(reread.imageList()->rowCount(), 2);
    // Only the collage remains in the folder: the save wrote the existing file in place and left
    // no other file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"shared.bvc"});
}

void TestMainWindow::closePrompt_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("hasPath");
    QTest::addColumn<QList<int>>("answers"); // buttons, or -1 for a save-dialog cancel, -2 for a path
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("savedFile");

    // Short names for the request kinds that the asked column expects.
    const int M = Prompt::Request::Message, S = Prompt::Request::SaveFile;
    QTest::newRow("clean: no question") << false << false << QList<int>{} << QList<int>{} << true << false;
    QTest::newRow("discard") << true << false << QList<int>{QMessageBox::Discard} << QList<int>{M} << true << false;
    QTest::newRow("cancel") << true << false << QList<int>{QMessageBox::Cancel} << QList<int>{M} << false << false;
    // Save is chosen, the save dialog is cancelled, the question comes back, and Discard then lets
    // the window close without writing anything.
    QTest::newRow("save, dialog cancelled, asked again")
        << true << false << QList<int>{QMessageBox::Save, -1, QMessageBox::Discard} << QList<int>{M, S, M}
        << true << false;
    QTest::newRow("save to a new path") << true << false << QList<int>{QMessageBox::Save, -2}
                                        << QList<int>{M, S} << true << true;
    // A document that already has a path saves there when Save is chosen, with no save dialog.
    QTest::newRow("save to its own path") << true << true << QList<int>{QMessageBox::Save} << QList<int>{M}
                                          << true << true;
}

void TestMainWindow::closePrompt()
{
    QFETCH(bool, modified);
    QFETCH(bool, hasPath);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, asked);
    QFETCH(bool, closes);
    QFETCH(bool, savedFile);

    QPointer<MainWindow> window = newWindow();
    window->show();
    // Named per row, with commas replaced by underscores, so no row reuses another's file.
    const QString path = m_dir.filePath(QStringLiteral("Trip %1.bvc").arg(QTest::currentDataTag()).replace(QLatin1Char(','), QLatin1Char('_')));
    PromptScript prompts;
    if (hasPath) {
        QVERIFY(window->saveToFile(path));
        // Removed straight after the first save, so the file exists at the end only if closing
        // saved it again.
        QFile::remove(path);
    }
    if (modified)
        QVERIFY(window->document()->imageList()->insertImages(0, AppFixture::urls(photos(1)), false));
    for (int a : answers) {
        if (a == -1)
            prompts.cancelFile();
        else if (a == -2)
            prompts.file(path);
        else
            prompts.button(QMessageBox::StandardButton(a));
    }

    // close() returns whether the window accepted closing; Cancel keeps it open.
    QCOMPARE(window->close(), closes);
    QCOMPARE(prompts.kinds(), asked);
    // Every queued answer must have been used, so no question was skipped.
    QCOMPARE(prompts.unanswered, 0);
    if (!asked.isEmpty()) {
        const Prompt::Request& q = prompts.asked[0];
        QCOMPARE(q.title, QStringLiteral("Document not saved"));
        // baseName cuts at the first dot. For example, "Trip save to its own path.bvc" is named as
        // "Trip save to its own path".
        QCOMPARE(q.text, hasPath
                     ? QStringLiteral("Do you want to save the changes you made in the document \"%1\" ?")
                           .arg(QFileInfo(path).baseName())
                     : QStringLiteral("Do you want to save the changes you made in this document?"));
        QCOMPARE(q.informativeText, QStringLiteral("Your changes will be lost if you don't save them."));
        QCOMPARE(q.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(q.parent, window.data());
        // The question is modal to its window only.
        QVERIFY(q.windowModal);
    }
    QCOMPARE(QFile::exists(path), savedFile);
    if (closes)
        QTRY_VERIFY(window.isNull());
    else
        QVERIFY(window->isVisible());
}

void TestMainWindow::reopenRestoresGeometryAndSavesSameBytes()
{
    Application* app = Application::instance();
    MainWindow* window = newWindow(3, true);
    // A size other than the default 768 by 624, so restoring it on reopen is visible.
    window->resize(900, 700);
    const QString first = m_dir.filePath(QStringLiteral("first.bvc"));
    const QString second = m_dir.filePath(QStringLiteral("second.bvc"));
    QVERIFY(window->saveToFile(first));
    QVERIFY(window->close());
    // Retried, because the closed window is deleted later and until then is still found for its
    // path.
    QTRY_VERIFY(!app->windowForPath(first));

    QVERIFY(app->openFile(first));
    MainWindow* reopened = app->windowForPath(first);
    QVERIFY(reopened);
    QCOMPARE(reopened->size(), QSize(900, 700));
    QCOMPARE(reopened->document()->imageList()->rowCount(), 3);
    QCOMPARE(reopened->document()->themeId(), QByteArray("test.probe"));
    // A freshly opened collage is not marked modified.
    QVERIFY(!reopened->isWindowModified());

    QVERIFY(reopened->saveToFile(second));
    QFile a(first), b(second);
    QVERIFY(a.open(QIODevice::ReadOnly));
    QVERIFY(b.open(QIODevice::ReadOnly));
    // Saving the reopened collage must give exactly the same bytes as the first save, so nothing
    // is lost or changed on a load and save cycle, the probe theme's marker included.
    QCOMPARE(b.readAll(), a.readAll());
}

void TestMainWindow::homePage()
{
    // No site configured: the command is not offered.
    QSettings().remove(QStringLiteral("web/site"));
    // Without a web/site setting the command is hidden.
    QVERIFY(!newWindow()->findChild<QAction*>(QStringLiteral("actionHome"))->isVisible());

    QSettings().setValue(QStringLiteral("web/site"), QStringLiteral("https://127.0.0.1:9"));
    UrlCatcher catcher;
    // URLs with this scheme go to the catcher instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    MainWindow* window = newWindow();
    QAction* home = window->findChild<QAction*>(QStringLiteral("actionHome"));
    QVERIFY(home->isVisible());
    home->trigger();
    // The setting and the handler are undone before any check, so a failing check cannot leave
    // them in place for later tests.
    QSettings().remove(QStringLiteral("web/site"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls.size(), 1);
    // One URL is opened, and its path and query are checked against the expected values.
    QCOMPARE(catcher.urls[0].path(), QStringLiteral("/montavio/"));
    QCOMPARE(catcher.urls[0].query(), QStringLiteral("bv_product=montavio&bv_version=0.9.3&bv_source=app-menu"));
}

void TestMainWindow::everyCommandIsEnabled()
{
    MainWindow* window = newWindow();
    const auto action = [window](const char* name) {
        return window->findChild<QAction*>(QLatin1String(name));
    };
    // A fresh window with no photos; each of these commands must already be enabled, and a failure
    // names the command.
    for (const char* name : {"actionPage_setup", "actionChange_theme", "actionExport",
                             "actionPrint", "actionNew_collage", "actionOpen", "actionSave", "actionSaveAs",
                             "actionClose", "actionQuit", "actionAddPhoto", "actionAbout",
                             "actionShow_welcome_screen"})
        QVERIFY2(action(name)->isEnabled(), name);
}

namespace {

int brightness(QRgb pixel)
{
    // qGray weighs red, green and blue as 11:16:5 out of 32. White gives 255, and pure red gives
    // 255 × 11 / 32 = 87.
    return qGray(pixel);
}

// The brightest pixel of a button's picture.
int brightest(const QImage& image)
{
    // Starts at 0, so an empty image reads as black.
    int result = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            result = qMax(result, brightness(image.pixel(x, y)));
    }
    return result;
}

// A button as it shows in its window, over the bar's own background.
QImage seen(QWidget* button)
{
    // Grabs the window's pixels where the button lies, rather than the button alone, so the bar's
    // background behind the button is part of the picture.
    QWidget* window = button->window();
    // RGB32 gives every pixel full opacity, so brightness reads what is actually seen.
    return window->grab(QRect(button->mapTo(window, QPoint()), button->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestMainWindow::photoToolbarStates()
{
    MainWindow* window = newWindow(1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("imageListToolBar"));
    // Finds the toolbar button that shows a given action.
    const auto button = [window, bar](const char* name) {
        return qobject_cast<QToolButton*>(
            bar->widgetForAction(window->findChild<QAction*>(QLatin1String(name))));
    };
    QToolButton* add = button("actionAddPhoto");
    QToolButton* remove = button("actionRemovePhoto");
    QVERIFY(add && remove);

    // Under the mouse the white icon still stands out from the button.
    QTest::mouseMove(add);
    QTRY_VERIFY(add->underMouse());
    // Taken while the pointer is over Add, so the hover look is what gets measured.
    const QImage hovered = seen(add);
    // Pixel (3, 3) lies near the button's corner, away from the icon, and stands for the hovered
    // background.
    const int background = brightness(hovered.pixel(3, 3));
    // The brightest icon pixel must be at least 100 levels above that background.
    QVERIFY2(brightest(hovered) - background >= 100,
             qPrintable(QString("icon %1, background %2").arg(brightest(hovered)).arg(background)));

    // Nothing selected: Remove is disabled and looks it.
    QTest::mouseMove(window->findChild<QGraphicsView*>());
    // The pointer has moved to the page first, so Remove is measured without any hover effect.
    QVERIFY(!remove->isEnabled());
    const int disabled = brightest(seen(remove));
    // Selecting row 0 through the shared selection model is enough to enable Remove.
    window->scene()->selectionModel()->select(window->document()->imageList()->index(0),
                                              QItemSelectionModel::Select);
    QVERIFY(remove->isEnabled());
    const int enabled = brightest(seen(remove));
    // Enabled must be clearly brighter than disabled, by 80 levels or more.
    QVERIFY2(enabled - disabled >= 80,
             qPrintable(QString("enabled %1, disabled %2").arg(enabled).arg(disabled)));
}

void TestMainWindow::longPhotoNamesAreElided()
{
    // 90 letters plus "-the-end.jpg" make a 102-character name, far wider than the list.
    const QString name = QString(90, QLatin1Char('n')) + QStringLiteral("-the-end.jpg");
    const QString path = AppFixture::makePhoto(m_dir.path(), name, QSize(40, 30), Qt::red);
    MainWindow* window = newWindow(1);
    ImageList* images = window->document()->imageList();
    // Inserted at row 1, after the photo that newWindow made.
    QVERIFY(images->insertImages(1, AppFixture::urls({path}), false));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    auto* view = window->findChild<QListView*>(QStringLiteral("imageListView"));
    // Long names lose their middle, so both the start and the end of the name stay visible.
    QCOMPARE(view->textElideMode(), Qt::ElideMiddle);
    // The list must not scroll sideways; the row is elided to fit inside the viewport instead.
    QTRY_VERIFY(!view->horizontalScrollBar()->isVisible());
    const QRect row = view->visualRect(images->index(1));
    QVERIFY2(row.right() < view->viewport()->width(),
             qPrintable(QString("row ends at %1 of %2").arg(row.right()).arg(view->viewport()->width())));

    // A tooltip request over the long row must show the full name.
    QHelpEvent help(QEvent::ToolTip, row.center(), view->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(name), qPrintable(QToolTip::text()));
    // Hidden so the tooltip does not carry over into later tests.
    QToolTip::hideText();
}

MONTAVIO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

void TestMainWindow::pageSetupAndThemeChangeAreUndoSteps()
{
    // Two photos with the probe theme, so the theme chooser has a current theme to replace.
    MainWindow* window = newWindow(2, true);
    Document* document = window->document();
    UndoStack* stack = document->undoStack();
    Theme* oldTheme = document->theme();
    const PageSize oldSize = document->pageSize();
    QVERIFY(oldTheme);

    PromptScript prompts;
    // Accepts the page setup dialog after setting 700 × 500, which must become one undo step.
    prompts.dialog(QDialog::Accepted, [](QDialog* d) {
        qobject_cast<PageSetupDialog*>(d)->setPageSize(QSizeF(700, 500));
    });
    window->findChild<QAction*>(QStringLiteral("actionPage_setup"))->trigger();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(document->pageSize().size(), QSizeF(700, 500));

    // Picks the first template and flips the page orientation inside the chooser before accepting.
    prompts.dialog(QDialog::Accepted, [](QDialog* d) {
        auto* list = d->findChild<QListView*>(QStringLiteral("listView"));
        list->setCurrentIndex(list->model()->index(0, 0));
        QMetaObject::invokeMethod(d, "swapCurrentPageOrientation");
    });
    window->findChild<QAction*>(QStringLiteral("actionChange_theme"))->trigger();
    QCOMPARE(stack->count(), 2);
    // The theme change is a single step that also carries the flipped page size: 700 × 500 becomes
    // 500 × 700.
    QCOMPARE(stack->text(1), QStringLiteral("Changing theme"));
    QVERIFY(document->theme() && document->theme() != oldTheme);
    QCOMPARE(document->pageSize().size(), QSizeF(500, 700));

    // One undo brings back both the old theme and the 700 × 500 size.
    stack->undo();
    QCOMPARE(document->theme(), oldTheme);
    QCOMPARE(document->pageSize().size(), QSizeF(700, 500));
    // The second undo reverses the page setup, back to the size the collage started with.
    stack->undo();
    QCOMPARE(document->pageSize(), oldSize);

    // A cancelled chooser changes nothing.
    prompts.dialog(QDialog::Rejected);
    window->findChild<QAction*>(QStringLiteral("actionChange_theme"))->trigger();
    // index 0 means the rejected chooser pushed nothing on top of the undone steps.
    QCOMPARE(stack->index(), 0);
    QCOMPARE(document->theme(), oldTheme);

    // A template whose theme is not there keeps the current theme, and says so.
    const int asked = prompts.asked.size();
    prompts.dialog(QDialog::Accepted, [](QDialog* d) {
        auto* chooser = qobject_cast<TemplatesDialog*>(d);
        auto* list = d->findChild<QListView*>(QStringLiteral("listView"));
        list->setCurrentIndex(list->model()->index(0, 0));
        // The chosen template now names the theme id "gone", which is not registered.
        chooser->templatesModel()->templateAt(0)->setProperty("themeId", QStringLiteral("gone"));
    });
    window->findChild<QAction*>(QStringLiteral("actionChange_theme"))->trigger();
    // Two requests: the chooser itself and a message about the missing theme. The theme and the
    // undo index stay as they were.
    QCOMPARE(prompts.asked.size(), asked + 2);
    QCOMPARE(prompts.asked.last().kind, int(Prompt::Request::Message));
    QCOMPARE(document->theme(), oldTheme);
    QCOMPARE(stack->index(), 0);
}
