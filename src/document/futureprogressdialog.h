#pragma once

#include <QFuture>
#include <QProgressDialog>
#include <QUrl>

template <class T> class QFutureWatcher;

// Progress box that follows a running future (photos being decoded) while
// the rest of the interface stays live.
class FutureProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    explicit FutureProgressDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~FutureProgressDialog() override;

    // Waits for the future in a local event loop (no busy polling). Returns
    // true when the future finished without being cancelled. The dialog may
    // be destroyed during the wait (its window closed); the call then
    // returns false without touching it.
    bool runOnFeature(const QFuture<QUrl>& future);

public slots:
    // Ends the wait as the Cancel button does: the future is cancelled and
    // runOnFeature returns false.
    void cancelWaiting();

private slots:
    void progressRangeChanged(int minimum, int maximum);

private:
    QFutureWatcher<QUrl>* m_watcher = nullptr;
};
