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

    // The catalogue the build compiled for `from` (German unless said), under
    // the program's name for `code`.
    bool addCatalogue(const QString& code, const QString& from = QStringLiteral("de"))
    {
        return copyBuilt(from, Application::applicationFileBaseName() + QLatin1Char('.') + code
                                   + QStringLiteral(".qm"));
    }
    // Qt's own catalogue for `code`; the program's German one stands in for it.
    bool addQtCatalogue(const QString& code)
    {
        return copyBuilt(QStringLiteral("de"), QStringLiteral("qt_") + code + QStringLiteral(".qm"));
    }
    bool addFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    QString path() const { return m_dir.path(); }

private:
    bool copyBuilt(const QString& code, const QString& name)
    {
        return QFile::copy(QStringLiteral(MONTAVIO_QM_DIR "/montavio.") + code + QStringLiteral(".qm"),
                           m_dir.filePath(name));
    }

    QTemporaryDir m_dir;
};
