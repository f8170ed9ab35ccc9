/*
 * Tests the update installer without running the real platform tools: every tool path points at
 * one bash script that logs its name and arguments. Environment variables can make that script
 * fail or print a made-up volume. init builds a temporary tree holding an installed bundle whose
 * path has shell metacharacters, quotes and a newline; cleanup restores the tool paths and
 * environment. Each install case first downloads a tar "image" from the local server through
 * UpdateChecker and calls install. It then reads the log back with calls and compares the sequence
 * of tool calls, the checker's states and signals, and what is left on disk. Smaller cases test
 * mount-point parsing, ToolRun's failure handling and the install script run directly.
 */
#include "testmain.h"

#include "checkerfixture.h"

#include "platform/systemtools.h"
#include "update/installscript.h"
#include "update/mounteddmg.h"
#include "update/toolrun.h"

#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// One script stands in for every system tool: it records its name and
// arguments (separated by 0x1f, each call ended by 0x1e, so any character
// survives), exits with STANDIN_EXIT_<name> (default 0), and as "hdiutil"
// attaches a tar archive by unpacking it at STANDIN_MOUNT.
const char* const c_standIn = R"SH(#!/bin/bash
name=${0##*/}
{ printf '%s' "$name"; printf '\037%s' "$@"; printf '\036'; } >> "$STANDIN_LOG"
code_var=STANDIN_EXIT_$name
code=${!code_var:-0}
if [ "$name" = hdiutil ] && [ "$code" = 0 ]; then
    case $1 in
    attach)
        if [ -n "${STANDIN_VOLUME:-}" ]; then
            printf '/dev/disk9s1\t%s\t%s\n' "$STANDIN_VOLUME" "$STANDIN_MOUNT"
            exit 0
        fi
        mkdir -p -- "$STANDIN_MOUNT"
        if ! tar -xf "$2" -C "$STANDIN_MOUNT" 2>/dev/null; then
            rm -rf -- "$STANDIN_MOUNT"
            exit 1
        fi
        printf '/dev/disk9\tGUID_partition_scheme\t\n/dev/disk9s1\tApple_HFS\t%s\n' "$STANDIN_MOUNT"
        ;;
    detach)
        rm -rf -- "$2"
        ;;
    esac
fi
exit "$code"
)SH";

using Call = QStringList;   // tool name, then its arguments
using Calls = QList<Call>;

} // namespace

// Install cases depend on init having exported STANDIN_LOG and STANDIN_MOUNT and set the tool
// paths; rows that make a step fail set variables that cleanup clears again.
class TestInstaller : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mountPointFromOutput_data();
    void mountPointFromOutput();
    void toolRunFailures_data();
    void toolRunFailures();

    void failureTable_data();
    void failureTable();
    void scriptReplacesBundle_data();
    void scriptReplacesBundle();
    void scriptLeavesForeignFolder();
    void refusedExitKeepsProgram();

private:
    // One copy of the logging script per tool name, so each call is told apart in the log by the
    // script's own file name.
    void writeStandIns();
    // A tar "disk image" holding the given bundles, each with its program file.
    QString makeImage(const QStringList& bundles, const QByteArray& content = "new program");
    // Downloads file through the checker until it is ready to install.
    void reachRestart(UpdateChecker& checker, const QString& image);
    // Parses the log into calls; gives an empty list if no tool has run yet.
    Calls calls() const;
    // Short form for comparisons: the tool name, plus the subcommand for hdiutil.
    static QStringList names(const Calls& calls);

    // Created in init and deleted in cleanup, so each case starts from an empty tree.
    QTemporaryDir* m_dir = nullptr;
    HttpServer* m_server = nullptr;
    // The file the script appends to, passed to it through STANDIN_LOG.
    QString m_log;
    QString m_root;          // holds the installed bundle
    QString m_installed;     // <root>/Montavio.app
    QString m_executable;    // <installed>/Contents/MacOS/Montavio
    // Where the script unpacks an attached image; if it no longer exists, nothing is left
    // attached.
    QString m_mount;
};

void TestInstaller::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestInstaller::init()
{
    // The feed offers 1.0, and reachRestart expects the checker to report it as an update over
    // this version.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.9.3"));
    // Empties the checker's update folder so no earlier download is left.
    clearUpdateFolder();
    m_dir = new QTemporaryDir;
    m_server = new HttpServer(this);
    writeStandIns();
    m_log = m_dir->filePath(QStringLiteral("calls.log"));
    // Exported before any tool runs, since the script reads it from its inherited environment.
    qputenv("STANDIN_LOG", QFile::encodeName(m_log));
    // A mount path with spaces, $HOME, quotes and backquotes: any shell expansion or word
    // splitting of it would change the logged paths and break the comparisons.
    m_mount = m_dir->filePath(QStringLiteral("Volumes/Montavio 1.0 $HOME 'q\" `x`"));
    qputenv("STANDIN_MOUNT", QFile::encodeName(m_mount));

    // The install root has $PATH, both quote kinds and a newline, for the same reason.
    m_root = m_dir->filePath(QStringLiteral("Apps $PATH 'it''s' \"q\"\nnext line"));
    m_installed = m_root + QStringLiteral("/Montavio.app");
    m_executable = m_installed + QStringLiteral("/Contents/MacOS/Montavio");
    QDir().mkpath(QFileInfo(m_executable).path());
    QFile exe(m_executable);
    QVERIFY(exe.open(QIODevice::WriteOnly));
    // This content is checked later to show whether the bundle was replaced.
    exe.write("old program");
}

void TestInstaller::cleanup()
{
    // Returns every tool to its default path, including Shell and Verifier, which some
    // failureTable rows change.
    SystemTools::reset();
    // These variables would otherwise carry over into later cases through the process environment.
    for (const char* name : {"STANDIN_EXIT_hdiutil", "STANDIN_EXIT_verifier", "STANDIN_EXIT_open",
                             "STANDIN_EXIT_osascript", "STANDIN_VOLUME"})
        qunsetenv(name);
    delete m_server;
    m_server = nullptr;
    delete m_dir;
    m_dir = nullptr;
    // Run again after the case, so its download doesn't linger.
    clearUpdateFolder();
}

void TestInstaller::writeStandIns()
{
    const QString bin = m_dir->filePath(QStringLiteral("tools"));
    QDir().mkpath(bin);
    // Shell is not listed, so it keeps its default path unless a row changes it.
    const QList<QPair<SystemTools::Tool, QString>> tools{{SystemTools::DiskImage, QStringLiteral("hdiutil")},
                                                         {SystemTools::Finder, QStringLiteral("osascript")},
                                                         {SystemTools::Xattr, QStringLiteral("xattr")},
                                                         {SystemTools::Open, QStringLiteral("open")},
                                                         {SystemTools::Verifier, QStringLiteral("verifier")}};
    for (const auto& tool : tools) {
        const QString path = bin + QLatin1Char('/') + tool.second;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(c_standIn);
        file.close();
        // Owner execute bit, so the file runs directly through its #! line.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SystemTools::setPath(tool.first, path);
    }
}

QString TestInstaller::makeImage(const QStringList& bundles, const QByteArray& content)
{
    // Rebuilt from scratch on each call, so bundles from an earlier image don't carry over.
    const QString payload = m_dir->filePath(QStringLiteral("payload"));
    QDir(payload).removeRecursively();
    QDir().mkpath(payload);
    for (const QString& bundle : bundles) {
        const QString exe = payload + QLatin1Char('/') + bundle + QStringLiteral("/Contents/MacOS/Montavio");
        QDir().mkpath(QFileInfo(exe).path());
        QFile file(exe);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    // A non-bundle file at the top level; the one-bundle cases still succeed with it present, so
    // it doesn't count as a second bundle.
    QFile(payload + QStringLiteral("/.VolumeIcon.icns")).open(QIODevice::WriteOnly);
    const QString image = m_dir->filePath(QStringLiteral("image.tar"));
    QFile::remove(image);
    QProcess tar;
    // "-C payload ." stores paths relative to the payload, so an attach unpacks the bundles
    // directly at the mount point.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-cf"), image, QStringLiteral("-C"), payload, QStringLiteral(".")});
    tar.waitForFinished();
    return image;
}

void TestInstaller::reachRestart(UpdateChecker& checker, const QString& image)
{
    QFile file(image);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The installer URL is only a path; the checker has to fetch it from the feed's server, where
    // the next line serves it.
    m_server->setBody("/feed.xml", feedXml("1.0", "/files/Montavio-1.0.dmg"));
    m_server->setBody("/files/Montavio-1.0.dmg", file.readAll());
    checker.check();
    QTRY_COMPARE(checker.state(), UpdateChecker::UpdateFound);
    checker.download();
    // Restart is the state the install cases start from.
    QTRY_COMPARE(checker.state(), UpdateChecker::Restart);
}

Calls TestInstaller::calls() const
{
    QFile file(m_log);
    Calls result;
    // A missing log means no tool has run.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Splits on the record end; the trailing separator leaves an empty last piece, which is
    // skipped below.
    const QList<QByteArray> records = file.readAll().split('\x1e');
    for (const QByteArray& record : records) {
        if (record.isEmpty())
            continue;
        Call call;
        // Splitting on the field separator brings back arguments with tabs, newlines or quotes
        // whole.
        for (const QByteArray& field : record.split('\x1f'))
            call.append(QString::fromUtf8(field));
        result.append(call);
    }
    return result;
}

QStringList TestInstaller::names(const Calls& calls)
{
    // E.g. {"hdiutil","detach","/m"} gives "hdiutil detach", and {"open","/x"} gives "open".
    QStringList result;
    for (const Call& call : calls)
        result.append(call.first() + (call.size() > 1 && call.first() == QLatin1String("hdiutil")
                                          ? QLatin1Char(' ') + call.at(1)
                                          : QString()));
    return result;
}

void TestInstaller::mountPointFromOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("mountPoint");

    // The mount point is the third tab-separated field of the line whose kind is Apple_HFS.
    QTest::newRow("typical") << QByteArray("/dev/disk2\tGUID_partition_scheme\t\n/dev/disk2s1\tApple_HFS\t/Volumes/Montavio\n")
                             << "/Volumes/Montavio";
    // The kind is trimmed before it is compared, but the path keeps its trailing space.
    QTest::newRow("padded kind, path kept") << QByteArray("/dev/disk2s1\t Apple_HFS \t/Volumes/A B \n") << "/Volumes/A B ";
    // With several HFS lines, the last one is taken.
    QTest::newRow("last wins") << QByteArray("a\tApple_HFS\t/Volumes/One\nb\tApple_HFS\t/Volumes/Two\n") << "/Volumes/Two";
    QTest::newRow("no HFS volume") << QByteArray("/dev/disk2s1\tApple_APFS\t/Volumes/X\n") << QString();
    // A line with a fourth field doesn't count.
    QTest::newRow("four fields") << QByteArray("a\tApple_HFS\t/Volumes/X\textra\n") << QString();
    QTest::newRow("nothing") << QByteArray() << QString();
}

void TestInstaller::mountPointFromOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, mountPoint);
    QCOMPARE(MountedDmg::mountPointFromOutput(output), mountPoint);
}

void TestInstaller::toolRunFailures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");

    QTest::newRow("succeeds") << "/bin/sh" << QStringList{"-c", "echo out"} << true;
    QTest::newRow("exit code") << "/bin/sh" << QStringList{"-c", "exit 3"} << false;
    // Death by a signal counts as failure even though no nonzero exit code is reported.
    QTest::newRow("crash") << "/bin/sh" << QStringList{"-c", "kill -SEGV $$"} << false;
    // A missing program and an empty program name both give false instead of an error.
    QTest::newRow("cannot start") << "/nonexistent/tool" << QStringList() << false;
    QTest::newRow("no tool") << "" << QStringList() << false;
    // Still running at the limit counts as failure even with partial output; exec makes the
    // shell's own process become the sleep.
    QTest::newRow("overruns") << "/bin/sh" << QStringList{"-c", "echo partial; exec sleep 10"} << false;
}

void TestInstaller::toolRunFailures()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    ToolRun run(program, arguments);
    // 500 is the limit that the overruns row goes past.
    QCOMPARE(run.run(500), ok);
    if (ok)
        QCOMPARE(run.output(), QByteArray("out\n"));
}

void TestInstaller::failureTable_data()
{
    QTest::addColumn<QStringList>("bundles");     // empty list with notImage: not a disk image
    QTest::addColumn<bool>("notImage");
    QTest::addColumn<QByteArray>("failing");      // stand-in that exits 1, or a setting
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QStringList>("expectedCalls");

    const QStringList one{"Montavio.app"};
    // A file that tar can't unpack makes attach fail, so the download itself is verified and
    // opened.
    QTest::newRow("not a disk image: verified and opened")
        << QStringList() << true << QByteArray() << true << QStringList{"hdiutil attach", "verifier", "open"};
    QTest::newRow("not a disk image, verifier refuses")
        << QStringList() << true << QByteArray("verifier") << false << QStringList{"hdiutil attach", "verifier"};
    // With attach failing, the install takes the same fallback as the first row.
    QTest::newRow("attach fails") << one << false << QByteArray("hdiutil") << true
                                  << QStringList{"hdiutil attach", "verifier", "open"};
    // STANDIN_VOLUME makes attach print a non-HFS line, so no mount point is found and nothing is
    // detached.
    QTest::newRow("no HFS volume") << one << false << QByteArray("volume") << true
                                   << QStringList{"hdiutil attach", "verifier", "open"};
    // Attach works but the image holds no bundle: it is detached, then the fallback runs.
    QTest::newRow("no bundle") << QStringList() << false << QByteArray() << true
                               << QStringList{"hdiutil attach", "hdiutil detach", "verifier", "open"};
    // More than one bundle is handled like none.
    QTest::newRow("two bundles") << QStringList{"Montavio.app", "Other.app"} << false << QByteArray() << true
                                 << QStringList{"hdiutil attach", "hdiutil detach", "verifier", "open"};
    // A bundle that fails verification gets no fallback: the image is detached and an error is
    // reported.
    QTest::newRow("signature does not verify") << one << false << QByteArray("verifier") << false
                                               << QStringList{"hdiutil attach", "verifier", "hdiutil detach"};
    // With an empty verifier path nothing is run to verify, the image is detached, and the install
    // fails.
    QTest::newRow("no verifier on this system") << one << false << QByteArray("no verifier") << false
                                                << QStringList{"hdiutil attach", "hdiutil detach"};
    // The script can't start after the bundle verified, so the image is detached and the
    // downloaded file is verified and opened instead.
    QTest::newRow("shell cannot start") << one << false << QByteArray("shell") << true
                                        << QStringList{"hdiutil attach", "verifier", "hdiutil detach", "verifier", "open"};
    // The final open fails after approval was given, leaving the Error state.
    QTest::newRow("open fails") << QStringList() << true << QByteArray("open") << false
                                << QStringList{"hdiutil attach", "verifier", "open"};
}

void TestInstaller::failureTable()
{
    QFETCH(QStringList, bundles);
    QFETCH(bool, notImage);
    QFETCH(QByteArray, failing);
    QFETCH(bool, exits);
    QFETCH(QStringList, expectedCalls);

    QString image;
    // A plain file that tar can't unpack, so the script's attach fails.
    if (notImage) {
        image = m_dir->filePath(QStringLiteral("plain.pkg"));
        QFile file(image);
        file.open(QIODevice::WriteOnly);
        file.write("not an archive");
    } else {
        image = makeImage(bundles);
    }
    // Turns the row's word into a failure, e.g. "hdiutil" sets STANDIN_EXIT_hdiutil=1 so that tool
    // exits 1.
    if (failing == "volume")
        qputenv("STANDIN_VOLUME", "Apple_APFS");
    else if (failing == "shell")
        SystemTools::setPath(SystemTools::Shell, m_dir->filePath(QStringLiteral("no-such-shell")));
    else if (failing == "no verifier")
        SystemTools::setPath(SystemTools::Verifier, QString());
    else if (!failing.isEmpty())
        qputenv(QByteArray("STANDIN_EXIT_" + failing).constData(), "1");

    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    // The install points at the executable in the temporary tree, never at the running test.
    checker.setInstallTarget({m_executable, 0});
    reachRestart(checker, image);
    // Open work is asked about once, only when the install can go ahead.
    QList<QStringList> callsWhenAsked;
    // Records the calls made up to the moment of asking, then approves.
    checker.setExitApproval([&] {
        callsWhenAsked.append(names(calls()));
        return true;
    });
    // Created after reachRestart, so only what install causes is logged.
    StateLog log(&checker);
    // Everything below is checked as soon as install returns, with no waiting: on these paths the
    // tool calls and signals happen inside it.
    checker.install();

    const Calls made = calls();
    QCOMPARE(names(made), expectedCalls);
    // Asked right before handing over, which can still fail.
    QCOMPARE(callsWhenAsked.size(), exits || failing == "open" ? 1 : 0);
    if (!callsWhenAsked.isEmpty()) {
        const QStringList before = callsWhenAsked.first();
        // The last call before the question is the verifier.
        QCOMPARE(before.value(before.size() - 1), QStringLiteral("verifier"));
    }
    if (exits) {
        QCOMPARE(log.exitRequests, 1);
        QCOMPARE(log.exitRequestState, int(UpdateChecker::Restart)); // the request comes first
        // Idle is the only state entered after the exit request.
        QCOMPARE(log.states, QList<int>{UpdateChecker::Idle});
        // The fallback opens the downloaded installer by its path.
        QCOMPARE(made.last(), (Call{QStringLiteral("open"), checker.installerPath()}));
    } else {
        QCOMPARE(log.exitRequests, 0);
        QCOMPARE(log.states, QList<int>{UpdateChecker::Error});
        QCOMPARE(checker.errorMessage(), QStringLiteral("Can't install update"));
    }
    // Whatever happened, nothing is left attached, and nothing was replaced.
    QVERIFY(!QFileInfo::exists(m_mount));
    // None of these rows replaces the bundle, so its old content remains.
    QFile exe(m_executable);
    QVERIFY(exe.open(QIODevice::ReadOnly));
    QCOMPARE(exe.readAll(), QByteArray("old program"));
}

void TestInstaller::scriptReplacesBundle_data()
{
    QTest::addColumn<QString>("bundle");
    QTest::addColumn<bool>("finderFails");

    QTest::newRow("same name") << "Montavio.app" << false;
    // A name with space, $ and quotes that differs from the installed one, so the old bundle has
    // to go.
    QTest::newRow("another name") << "Montavio 1.0 $x 'y'.app" << false;
    // osascript exits 1, so the replacing step fails.
    QTest::newRow("finder step fails") << "Montavio.app" << true;
}

void TestInstaller::scriptReplacesBundle()
{
    QFETCH(QString, bundle);
    QFETCH(bool, finderFails);
    if (finderFails)
        qputenv("STANDIN_EXIT_osascript", "1");

    // A child process stands in for the running program: the script may
    // touch nothing before it has ended.
    QProcess program;
    program.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    // Its pid is passed below as the process the script waits for.
    QVERIFY(program.waitForStarted());

    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    checker.setInstallTarget({m_executable, program.processId()});
    reachRestart(checker, makeImage({bundle}));
    StateLog log(&checker);
    checker.install();
    // The exit is requested as soon as the script is launched, before it has replaced anything.
    QCOMPARE(log.exitRequests, 1);
    QCOMPARE(log.states, QList<int>{UpdateChecker::Idle});
    QCOMPARE(names(calls()), (QStringList{"hdiutil attach", "verifier"}));
    // A fixed pause gives an eager script time to log a call it should not make yet.
    QTest::qWait(300);
    QCOMPARE(calls().size(), 2); // still waiting for the program

    program.terminate(); // the program ends
    QVERIFY(program.waitForFinished(5000));
    // Up to 10 s for the script to see the program gone and run its remaining steps, open being
    // the last.
    QTRY_VERIFY_WITH_TIMEOUT(!calls().isEmpty() && calls().last().first() == QLatin1String("open"), 10000);

    const QString target = m_root + QLatin1Char('/') + bundle;
    const Calls made = calls();
    // After verifying: replace through osascript, detach, then remove quarantine from the target.
    QCOMPARE(names(made).mid(2, 3), (QStringList{"osascript", "hdiutil detach", "xattr"}));
    // The verifier is given both the bundle on the mount and the installed bundle.
    QCOMPARE(made.at(1), (Call{QStringLiteral("verifier"), m_mount + QLatin1Char('/') + bundle, m_installed}));
    const Call finder = made.at(2);
    // The osascript text reads its paths as run arguments (installed, new, destination), so no
    // path is spliced into the script text.
    QCOMPARE(finder.mid(finder.size() - 3), (QStringList{m_installed, m_mount + QLatin1Char('/') + bundle, m_root}));
    QVERIFY(finder.contains(QStringLiteral("on run argv")));
    // Detached by the same mount path that attach produced.
    QCOMPARE(made.at(3), (Call{QStringLiteral("hdiutil"), QStringLiteral("detach"), m_mount}));
    QCOMPARE(made.at(4), (Call{QStringLiteral("xattr"), QStringLiteral("-d"), QStringLiteral("com.apple.quarantine"), target}));
    // Opens the new bundle at its destination, not the old path.
    QCOMPARE(made.last(), (Call{QStringLiteral("open"), target}));
    QVERIFY(!QFileInfo::exists(m_mount));

    if (finderFails) {
        // Nothing replaced; the later steps still run on the path they were given.
        QCOMPARE(names(made).size(), 7);
        QFile exe(m_executable);
        QVERIFY(exe.open(QIODevice::ReadOnly));
        QCOMPARE(exe.readAll(), QByteArray("old program"));
        return;
    }
    // The xargs step lists every path below the new bundle.
    const Call every = made.at(5);
    QCOMPARE(every.mid(0, 3), (QStringList{"xattr", "-d", "com.apple.quarantine"}));
    // Both the bundle and a file inside it appear, so the listing covers the folder and its
    // contents.
    QVERIFY(every.contains(target + QStringLiteral("/Contents/MacOS/Montavio")));
    QVERIFY(every.contains(target));

    QFile exe(target + QStringLiteral("/Contents/MacOS/Montavio"));
    QVERIFY(exe.open(QIODevice::ReadOnly));
    QCOMPARE(exe.readAll(), QByteArray("new program"));
    // Under another name, the old bundle is removed rather than left beside the new one.
    if (bundle != QLatin1String("Montavio.app"))
        QVERIFY(!QFileInfo::exists(m_installed));
    // The root ends up holding exactly the new bundle.
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{bundle});
}

void TestInstaller::scriptLeavesForeignFolder()
{
    // The script itself checks the folder it is told to remove.
    const QString folder = m_dir->filePath(QStringLiteral("not a bundle"));
    QDir().mkpath(folder);
    QFile keep(folder + QStringLiteral("/keep"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    InstallScript::Values values;
    values.processId = 0x7ffffff0; // no such process
    // A folder holding only "keep", without the executable path given below.
    values.installedBundle = folder;
    values.newBundle = m_dir->filePath(QStringLiteral("new.app"));
    values.destination = m_dir->path();
    values.installedNewBundle = m_dir->filePath(QStringLiteral("new.app"));
    values.mountPath = m_mount;
    values.executable = QStringLiteral("Contents/MacOS/Montavio");
    // start returns once the script is launched; its steps are awaited through the log.
    QVERIFY(InstallScript::start(values));
    QTRY_VERIFY_WITH_TIMEOUT(!calls().isEmpty() && calls().last().first() == QLatin1String("open"), 10000);
    // The replacing step never ran, yet the script still reached open.
    QVERIFY(!names(calls()).contains(QStringLiteral("osascript")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/keep")));
}

void TestInstaller::refusedExitKeepsProgram()
{
    UpdateChecker checker(QUrl(QString::fromLatin1(m_server->url("/feed.xml"))));
    checker.setInstallTarget({m_executable, 0});
    reachRestart(checker, makeImage({QStringLiteral("Montavio.app")}));
    QList<QStringList> callsWhenAsked;
    checker.setExitApproval([&] {
        callsWhenAsked.append(names(calls()));
        return false;
    });
    StateLog log(&checker);
    QSignalSpy cancelled(&checker, &UpdateChecker::installCancelled);
    checker.install();
    // Asked after the bundle verified; declined, the image is let go and
    // nothing is handed over.
    QCOMPARE(callsWhenAsked, (QList<QStringList>{{"hdiutil attach", "verifier"}}));
    QCOMPARE(cancelled.count(), 1);
    // The state stays Restart and no state change is emitted.
    QCOMPARE(checker.state(), UpdateChecker::Restart);
    QVERIFY(log.states.isEmpty());
    QCOMPARE(log.exitRequests, 0);
    // The image that was attached is detached again after the refusal.
    QCOMPARE(names(calls()), (QStringList{"hdiutil attach", "verifier", "hdiutil detach"}));
    QVERIFY(!QFileInfo::exists(m_mount));
}

MONTAVIO_TEST_MAIN(TestInstaller)
#include "tst_installer.moc"
