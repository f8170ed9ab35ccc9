#pragma once

#include <QByteArray>
#include <QStringList>

// Runs a system tool to its end and says whether it succeeded. A tool that
// cannot start, crashes, exits with a code other than 0 or is still running
// after the time limit has failed; one that overruns is stopped.
class ToolRun
{
public:
    ToolRun(const QString& program, const QStringList& arguments);

    bool run(int timeoutMs);
    // Standard output of the last run.
    QByteArray output() const { return m_output; }

private:
    QString m_program;
    QStringList m_arguments;
    QByteArray m_output;
};
