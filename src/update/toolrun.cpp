/*
 * Runs a program synchronously through QProcess, capturing its standard output while its error
 * output goes to this program's own.
 */
#include "toolrun.h"

#include <QProcess>

ToolRun::ToolRun(const QString& program, const QStringList& arguments)
    : m_program(program)
    , m_arguments(arguments)
{
}

bool ToolRun::run(int timeoutMs)
{
    m_output.clear();
    if (m_program.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_program, m_arguments, QIODevice::ReadOnly);
    // The same limit applies to starting and to finishing, so a run can block for about twice
    // timeoutMs plus 1000 ms.
    if (!process.waitForStarted(timeoutMs))
        return false;
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        m_output = process.readAllStandardOutput();
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    m_output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
