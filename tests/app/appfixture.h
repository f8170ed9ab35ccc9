#pragma once

// Small fixtures of the application tests: photo files on disk, and a
// thread-pool blocker that keeps photo decoding pending on demand.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRunnable>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>

namespace AppFixture {

inline QString makePhoto(const QString& folder, const QString& name, const QSize& size,
                         const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(QRect(QPoint(0, 0), size).adjusted(4, 4, -4, -4));
    p.end();
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path, "JPEG");
    return path;
}

inline QList<QUrl> urls(const QStringList& paths)
{
    QList<QUrl> list;
    for (const QString& path : paths)
        list.append(QUrl::fromLocalFile(path));
    return list;
}

// The visible progress box of photo loading, if any.
inline QProgressDialog* loadingDialog()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(w);
        if (dialog && !dialog->wasCanceled())
            return dialog;
    }
    return nullptr;
}

// What the user does: press the box's Cancel button.
inline void clickCancel(QProgressDialog* dialog)
{
    if (auto* button = dialog->findChild<QPushButton*>())
        button->click();
}

// Occupies every worker of the global pool until release(), so decoding
// started meanwhile waits and can be cancelled or outlived deterministically.
class PoolBlocker
{
public:
    PoolBlocker()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_count = pool->maxThreadCount();
        for (int i = 0; i < m_count; ++i) {
            pool->start([this] {
                m_started.release();
                m_gate.acquire();
                m_finished.release();
            });
        }
        m_started.acquire(m_count);
    }
    // Waits for its workers: they must not outlive the semaphores they use.
    ~PoolBlocker()
    {
        release();
        m_finished.acquire(m_count);
    }

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gate.release(m_count);
    }

private:
    QSemaphore m_gate;
    QSemaphore m_started;
    QSemaphore m_finished;
    int m_count = 0;
    bool m_released = false;
};

} // namespace AppFixture
