#pragma once

#include <QDir>
#include <QString>

// A disk image attached for the length of an install. Unless the install
// script takes the detaching over, the image is detached when this ends.
class MountedDmg
{
public:
    explicit MountedDmg(const QString& image);
    ~MountedDmg();
    MountedDmg(const MountedDmg&) = delete;
    MountedDmg& operator=(const MountedDmg&) = delete;

    // True when the image is attached (at once when it already is).
    bool mount();
    void detach();

    bool isMounted() const { return m_mounted; }
    QDir mountPoint() const { return m_mountPoint; }
    void setDetachWhenDone(bool detach) { m_detachWhenDone = detach; }

    // The mount point that the attach tool's output names: the third field of
    // the last tab-separated line of three whose second field is "Apple_HFS".
    static QString mountPointFromOutput(const QByteArray& output);

    static const int AttachTimeoutMs = 30000;

private:
    bool m_mounted = false;
    bool m_detachWhenDone = true;
    QString m_image;
    QDir m_mountPoint;
};
