#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the browser: install with QDesktopServices::setUrlHandler
// (scheme, catcher, "open") and read back what the program opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};
