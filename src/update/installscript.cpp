#include "installscript.h"

#include "platform/systemtools.h"

#include <QProcess>

namespace {

// Steps: wait (bounded) for the program to end; only when the installed path
// still holds this program, let the Finder trash it and copy the new bundle,
// then replace it by force; whatever happened, detach, clear the quarantine
// mark and start what is in place.
const char* const c_script = R"SCRIPT(
pid=$1 installed=$2 new=$3 dest=$4 target=$5 mount=$6 exe=$7
diskimage=$8 finder=$9 xattr=${10} open=${11} waitlimit=${12}
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt "$waitlimit" ]; then
        "$diskimage" detach "$mount"
        exit 1
    fi
    sleep 1
done
own=no
case $installed in
    /?*) [ -d "$installed" ] && [ -f "$installed/$exe" ] && own=yes ;;
esac
if [ "$own" = yes ] && "$finder" \
    -e 'on run argv' \
    -e 'tell application "Finder"' \
    -e 'delete (POSIX file (item 1 of argv) as alias)' \
    -e 'duplicate (POSIX file (item 2 of argv) as alias) to (POSIX file (item 3 of argv) as alias) with replacing' \
    -e 'end tell' \
    -e 'end run' \
    "$installed" "$new" "$dest"; then
    rm -rf -- "$installed"
    cp -R -- "$new" "$dest"
fi
"$diskimage" detach "$mount"
"$xattr" -d com.apple.quarantine "$target"
find "$target" -print0 | xargs -0 "$xattr" -d com.apple.quarantine
"$open" "$target"
)SCRIPT";

} // namespace

QString InstallScript::text()
{
    return QString::fromLatin1(c_script);
}

QStringList InstallScript::arguments(const Values& values)
{
    return {QStringLiteral("-c"),
            text(),
            QStringLiteral("montavio-install"),
            QString::number(values.processId),
            values.installedBundle,
            values.newBundle,
            values.destination,
            values.installedNewBundle,
            values.mountPath,
            values.executable,
            SystemTools::path(SystemTools::DiskImage),
            SystemTools::path(SystemTools::Finder),
            SystemTools::path(SystemTools::Xattr),
            SystemTools::path(SystemTools::Open),
            QString::number(ExitWaitSeconds)};
}

bool InstallScript::start(const Values& values)
{
    const QString shell = SystemTools::path(SystemTools::Shell);
    if (shell.isEmpty())
        return false;
    QProcess process;
    process.setProgram(shell);
    process.setArguments(arguments(values));
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}
