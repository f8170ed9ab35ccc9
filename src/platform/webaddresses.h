#pragma once

#include <QString>
#include <QUrl>

// The maker's web addresses. Each one is a setting (application store, group
// "web") whose default lives in webaddresses.cpp, so tests and installations
// can point them elsewhere, for example at a local server.
namespace WebAddresses {

// Keys under the "web/" group.
extern const char* const SiteKey;               // "web/site"
extern const char* const UpdateFeedKey;         // "web/updateFeed"
extern const char* const AnalyticsEndpointKey;  // "web/analyticsEndpoint"
extern const char* const TrackingIdKey;         // "web/trackingId"

// Empty unless configured; every page below is then empty as well.
QUrl site();
// A page of the site: its path (and query) resolved against site().
QUrl page(const QString& pathAndQuery);

QUrl welcomePage();                       // "/montavio/welcome.html"
QUrl updatePage();                        // "/montavio/update.html"
QUrl productPage();                       // "/montavio/"
// The product page with the query that names where the link came from
// ("app-menu", "app-about", ...).
QUrl homePage(const QString& source);
// The site's root page ("/") with the same query.
QUrl siteHomePage(const QString& source);
QUrl updateFeed();                        // "/files/Montavio.xml" unless set
// Empty endpoint or tracking id: usage events are not sent.
QUrl analyticsEndpoint();
QString trackingId();

} // namespace WebAddresses
