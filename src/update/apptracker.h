#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Posts usage events (a start, the first start after an update) to the
// analytics service's collect endpoint. Nothing is sent while the endpoint,
// the tracking id or the application version is empty, and nothing sent
// names a file or a path.
class AppTracker : public QObject
{
    Q_OBJECT
public:
    enum TrackEvent { Start = 2, Quit = 3, Update = 4, Facebook = 5, Twitter = 6, Gplus = 7 };
    Q_ENUM(TrackEvent)

    explicit AppTracker(QObject* parent = nullptr);

    QString clientId() const { return m_clientId; }
    void setClientId(const QString& id) { m_clientId = id; }
    QString trackingId() const { return m_trackingId; }
    void setTrackingId(const QString& id) { m_trackingId = id; }
    QString appName() const { return m_appName; }
    void setAppName(const QString& name) { m_appName = name; }
    QString appVersion() const { return m_appVersion; }
    void setAppVersion(const QString& version) { m_appVersion = version; }
    QUrl endpoint() const { return m_endpoint; }
    void setEndpoint(const QUrl& endpoint) { m_endpoint = endpoint; }
    QString osString() const { return m_os; }

    // The system as the User-Agent names it ("X11; Linux x86_64" here).
    static QString detectOS();
    // A fresh client id from the system's secure random source: 32 lower-case
    // hex digits grouped 8-4-4-4-12.
    static QString generateUUID();

    void track(TrackEvent kind, int value = 0, const QString& label = QString());
    void postTrackEvent(const QString& action, const QString& category, int value, const QString& label);

signals:
    void quitTracked();

private:
    QString m_clientId;
    QString m_trackingId;
    QString m_appName;
    QString m_appVersion;
    QString m_os;
    QUrl m_endpoint;
};
