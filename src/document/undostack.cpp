/*
 * UndoStack::push wraps each outside command in an UndoCommandWrapper for QUndoStack to run.
 * Commands pushed during that first run execute at once and join the same wrapper. Undo and redo
 * replay the wrapper's commands, and pushes made meanwhile are deleted unrun.
 */
#include "undostack.h"

UndoCommand::UndoCommand(const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent)
{
}

void UndoCommand::setText(const QString& text)
{
    // Only the step's first command renames the step; a command not yet pushed has no wrapper and
    // changes nothing.
    if (m_wrapper && !m_wrapper->m_commands.isEmpty() && m_wrapper->m_commands.first() == this)
        m_wrapper->setText(text);
}

UndoCommandWrapper::UndoCommandWrapper(UndoStack* stack)
    : m_stack(stack)
{
}

UndoCommandWrapper::~UndoCommandWrapper()
{
    qDeleteAll(m_commands);
}

void UndoCommandWrapper::redo()
{
    // Commands appended during the first run have already run; only the
    // ones held when the call starts are replayed.
    const QList<UndoCommand*> commands = m_commands;
    // Raised so pushes made by the replayed commands are dropped.
    ++m_stack->m_replayDepth;
    for (UndoCommand* command : commands)
        command->redo();
    --m_stack->m_replayDepth;
}

void UndoCommandWrapper::undo()
{
    ++m_stack->m_replayDepth;
    // Last to first, undoing the step in reverse of how it ran.
    for (int i = m_commands.size() - 1; i >= 0; --i)
        m_commands.at(i)->undo();
    --m_stack->m_replayDepth;
}

bool UndoCommandWrapper::mergeWith(const QUndoCommand* other)
{
    if (other->id() != id())
        return false;
    auto wrapper = static_cast<const UndoCommandWrapper*>(other);
    // Only single-command steps merge, and only when those commands' own ids match and are not -1.
    if (m_commands.size() != 1 || wrapper->m_commands.size() != 1)
        return false;
    UndoCommand* mine = m_commands.first();
    const UndoCommand* theirs = wrapper->m_commands.first();
    if (mine->id() == -1 || mine->id() != theirs->id())
        return false;
    return mine->mergeWith(theirs);
}

UndoStack::UndoStack(QObject* parent)
    : QUndoStack(parent)
{
}

void UndoStack::push(UndoCommand* command)
{
    if (isReplaying()) {
        // The replayed commands of the step restore the model by themselves.
        delete command;
        return;
    }

    if (m_openWrapper) {
        UndoCommandWrapper* wrapper = m_openWrapper;
        bool merged = false;
        if (!wrapper->m_commands.isEmpty()) {
            UndoCommand* last = wrapper->m_commands.last();
            if (last->id() != -1 && last->id() == command->id())
                merged = last->mergeWith(command);
        }
        // Runs whether merged or not: the change must reach the model now, and a merge only folds
        // it into the last command.
        command->redo();
        if (merged) {
            delete command;
        } else {
            if (wrapper->m_commands.isEmpty())
                wrapper->setText(command->text());
            wrapper->m_commands.append(command);
            command->m_wrapper = wrapper;
        }
        return;
    }

    auto wrapper = new UndoCommandWrapper(this);
    wrapper->setText(command->text());
    wrapper->m_commands.append(command);
    command->m_wrapper = wrapper;
    // Set while QUndoStack::push runs the wrapper for the first time, so nested pushes join it and
    // isReplaying stays false.
    m_openWrapper = wrapper;
    QUndoStack::push(wrapper);
    m_openWrapper = nullptr;
}
