/*
 * Owns an UpdateChecker and turns its state changes into windows. UpdateFound opens the update
 * dialog unless that version was skipped, Downloading opens the download dialog, and Error shows a
 * warning through Prompt. A timer repeats the check every CheckIntervalMs, skipping ticks while a
 * download runs or an installer waits. The checker's exitRequest quits the application. The
 * dialogs are held through QPointer and replaced when their state comes round again.
 */
#include "updater.h"

#include "downloaddialog.h"
#include "updatechecker.h"
#include "updatedialog.h"

#include "platform/prompt.h"

#include <QCoreApplication>
#include <QTimerEvent>

Updater::Updater(const QUrl& feedUrl, const QPixmap& icon, QObject* parent)
    : QObject(parent)
    , m_checker(new UpdateChecker(feedUrl, this))
    , m_icon(icon)
{
    // This is set before the first check() below, so the first request already runs with it.
    m_checker->setIgnoreNetworkError(true);
    connect(m_checker, &UpdateChecker::exitRequest, qApp, &QCoreApplication::quit);
    connect(m_checker, &UpdateChecker::stateChanged, this, &Updater::checkerStateChanged);
    // No feed configured: nothing to ask, now or later.
    if (feedUrl.isEmpty())
        return;
    // The first check runs at once; the timer then repeats it every 86,400,000 ms.
    m_checker->check();
    // The id is kept so that timerEvent can tell this timer from any other.
    m_timerId = startTimer(CheckIntervalMs);
}

Updater::~Updater()
{
    // The dialogs point at the checker that goes with this object.
    delete m_updateDialog;
    // The QPointer is null once a dialog has been destroyed, and deleting null does nothing.
    delete m_downloadDialog;
}

void Updater::setExitApproval(std::function<bool()> approval)
{
    m_checker->setExitApproval(std::move(approval));
}

void Updater::timerEvent(QTimerEvent* event)
{
    // Timers this code did not start go to the base class.
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    // A check now would cut across a download or a ready installer.
    const UpdateChecker::States state = m_checker->state();
    // Every other state lets the tick check again, including Error, NoUpdate and UpdateFound.
    if (state == UpdateChecker::Downloading || state == UpdateChecker::Restart)
        return;
    m_checker->check();
}

void Updater::checkerStateChanged()
{
    switch (m_checker->state()) {
    case UpdateChecker::UpdateFound:
        showUpdateDialog();
        break;
    case UpdateChecker::Downloading:
        showDownloadDialog();
        break;
    case UpdateChecker::Error:
        showErrorDialog();
        break;
    default:
        break;
    }
}

void Updater::showUpdateDialog()
{
    if (UpdateDialog::isVersionSkipped(m_checker->newVersion()))
        return;
    if (m_updateDialog) {
        // Connections from this object to the old dialog are cut first, and the old dialog is
        // deleted later rather than at once.
        disconnect(this, nullptr, m_updateDialog, nullptr);
        m_updateDialog->deleteLater();
        m_updateDialog = nullptr;
    }
    // It has no parent, so it is a top-level window; this object deletes it in its destructor.
    m_updateDialog = new UpdateDialog(m_icon, m_checker, nullptr);
}

void Updater::showDownloadDialog()
{
    // Unlike the update dialog, this one gets no disconnect before it is replaced.
    if (m_downloadDialog)
        m_downloadDialog->deleteLater();
    m_downloadDialog = new DownloadDialog(m_icon, m_checker, nullptr);
}

void Updater::showErrorDialog()
{
    Prompt::Request request;
    request.kind = Prompt::Request::Message;
    request.icon = QMessageBox::Warning;
    request.title = tr("Failed to update");
    request.text = m_checker->errorMessage();
    request.buttons = QMessageBox::Ok;
    Prompt::message(request);
}
