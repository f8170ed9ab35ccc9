#pragma once

#include <QByteArray>
#include <QString>

// The file an export is written to and the format written, from the name
// typed in the save dialog and the format chosen in the export dialog. The
// file name loses the spaces around it. An extension that names a writable
// format decides the format, as the name promises it; any other name gets
// the chosen format's suffix.
class ExportFileName
{
public:
    ExportFileName(const QString& typedPath, const QString& chosenFormat);

    QString path() const { return m_path; }
    QByteArray format() const { return m_format; }
    // The path differs from the one typed: the save dialog did not ask
    // about replacing a file there.
    bool differsFromTyped() const { return m_differsFromTyped; }

private:
    QString m_path;
    QByteArray m_format;
    bool m_differsFromTyped = false;
};
