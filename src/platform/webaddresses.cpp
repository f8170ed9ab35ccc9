#include "webaddresses.h"

#include <QSettings>
#include <QUrlQuery>

namespace WebAddresses {

const char* const SiteKey = "web/site";
const char* const UpdateFeedKey = "web/updateFeed";
const char* const AnalyticsEndpointKey = "web/analyticsEndpoint";
const char* const TrackingIdKey = "web/trackingId";

namespace {

// Every default in one place. The maker's site is not set by default: its
// pages, the update feed included, stay empty until an installation names a
// site, and an empty page is never opened. The analytics service is off
// until an endpoint and a tracking id are configured.
const char* const c_defaultSite = "";
const char* const c_welcomePath = "/montavio/welcome.html";
const char* const c_updatePath = "/montavio/update.html";
const char* const c_homePath = "/montavio/";
const char* const c_feedPath = "/files/Montavio.xml";
const char* const c_defaultAnalyticsEndpoint = "";
const char* const c_defaultTrackingId = "";
// The release whose links the maker's site counts; fixed text on purpose.
const char* const c_linkVersion = "0.9.3";

QString setting(const char* key, const QString& fallback)
{
    const QString value = QSettings().value(QLatin1String(key)).toString();
    return value.isEmpty() ? fallback : value;
}

QUrl withLinkQuery(QUrl url, const QString& source)
{
    // No site, no page: an empty address stays empty.
    if (url.isEmpty())
        return url;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bv_product"), QStringLiteral("montavio"));
    query.addQueryItem(QStringLiteral("bv_version"), QLatin1String(c_linkVersion));
    query.addQueryItem(QStringLiteral("bv_source"), source);
    url.setQuery(query);
    return url;
}

} // namespace

QUrl site()
{
    return QUrl(setting(SiteKey, QLatin1String(c_defaultSite)));
}

QUrl page(const QString& pathAndQuery)
{
    QUrl base = site();
    if (base.isEmpty())
        return QUrl();
    QString path = base.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int q = pathAndQuery.indexOf(QLatin1Char('?'));
    base.setPath(path + pathAndQuery.left(q));
    base.setQuery(q < 0 ? QString() : pathAndQuery.mid(q + 1));
    return base;
}

QUrl welcomePage()
{
    return page(QLatin1String(c_welcomePath));
}

QUrl updatePage()
{
    return page(QLatin1String(c_updatePath));
}

QUrl productPage()
{
    return page(QLatin1String(c_homePath));
}

QUrl homePage(const QString& source)
{
    return withLinkQuery(productPage(), source);
}

QUrl siteHomePage(const QString& source)
{
    return withLinkQuery(page(QStringLiteral("/")), source);
}

QUrl updateFeed()
{
    const QString value = QSettings().value(QLatin1String(UpdateFeedKey)).toString();
    return value.isEmpty() ? page(QLatin1String(c_feedPath)) : QUrl(value);
}

QUrl analyticsEndpoint()
{
    return QUrl(setting(AnalyticsEndpointKey, QLatin1String(c_defaultAnalyticsEndpoint)));
}

QString trackingId()
{
    return setting(TrackingIdKey, QLatin1String(c_defaultTrackingId));
}

} // namespace WebAddresses
