/*
 * Resolves each tool's path: a path set in-process wins, else the built-in default. reset drops
 * every set path.
 */
#include "systemtools.h"

#include <QHash>

namespace SystemTools {

namespace {

QString defaultPath(Tool tool)
{
    switch (tool) {
    case DiskImage:
        return QStringLiteral("/usr/bin/hdiutil");
    case Finder:
        return QStringLiteral("/usr/bin/osascript");
    case Xattr:
        return QStringLiteral("/usr/bin/xattr");
    case Open:
        return QStringLiteral("/usr/bin/open");
    case Shell:
        return QStringLiteral("/bin/bash");
    case Verifier:
        // No code-signing check on this system: nothing verifies, so nothing
        // downloaded is installed or opened.
        return QString();
    }
    // Reached only for a value outside the enum.
    return QString();
}

QHash<int, QString>& overrides()
{
    // Keyed by the Tool value.
    static QHash<int, QString> table;
    return table;
}

} // namespace

QString path(Tool tool)
{
    const auto it = overrides().constFind(tool);
    return it != overrides().constEnd() ? it.value() : defaultPath(tool);
}

void setPath(Tool tool, const QString& path)
{
    // An empty path still overrides, so path returns empty for that tool.
    overrides().insert(tool, path);
}

void reset()
{
    overrides().clear();
}

} // namespace SystemTools
