/*
 * Checks how a theme attached to a document reacts to changes in the image list. Each test builds
 * a Fixture, which holds a document, an optional undo stack, photos named by letters and a
 * RecordingTheme. The test runs one action, then compares the theme's log, its placement count and
 * its laid-out list with what rowHooks and the data rows expect. The cases cover hook order,
 * undo/redo replay, themes without a document, the theme registry, resetLayout with and without a
 * stack, and default behaviour.
 */
#include "testmain.h"

#include "photofiles.h"
#include "recordingtheme.h"

#include "document/undostack.h"

namespace {

// A document with a stack, photos a..e (as named) and a recording theme,
// with the set-up steps cleared.
struct Fixture
{
    // With withStack false the document has no undo stack, so undoStack() returns null and edits
    // apply at once; the check at the end of the constructor relies on that.
    explicit Fixture(const QString& letters, bool withStack = true) : document(withStack)
    {
        if (!letters.isEmpty())
            document.imageList()->insertImages(0, PhotoFiles::photos(letters), false);
        theme = new RecordingTheme(&document);
        // A built theme records the photos already in the list, so the log and count are reset
        // here to keep only what the test's own action causes.
        theme->log.clear();
        theme->placements = 0;
        // Clearing the stack makes the test's action the first and only step, which hookOrder
        // checks with count() == 1.
        if (document.undoStack())
            document.undoStack()->clear();
    }

    Document document;
    RecordingTheme* theme;
};

// Builds the expected per-row log lines by walking rows and letters in parallel, so letters must
// be at least as long as rows; each row gives a "row" line and then a "src" line. Example:
// rowHooks("-", "432", "edc") yields "row- 4 e.png", "src- e.png", "row- 3 d.png", "src- d.png",
// "row- 2 c.png", "src- c.png".
QStringList rowHooks(const char* sign, const QString& rows, const QString& letters)
{
    QStringList log;
    for (int i = 0; i < rows.size(); ++i) {
        const QString name = letters.at(i) + QStringLiteral(".png");
        log << QString("row%1 %2 %3").arg(sign).arg(rows.at(i)).arg(name)
            << QString("src%1 %2").arg(sign).arg(name);
    }
    return log;
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void hookOrder_data();
    void hookOrder();
    void replacedThemeFollowsWithoutDuplicates();
    void nullDocument();
    void registry();
    void resetLayout();
    void defaults();
};

void TestTheme::hookOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");

    // The summary line comes first, with the start row and the count, and the per-row hooks follow
    // in ascending order.
    QTest::newRow("insert three at 0")
        << "" << "insert" << (QStringList{"inserted 0 3"} + rowHooks("+", "012", "abc"));
    QTest::newRow("insert two at 1")
        << "xyz" << "insert" << (QStringList{"inserted 1 2"} + rowHooks("+", "12", "ab"));
    // removeRows(2, 3) on abcde drops c, d and e, and the per-row hooks report them from the last
    // row down.
    QTest::newRow("remove 2 to 4")
        << "abcde" << "remove" << (QStringList{"removed 2 3"} + rowHooks("-", "432", "edc"));
    // A move logs only its summary line, with no per-row hooks.
    QTest::newRow("move 4 before 1") << "abcde" << "move" << QStringList{"moved 4 4 1"};
    // A page size change is expected to clear everything and lay it out again: rows are removed in
    // reverse order, then reinserted in order.
    QTest::newRow("page size")
        << "abc" << "pagesize"
        << (QStringList{"removed all", "removed 0 3"} + rowHooks("-", "210", "cba")
            + QStringList{"inserted 0 3"} + rowHooks("+", "012", "abc"));
}

void TestTheme::hookOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);

    Fixture fixture(before);
    ImageList* list = fixture.document.imageList();
    // With "xyz" already present, the first two photos of "abc" go in at row 1; with an empty
    // list, all three go in at row 0.
    if (action == "insert")
        QVERIFY(list->insertImages(before.isEmpty() ? 0 : 1, PhotoFiles::photos("abc").mid(
                                       0, before.isEmpty() ? 3 : 2), false));
    else if (action == "remove")
        QVERIFY(list->removeRows(2, 3));
    else if (action == "move")
        QVERIFY(list->moveRows(4, 4, 1));
    else if (action == "pagesize")
        fixture.document.setPageSize(PageSize(PageSize::Inch, QSizeF(4, 6)));

    QCOMPARE(fixture.theme->log, expected);
    // After any action the theme's layout must match the list's current order.
    QCOMPARE(fixture.theme->laidOut, list->list());
    // Every change is one step, with the theme's own edits inside it.
    QCOMPARE(fixture.document.undoStack()->count(), 1);
}

void TestTheme::replacedThemeFollowsWithoutDuplicates()
{
    // Undo and redo replay the steps; the theme follows the signals again,
    // but its own pushes are dropped, so the history does not grow.
    Fixture fixture("ab");
    UndoStack* stack = fixture.document.undoStack();
    // Appending c gives one placement; undo takes it back to 0 and redo brings it back to 1, while
    // the step count stays 1.
    QVERIFY(fixture.document.imageList()->insertImages(2, PhotoFiles::photos("c"), false));
    QCOMPARE(fixture.theme->placements, 1);
    stack->undo();
    QCOMPARE(fixture.theme->placements, 0);
    stack->redo();
    QCOMPARE(fixture.theme->placements, 1);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(fixture.theme->laidOut, fixture.document.imageList()->list());
}

void TestTheme::nullDocument()
{
    // Without a document the theme has no parent and no document property, but resetLayout still
    // runs and logs with zero counts.
    RecordingTheme theme(nullptr);
    QVERIFY(theme.log.isEmpty());
    QVERIFY(!theme.parent());
    QVERIFY(!theme.property("document").value<QObject*>());
    theme.resetLayout();
    QCOMPARE(theme.log, (QStringList{"removed all", "removed 0 0", "inserted 0 0"}));
}

void TestTheme::registry()
{
    // "test.first" is registered twice; the checks below expect the first registration to stay,
    // with name "First" and a theme that is not an OtherRecordingTheme.
    Theme::registerTheme<RecordingTheme>("test.first", QIcon(), "First", ":/First");
    Theme::registerTheme<OtherRecordingTheme>("test.first", QIcon(), "Second", ":/Second");
    Theme::registerTheme<OtherRecordingTheme>("test.zeta", QIcon(), "Zeta", ":/Zeta");
    Theme::registerTheme<RecordingTheme>("test.alpha", QIcon(), "Alpha", ":/Alpha");

    const Theme::Registry& registry = Theme::factories();
    // The program's own themes come first.
    const QList<QByteArray> keys = registry.keys();
    // The last three keys keep registration order (zeta before alpha), not sorted order, and the
    // duplicate does not add a fourth key.
    QCOMPARE(keys.mid(keys.size() - 3), (QList<QByteArray>{"test.first", "test.zeta", "test.alpha"}));
    const Theme::ThemeInfo first = registry.value("test.first");
    QCOMPARE(first.name, QString("First"));
    QCOMPARE(first.templatesFolder, QString(":/First"));
    QVERIFY(!registry.contains("test.unknown"));

    Document document(false);
    document.imageList()->insertImages(0, PhotoFiles::photos("ab"), false);
    // construct parents the theme to the document and sets its id, name and icon properties from
    // the registry entry.
    Theme* theme = first.factory->construct(&document);
    QVERIFY(!dynamic_cast<OtherRecordingTheme*>(theme));
    QCOMPARE(theme->parent(), &document);
    QCOMPARE(theme->property("Theme.Id").toByteArray(), QByteArray("test.first"));
    QCOMPARE(theme->property("Theme.Name").toString(), QString("First"));
    QVERIFY(theme->property("Theme.icon").canConvert<QIcon>());
    // Built themes lay out the photos at once.
    QCOMPARE(static_cast<RecordingTheme*>(theme)->laidOut, document.imageList()->list());
}

void TestTheme::resetLayout()
{
    Fixture fixture("abc");
    fixture.theme->resetLayout();
    UndoStack* stack = fixture.document.undoStack();
    QCOMPARE(stack->count(), 1);
    // The step text is compared exactly as the code spells it.
    QCOMPARE(stack->text(0), QString("Reseting layout"));
    // One placement per photo: three photos give 3.
    QCOMPARE(fixture.theme->placements, 3);
    stack->undo();
    QCOMPARE(fixture.theme->placements, 0);

    // Without a stack, resetLayout applies directly, and its log opens with the full removal.
    Fixture preview("abc", false);
    preview.theme->resetLayout();
    QCOMPARE(preview.theme->placements, 3);
    QCOMPARE(preview.theme->log.first(), QString("removed all"));
}

void TestTheme::defaults()
{
    Fixture fixture("");
    // The default properties widget list is empty, even with a null parent.
    QVERIFY(fixture.theme->createPropertiesWidgets(nullptr).isEmpty());
    QCOMPARE(fixture.theme->property("document").value<QObject*>(), &fixture.document);
    QCOMPARE(fixture.theme->parent(), &fixture.document);
}

MONTAVIO_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
