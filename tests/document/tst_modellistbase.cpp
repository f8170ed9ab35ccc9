/*
 * Tests the generic list model base through LetterList, a list of single letters, checking moves,
 * row removals and the removal of a selection. With an undo stack, each accepted change pushes
 * steps that undo and redo exactly, and rowsMoved and rowsRemoved report the rows and destinations
 * involved. Invalid requests return false and leave both the list and the stack untouched. Without
 * a stack, the same calls change the list directly.
 */
#include "testmain.h"

#include "document/document.h"
#include "document/modellistbase.h"
#include "document/undostack.h"

// A list of letters over the base, filled directly.
class LetterList : public ModelListBase<QString>
{
public:
    // Builds one item per character of letters, inserted from row 0.
    explicit LetterList(Document* document, const QString& letters = "abcde")
        : ModelListBase<QString>(document)
    {
        QList<QString> items;
        for (QChar c : letters)
            items.append(QString(c));
        // Filled before a stack could see it: no undo step for the fixture.
        UndoStack* stack = document->undoStack();
        insertItems(0, items, QString());
        if (stack)
            stack->clear();
    }
    // Joins the items so that a list state reads as one string, such as abcde.
    QString letters() const { return list().join(QString()); }
};

using Moves = QList<QList<int>>;
using Ranges = QList<QPair<int, int>>;

namespace {

// rowsMoved passes parent, start, end, destination parent and destination row; arguments 1, 2 and
// 4 keep start, end and destination row.
Moves movesOf(const QSignalSpy& spy)
{
    Moves moves;
    for (const QList<QVariant>& args : spy)
        moves.append({args.at(1).toInt(), args.at(2).toInt(), args.at(4).toInt()});
    return moves;
}

// Turns row pairs into column-0 ranges in the order given, so rows can list ranges unsorted or
// overlapping.
QItemSelection selectionOf(const QAbstractItemModel& model, const QList<QPair<int, int>>& ranges)
{
    QItemSelection selection;
    for (const auto& range : ranges)
        selection.append(QItemSelectionRange(model.index(range.first, 0),
                                             model.index(range.second, 0)));
    return selection;
}

} // namespace

class TestModelListBase : public QObject
{
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void refusedMoves_data();
    void refusedMoves();
    void removeRows();
    void refusedRemovals_data();
    void refusedRemovals();
    void removeSelectedRows_data();
    void removeSelectedRows();
    void withoutStack();
};

void TestModelListBase::moves_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<int>>("redoSignal");
    QTest::addColumn<QList<int>>("undoSignal");

    // Moving e up to row 1 is undone by moving row 1 back to before row 5, the end.
    QTest::newRow("4 before 1") << 4 << 4 << 1 << "aebcd" << QList<int>{4, 4, 1}
                                << QList<int>{1, 1, 5};
    // Downward moves are stored as the rows in between going up.
    QTest::newRow("1 before 4") << 1 << 1 << 4 << "acdbe" << QList<int>{2, 3, 1}
                                << QList<int>{1, 2, 4};
    // Rows 0-1 going to the end are reported as rows 2-4 going to the top; the undo moves rows 0-2
    // back to the end.
    QTest::newRow("0-1 to end") << 0 << 1 << 5 << "cdeab" << QList<int>{2, 4, 0}
                                << QList<int>{0, 2, 5};
    // An upward run is reported as given and undone by moving rows 0-1 to the end.
    QTest::newRow("3-4 to top") << 3 << 4 << 0 << "deabc" << QList<int>{3, 4, 0}
                                << QList<int>{0, 1, 5};
}

void TestModelListBase::moves()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, destination);
    QFETCH(QString, after);
    QFETCH(QList<int>, redoSignal);
    QFETCH(QList<int>, undoSignal);

    Document document(true);
    LetterList model(&document);
    QSignalSpy spy(&model, &QAbstractItemModel::rowsMoved);

    QVERIFY(model.moveRows(first, last, destination));
    QCOMPARE(model.letters(), after);
    QCOMPARE(document.undoStack()->count(), 1);
    document.undoStack()->undo();
    QCOMPARE(model.letters(), QString("abcde"));
    document.undoStack()->redo();
    QCOMPARE(model.letters(), after);
    // The first move and the redo report the same signal, and the undo reports its inverse.
    QCOMPARE(movesOf(spy), (Moves{redoSignal, undoSignal, redoSignal}));
}

void TestModelListBase::refusedMoves_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("destination");

    // A run dropped onto itself, or right below its last row, would not move, so both are refused.
    QTest::newRow("onto itself") << 1 << 1 << 1;
    QTest::newRow("just below itself") << 1 << 2 << 3;
    // Destinations and rows beyond the five items, negative rows, and a last row before the first
    // are all refused.
    QTest::newRow("past the end") << 0 << 0 << 6;
    QTest::newRow("run past the end") << 3 << 5 << 0;
    QTest::newRow("negative row") << -1 << 0 << 3;
    QTest::newRow("reversed run") << 3 << 2 << 0;
}

void TestModelListBase::refusedMoves()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, destination);

    Document document(true);
    LetterList model(&document);
    // A refused move returns false and pushes no step.
    QVERIFY(!model.moveRows(first, last, destination));
    QCOMPARE(model.letters(), QString("abcde"));
    QCOMPARE(document.undoStack()->count(), 0);
}

void TestModelListBase::removeRows()
{
    Document document(true);
    LetterList model(&document);
    QVERIFY(model.removeRows(1, 2));
    QCOMPARE(model.letters(), QString("ade"));
    document.undoStack()->undo();
    QCOMPARE(model.letters(), QString("abcde"));
    document.undoStack()->redo();
    QCOMPARE(model.letters(), QString("ade"));
    QCOMPARE(document.undoStack()->count(), 1);
    // Items of the flat list have no children, so rowCount under any row is 0.
    QCOMPARE(model.rowCount(model.index(0)), 0);
}

void TestModelListBase::refusedRemovals_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("onItem");

    QTest::newRow("negative row") << -1 << 2 << false;
    QTest::newRow("beyond the end") << 4 << 2 << false;
    QTest::newRow("after the last") << 5 << 1 << false;
    QTest::newRow("nothing") << 0 << 0 << false;
    // A count of INT_MAX from row 1 goes beyond what an int can hold for row + count, and it is
    // still refused.
    QTest::newRow("huge count") << 1 << std::numeric_limits<int>::max() << false;
    // Rows under an item are refused, since the list has no children.
    QTest::newRow("child rows") << 0 << 1 << true;
}

void TestModelListBase::refusedRemovals()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, onItem);

    Document document(true);
    LetterList model(&document);
    QVERIFY(!model.removeRows(row, count, onItem ? model.index(0) : QModelIndex()));
    QCOMPARE(model.letters(), QString("abcde"));
    QCOMPARE(document.undoStack()->count(), 0);
}

void TestModelListBase::removeSelectedRows_data()
{
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<QString>("after");
    QTest::addColumn<Moves>("removals");
    QTest::addColumn<bool>("result");

    // An empty selection succeeds and changes nothing.
    QTest::newRow("empty") << Ranges{} << "abcde" << Moves{} << true;
    // Removal runs from the bottom up, so row 3 goes first, and rows 0 and 1 merge into one run
    // without shifted indexes.
    QTest::newRow("0, 1 and 3") << Ranges{{3, 3}, {0, 0}, {1, 1}} << "ce"
                                << Moves{{3, 3}, {0, 1}} << true;
    // Each row once, however the ranges overlap.
    QTest::newRow("overlapping") << Ranges{{0, 1}, {1, 2}} << "de" << Moves{{0, 2}} << true;
    // Nested and adjacent rows merge: 1-3, 2 and 4 become one run, 1-4.
    QTest::newRow("contained") << Ranges{{1, 3}, {2, 2}, {4, 4}} << "a" << Moves{{1, 4}}
                               << true;
}

void TestModelListBase::removeSelectedRows()
{
    QFETCH(Ranges, ranges);
    QFETCH(QString, after);
    QFETCH(Moves, removals);
    QFETCH(bool, result);

    Document document(true);
    LetterList model(&document);
    QSignalSpy spy(&model, &QAbstractItemModel::rowsRemoved);
    QCOMPARE(model.removeSelectedRows(selectionOf(model, ranges)), result);
    QCOMPARE(model.letters(), after);
    Moves seen;
    for (const QList<QVariant>& args : spy)
        seen.append({args.at(1).toInt(), args.at(2).toInt()});
    QCOMPARE(seen, removals);
    // Each removed run emits one rowsRemoved and pushes one step, so the step count equals the
    // number of runs.
    QCOMPARE(document.undoStack()->count(), removals.size());
}

void TestModelListBase::withoutStack()
{
    Document document(false);
    LetterList model(&document);
    QVERIFY(model.moveRows(4, 4, 0));
    QCOMPARE(model.letters(), QString("eabcd"));
    // Without a stack the changes apply at once: eabcd loses rows 0-1 to give bcd, then rows 0 and
    // 2 to leave c.
    QVERIFY(model.removeRows(0, 2));
    QCOMPARE(model.letters(), QString("bcd"));
    QVERIFY(model.removeSelectedRows(selectionOf(model, {{0, 0}, {2, 2}})));
    QCOMPARE(model.letters(), QString("c"));
    // undoStack() is null for Document(false).
    QVERIFY(!document.undoStack());
}

MONTAVIO_TEST_MAIN(TestModelListBase)
#include "tst_modellistbase.moc"
