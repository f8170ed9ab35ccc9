#pragma once

#include "version.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// Checks the update feed, downloads a newer version's installer and installs
// it. Each step shows in one state field; users follow stateChanged() and
// read the new version, release notes and error text.
class UpdateChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorMessage NOTIFY errorMessageChanged)
public:
    enum States { Idle, Checking, UpdateFound, Downloading, Restart, Error, NoUpdate };
    Q_ENUM(States)

    // The program an install replaces: its executable inside the installed
    // bundle ("<bundle>/Contents/MacOS/<name>") and its process id, which the
    // install script waits on.
    struct InstallTarget
    {
        QString executable;
        qint64 processId = 0;
        static InstallTarget running();
    };

    // Largest installer accepted; anything bigger is cut off as failed.
    static const int MaxDownloadBytes = 1 << 30;
    // Redirects followed for one request.
    static const int MaxRedirects = 5;
    // Largest update feed read; a feed is a few kilobytes.
    static const int MaxFeedBytes = 1 << 20;
    // A download that receives nothing for this long has failed.
    static const int StallTimeoutMs = 60000;

    UpdateChecker(const QUrl& feedUrl, QObject* parent = nullptr);
    ~UpdateChecker() override;

    void setIgnoreNetworkError(bool ignore) { m_ignoreNetworkError = ignore; }
    void setStallTimeout(int ms);

    States state() const { return m_state; }
    QString stateName() const { return m_stateNames.value(m_state); }
    QString errorMessage() const { return m_errorText; }
    QString newVersion() const { return m_newVersion; }
    QString releaseNotes() const { return m_releaseNotes; }
    QString installerPath() const { return m_installerPath; }
    QUrl installerUrl() const { return m_installerUrl; }
    int downloadSize() const { return m_downloadSize; }
    int downloaded() const { return m_downloaded; }

    void setInstallTarget(const InstallTarget& target) { m_installTarget = target; }
    // Asked once the installer has verified, right before the install hands
    // over and the program ends, so open work can be saved; false keeps the
    // program open and the install waits.
    void setExitApproval(std::function<bool()> approval) { m_exitApproval = std::move(approval); }

    // Starts the install script for a disk image holding one application
    // bundle, once its bundle verified and the exit was approved. False when
    // it did not; *refused then tells whether the bundle was refused (bad
    // signature, or the installed place is not our own).
    bool installDmg(const QString& image, bool* refused = nullptr);

    static QString updateDir(bool create);
    static QString versionDir(const QString& version, bool create);
    static QString installerPath(const QString& version, const QUrl& url, bool create);
    // A plain file name of safe characters for the installer at url.
    static QString installerFileName(const QUrl& url);
    static void removeOldVersionFiles();

signals:
    void exitRequest();
    void stateChanged();
    void checkStarted();
    void errorMessageChanged();
    void downloadSizeChanged();
    void downloadedChanged();
    void progressChanged(int downloaded, int total);
    // The install did not start because the program may not end yet.
    void installCancelled();

public slots:
    void check();
    void download();
    void install();
    void abortDownload();

private slots:
    void checkFinished();
    void downloadReadyRead();
    void downloadFinished();
    void sizeRequestFinished();
    void checkReadyRead();
    void downloadStalled();

private:
    void setState(States state);
    void setError(const QString& text);
    QNetworkRequest createRequest(const QUrl& url) const;
    QNetworkReply* get(const QUrl& url, int redirects);
    void getFeed(const QUrl& url, int redirects);
    QNetworkReply* head(const QUrl& url, int redirects);
    void connectDownload(QNetworkReply* reply);
    // Where a redirect leads, or an empty URL with *error set when it must
    // not be followed.
    QUrl redirectTarget(QNetworkReply* reply, QString* error) const;
    bool readFeed(QNetworkReply* reply);
    void failDownload(const QString& text);
    QString installedBundle() const;
    enum class InstallOutcome { HandedOver, Declined, Failed };
    InstallOutcome handOver();
    // The exit approval, asked at most once per install.
    bool approveExit();

    QNetworkAccessManager* m_network;
    QNetworkReply* m_checkReply = nullptr;
    QNetworkReply* m_downloadReply = nullptr;
    QNetworkReply* m_sizeReply = nullptr;
    QFile m_installerFile;
    QUrl m_feedUrl;
    QUrl m_installerUrl;
    QString m_errorText;
    QString m_installerPath;
    QHash<int, QString> m_stateNames;
    QString m_newVersion;
    QString m_releaseNotes;
    int m_downloadSize = 0;
    int m_downloaded = 0;
    bool m_ignoreNetworkError = false;
    States m_state = Idle;

    bool m_openFailed = false;      // the ".part" file could not be opened in this transfer
    QString m_downloadFailure;      // why this side cut the transfer off
    QString m_checkFailure;         // why this side cut the feed request off
    QTimer* m_stallTimer;
    InstallTarget m_installTarget = InstallTarget::running();
    std::function<bool()> m_exitApproval;
    enum class Approval { NotAsked, Given, Declined };
    Approval m_approval = Approval::NotAsked;
};
