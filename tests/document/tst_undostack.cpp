/*
 * Tests UndoStack merging and replay using Holder, a DocumentPart whose value changes go through
 * pushOrSet. A Holder can be given a follower, so that each change pushes two further edits on it,
 * as a theme reacting to the model would. pushSequences runs small op scripts and compares the
 * step count, the step texts and the final values. The remaining tests check that replay drops
 * nested pushes, that setText only retitles a step's first command, that a null stack applies
 * changes directly, and how DocumentPart behaves when cast by name.
 */
#include "testmain.h"

#include "document/document.h"
#include "document/documentpart.h"
#include "document/propertyundocommand.h"
#include "document/undostack.h"

// A property holder whose changes may make it push further edits, as a theme
// reacting to the model does.
class Holder : public QObject, public DocumentPart
{
    Q_OBJECT
public:
    // The stack may be null; pushOrSet then calls the setter directly, as noStackAppliesDirectly
    // shows.
    explicit Holder(UndoStack* stack, const QString& name) : m_stack(stack), m_name(name) {}

    int value() const { return m_value; }
    // The setter that pushOrSet applies, also on undo and redo. An equal value returns early, so
    // it is neither counted nor passed on to the follower.
    void _setValue(int value)
    {
        if (value == m_value)
            return;
        m_value = value;
        ++changes;
        if (follower) {
            // Records whether any change ran while the stack was replaying undo or redo;
            // replayDropsNestedPushes reads this flag.
            replayingSeen |= m_stack && m_stack->isReplaying();
            // Two pushes with one id: the second folds into the first.
            follower->setValue(value * 10, followerId);
            follower->setValue(value * 100, followerId);
        }
    }
    // The command text is "name=value", and id is the merge id; with id -1 nothing merges.
    void setValue(int value, int id)
    {
        pushOrSet(m_stack, QStringLiteral("%1=%2").arg(m_name).arg(value), this, value,
                  &Holder::_setValue, &Holder::value, id);
    }

    Holder* follower = nullptr;
    int followerId = 2;
    // Counts real changes only, since equal values return before the increment.
    int changes = 0;
    bool replayingSeen = false;

private:
    UndoStack* m_stack;
    QString m_name;
    int m_value = 0;
};

class TestUndoStack : public QObject
{
    Q_OBJECT
private slots:
    void pushSequences_data();
    void pushSequences();
    void replayDropsNestedPushes();
    void setTextOnlyRetitlesFirstCommand();
    void noStackAppliesDirectly();
    void documentPartCast();
};

void TestUndoStack::pushSequences_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("values");

    // Ops: "a=5/1" sets a to 5 with merge id 1; "follow/ID" makes a's changes
    // push b twice with id ID; clean, macro, end, undo, redo.
    QTest::newRow("consecutive same id merge, latest text")
        << QStringList{"a=1/1", "a=2/1", "a=3/1"} << 1 << "a=3" << "3,0";
    QTest::newRow("id -1 never merges")
        << QStringList{"a=1/-1", "a=2/-1"} << 2 << "a=1|a=2" << "2,0";
    QTest::newRow("different ids stay apart")
        << QStringList{"a=1/1", "a=2/3"} << 2 << "a=1|a=2" << "2,0";
    QTest::newRow("different objects stay apart")
        << QStringList{"a=1/1", "b=2/1"} << 2 << "a=1|b=2" << "1,2";
    // Marking the stack clean stops the next push from merging into the step before it.
    QTest::newRow("no merge into the clean state")
        << QStringList{"a=1/1", "clean", "a=2/1"} << 2 << "a=1|a=2" << "2,0";
    QTest::newRow("macro merges whatever the clean state")
        << QStringList{"macro", "a=1/1", "clean", "a=2/1", "end"} << 1 << "Macro" << "2,0";
    // a=5 is its own step, and a=6 and a=7 merge; undo goes back to 5, the value from before the
    // merged run.
    QTest::newRow("undo restores value before the merged run")
        << QStringList{"a=5/-1", "a=6/1", "a=7/1", "undo"} << 2 << "a=5|a=7" << "5,0";
    // Setting a to 1 pushes b=10 and then b=100 with id 2; these fold together inside a's step,
    // which keeps a's text. The result is "1,100".
    QTest::newRow("nested pushes join the step and fold")
        << QStringList{"follow/2", "a=1/1"} << 1 << "a=1" << "1,100";
    QTest::newRow("nested pushes with id -1 are appended")
        << QStringList{"follow/-1", "a=1/1"} << 1 << "a=1" << "1,100";
    // a=2 with id 1 does not merge into the earlier step because that step holds several commands,
    // so b ends at 200.
    QTest::newRow("multi-command steps never merge")
        << QStringList{"follow/2", "a=1/1", "a=2/1"} << 2 << "a=1|a=2" << "2,200";
    // Two steps give (1, 100) and then (2, 200); two undos reach (0, 0), and the redo returns to
    // (1, 100).
    QTest::newRow("undo and redo a joined step")
        << QStringList{"follow/2", "a=1/1", "a=2/-1", "undo", "undo", "redo"} << 2 << "a=1|a=2"
        << "1,100";
}

void TestUndoStack::pushSequences()
{
    QFETCH(QStringList, ops);
    QFETCH(int, steps);
    QFETCH(QString, texts);
    QFETCH(QString, values);

    UndoStack stack;
    Holder a(&stack, "a"), b(&stack, "b");
    for (const QString& op : ops) {
        if (op == "clean") stack.setClean();
        else if (op == "macro") stack.beginMacro("Macro");
        else if (op == "end") stack.endMacro();
        else if (op == "undo") stack.undo();
        else if (op == "redo") stack.redo();
        else if (op.startsWith("follow/")) {
            a.follower = &b;
            a.followerId = op.mid(7).toInt();
        } else {
            // The first letter picks the target, and the text after "a=" or "b=" is split at '/'
            // into value and merge id.
            Holder& target = op.startsWith('a') ? a : b;
            const QStringList parts = op.mid(2).split('/');
            target.setValue(parts[0].toInt(), parts[1].toInt());
        }
    }
    QCOMPARE(stack.count(), steps);
    QStringList actual;
    for (int i = 0; i < stack.count(); ++i)
        actual << stack.text(i);
    QCOMPARE(actual.join('|'), texts);
    QCOMPARE(QStringLiteral("%1,%2").arg(a.value()).arg(b.value()), values);
}

void TestUndoStack::replayDropsNestedPushes()
{
    UndoStack stack;
    Holder a(&stack, "a"), b(&stack, "b");
    a.follower = &b;
    a.followerId = -1;
    // With id -1 the nested pushes are appended instead of folded, so the step holds a's command
    // plus b=10 and b=100: three in all.
    a.setValue(1, -1);
    QVERIFY(!a.replayingSeen);
    auto step = static_cast<const UndoCommandWrapper*>(stack.command(0));
    QCOMPARE(step->commands().size(), 3);
    // The wrapped step reports the fixed id checked here, not its first command's id of -1.
    QCOMPARE(step->id(), int(0xF33284DE));

    // Undo replays the commands; a's setter sees the replay flag, and the pushes it makes on b are
    // dropped, so the step still has three commands and the stack one step.
    stack.undo();
    QVERIFY(a.replayingSeen);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(step->commands().size(), 3);
    QCOMPARE(a.value(), 0);
    QCOMPARE(b.value(), 0);
    // The replay flag is cleared again once undo returns.
    QVERIFY(!stack.isReplaying());
    stack.redo();
    QCOMPARE(b.value(), 100);
    QCOMPARE(step->commands().size(), 3);
}

void TestUndoStack::setTextOnlyRetitlesFirstCommand()
{
    UndoStack stack;
    Holder a(&stack, "a"), b(&stack, "b");
    a.follower = &b;
    a.followerId = -1;
    a.setValue(1, -1);
    auto step = static_cast<const UndoCommandWrapper*>(stack.command(0));
    // Retitling a command other than the first changes neither the step's text nor that command's
    // own text, which stays "b=10".
    step->commands().at(1)->setText("second");
    QCOMPARE(stack.text(0), QString("a=1"));
    QCOMPARE(step->commands().at(1)->text(), QString("b=10"));
    step->commands().at(0)->setText("first");
    QCOMPARE(stack.text(0), QString("first"));

    // A command outside any wrapped step keeps its text when setText is called.
    UndoCommand loose("loose");
    loose.setText("changed");
    QCOMPARE(loose.text(), QString("loose"));
}

void TestUndoStack::noStackAppliesDirectly()
{
    Holder a(nullptr, "a");
    a.setValue(4, 1);
    // The second call sets an equal value, so changes stays at 1.
    a.setValue(4, 1);
    QCOMPARE(a.value(), 4);
    QCOMPARE(a.changes, 1);
}

void TestUndoStack::documentPartCast()
{
    Document document(true);
    Holder holder(document.undoStack(), "h");
    // Once the part has its document, undoStack() returns the document's stack.
    holder.setDocument(&document);
    QCOMPARE(holder.undoStack(), document.undoStack());
    QCOMPARE(document.document(), &document);
    // A cast by name through qt_metacast must land on the same DocumentPart base as a static_cast,
    // for a Holder and for a Document alike.
    QCOMPARE(static_cast<DocumentPart*>(holder.qt_metacast("DocumentPart")),
             static_cast<DocumentPart*>(&holder));
    QCOMPARE(static_cast<DocumentPart*>(document.qt_metacast("DocumentPart")),
             static_cast<DocumentPart*>(&document));
    Holder orphan(nullptr, "o");
    // A part with neither a stack nor a document reports a null stack.
    QCOMPARE(orphan.undoStack(), nullptr);
}

MONTAVIO_TEST_MAIN(TestUndoStack)
#include "tst_undostack.moc"
