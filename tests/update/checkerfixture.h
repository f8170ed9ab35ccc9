#pragma once

// Shared by the update tests: a feed on the local server and a record of the
// checker's states.

#include "httpserver.h"

#include "update/updatechecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QObject>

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
