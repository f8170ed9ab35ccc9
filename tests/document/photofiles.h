#pragma once

// Small real photo files for tests, written once per test process.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

namespace PhotoFiles {

inline QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A w x h PNG named name (e.g. "a.png"), made on first use.
inline QUrl photo(const QString& name, int w = 40, int h = 30)
{
    const QString path = folder().filePath(name);
    if (!QFile::exists(path)) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(qHash(name) % 360, 200, 200));
        image.save(path, "PNG");
    }
    return QUrl::fromLocalFile(path);
}

// A file that no image reader accepts.
inline QUrl broken(const QString& name = QStringLiteral("broken.png"))
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("not a picture");
    return QUrl::fromLocalFile(path);
}

inline QList<QUrl> photos(const QString& letters)
{
    QList<QUrl> urls;
    for (QChar c : letters)
        urls.append(photo(QString(c) + QStringLiteral(".png")));
    return urls;
}

} // namespace PhotoFiles
