#include "exportfilename.h"

#include <QFileInfo>
#include <QImageWriter>

ExportFileName::ExportFileName(const QString& typedPath, const QString& chosenFormat)
    : m_path(typedPath), m_format(chosenFormat.toLatin1())
{
    const QByteArray suffix = QFileInfo(typedPath).suffix().toLower().toLatin1();
    if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix)) {
        m_format = suffix;
        return;
    }
    if (!m_path.endsWith(QLatin1Char('.')))
        m_path += QLatin1Char('.');
    m_path += chosenFormat;
    m_suffixAdded = true;
}
