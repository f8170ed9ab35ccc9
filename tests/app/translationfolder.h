#pragma once

// A throwaway translation folder holding real catalogues under the names the
// running program looks for ("<executable>.<code>.qm").

#include "app/application.h"
#include "platform/standardfolders.h"

#include <QFile>
#include <QTemporaryDir>

class TranslationFolder
{
public:
    TranslationFolder() { StandardFolders::setTranslations(m_dir.path()); }
    ~TranslationFolder() { StandardFolders::setTranslations(QString()); }

    // The German catalogue the build compiled, under the program's name for `code`.
    bool addCatalogue(const QString& code)
    {
        return copyGerman(Application::applicationFileBaseName() + QLatin1Char('.') + code
                          + QStringLiteral(".qm"));
    }
    // Qt's own catalogue for `code`; the program's German one stands in for it.
    bool addQtCatalogue(const QString& code)
    {
        return copyGerman(QStringLiteral("qt_") + code + QStringLiteral(".qm"));
    }
    bool addFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    QString path() const { return m_dir.path(); }

private:
    bool copyGerman(const QString& name)
    {
        return QFile::copy(QStringLiteral(MONTAVIO_QM_DIR "/montavio.de.qm"), m_dir.filePath(name));
    }

    QTemporaryDir m_dir;
};
