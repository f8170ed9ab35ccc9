#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A window whose own code may still be running when something closes it:
// a question it asks, photos it loads, a page it renders. While it is held
// a close only hides it; the last release deletes it from the event loop,
// never under a loop that one of its dialogs still runs.
class HoldableWindow
{
public:
    virtual ~HoldableWindow() = default;

    virtual void hold() = 0;
    virtual void release() = 0;
};

#define HoldableWindow_iid "com.brevantis.montavio.HoldableWindow"
Q_DECLARE_INTERFACE(HoldableWindow, HoldableWindow_iid)

// Holds, for its own lifetime, the nearest holdable window among widget and
// its ancestors; nothing when there is none.
class WindowHold
{
public:
    explicit WindowHold(QWidget* widget);
    ~WindowHold();

private:
    Q_DISABLE_COPY(WindowHold)

    QPointer<QObject> m_object; // a window deleted outright is not released
    HoldableWindow* m_window = nullptr;
};
