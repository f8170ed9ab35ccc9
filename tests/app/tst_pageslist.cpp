/*
 * Tests the side-panel list that turns each page widget into a collapsible entry with a checkable
 * header button and an animated wrapper. A minimal Theme subclass builds titled pages, and fill()
 * clears the list and hands those pages to addItems, so each test starts from a known set. The
 * tests check each entry's defaults and layout, that at most one entry is open whether it is
 * opened by click or by property, that deleting a page removes its entry, and that clear() and
 * deleting the list take the pages with them. init() builds and shows a fresh window for every
 * test and cleanup() deletes it.
 */
#include "testmain.h"

#include "app/pagelistitem.h"
#include "app/pageslist.h"
#include "document/theme.h"
#include "themes/panels/expandedwidget.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A theme that only builds side-panel pages.
class PagesTheme : public Theme
{
public:
    // The theme has no parent; each title later becomes one page.
    explicit PagesTheme(QStringList titles) : Theme(nullptr), m_titles(std::move(titles)) {}

    // These overrides do nothing, since only createPropertiesWidgets is exercised here.
    SceneLayer* createSceneObject(QGraphicsItem*, Scene*) override { return nullptr; }
    void save(QDataStream&) const override {}
    void load(QDataStream&) override {}

    // Builds one page per title, in order, with the title as window title so the list can show it
    // as header text; an empty title list gives no pages. fill() passes nullptr, so the pages
    // reach the list without a parent.
    QList<QWidget*> createPropertiesWidgets(QWidget* parent) override
    {
        QList<QWidget*> pages;
        for (const QString& title : m_titles) {
            auto* page = new QWidget(parent);
            page->setWindowTitle(title);
            auto* layout = new QVBoxLayout(page);
            layout->addWidget(new QLabel(title + QStringLiteral(" settings"), page));
            pages << page;
        }
        return pages;
    }

private:
    QStringList m_titles;
};

// Goes through the button's own mouse handling, unlike setExpanded, so the header-to-entry wiring
// is tested.
void clickHeader(PageListItem* item)
{
    QTest::mouseClick(item->headerButton(), Qt::LeftButton);
}

// Each entry's state; a header that disagrees with its section shows as false.
QList<bool> openStates(const PagesList& list)
{
    QList<bool> states;
    // Follows the order of items(), so index i of the result describes entry i.
    for (PageListItem* item : list.items())
        states << (item->isExpanded() && item->headerButton()->isChecked());
    return states;
}

} // namespace

// Each slot runs between init() and cleanup(), so every test has its own window and list.
class TestPagesList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void themeWithoutPages();
    void entriesFollowTheTheme();
    void emptyTitleAndIcon();
    void oneOpenAtATime();
    void programOpensTheSameWay();
    void destroyedPageRemovesItsEntry();
    void clearAndRefill();
    void listGoesWithItsEntries();

private:
    // Clears first, so a second call replaces the entries instead of appending.
    void fill(const QStringList& titles);

    // The window owns the layout and the list through parenting; deleting it in cleanup() removes
    // both.
    QWidget* m_window = nullptr;
    PagesList* m_list = nullptr;
};

void TestPagesList::init()
{
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_list = new PagesList(m_window);
    layout->addWidget(m_list);
    // With a height of 600, the entries-stay-at-top check compares their bottom edge against 300.
    m_window->resize(260, 600);
    m_window->show();
    // Waits until the window is on screen, so the geometry and animations behave as they would for
    // a user.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestPagesList::cleanup()
{
    // This still runs after listGoesWithItsEntries has deleted the list, because that test nulls
    // m_list and the window no longer owns it.
    delete m_window;
}

void TestPagesList::fill(const QStringList& titles)
{
    // The theme is local, but the pages it returns outlive it because the list takes them.
    PagesTheme theme(titles);
    m_list->clear();
    m_list->addItems(theme.createPropertiesWidgets(nullptr));
}

void TestPagesList::themeWithoutPages()
{
    fill({});
    QVERIFY(m_list->items().isEmpty());
    QCOMPARE(m_list->expandedItem(), nullptr);
}

void TestPagesList::entriesFollowTheTheme()
{
    fill({QStringLiteral("Shadow"), QStringLiteral("Frame"), QStringLiteral("Background")});
    const QList<PageListItem*> items = m_list->items();
    QCOMPARE(items.size(), 3);
    QStringList titles;
    for (PageListItem* item : items) {
        titles << item->headerButton()->text();
        QCOMPARE(item->parentWidget(), m_list);
        QCOMPARE(item->headerButton()->objectName(), QStringLiteral("headerButton"));
        QCOMPARE(item->wrapper()->objectName(), QStringLiteral("animatedWrapper"));
        QVERIFY(item->headerButton()->isCheckable());
        QVERIFY(!item->isExpanded());
        // New entries start closed; QTRY_COMPARE waits, because the wrapper may still be animating
        // down to height 0.
        QVERIFY(item->wrapper()->isOpacityAnimationEnabled());
        QVERIFY(item->wrapper()->innerWidget()->testAttribute(Qt::WA_MacMiniSize));
        QTRY_COMPARE(item->wrapper()->height(), 0);
    }
    QCOMPARE(titles, (QStringList{"Shadow", "Frame", "Background"}));
    // Entries stay at the top.
    QVERIFY(items.last()->geometry().bottom() < m_list->height() / 2);
}

void TestPagesList::emptyTitleAndIcon()
{
    // The application icon is set before adding, so the icon check on the plain page shows that a
    // page without its own icon does not pick it up. It is reset afterwards for later tests.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/montavio-128.png")));
    auto* plain = new QWidget;
    auto* decorated = new QWidget;
    decorated->setWindowTitle(QStringLiteral("Frame"));
    decorated->setWindowIcon(QIcon(QStringLiteral(":/bg_solid.png")));
    // Adds the pages directly, bypassing fill(), with no title on the first.
    m_list->addItems({plain, decorated});
    QApplication::setWindowIcon(QIcon());

    const QList<PageListItem*> items = m_list->items();
    QVERIFY(items[0]->headerButton()->text().isEmpty());
    QVERIFY(items[0]->headerButton()->icon().isNull());
    QCOMPARE(items[1]->headerButton()->text(), QStringLiteral("Frame"));
    QVERIFY(!items[1]->headerButton()->icon().isNull());
}

void TestPagesList::oneOpenAtATime()
{
    fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const QList<PageListItem*> items = m_list->items();

    clickHeader(items[0]);
    QCOMPARE(openStates(*m_list), (QList<bool>{true, false, false}));
    QCOMPARE(m_list->expandedItem(), items[0]);
    // The header state changes at once, but the expand animation needs time to reach phase 1.0.
    QTRY_COMPARE(items[0]->wrapper()->expandPhase(), 1.0f);
    QVERIFY(items[0]->wrapper()->height() > 0);

    // Opening B closes A, so only one entry is ever open.
    clickHeader(items[1]);
    QCOMPARE(openStates(*m_list), (QList<bool>{false, true, false}));
    QCOMPARE(m_list->expandedItem(), items[1]);
    QTRY_COMPARE(items[0]->wrapper()->expandPhase(), 0.0f);
    QTRY_COMPARE(items[1]->wrapper()->expandPhase(), 1.0f);

    // A second click on the open header closes it and leaves no entry open.
    clickHeader(items[1]);
    QCOMPARE(openStates(*m_list), (QList<bool>{false, false, false}));
    QCOMPARE(m_list->expandedItem(), nullptr);
    QTRY_COMPARE(items[1]->wrapper()->height(), 0);
}

void TestPagesList::programOpensTheSameWay()
{
    fill({QStringLiteral("A"), QStringLiteral("B")});
    const QList<PageListItem*> items = m_list->items();
    QSignalSpy opened(items[1], &PageListItem::expandChanged);
    // Both routes are used: the setter, then the "expanded" property by name. Opening B this way
    // closes A, and the spy sees B change exactly once.
    items[0]->setExpanded(true);
    items[1]->setProperty("expanded", true);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(openStates(*m_list), (QList<bool>{false, true}));
    QVERIFY(items[1]->headerButton()->isChecked());
    QVERIFY(!items[0]->headerButton()->isChecked());
    items[1]->setExpanded(false);
    QCOMPARE(m_list->expandedItem(), nullptr);
}

void TestPagesList::destroyedPageRemovesItsEntry()
{
    fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QList<PageListItem*> items = m_list->items();
    // The QPointer becomes null when the entry is destroyed.
    QPointer<PageListItem> first = items[0];
    clickHeader(first);

    // Only the inner page is deleted; the list must notice and drop the entry itself.
    delete first->wrapper()->innerWidget(); // its theme let go of the page
    // The entry goes through deferred deletion, so the QPointer clears only after posted
    // DeferredDelete events are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QCOMPARE(m_list->expandedItem(), nullptr);
    items = m_list->items();
    QCOMPARE(items.size(), 2);

    // The former third entry, now at index 1, still follows the one-open rule.
    clickHeader(items[1]);
    QCOMPARE(openStates(*m_list), (QList<bool>{false, true}));
}

void TestPagesList::clearAndRefill()
{
    fill({QStringLiteral("A"), QStringLiteral("B")});
    QPointer<QWidget> page = m_list->items()[1]->wrapper()->innerWidget();
    clickHeader(m_list->items()[1]);

    m_list->clear();
    // The page is already gone before deferred deletions are flushed, so clear() deletes the pages
    // outright.
    QVERIFY(!page);
    QVERIFY(m_list->items().isEmpty());
    QCOMPARE(m_list->layout()->count(), 0); // the stretch went too
    QCOMPARE(m_list->expandedItem(), nullptr);
    // Flushes the deferred deletions left by clear() before refilling.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fill({QStringLiteral("C")});
    QCOMPARE(m_list->items().size(), 1);
    // The count of two is the one entry plus the stretch that keeps entries at the top.
    QCOMPARE(m_list->layout()->count(), 2);
    QCOMPARE(openStates(*m_list), (QList<bool>{false}));
}

void TestPagesList::listGoesWithItsEntries()
{
    fill({QStringLiteral("A"), QStringLiteral("B")});
    QPointer<PageListItem> open = m_list->items()[1];
    QPointer<QWidget> page = open->wrapper()->innerWidget();
    clickHeader(open);

    // m_list is nulled so nothing touches the deleted list, while cleanup() still deletes the
    // window.
    delete m_list;
    m_list = nullptr;
    QVERIFY(!open);
    QVERIFY(!page);
}

MONTAVIO_TEST_MAIN(TestPagesList)
#include "tst_pageslist.moc"
