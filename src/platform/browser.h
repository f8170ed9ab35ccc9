#pragma once

#include <QUrl>

// Opens web pages in the user's browser. Tests intercept the pages with
// QDesktopServices::setUrlHandler for the "http" and "https" schemes.
namespace Browser {

bool open(const QUrl& url);

} // namespace Browser
