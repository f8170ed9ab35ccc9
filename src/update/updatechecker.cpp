/*
 * Drives an update from feed to install: check() fetches an XML feed, readFeed() compares its
 * version with the running one, download() saves the installer under the app data folder, and
 * install() hands it to the system once the program may end. Every request goes through get() or
 * head(), which turn off automatic redirects and tag the reply with its redirect count, so each
 * handler follows redirects itself through redirectTarget(). Each reply slot compares sender()
 * with its current pointer (m_checkReply, m_sizeReply or m_downloadReply) and drops any other
 * reply, so an aborted or replaced reply changes nothing. m_state runs Checking, then UpdateFound
 * or NoUpdate, then Downloading, Restart and finally Idle; failures go to Error through
 * setError().
 */
#include "updatechecker.h"

#include "installscript.h"
#include "mounteddmg.h"
#include "signaturecheck.h"
#include "toolrun.h"

#include "platform/systemtools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// This is the subfolder of the app data location that holds one folder per downloaded version.
const char* const c_updateFolder = "Update";
// A dynamic property on every reply that counts how many redirects led to it, starting at 0.
const char* const c_redirectsProperty = "montavioRedirects";
const int c_maxFileNameLength = 120;
const int c_openTimeoutMs = 30000;

bool isWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString platformName()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("Mac");
#else
    return QStringLiteral("Linux");
#endif
}

} // namespace

UpdateChecker::InstallTarget UpdateChecker::InstallTarget::running()
{
    InstallTarget target;
    target.executable = QCoreApplication::applicationFilePath();
    target.processId = QCoreApplication::applicationPid();
    return target;
}

UpdateChecker::UpdateChecker(const QUrl& feedUrl, QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_feedUrl(feedUrl)
    , m_stallTimer(new QTimer(this))
{
    // The timer is single shot and restarted by every chunk, so it fires only after StallTimeoutMs
    // without any data.
    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(StallTimeoutMs);
    connect(m_stallTimer, &QTimer::timeout, this, &UpdateChecker::downloadStalled);
    m_stateNames.insert(Idle, QString());
    m_stateNames.insert(Checking, QStringLiteral("checking"));
    m_stateNames.insert(UpdateFound, QStringLiteral("updateFound"));
    m_stateNames.insert(Downloading, QStringLiteral("downloading"));
    m_stateNames.insert(Restart, QStringLiteral("restart"));
    m_stateNames.insert(Error, QStringLiteral("error"));
}

UpdateChecker::~UpdateChecker()
{
    // Replies still running end with the manager; none may call back into a
    // half-destroyed checker.
    for (QNetworkReply* reply : {m_checkReply, m_downloadReply, m_sizeReply}) {
        if (reply)
            reply->disconnect(this);
    }
}

// Setting the current state again emits nothing, so a repeated check() while Checking sends no
// second checkStarted.
void UpdateChecker::setState(States state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
    if (state == Checking)
        emit checkStarted();
}

void UpdateChecker::setError(const QString& text)
{
    // The text is set and announced before the state changes, so stateChanged listeners already
    // see it.
    m_errorText = text;
    emit errorMessageChanged();
    setState(Error);
}

QNetworkRequest UpdateChecker::createRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    // This gives, for example, "UpdateChecker (App v1.2 / Mac )"; toLatin1 turns any character
    // outside Latin-1 into '?'.
    const QString agent = QStringLiteral("UpdateChecker (") + QCoreApplication::applicationName()
                          + QStringLiteral(" v") + QCoreApplication::applicationVersion()
                          + QStringLiteral(" / ") + platformName() + QStringLiteral(" )");
    request.setRawHeader("User-Agent", agent.toLatin1());
    request.setRawHeader("Allow-Redirect", "true");
    // Redirects are followed here, one checked step at a time.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// get() and head() tag each reply with its redirect count; a first request passes 0.
QNetworkReply* UpdateChecker::get(const QUrl& url, int redirects)
{
    QNetworkReply* reply = m_network->get(createRequest(url));
    reply->setProperty(c_redirectsProperty, redirects);
    return reply;
}

QNetworkReply* UpdateChecker::head(const QUrl& url, int redirects)
{
    QNetworkReply* reply = m_network->head(createRequest(url));
    reply->setProperty(c_redirectsProperty, redirects);
    return reply;
}

// Returns an empty URL both when the reply is no redirect (error untouched) and when the redirect
// is refused (error set), so callers tell the two apart by error, which must not be null. With
// MaxRedirects N, replies tagged 0 to N-1 may be followed, so at most N redirects are taken.
QUrl UpdateChecker::redirectTarget(QNetworkReply* reply, QString* error) const
{
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!target.isValid())
        return QUrl();
    // A relative redirect target is resolved against the reply's own address.
    const QUrl url = reply->url().resolved(target.toUrl());
    if (reply->property(c_redirectsProperty).toInt() >= MaxRedirects)
        *error = tr("Too many redirects");
    else if (!isWebUrl(url))
        *error = tr("Redirect to an unsupported address");
    else
        return url;
    return QUrl();
}

void UpdateChecker::check()
{
    // Each check first clears the folders of versions that are no longer newer.
    removeOldVersionFiles();
    if (m_checkReply) {
        // The abort finishes the old reply at once; its handler still sees it
        // as current and ends that check.
        QNetworkReply* old = m_checkReply;
        old->abort();
        old->deleteLater();
        m_checkReply = nullptr;
    }
    getFeed(m_feedUrl, 0);
    // Checking is set after the new request exists, so it replaces any state the aborted reply's
    // handler left behind.
    setState(Checking);
}

void UpdateChecker::getFeed(const QUrl& url, int redirects)
{
    // This is cleared for each request, redirect steps included, so an earlier reply's reason is
    // never reported for this one.
    m_checkFailure.clear();
    m_checkReply = get(url, redirects);
    connect(m_checkReply, &QNetworkReply::finished, this, &UpdateChecker::checkFinished);
    connect(m_checkReply, &QNetworkReply::readyRead, this, &UpdateChecker::checkReadyRead);
}

// The reply is held in memory until it ends: a feed beyond the bound is cut
// off, announced or not.
void UpdateChecker::checkReadyRead()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // Replies that are no longer current, such as one replaced by check(), are ignored.
    if (!reply || reply != m_checkReply)
        return;
    // Without a Content-Length header, announced is 0. Nothing reads the body before finished, so
    // bytesAvailable is everything received so far, and a missing or low header is caught once the
    // buffer passes MaxFeedBytes.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (reply->bytesAvailable() > MaxFeedBytes || announced > MaxFeedBytes) {
        m_checkFailure = tr("The update feed is too large");
        // The abort ends in checkFinished, which reports m_checkFailure rather than the generic
        // cancel text.
        reply->abort();
    }
}

void UpdateChecker::checkFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_checkReply)
        return;
    // The pointer is cleared before handling, so getFeed can make the next redirect step current.
    m_checkReply = nullptr;
    reply->deleteLater();

    QString failure;
    const QUrl target = redirectTarget(reply, &failure);
    if (!target.isEmpty()) {
        getFeed(target, reply->property(c_redirectsProperty).toInt() + 1);
        return;
    }

    // A refused redirect wins over a size failure, and either one replaces the reply's own error
    // string.
    if (failure.isEmpty())
        failure = m_checkFailure;
    if (reply->error() != QNetworkReply::NoError || !failure.isEmpty()) {
        // With m_ignoreNetworkError set, every failure here ends quietly as NoUpdate, size and
        // redirect failures included.
        if (m_ignoreNetworkError)
            setState(NoUpdate);
        else
            setError(tr("Can't check for update: ")
                     + (failure.isEmpty() ? reply->errorString() : failure));
        return;
    }

    if (!readFeed(reply))
        setError(tr("Failed to parse version information data.", "Updater error message"));
}

// False when the feed is unusable; true when it offered nothing newer (the
// state is then NoUpdate) or a usable update (UpdateFound).
bool UpdateChecker::readFeed(QNetworkReply* reply)
{
    // Only a VersionInfo document element is read, and a later child of the same name overwrites
    // an earlier one.
    QString current;
    QString mac;
    QString notes;
    QXmlStreamReader xml(reply);
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("VersionInfo")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("current")) {
                current = xml.readElementText();
                // The version becomes a folder name: dotted numbers only.
                if (!isPlainVersion(current))
                    return false;
                const QString running = QCoreApplication::applicationVersion();
                // When the running version is unknown, or isNewerVersion does not report current
                // as newer, the feed ends as NoUpdate at once, whatever follows it.
                if (running.isEmpty() || !isNewerVersion(current, running)) {
                    setState(NoUpdate);
                    return true;
                }
            } else if (xml.name() == QLatin1String("url")) {
                // Only the mac child is kept, and the last one wins when several appear.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("mac"))
                        mac = xml.readElementText();
                    else
                        xml.skipCurrentElement();
                }
            } else if (xml.name() == QLatin1String("changes")) {
                notes = xml.readElementText();
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    // Without a version or an installer address the feed is unusable.
    if (current.isEmpty() || mac.trimmed().isEmpty())
        return false;
    const QUrl installerUrl = reply->url().resolved(QUrl(mac.trimmed()));
    if (!isWebUrl(installerUrl))
        return false;

    m_releaseNotes = notes;
    m_installerUrl = installerUrl;
    if (m_sizeReply) {
        QNetworkReply* old = m_sizeReply;
        // The pointer is cleared before the abort, so the old reply's finished handler finds it no
        // longer current and returns.
        m_sizeReply = nullptr;
        old->abort();
        old->deleteLater();
    }
    // The HEAD result arrives later in sizeRequestFinished; UpdateFound is set without waiting for
    // it, and m_downloadSize changes only then.
    m_sizeReply = head(m_installerUrl, 0);
    connect(m_sizeReply, &QNetworkReply::finished, this, &UpdateChecker::sizeRequestFinished);
    m_newVersion = current;
    // A finished installer left from an earlier download of this version and name is deleted;
    // create is false, so no folder is made.
    const QString finished = installerPath(m_newVersion, m_installerUrl, false);
    if (!finished.isEmpty() && QFileInfo(finished).isFile())
        QFile::remove(finished);
    setState(UpdateFound);
    return true;
}

void UpdateChecker::sizeRequestFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_sizeReply)
        return;
    m_sizeReply = nullptr;
    reply->deleteLater();

    QString redirectError;
    const QUrl target = redirectTarget(reply, &redirectError);
    if (!target.isEmpty()) {
        // The download and the stored file name follow the final address.
        m_installerUrl = target;
        m_sizeReply = head(target, reply->property(c_redirectsProperty).toInt() + 1);
        connect(m_sizeReply, &QNetworkReply::finished, this, &UpdateChecker::sizeRequestFinished);
        return;
    }

    // A size of 0 stands for unknown: on failure, after a refused redirect, with a missing header,
    // or for a size above MaxDownloadBytes.
    qint64 size = 0;
    if (reply->error() == QNetworkReply::NoError && redirectError.isEmpty())
        size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    m_downloadSize = (size > 0 && size <= MaxDownloadBytes) ? int(size) : 0;
    emit downloadSizeChanged();
}

void UpdateChecker::connectDownload(QNetworkReply* reply)
{
    connect(reply, &QNetworkReply::readyRead, this, &UpdateChecker::downloadReadyRead);
    connect(reply, &QNetworkReply::finished, this, &UpdateChecker::downloadFinished);
    // The timer starts at once, so a server that never sends anything is caught too.
    m_stallTimer->start();
}

void UpdateChecker::download()
{
    // Works only from UpdateFound; a second call while Downloading does nothing.
    if (m_state != UpdateFound)
        return;
    if (m_downloadReply) {
        QNetworkReply* old = m_downloadReply;
        old->abort();
        old->deleteLater();
        m_downloadReply = nullptr;
    }
    m_openFailed = false;
    m_downloadFailure.clear();
    m_downloadReply = get(m_installerUrl, 0);
    connectDownload(m_downloadReply);
    m_downloaded = 0;
    setState(Downloading);
}

void UpdateChecker::downloadReadyRead()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_downloadReply)
        return;
    // Any chunk counts as activity, including a redirect's body.
    m_stallTimer->start();
    // A redirect's own body is not the installer.
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        reply->readAll();
        return;
    }

    // The file is opened and truncated on the first chunk of the final reply. After a redirect,
    // downloadFinished has closed it, so the next reply starts it afresh.
    if (!m_installerFile.isOpen()) {
        m_installerPath = installerPath(m_newVersion, m_installerUrl, true);
        // Data goes to "<path>.part", and only a complete download is renamed to the final name.
        m_installerFile.setFileName(m_installerPath + QStringLiteral(".part"));
        if (m_installerPath.isEmpty() || !m_installerFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // Marks the failure so that downloadFinished adds no second error.
            m_openFailed = true;
            const QString reason = m_installerFile.errorString();
            m_installerPath.clear();
            setError(tr("Can't open file: %1").arg(reason));
            return;
        }
    }

    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;

    // Never more than the bound, nor more than the server announced.
    qint64 limit = MaxDownloadBytes;
    // The bound is the GET reply's Content-Length when present, else the HEAD size, else
    // MaxDownloadBytes alone. For example, with 1000 announced and 900 written, a chunk of 200
    // makes 1100, which is over 1000, so the download aborts.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                                 ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                                 : m_downloadSize;
    if (announced > 0)
        limit = qMin(limit, announced);
    if (m_downloaded + qint64(data.size()) > limit) {
        m_downloadFailure = tr("The download is larger than announced");
        reply->abort();
        return;
    }
    // A short write aborts the download with the file's own error text.
    if (m_installerFile.write(data) != data.size()) {
        m_downloadFailure = m_installerFile.errorString();
        reply->abort();
        return;
    }
    m_downloaded += data.size();
    emit downloadedChanged();
    // The total is the HEAD size, or 0 when it is unknown.
    emit progressChanged(m_downloaded, m_downloadSize);
}

void UpdateChecker::failDownload(const QString& text)
{
    // Removes the partial file under whatever name it was last given, then switches to Error.
    m_installerFile.close();
    if (!m_installerFile.fileName().isEmpty())
        m_installerFile.remove();
    setError(tr("Can't get update: %1").arg(text));
}

void UpdateChecker::downloadFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_downloadReply)
        return;
    m_stallTimer->stop();
    // The file is closed before any check so that it can be removed or renamed below.
    m_installerFile.close();
    m_downloadReply = nullptr;
    reply->deleteLater();

    QString redirectError;
    const QUrl target = redirectTarget(reply, &redirectError);
    if (!target.isEmpty()) {
        // The next chunk reopens the ".part" file and starts it afresh.
        m_downloaded = 0;
        m_downloadReply = get(target, reply->property(c_redirectsProperty).toInt() + 1);
        connectDownload(m_downloadReply);
        return;
    }

    // Order matters: the aborts in downloadReadyRead and downloadStalled also leave a cancel error
    // on the reply, so the reason stored in m_downloadFailure is checked before reply->error().
    if (!redirectError.isEmpty()) {
        failDownload(redirectError);
    } else if (!m_downloadFailure.isEmpty()) {
        failDownload(m_downloadFailure);
    } else if (reply->error() != QNetworkReply::NoError) {
        failDownload(reply->errorString());
    } else if (m_openFailed) {
        // Already in Error: nothing was written.
    } else if (m_installerPath.isEmpty()) {
        // Nothing arrived at all: an empty installer is no installer.
        failDownload(tr("The download is empty"));
    } else {
        // QFile::rename does not replace an existing file, so a stale one is removed first.
        if (QFileInfo::exists(m_installerPath))
            QFile::remove(m_installerPath);
        if (!m_installerFile.rename(m_installerPath)) {
            const QString reason = m_installerFile.errorString();
            failDownload(reason);
            // The path is cleared after the failure so that no path to a missing file remains.
            m_installerPath.clear();
            return;
        }
        // Restart lets the dialog offer "Exit and install".
        setState(Restart);
    }
}

void UpdateChecker::setStallTimeout(int ms)
{
    m_stallTimer->setInterval(ms);
}

// Nothing arrived for the stall timeout: the transfer ends like any failed one.
void UpdateChecker::downloadStalled()
{
    // The reason is stored first, so downloadFinished, run by the abort, reports it.
    if (QNetworkReply* reply = m_downloadReply) {
        m_downloadFailure = tr("The server stopped sending");
        reply->abort();
    }
}

void UpdateChecker::abortDownload()
{
    if (m_state != Downloading)
        return;
    if (QNetworkReply* reply = m_downloadReply)
        reply->abort();
    // The abort has already run downloadFinished, which removed the partial file and set Error.
    // UpdateFound is then restored so download() may start again.
    setState(UpdateFound);
}

QString UpdateChecker::installedBundle() const
{
    if (m_installTarget.executable.isEmpty())
        return QString();
    // Goes two levels above the executable's folder: /Applications/X.app/Contents/MacOS/X gives
    // /Applications/X.app.
    const QString macOSDir = QFileInfo(m_installTarget.executable).absolutePath();
    return QDir::cleanPath(macOSDir + QStringLiteral("/../.."));
}

// Returns true only once the install script has started, and on every false return dmg detaches
// the image. *refused becomes true only when ownership or the signature check fails, which rules
// out the fallback in handOver.
bool UpdateChecker::installDmg(const QString& image, bool* refused)
{
    if (refused)
        *refused = false;
    MountedDmg dmg(image);
    if (!dmg.mount())
        return false;

    const QString installed = installedBundle();
    const QString destination = QFileInfo(installed).absolutePath();

    const QDir mountPoint = dmg.mountPoint();
    // The image must hold exactly one bundle at its top level, hidden ones counted, or it is not
    // used.
    const QStringList bundles = mountPoint.entryList(
        {QStringLiteral("*.app")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::NoSort);
    if (bundles.size() != 1)
        return false;

    InstallScript::Values values;
    values.processId = m_installTarget.processId;
    values.installedBundle = installed;
    values.newBundle = mountPoint.absoluteFilePath(bundles.first());
    values.destination = destination;
    // The new bundle keeps its name from the image, which may differ from the installed bundle's
    // name.
    values.installedNewBundle = destination + QLatin1Char('/') + bundles.first();
    values.mountPath = mountPoint.absolutePath();
    // For example "Contents/MacOS/X"; an executable outside the bundle gives a path starting with
    // "..", which ownBundle refuses.
    values.executable = QDir(installed).relativeFilePath(m_installTarget.executable);

    // Only this program's own bundle is ever replaced: a whole path, not the
    // root, holding the running executable.
    const bool ownBundle = !installed.isEmpty() && installed != QLatin1String("/")
                           && QDir::isAbsolutePath(installed) && QFileInfo(installed).isDir()
                           && !values.executable.startsWith(QLatin1String(".."))
                           && QFileInfo(m_installTarget.executable).isFile();
    if (!ownBundle || !SignatureCheck::verify(values.newBundle, installed)) {
        if (refused)
            *refused = true;
        return false;
    }

    // The script takes over once the program has ended: open work is asked
    // about only now, after the bundle verified.
    if (!approveExit() || !InstallScript::start(values))
        return false;
    // The script detaches the image itself, so the destructor must leave it mounted.
    dmg.setDetachWhenDone(false);
    return true;
}

bool UpdateChecker::approveExit()
{
    // The m_exitApproval callback is asked at most once per install(), since install() resets
    // m_approval before and after. Without a callback the exit counts as approved.
    if (m_approval == Approval::NotAsked)
        m_approval = !m_exitApproval || m_exitApproval() ? Approval::Given : Approval::Declined;
    return m_approval == Approval::Given;
}

UpdateChecker::InstallOutcome UpdateChecker::handOver()
{
    bool refused = false;
    // A file that cannot be attached, or an image without exactly one bundle, falls through to the
    // system open tool below with refused still false.
    if (installDmg(m_installerPath, &refused))
        return InstallOutcome::HandedOver;
    if (m_approval == Approval::Declined)
        return InstallOutcome::Declined;
    // Anything else is opened by the system, but only once it verifies.
    if (refused || !SignatureCheck::verify(m_installerPath, installedBundle()))
        return InstallOutcome::Failed;
    if (!approveExit())
        return InstallOutcome::Declined;
    // An empty tool path makes ToolRun fail, which gives Failed.
    return ToolRun(SystemTools::path(SystemTools::Open), {m_installerPath}).run(c_openTimeoutMs)
               ? InstallOutcome::HandedOver
               : InstallOutcome::Failed;
}

void UpdateChecker::install()
{
    // Works only in Restart, that is, after a complete download.
    if (m_state != Restart)
        return;
    // m_approval is reset before and after, so every attempt asks for approval anew.
    m_approval = Approval::NotAsked;
    const InstallOutcome outcome = handOver();
    m_approval = Approval::NotAsked;
    switch (outcome) {
    case InstallOutcome::Declined:
        // The state stays Restart, so the dialog offers the install again.
        emit installCancelled();
        return;
    case InstallOutcome::Failed:
        setError(tr("Can't install update", "Updater error message"));
        return;
    case InstallOutcome::HandedOver:
        // exitRequest is sent before Idle; the dialog connects it to QCoreApplication::quit.
        emit exitRequest();
        setState(Idle);
        return;
    }
}

QString UpdateChecker::updateDir(bool create)
{
    // Gives <AppDataLocation>/Update; the folders are made only when create is true.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString dir = data + QLatin1Char('/') + QLatin1String(c_updateFolder);
    if (create)
        QDir().mkpath(dir);
    return dir;
}

QString UpdateChecker::versionDir(const QString& version, bool create)
{
    // Only a plain dotted version may name a folder: nothing can lead outside.
    if (!isPlainVersion(version))
        return QString();
    const QString dir = updateDir(create) + QLatin1Char('/') + version;
    if (create)
        QDir().mkpath(dir);
    return dir;
}

QString UpdateChecker::installerFileName(const QUrl& url)
{
    // Keeps the last segment of the decoded path, turns every character outside A-Z, a-z, 0-9,
    // '.', '-' and '_' into '_', drops leading dots and keeps at most 120 characters. For example,
    // "/dl/My App (2).dmg" gives "My_App__2_.dmg", "/dl/..x" gives "x", and "/dl/" gives
    // "installer".
    QString name = QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
    for (QChar& c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
                           || c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!plain)
            c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name.truncate(c_maxFileNameLength);
    return name.isEmpty() ? QStringLiteral("installer") : name;
}

QString UpdateChecker::installerPath(const QString& version, const QUrl& url, bool create)
{
    // The result is empty when the version is not plain, and both callers treat that as no path.
    const QString dir = versionDir(version, create);
    if (dir.isEmpty())
        return QString();
    return QDir(dir).absoluteFilePath(installerFileName(url));
}

void UpdateChecker::removeOldVersionFiles()
{
    const QDir updates(updateDir(false));
    if (!updates.exists())
        return;
    const QString running = QCoreApplication::applicationVersion();
    // Linked folders are left alone: their files are not ours to delete.
    const QStringList folders = updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QString& name : folders) {
        // Only folders that isNewerVersion does not rank above the running version are emptied.
        if (isNewerVersion(name, running))
            continue;
        QDir folder(updates.filePath(name));
        for (const QString& file : folder.entryList(QDir::Files, QDir::NoSort))
            folder.remove(file);
        // Only plain files are deleted, so rmdir leaves in place a folder that still holds
        // anything else.
        updates.rmdir(name);
    }
}
