#pragma once

#include <QString>
#include <QStringList>

// The detached shell script that finishes an install once the program has
// ended: it replaces the installed bundle with the new one, detaches the disk
// image, clears the quarantine mark and starts the new version. Every value
// reaches it as a positional parameter; none is ever part of its text.
class InstallScript
{
public:
    struct Values
    {
        qint64 processId = 0;
        QString installedBundle;    // the bundle being replaced
        QString newBundle;          // the bundle on the mounted image
        QString destination;        // the installed bundle's folder
        QString installedNewBundle; // destination + the new bundle's name
        QString mountPath;
        QString executable;         // the program inside installedBundle, relative to it
    };

    // Seconds the script waits for the program to end before it gives up.
    static const int ExitWaitSeconds = 300;

    static QString text();
    // The shell's arguments: "-c", the text, then the values and tool paths.
    static QStringList arguments(const Values& values);
    // Starts the shell detached; true when it started.
    static bool start(const Values& values);
};
