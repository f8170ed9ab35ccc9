#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// This system shows no menu bar without a window, so with no document window
// open some window must stand in for the global menu bar, or the running
// program could not be reached. The welcome window takes that place: it is
// shown when the last document window goes away, and closing it while no
// document window is open ends the program. Without a stand-in window the
// program ends as soon as no document window is left.
class MenuBarStandIn : public QObject
{
    Q_OBJECT
public:
    // Shows the stand-in window and returns it; null when there is none.
    using ShowFunction = std::function<QWidget*()>;

    explicit MenuBarStandIn(QObject* parent = nullptr);

    void setShowFunction(ShowFunction show);

    // Tracks a document window until it is destroyed.
    void addDocumentWindow(QWidget* window);
    QList<QWidget*> documentWindows() const;

    // While suspended (a quit in progress) nothing is shown and no quit is asked.
    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }

    // Shows the stand-in. Returns false, and asks to quit, when there is none.
    bool showStandIn();

signals:
    // Nothing of the program is reachable any more.
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentWindowDestroyed(QObject* window);
    void scheduleCheck();
    void checkStandInClosed();

    ShowFunction m_show;
    QList<QObject*> m_windows; // identity only; the windows own themselves
    QPointer<QWidget> m_standIn;
    bool m_suspended = false;
};
