#pragma once

// Shared by the update tests: a feed on the local server and a record of the
// checker's states.

#include "httpserver.h"

#include "platform/systemtools.h"
#include "update/updatechecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

inline QByteArray feedXml(const QByteArray& version, const QByteArray& installerUrl,
                          const QByteArray& notes = "&lt;b&gt;Faster&lt;/b&gt; layouts")
{
    return "<?xml version=\"1.0\"?>\n<VersionInfo><current>" + version + "</current><url><mac>" + installerUrl
           + "</mac><win>ignored</win></url><changes>" + notes + "</changes></VersionInfo>\n";
}

// Every state the checker enters, in order.
class StateLog : public QObject
{
public:
    explicit StateLog(UpdateChecker* checker)
    {
        connect(checker, &UpdateChecker::stateChanged, this, [this, checker] { states.append(checker->state()); });
        connect(checker, &UpdateChecker::checkStarted, this, [this] { ++checksStarted; });
        connect(checker, &UpdateChecker::errorMessageChanged, this, [this] { ++errorMessages; });
        connect(checker, &UpdateChecker::exitRequest, this, [this, checker] {
            exitRequestState = checker->state();
            ++exitRequests;
        });
    }
    QList<int> states;
    int checksStarted = 0;
    int errorMessages = 0;
    int exitRequests = 0;
    int exitRequestState = -1;
};

inline void clearUpdateFolder()
{
    QDir(UpdateChecker::updateDir(false)).removeRecursively();
}

// Stand-in system tools under which an install can go ahead: no disk image
// (attach fails), and a verifier and "open" that accept. The defaults come
// back when it ends.
class AcceptingTools
{
public:
    AcceptingTools()
    {
        write(SystemTools::DiskImage, "exit 1");
        write(SystemTools::Verifier, "exit 0");
        write(SystemTools::Open, "exit 0");
    }
    ~AcceptingTools() { SystemTools::reset(); }

private:
    void write(SystemTools::Tool tool, const QByteArray& body)
    {
        const QString path = m_dir.filePath(QStringLiteral("tool%1").arg(int(tool)));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SystemTools::setPath(tool, path);
    }

    QTemporaryDir m_dir;
};
