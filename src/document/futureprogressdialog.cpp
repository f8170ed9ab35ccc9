/*
 * Shows a progress dialog tied to a future through a watcher that feeds its range and value and
 * cancels the future on Cancel. runOnFeature waits in a local event loop until the future ends,
 * the user cancels or the dialog is destroyed.
 */
#include "futureprogressdialog.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>

FutureProgressDialog::FutureProgressDialog(QWidget* parent, Qt::WindowFlags flags)
    : QProgressDialog(parent, flags)
{
}

FutureProgressDialog::~FutureProgressDialog() = default;

bool FutureProgressDialog::runOnFeature(const QFuture<QUrl>& future)
{
    // A watcher from an earlier call is cut off first so its signals no longer reach this dialog.
    if (m_watcher) {
        m_watcher->disconnect(this);
        disconnect(m_watcher);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    // An already finished future returns at once, without a watcher.
    if (future.isFinished())
        return !future.isCanceled();

    m_watcher = new QFutureWatcher<QUrl>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, &QDialog::accept);
    connect(m_watcher, &QFutureWatcherBase::progressRangeChanged, this,
            &FutureProgressDialog::progressRangeChanged);
    connect(m_watcher, &QFutureWatcherBase::progressValueChanged, this,
            &QProgressDialog::setValue);
    connect(this, &QProgressDialog::canceled, m_watcher, &QFutureWatcherBase::cancel);

    // The loop ends when the future does, when the user cancels, or when
    // this dialog goes away with its window.
    QEventLoop loop;
    connect(m_watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    connect(this, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);

    m_watcher->setFuture(future);
    // The range and value are copied now, since the watcher signals only later changes.
    setRange(m_watcher->progressMinimum(), m_watcher->progressMaximum());
    setValue(m_watcher->progressValue());

    // Tells whether the dialog was deleted while the loop ran.
    QPointer<FutureProgressDialog> self(this);
    if (!future.isFinished() && !wasCanceled())
        loop.exec();
    if (!self)
        return false;
    // A cancel or an unfinished future returns false.
    if (future.isFinished() && !future.isCanceled()) {
        accept();
        return true;
    }
    return false;
}

void FutureProgressDialog::cancelWaiting()
{
    // Emitting canceled triggers the same connections as the button: the watcher cancels the
    // future and the loop quits.
    emit canceled();
}

void FutureProgressDialog::progressRangeChanged(int minimum, int maximum)
{
    setMinimum(minimum);
    setMaximum(maximum);
}
