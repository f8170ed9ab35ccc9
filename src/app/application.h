#pragma once

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

class AppTracker;
class Document;
class MainWindow;
class MenuBarStandIn;
class QMenuBar;
class QSettings;
class QTranslator;
class RecentsMenu;

// The program: its identity and settings, the document windows by file path,
// the recent files, opening and creating collages, and quitting through every
// window's save prompt. Reached everywhere as Application::instance().
class Application : public QApplication
{
    Q_OBJECT
    Q_PROPERTY(QStringList recentFiles READ recentFiles NOTIFY recentFilesChanged)
public:
    // What the previous run's "FirstStart" said about this one.
    enum StartKind { SameVersion, FirstRun, NewVersion };
    Q_ENUM(StartKind)

    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    QStringList recentFiles() const { return m_recentFiles; }
    RecentsMenu* createMenuOpenRecents(QWidget* parent) const;

    MainWindow* createWindowForDocument(Document* document);
    // The window showing the file at path (any separators), or null.
    MainWindow* windowForPath(const QString& path) const;
    // Every document window, in the order they were made.
    QList<MainWindow*> documentWindows() const;
    // The menu bar for the times without a document window.
    QMenuBar* defaultMenuBar() const { return m_defaultMenuBar; }
    MenuBarStandIn* menuBarStandIn() const { return m_standIn; }
    // The welcome window; null until it was first shown.
    QWidget* welcomeWindow() const;

    // Compares "FirstStart" with the running version, rewrites it and opens the
    // update or welcome page when the version changed.
    StartKind checkFirstStart(QSettings& settings);
    // The last step of start-up: opens the command-line files, or else shows
    // what stands in for a window.
    void startUp();
    void startUp(const QStringList& arguments); // without the program's own path

    // The usage-event client id kept in the organisation-wide store under
    // "id", made and stored when it is empty.
    static QString clientId();
    AppTracker* tracker() const { return m_tracker; }

    // Closes every document window through its save prompt; false when one
    // refused or is still asking about its own close (it and any not yet
    // asked stay open). A window closed while in use goes once let go.
    bool closeDocumentWindows();

    // Names files in one warning over window: title, the counted text, then
    // the files one per line (the first few, and how many more).
    static void warnAboutFiles(QWidget* window, const QString& title, const QString& text,
                               const QList<QUrl>& files);

    // The image choosers' start folder and filter (see platform/imagefiles.h).
    static QString imageFolder();
    static QString imageFilter();

    // Interface language. The offered codes are the application property
    // "languageList"; "en" is built in and needs no file.
    // Applies `code` (empty: automatic); true when it is in effect afterwards.
    bool changeLanguage(const QString& code, bool force);
    // Stores the configured language under "language"; ignores codes not offered.
    void setLanguage(const QString& code);
    // The language picked from the user's preferred interface languages, or
    // null for English.
    QString detectLocalizationLanguage() const;
    QString configuredLanguage() const { return m_configuredLanguage; }
    QString appliedLanguage() const { return m_appliedLanguage; }
    QTranslator* programTranslator() const { return m_translator; }
    QTranslator* qtTranslator() const { return m_qtTranslator; }

    // The codes of the translation files in qmDir(), English first unless it
    // has a file of its own.
    static QStringList collectLanguages();
    static QString qmDir();
    static QString qtQmDir(const QString& code);
    static QString applicationFileBaseName();

    // Delivers event with the receiver's document window held when it is
    // input, so that a close meanwhile only hides the window (see
    // MainWindow::hold()).
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void recentFilesChanged();

public slots:
    bool openFile(const QString& path);
    bool openFile();
    void showWelcomeScreen();
    void clearRecents();
    bool createCollage();
    void about();
    void performQuit();
    void trackStart();
    void trackUpdate(const QString& previousVersion);

protected:
    bool event(QEvent* event) override;

private slots:
    void mainWindowDestroyed(QObject* window);
    void mainWindowPathChanged(const QString& path);
    void registerRecent(const QString& path);

private:
    void buildDefaultMenuBar();
    // Loads and installs the program's catalogue for code; false when there is none.
    bool installProgramTranslator(const QString& code);

    QStringList m_recentFiles;
    int m_recentsLimit = 10;
    QHash<QString, MainWindow*> m_windows; // not owned
    QSet<QString> m_opening; // paths read and loading, their window not built yet
    QPointer<QWidget> m_welcome;           // the welcome window, made on first use
    QMenuBar* m_defaultMenuBar = nullptr;
    QWidget* m_about = nullptr;
    QTranslator* m_translator = nullptr;   // the program's, when installed
    QTranslator* m_qtTranslator = nullptr; // Qt's own, when installed
    QString m_appliedLanguage;    // null until a language was applied
    QString m_configuredLanguage; // "language"; empty = automatic
    MenuBarStandIn* m_standIn = nullptr;
    AppTracker* m_tracker = nullptr;
};
