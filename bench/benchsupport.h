#pragma once

// Small helpers the benchmarks share: the process's memory as the kernel
// counts it, the machine's load beside the figures, medians of runs.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>

namespace bench {

// Runs without a display unless one is asked for.
inline void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A field of /proc/self/status in KiB ("VmRSS" resident, "VmHWM" peak
// resident); -1 where the system does not tell.
inline qint64 memoryKiB(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a new peak: VmHWM falls back to the present resident size.
inline void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// The 1, 5 and 15 minute load averages, printed beside figures taken on a
// shared machine.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// What one piece of work cost: its time, and its peak resident memory above
// the resident size when it began.
struct Measured
{
    double seconds = 0;
    double peakMiB = 0;
};

template<class Work>
Measured measure(Work&& work)
{
    resetPeakMemory();
    const qint64 before = memoryKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    work();
    Measured measured;
    measured.seconds = timer.nsecsElapsed() / 1e9;
    measured.peakMiB = (memoryKiB("VmHWM") - before) / 1024.0;
    return measured;
}

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace bench
