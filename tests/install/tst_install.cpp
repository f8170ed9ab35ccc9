/*
 * Installs the built program into a temporary prefix once, in initTestCase, through the configured
 * CMake's install step. Every later test reads from that prefix. The tests check the installed
 * files, validate the desktop entry and the MIME package with the desktop's own tools (skipping
 * when a tool is absent), and start the installed program in an isolated home to see that it loads
 * its translation catalogues. The last test configures a fresh build tree and walks CMake's file
 * API reply to confirm that building the program target also produces every compiled catalogue.
 * All external commands go through run.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>

// Installs the built program into a throwaway prefix, as a packager or a
// user would, and checks what the desktop will find there.
class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void layout_data();
    void layout();
    void desktopEntry();
    void mimeType();
    void startsWithItsTranslations();
    void runBuildBringsCatalogues();

private:
    // Maps a path relative to the install prefix to its absolute location.
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    // Runs a tool; its exit code, or -1 when it could not start.
    static int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

    // Holds the installed tree for all tests; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_prefix;
};

// Merges stderr into stdout so that output captures both. Returns -1 when the program cannot
// start, runs longer than 120 s or crashes; otherwise returns its exit code. output is filled only
// when the process finishes.
int TestInstall::run(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return -1;
    if (output)
        *output = process.readAll();
    // A crash gives -1, because the exit code of an abnormal exit carries no meaning.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QByteArray output;
    const int code = run(QStringLiteral(MONTAVIO_CMAKE),
                         {QStringLiteral("--install"), QStringLiteral(MONTAVIO_BUILD_DIR),
                          QStringLiteral("--prefix"), m_prefix.path()},
                         &output);
    // On failure the install tool's output is printed as the message.
    QVERIFY2(code == 0, output.constData());
}

void TestInstall::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "bin/montavio";
    QTest::newRow("german") << "share/montavio/translations/montavio.de.qm";
    // The English catalogue is expected as a file of its own too, not only the other languages.
    QTest::newRow("english counts") << "share/montavio/translations/montavio.en.qm";
    QTest::newRow("desktop entry") << "share/applications/montavio.desktop";
    QTest::newRow("mime type") << "share/mime/packages/montavio.xml";
    QTest::newRow("icon") << "share/icons/hicolor/128x128/apps/montavio.png";
}

void TestInstall::layout()
{
    QFETCH(QString, path);
    const QFileInfo info(installed(path));
    QVERIFY2(info.isFile(), qPrintable(path));
    QVERIFY(info.size() > 0);
    // Files under bin must be executable, and the icon must decode to exactly 128×128.
    if (path.startsWith(QLatin1String("bin/")))
        QVERIFY(info.isExecutable());
    if (path.endsWith(QLatin1String(".png")))
        QCOMPARE(QImage(info.filePath()).size(), QSize(128, 128));
}

void TestInstall::desktopEntry()
{
    const QString entry = installed(QStringLiteral("share/applications/montavio.desktop"));
    QByteArray output;
    // An exit code of -1 here means the validator could not be run, so the test is skipped rather
    // than failed.
    const int code = run(QStringLiteral("desktop-file-validate"), {entry}, &output);
    if (code == -1)
        QSKIP("desktop-file-validate is missing (package desktop-file-utils)");
    // The validator must also print nothing, so warnings fail the test too.
    QVERIFY2(code == 0 && output.trimmed().isEmpty(), output.constData());

    // The desktop entry is read as an INI file so its keys can be compared one by one.
    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("montavio"));
    // Collages reach the program on its command line, any number at once.
    QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("montavio %F"));
    // MimeType is a semicolon-separated list; a trailing ';' only adds an empty item, which
    // contains() ignores.
    QVERIFY(desktop.value(QStringLiteral("MimeType")).toString()
                .split(QLatin1Char(';')).contains(QStringLiteral("application/x-montavio-collage")));
}

void TestInstall::mimeType()
{
    QFile file(installed(QStringLiteral("share/mime/packages/montavio.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString type;
    QStringList globs;
    // Walks every start element, keeping the type attribute of the last mime-type element and the
    // pattern of each glob element.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value(QStringLiteral("type")).toString();
        else if (xml.name() == QLatin1String("glob"))
            globs << xml.attributes().value(QStringLiteral("pattern")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(type, QStringLiteral("application/x-montavio-collage"));
    // Exactly one glob is expected for the collage type.
    QCOMPARE(globs, QStringList(QStringLiteral("*.bvc")));

    // The desktop's own tool accepts it and maps the pattern to the type.
    const QString mime = installed(QStringLiteral("share/mime"));
    QByteArray output;
    // update-mime-database writes its caches inside the prefix's share/mime; globs2 must then hold
    // an entry pairing the type with the pattern.
    const int code = run(QStringLiteral("update-mime-database"), {mime}, &output);
    if (code == -1)
        QSKIP("update-mime-database is missing (package shared-mime-info)");
    QVERIFY2(code == 0, output.constData());
    QFile globsFile(mime + QStringLiteral("/globs2"));
    QVERIFY(globsFile.open(QIODevice::ReadOnly));
    QVERIFY(globsFile.readAll().contains("application/x-montavio-collage:*.bvc"));
}

void TestInstall::startsWithItsTranslations()
{
    // A home of its own, set to German, with every web address on a closed port.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString config = home.filePath(QStringLiteral(".config"));
    {
        // The block scope makes QSettings write the file when it is destroyed, before the program
        // starts and reads it.
        QSettings settings(config + QStringLiteral("/Brevantis/Montavio.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("FirstStart"), QStringLiteral("0.9.3"));
        settings.setValue(QStringLiteral("language"), QStringLiteral("de"));
        settings.setValue(QStringLiteral("web/site"), QStringLiteral("http://127.0.0.1:9"));
        settings.setValue(QStringLiteral("web/updateFeed"), QStringLiteral("http://127.0.0.1:9/feed.xml"));
    }
    QProcess program;
    // HOME and the XDG folders point into the temporary home, so the user's real settings and data
    // are neither read nor changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    // The offscreen platform lets the program run without a display, and the logging rule turns on
    // the language messages the checks below search for.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("montavio.language.info=true"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Started from another folder: it finds its files from its own location.
    program.setWorkingDirectory(home.path());
    program.start(installed(QStringLiteral("bin/montavio")), QStringList());
    QVERIFY(program.waitForStarted());

    // The catalogue path is turned into encoded file-name bytes so it can be searched for in the
    // raw log.
    const QByteArray catalogue =
        QFile::encodeName(installed(QStringLiteral("share/montavio/translations/montavio.de.qm")));
    QByteArray log;
    QElapsedTimer waited;
    waited.start();
    // Reads output until the log names the catalogue, the program exits or 60 s pass, waiting at
    // most 500 ms per round.
    while (!log.contains(catalogue) && program.state() == QProcess::Running && waited.elapsed() < 60000) {
        program.waitForReadyRead(500);
        log += program.readAll();
    }
    // The program does not exit by itself, so it is killed; whatever it wrote before dying is then
    // read.
    program.kill();
    program.waitForFinished();
    log += program.readAll();
    // English has a catalogue of its own: it keeps its place in the name order.
    QVERIFY2(log.contains("offered (\"de\", \"en\")"), log.constData());
    // The log must say that "de" was applied from the installed catalogue, not from a file
    // elsewhere.
    QVERIFY2(log.contains("applied \"de\" from \"" + catalogue + '"'), log.constData());
}

namespace {
// A missing or unreadable file gives an empty object, so later lookups yield empty values and the
// checks fail instead of crashing.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

// scripts/run builds only the program's target. Whatever building it makes
// must include the compiled catalogues where the program looks for them,
// or the language chooser stays hidden. Configured as scripts/run does, the
// build graph comes from CMake's file API, without compiling anything.
void TestInstall::runBuildBringsCatalogues()
{
    // The source root is two folders above the test data folder.
    const QDir source(QStringLiteral(MONTAVIO_TEST_DATA "/../.."));
    QTemporaryDir build;
    QVERIFY(build.isValid());
    const QString query = build.filePath(QStringLiteral(".cmake/api/v1/query"));
    QVERIFY(QDir().mkpath(query));
    // An empty query file named codemodel-v2 asks CMake to write the code model reply while
    // configuring.
    QVERIFY(QFile(query + QStringLiteral("/codemodel-v2")).open(QIODevice::WriteOnly));
    QByteArray output;
    // Configures only, with tests and benchmarks off and a single build type; hence exactly one
    // configuration is expected.
    const int code = run(QStringLiteral(MONTAVIO_CMAKE),
                         {QStringLiteral("-S"), source.absolutePath(), QStringLiteral("-B"),
                          build.path(), QStringLiteral("-DCMAKE_BUILD_TYPE=RelWithDebInfo"),
                          QStringLiteral("-DMONTAVIO_TESTS=OFF"), QStringLiteral("-DMONTAVIO_BENCH=OFF")},
                         &output);
    QVERIFY2(code == 0, output.constData());

    const QDir reply(build.filePath(QStringLiteral(".cmake/api/v1/reply")));
    // Index files are listed in name order, and the last one is read.
    const QStringList indexes = reply.entryList({QStringLiteral("index-*.json")}, QDir::Files, QDir::Name);
    QVERIFY(!indexes.isEmpty());
    const QJsonObject index = readJson(reply.filePath(indexes.last()));
    const QString codemodelFile =
        index.value(QStringLiteral("reply")).toObject().value(QStringLiteral("codemodel-v2"))
            .toObject().value(QStringLiteral("jsonFile")).toString();
    const QJsonObject codemodel = readJson(reply.filePath(codemodelFile));
    const QJsonArray configurations = codemodel.value(QStringLiteral("configurations")).toArray();
    QCOMPARE(configurations.size(), 1);

    QHash<QString, QJsonObject> targets; // by id
    QString programId;
    // Loads each target's own JSON file, keyed by id, and remembers the id of the target named
    // like the program.
    for (const QJsonValue& entry : configurations[0].toObject().value(QStringLiteral("targets")).toArray()) {
        const QJsonObject target = entry.toObject();
        const QString id = target.value(QStringLiteral("id")).toString();
        targets.insert(id, readJson(reply.filePath(target.value(QStringLiteral("jsonFile")).toString())));
        if (target.value(QStringLiteral("name")).toString() == QLatin1String("montavio"))
            programId = id;
    }
    QVERIFY(!programId.isEmpty());

    // Everything that building the program target builds, and what it generates.
    QStringList generated;
    // A depth-first walk over dependency ids, starting at the program; seen keeps shared
    // dependencies from being visited twice.
    QStringList todo{programId};
    QSet<QString> seen;
    while (!todo.isEmpty()) {
        const QString id = todo.takeLast();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const QJsonObject target = targets.value(id);
        // Source paths include generated files, so the collected list covers what the build
        // produces.
        for (const QJsonValue& s : target.value(QStringLiteral("sources")).toArray())
            generated << QDir::cleanPath(s.toObject().value(QStringLiteral("path")).toString());
        for (const QJsonValue& d : target.value(QStringLiteral("dependencies")).toArray())
            todo << d.toObject().value(QStringLiteral("id")).toString();
    }

    // The program looks in ../share/montavio/translations beside its own folder.
    const QJsonArray artifacts = targets.value(programId).value(QStringLiteral("artifacts")).toArray();
    QCOMPARE(artifacts.size(), 1);
    // The artifact path is relative to the build folder, so it is joined to it before the folder
    // beside it is derived.
    const QFileInfo program(QDir(build.path()).filePath(artifacts[0].toObject().value(QStringLiteral("path")).toString()));
    const QString folder =
        QDir::cleanPath(program.absolutePath() + QStringLiteral("/../share/montavio/translations"));
    const QStringList catalogues =
        QDir(source.filePath(QStringLiteral("translations"))).entryList({QStringLiteral("*.ts")}, QDir::Files);
    QVERIFY(!catalogues.isEmpty());
    for (const QString& ts : catalogues) {
        // Each source catalogue maps to a compiled one by its complete base name: "x.de.ts" gives
        // "x.de.qm" in the expected folder.
        const QString qm = folder + QLatin1Char('/') + QFileInfo(ts).completeBaseName() + QStringLiteral(".qm");
        bool built = false;
        // startsWith also accepts a generated path that extends the catalogue's path, and built
        // stays true once any path matches.
        for (const QString& path : generated)
            built = built || path.startsWith(qm);
        QVERIFY2(built, qPrintable(qm + QStringLiteral(" is not built with the program")));
    }
}

MONTAVIO_TEST_MAIN(TestInstall)
#include "tst_install.moc"
