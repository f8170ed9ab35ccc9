#include "browser.h"

#include <QDesktopServices>

namespace Browser {

bool open(const QUrl& url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace Browser
