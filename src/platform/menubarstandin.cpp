#include "menubarstandin.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>

MenuBarStandIn::MenuBarStandIn(QObject* parent)
    : QObject(parent)
{
}

void MenuBarStandIn::setShowFunction(ShowFunction show)
{
    m_show = std::move(show);
}

void MenuBarStandIn::addDocumentWindow(QWidget* window)
{
    if (!window || m_windows.contains(window))
        return;
    m_windows.append(window);
    connect(window, &QObject::destroyed, this, &MenuBarStandIn::documentWindowDestroyed);
}

QList<QWidget*> MenuBarStandIn::documentWindows() const
{
    QList<QWidget*> windows;
    for (QObject* w : m_windows)
        windows.append(static_cast<QWidget*>(w));
    return windows;
}

void MenuBarStandIn::setSuspended(bool suspended)
{
    m_suspended = suspended;
}

bool MenuBarStandIn::showStandIn()
{
    QWidget* standIn = m_show ? m_show() : nullptr;
    if (standIn && standIn != m_standIn) {
        if (m_standIn) {
            m_standIn->removeEventFilter(this);
            disconnect(m_standIn, nullptr, this, nullptr);
        }
        m_standIn = standIn;
        // A dialog is put away by Cancel and Escape as well as by its close
        // box, and every one of them finishes it.
        if (auto* dialog = qobject_cast<QDialog*>(standIn))
            connect(dialog, &QDialog::finished, this, &MenuBarStandIn::scheduleCheck);
        else
            standIn->installEventFilter(this);
    }
    if (standIn && standIn->isVisible())
        return true;
    emit quitRequested();
    return false;
}

void MenuBarStandIn::documentWindowDestroyed(QObject* window)
{
    m_windows.removeOne(window);
    if (m_windows.isEmpty() && !m_suspended)
        showStandIn();
}

bool MenuBarStandIn::eventFilter(QObject* watched, QEvent* event)
{
    // The stand-in may refuse or hide itself to open a document; decide once
    // the close has run its course.
    if (watched == m_standIn && event->type() == QEvent::Close)
        scheduleCheck();
    return QObject::eventFilter(watched, event);
}

void MenuBarStandIn::scheduleCheck()
{
    QTimer::singleShot(0, this, &MenuBarStandIn::checkStandInClosed);
}

void MenuBarStandIn::checkStandInClosed()
{
    if (m_suspended || !m_windows.isEmpty())
        return;
    if (!m_standIn || !m_standIn->isVisible())
        emit quitRequested();
}
