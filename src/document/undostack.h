#pragma once

#include <QList>
#include <QUndoCommand>
#include <QUndoStack>

class UndoCommandWrapper;
class UndoStack;

// Base of every command of the program.
class UndoCommand : public QUndoCommand
{
public:
    explicit UndoCommand(const QString& text = QString(), QUndoCommand* parent = nullptr);

    // Retitles the step when this command is the first of its step;
    // otherwise changes nothing.
    void setText(const QString& text);

private:
    friend class UndoStack;
    UndoCommandWrapper* m_wrapper = nullptr;
};

// One undo step as QUndoStack sees it: the command pushed plus every command
// pushed while it ran for the first time.
class UndoCommandWrapper : public QUndoCommand
{
public:
    static constexpr int WrapperId = int(0xF33284DE);

    explicit UndoCommandWrapper(UndoStack* stack);
    ~UndoCommandWrapper() override;

    void undo() override;
    void redo() override;
    int id() const override { return WrapperId; }
    bool mergeWith(const QUndoCommand* other) override;

    const QList<UndoCommand*>& commands() const { return m_commands; }

private:
    friend class UndoStack;
    friend class UndoCommand;
    QList<UndoCommand*> m_commands;
    UndoStack* m_stack;
};

class UndoStack : public QUndoStack
{
    Q_OBJECT
public:
    explicit UndoStack(QObject* parent = nullptr);

    // The only way the program records a command; see undostack.cpp.
    void push(UndoCommand* command);

    // True while an undo or redo replays a step: every push is dropped then.
    bool isReplaying() const { return !m_openWrapper && m_replayDepth > 0; }

private:
    friend class UndoCommandWrapper;
    UndoCommandWrapper* m_openWrapper = nullptr;
    int m_replayDepth = 0;
};
