#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <functional>

class DownloadDialog;
class UpdateChecker;
class UpdateDialog;

// Checks for updates at start and every 24 hours and shows what the checker
// finds: the update dialog, the download dialog or an error box.
class Updater : public QObject
{
    Q_OBJECT
public:
    static const int CheckIntervalMs = 24 * 60 * 60 * 1000;

    Updater(const QUrl& feedUrl, const QPixmap& icon, QObject* parent = nullptr);
    ~Updater() override;

    UpdateChecker* checker() const { return m_checker; }
    int checkTimerId() const { return m_timerId; }
    // Asked before an install ends the program; see UpdateChecker.
    void setExitApproval(std::function<bool()> approval);

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void checkerStateChanged();

private:
    void showUpdateDialog();
    void showDownloadDialog();
    void showErrorDialog();

    UpdateChecker* m_checker;
    QPointer<UpdateDialog> m_updateDialog;
    QPointer<DownloadDialog> m_downloadDialog;
    QPixmap m_icon;
    int m_timerId = 0;
};
