/*
 * Sends usage events to an analytics collect endpoint as form-encoded POSTs. The tracker holds the
 * ids, app name, version and endpoint set by its owner, plus an OS string fixed at construction.
 * track() maps an event kind to an action and a category; postTrackEvent() checks the
 * configuration, builds the request and posts it through a network manager of its own that lives
 * until the reply finishes. Once the reply of a quit event finishes, the tracker emits
 * quitTracked.
 */
#include "apptracker.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSysInfo>

namespace {

// Four lower-case hex digits from 16 random bits.
QString generateQuadrigae()
{
    const quint32 bits = QRandomGenerator::system()->generate() & 0xffff;
    // Padded to four digits: for example, 0xa3 gives "00a3".
    return QStringLiteral("%1").arg(bits, 4, 16, QLatin1Char('0'));
}

QByteArray formPair(const char* key, const QString& value)
{
    // The value is percent-encoded: a category "a b" gives "ec=a%20b"; the key is used as is.
    return QByteArray(key) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

AppTracker::AppTracker(QObject* parent)
    : QObject(parent)
    , m_os(detectOS())
{
}

QString AppTracker::detectOS()
{
#ifdef Q_OS_MACOS
    QString os = QStringLiteral("Macintosh; Intel Mac OS X");
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    // For example, 10.9 gives "Macintosh; Intel Mac OS X 10_9"; versions outside 10.5 to 10.10 get
    // no version suffix.
    if (version.majorVersion() == 10 && version.minorVersion() >= 5 && version.minorVersion() <= 10)
        os += QStringLiteral(" 10_%1").arg(version.minorVersion());
    return os;
#else
    // The real system, in the form browsers use.
    QString kernel = QSysInfo::kernelType();
    // Checked so that an empty kernel type is never indexed; "linux" becomes "Linux", giving "X11;
    // Linux x86_64".
    if (!kernel.isEmpty())
        kernel[0] = kernel.at(0).toUpper();
    return QStringLiteral("X11; %1 %2").arg(kernel, QSysInfo::currentCpuArchitecture());
#endif
}

QString AppTracker::generateUUID()
{
    QStringList groups; // group 1 is drawn first and ends the id
    for (int i = 0; i < 8; ++i)
        groups.append(generateQuadrigae());
    // Eight groups of four digits are joined as 8-4-4-4-12 in reverse order of drawing, so
    // groups[0] ends the id.
    return groups[7] + groups[6] + QLatin1Char('-') + groups[5] + QLatin1Char('-') + groups[4] + QLatin1Char('-')
           + groups[3] + QLatin1Char('-') + groups[2] + groups[1] + groups[0];
}

void AppTracker::track(TrackEvent kind, int value, const QString& label)
{
    // Only Update passes the label on; any value outside the enum matches no case and sends
    // nothing.
    switch (kind) {
    case Start:
        postTrackEvent(QStringLiteral("start"), QStringLiteral("usage"), value, QString());
        break;
    case Quit:
        postTrackEvent(QStringLiteral("quit"), QStringLiteral("usage"), value, QString());
        break;
    case Update:
        postTrackEvent(QStringLiteral("update"), QStringLiteral("update"), value, label);
        break;
    case Facebook:
        postTrackEvent(QStringLiteral("facebook"), QStringLiteral("social"), value, QString());
        break;
    case Twitter:
        postTrackEvent(QStringLiteral("twitter"), QStringLiteral("social"), value, QString());
        break;
    case Gplus:
        postTrackEvent(QStringLiteral("gplus"), QStringLiteral("social"), value, QString());
        break;
    }
}

void AppTracker::postTrackEvent(const QString& action, const QString& category, int value, const QString& label)
{
    // The client id is not checked, so an empty one is sent as an empty cid.
    if (m_appVersion.isEmpty() || m_trackingId.isEmpty() || !m_endpoint.isValid() || m_endpoint.isEmpty())
        return;
    // Compared in lower case, so "HTTPS" passes and "ftp" drops the event.
    const QString scheme = m_endpoint.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;

    auto* network = new QNetworkAccessManager(this);
    QUrl url = m_endpoint;
    QString path = url.path();
    // Exactly one trailing slash is dropped, so "/a/" and "/a" both post to "/a/collect", and an
    // empty path posts to "/collect".
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/collect"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    request.setRawHeader("User-Agent", QStringLiteral("%1/%2 (%3)")
                                           .arg(QCoreApplication::applicationName(),
                                                QCoreApplication::applicationVersion(), m_os)
                                           .toLatin1());

    QList<QByteArray> pairs{formPair("v", QStringLiteral("1")),
                            formPair("tid", m_trackingId),
                            formPair("cid", m_clientId),
                            formPair("t", QStringLiteral("event")),
                            formPair("an", m_appName),
                            formPair("av", QCoreApplication::applicationVersion()),
                            formPair("ec", category),
                            formPair("ea", action)};
    // Start and quit also mark the session's start and end.
    if (action == QLatin1String("start"))
        pairs.append(formPair("sc", QStringLiteral("start")));
    else if (action == QLatin1String("quit"))
        pairs.append(formPair("sc", QStringLiteral("end")));
    // track() passes 0 by default, so ev=0 is sent unless the caller gives a negative value.
    if (value >= 0)
        pairs.append(formPair("ev", QString::number(value)));
    // An empty label is sent as "-", so el is always present.
    pairs.append(formPair("el", label.isEmpty() ? QStringLiteral("-") : label));

    QNetworkReply* reply = network->post(request, pairs.join('&'));
    // finished is emitted on success and on failure alike, so quitTracked follows every quit post
    // that gets a reply.
    if (action == QLatin1String("quit"))
        connect(reply, &QNetworkReply::finished, this, &AppTracker::quitTracked);
    // The manager created for this post goes once its reply finishes; deleteLater waits for the
    // event loop, so the other finished slots still run first.
    connect(reply, &QNetworkReply::finished, network, &QObject::deleteLater);
}
