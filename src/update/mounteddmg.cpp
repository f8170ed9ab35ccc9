/*
 * Attaches one disk image with the system's disk-image tool and keeps its mount point. The image
 * is detached again by detach() or by the destructor, unless setDetachWhenDone(false) has handed
 * that job to someone else.
 */
#include "mounteddmg.h"

#include "toolrun.h"

#include "platform/systemtools.h"

MountedDmg::MountedDmg(const QString& image)
    : m_image(image)
{
}

MountedDmg::~MountedDmg()
{
    if (m_mounted && m_detachWhenDone)
        detach();
}

bool MountedDmg::mount()
{
    if (m_mounted)
        return true;
    ToolRun attach(SystemTools::path(SystemTools::DiskImage), {QStringLiteral("attach"), m_image});
    // An attach that overran has failed, whatever it printed so far.
    if (!attach.run(AttachTimeoutMs))
        return false;
    const QString mountPoint = mountPointFromOutput(attach.output());
    // Only a whole path is usable: a relative one would name a folder of ours.
    if (mountPoint.isEmpty() || !QDir::isAbsolutePath(mountPoint))
        return false;
    m_mountPoint = QDir(mountPoint);
    m_mounted = true;
    return true;
}

void MountedDmg::detach()
{
    if (!m_mounted)
        return;
    // The detach result is ignored; the object counts as unmounted either way.
    ToolRun(SystemTools::path(SystemTools::DiskImage),
            {QStringLiteral("detach"), m_mountPoint.absolutePath()})
        .run(AttachTimeoutMs);
    m_mounted = false;
    m_mountPoint = QDir();
}

QString MountedDmg::mountPointFromOutput(const QByteArray& output)
{
    QString mountPoint;
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        // For example, the line "/dev/disk4s2\tApple_HFS\t/Volumes/App" gives "/Volumes/App". The
        // third field is not trimmed, and a later match replaces an earlier one.
        if (fields.size() == 3 && fields[1].trimmed() == "Apple_HFS")
            mountPoint = QString::fromUtf8(fields[2]);
    }
    return mountPoint;
}
