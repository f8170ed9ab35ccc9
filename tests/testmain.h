/*
 * Gives each test process a private home and a shared main function. isolateHome points HOME and
 * the XDG config, data, cache and runtime variables at one temporary folder and creates those
 * subfolders, so settings, standard locations and caches land there. It has to run before the
 * application object exists, which the main macro ensures by calling it first.
 */
#pragma once

// Test entry point: a throwaway home per test process, so settings, standard
// folders and caches never touch a real user's files.

#include "app/resources.h"
#include "themes/builtinthemes.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace MontavioTest {

inline QTemporaryDir& privateHome()
{
    // Made on the first call and, as QTemporaryDir does by default, deleted with its contents when
    // the process exits.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/montavio-test-XXXXXX"));
    return dir;
}

inline void isolateHome()
{
    const QByteArray home = QFile::encodeName(privateHome().path());
    for (const char* folder : {".config", ".local/share", ".cache", "run"})
        QDir(privateHome().path()).mkpath(QString::fromLatin1(folder));
    // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    QFile::setPermissions(privateHome().path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/run");
    // A platform set from outside is kept; otherwise tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace MontavioTest

// A test that needs the program's own application object defines this to
// its class before including this header.
#ifndef MONTAVIO_TEST_APPLICATION
#define MONTAVIO_TEST_APPLICATION QApplication
#endif

// Expands to main: isolate the home, build the application, load resources, register the built-in
// themes, then run every private slot of TestObject through QTest::qExec with the command-line
// arguments.
#define MONTAVIO_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv)                                                               \
    {                                                                                             \
        MontavioTest::isolateHome();                                                              \
        MONTAVIO_TEST_APPLICATION app(argc, argv);                                                \
        initMontavioResources();                                                                  \
        registerBuiltinThemes();                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                  \
        TestObject tc;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                \
        return QTest::qExec(&tc, argc, argv);                                                     \
    }
