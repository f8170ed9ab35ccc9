#include "imagefiles.h"

#include "standardfolders.h"

#include <QCoreApplication>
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

} // namespace ImageFiles
