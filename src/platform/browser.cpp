#include "browser.h"

#include <QDesktopServices>

namespace Browser {

bool open(const QUrl& url)
{
    // Only whole addresses: an empty or relative one names no page.
    if (!url.isValid() || url.isRelative())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace Browser
