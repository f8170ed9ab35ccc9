#include "imagefiles.h"

#include "standardfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QStringList>

namespace ImageFiles {

QString folder()
{
    return StandardFolders::pictures();
}

QString filter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray& format : formats)
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    // Kept in the application's translation context, where the catalogues have it.
    return QCoreApplication::translate("Application", "Images (%1);;All files (*.*)")
        .arg(patterns.join(QLatin1Char(' ')));
}

QStringList nativePaths(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        // A dropped web address is no file; it is named as the user saw it.
        files << (url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                    : url.toDisplayString());
    }
    return files;
}

} // namespace ImageFiles
