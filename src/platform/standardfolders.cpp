#include "standardfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

namespace StandardFolders {

namespace {

QString& translationOverride()
{
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// A file dialog opened on a folder that does not exist puts the folder's
// name into the file-name box, and saving then writes a file of that name.
QString existingOrHome(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

} // namespace

QString pictures()
{
    return existingOrHome(QStandardPaths::PicturesLocation);
}

QString documents()
{
    return existingOrHome(QStandardPaths::DocumentsLocation);
}

QString applicationData()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

QString translations()
{
    if (!translationOverride().isEmpty())
        return translationOverride();
    // The installed layout (bin/ beside share/); the build tree mirrors it.
    return withSlash(QDir::cleanPath(QCoreApplication::applicationDirPath()
                                     + QStringLiteral("/../share/montavio/translations")));
}

void setTranslations(const QString& folder)
{
    translationOverride() = withSlash(folder);
}

QString qtTranslations(const QString& code)
{
    const QString own = translations();
    if (QFileInfo::exists(own + QStringLiteral("qt_") + code + QStringLiteral(".qm")))
        return own;
    return withSlash(QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

} // namespace StandardFolders
