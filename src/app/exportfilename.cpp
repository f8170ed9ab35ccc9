#include "exportfilename.h"

#include <QFileInfo>
#include <QImageWriter>

ExportFileName::ExportFileName(const QString& typedPath, const QString& chosenFormat)
    : m_format(chosenFormat.toLatin1())
{
    // Spaces around a typed file name are slips: no extension ends in one.
    // The folder is the one the dialog gave, as it is.
    const int folderEnd = typedPath.lastIndexOf(QLatin1Char('/')) + 1;
    const QString name = typedPath.mid(folderEnd).trimmed();
    m_path = name.isEmpty() ? typedPath : typedPath.left(folderEnd) + name;
    m_differsFromTyped = m_path != typedPath;

    const QByteArray suffix = QFileInfo(m_path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix)) {
        m_format = suffix;
        return;
    }
    if (!m_path.endsWith(QLatin1Char('.')))
        m_path += QLatin1Char('.');
    m_path += chosenFormat;
    m_differsFromTyped = true;
}
