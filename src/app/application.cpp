#include "application.h"

#include "aboutdialog.h"
#include "mainwindow.h"
#include "progressinformationdialog.h"
#include "recentsmenu.h"
#include "resources.h"
#include "templatesdialog.h"
#include "welcomedialog.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/randomsource.h"
#include "document/theme.h"
#include "document/undostack.h"
#include "platform/browser.h"
#include "platform/imagefiles.h"
#include "platform/menubarstandin.h"
#include "platform/prompt.h"
#include "platform/standardfolders.h"
#include "platform/uilanguages.h"
#include "platform/webaddresses.h"
#include "platform/windowhold.h"
#include "update/apptracker.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QTranslator>

// Off by default; "montavio.language.info=true" shows where the interface
// texts come from.
Q_LOGGING_CATEGORY(lcLanguage, "montavio.language", QtWarningMsg)

namespace {

const char* const c_recentsKey = "recentFiles";
const char* const c_firstStartKey = "FirstStart";
const char* const c_welcomeKey = "show_welcome_screen";
const char* const c_languageKey = "language";
const char* const c_clientIdKey = "id";

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    m_tracker = new AppTracker(nullptr);
    // The layouts' random source is seeded once per run, here where the
    // tracker comes up; the tracker's own ids never come from it.
    RandomSource::seed(uint(QDateTime::currentSecsSinceEpoch()));

    // Every window without an icon of its own (About, busy box, message
    // boxes, dialogs) shows the program's; Linux has no bundle icon.
    initMontavioResources();
    setWindowIcon(QIcon(QStringLiteral(":/montavio-128.png")));

    setApplicationName(QStringLiteral("Montavio"));
    setApplicationVersion(QStringLiteral("0.9.3"));
    setOrganizationName(QStringLiteral("Brevantis"));
    setOrganizationDomain(QStringLiteral("brevantis.example"));

    auto* about = new AboutDialog(nullptr);
    about->setHomePage(WebAddresses::productPage());
    m_about = about;

    m_recentFiles = QSettings().value(QLatin1String(c_recentsKey), QStringList()).toStringList();

    m_standIn = new MenuBarStandIn(this);
    m_standIn->setShowFunction([this] {
        showWelcomeScreen();
        return welcomeWindow();
    });
    // Queued: a quit asked for before the event loop runs must still count.
    connect(m_standIn, &MenuBarStandIn::quitRequested, this, &QCoreApplication::quit,
            Qt::QueuedConnection);

    buildDefaultMenuBar();

    m_configuredLanguage = QSettings().value(QLatin1String(c_languageKey)).toString();

    m_tracker->setClientId(clientId());
    m_tracker->setAppName(QStringLiteral("montavio"));
    m_tracker->setAppVersion(applicationVersion());
    m_tracker->setTrackingId(WebAddresses::trackingId());
    m_tracker->setEndpoint(WebAddresses::analyticsEndpoint());
}

Application::~Application()
{
    m_standIn->setSuspended(true);
    for (MainWindow* window : documentWindows())
        delete window;
    delete m_defaultMenuBar;
    delete m_about;
    delete m_welcome;
    delete m_tracker;
}

Application* Application::instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

QString Application::clientId()
{
    QSettings organisation(organizationName(), QString());
    QString id = organisation.value(QLatin1String(c_clientIdKey)).toString();
    if (id.isEmpty()) {
        id = AppTracker::generateUUID();
        organisation.setValue(QLatin1String(c_clientIdKey), id);
    }
    return id;
}

void Application::buildDefaultMenuBar()
{
    m_defaultMenuBar = new QMenuBar(nullptr);
    auto* file = new QMenu(tr("&File"));
    file->setParent(m_defaultMenuBar, file->windowFlags());
    file->addAction(tr("&New collage..."), this, &Application::createCollage);
    file->addAction(tr("&Open..."), this, qOverload<>(&Application::openFile));
    RecentsMenu* recents = createMenuOpenRecents(nullptr);
    recents->setParent(m_defaultMenuBar, recents->windowFlags());
    file->addMenu(recents);
    m_defaultMenuBar->addMenu(file);

    auto* help = m_defaultMenuBar->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About..."), this, &Application::about);
    about->setMenuRole(QAction::AboutRole);
    QAction* aboutQt = help->addAction(tr("About &Qt..."), this, &QApplication::aboutQt);
    aboutQt->setMenuRole(QAction::AboutQtRole);
}

RecentsMenu* Application::createMenuOpenRecents(QWidget* parent) const
{
    return new RecentsMenu(parent);
}

Application::StartKind Application::checkFirstStart(QSettings& settings)
{
    const QString previous = settings.value(QLatin1String(c_firstStartKey), QString()).toString();
    settings.setValue(QLatin1String(c_firstStartKey), applicationVersion());
    if (previous == applicationVersion())
        return SameVersion;
    if (previous.isEmpty()) {
        Browser::open(WebAddresses::welcomePage());
        return FirstRun;
    }
    Browser::open(WebAddresses::updatePage());
    trackUpdate(previous);
    return NewVersion;
}

void Application::startUp()
{
    startUp(QCoreApplication::arguments().mid(1));
}

void Application::startUp(const QStringList& arguments)
{
    bool opened = false;
    for (const QString& argument : qAsConst(arguments)) {
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        // A shell passes paths relative to its own folder; the window table
        // and the recent files keep whole paths.
        if (openFile(QFileInfo(argument).absoluteFilePath()))
            opened = true;
    }
    if (opened)
        return;

    // No global menu bar here: some window must be up. The welcome window
    // stands in for it; without it at start, a new collage comes first.
    if (!QSettings().value(QLatin1String(c_welcomeKey), true).toBool() && createCollage())
        return;
    m_standIn->showStandIn();
}

MainWindow* Application::createWindowForDocument(Document* document)
{
    auto* window = new MainWindow(document, nullptr);
    m_standIn->addDocumentWindow(window);
    connect(window, &QObject::destroyed, this, &Application::mainWindowDestroyed);
    connect(window, &MainWindow::windowPathChanged, this, &Application::mainWindowPathChanged);
    connect(window, &MainWindow::fileWasSaved, this, &Application::registerRecent);
    window->show();
    window->activateWindow();
    return window;
}

MainWindow* Application::windowForPath(const QString& path) const
{
    MainWindow* window = m_windows.value(QDir::toNativeSeparators(path));
    // A window closed while still in use stays, hidden, until it is let go;
    // it no longer shows its file.
    return window && !window->isHidden() ? window : nullptr;
}

QList<MainWindow*> Application::documentWindows() const
{
    QList<MainWindow*> windows;
    for (QWidget* w : m_standIn->documentWindows())
        windows.append(static_cast<MainWindow*>(w));
    return windows;
}

bool Application::openFile()
{
    const QString path = Prompt::openFileName(nullptr, tr("Open file"), StandardFolders::documents(),
                                              Document::fileFilter());
    if (path.isEmpty())
        return false;
    return openFile(path);
}

bool Application::openFile(const QString& filePath)
{
    const QString path = QDir::toNativeSeparators(filePath);

    ProgressInformationDialog busy(tr("Open file"), tr("Opening project from %1").arg(path), nullptr);
    busy.show();

    if (MainWindow* open = windowForPath(path)) {
        open->show();
        open->raise();
        open->activateWindow();
        registerRecent(path);
        return true;
    }
    // Loading runs the event loop: a second request for the same file
    // meanwhile is answered by the window the first one brings.
    if (m_opening.contains(path))
        return false;
    m_opening.insert(path);
    const auto opened = qScopeGuard([this, path] { m_opening.remove(path); });

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt::critical(nullptr, tr("Open file error", "Message box title"),
                         tr("Can't open file %1", "message box content").arg(path));
        return false;
    }

    auto* document = new Document(true, nullptr);
    QDataStream stream(&file);
    stream.setVersion(Document::StreamVersion);
    stream >> *document;
    if (stream.status() != QDataStream::Ok) {
        delete document;
        Prompt::Request error;
        error.icon = QMessageBox::Critical;
        error.title = tr("Open file error", "message box title");
        error.text = tr("File corrupted", "message box content");
        error.informativeText = path;
        Prompt::message(error);
        return false;
    }
    file.close();

    // The photos are decoded in bulk on the pool before the window is built:
    // its items ask every photo's size and paint it, which would otherwise
    // decode the photos one by one here.
    // Photos read earlier in the run are checked against their files again.
    QList<QUrl> unreadable;
    if (!document->imageList()->loadAllImages(true, &unreadable)) {
        delete document;
        return false;
    }

    MainWindow* window = createWindowForDocument(document);
    window->setWindowTitle(QString());
    window->setWindowFilePath(path);
    m_windows.insert(path, window);
    registerRecent(path);
    // Told once the collage is open: the busy box has done its work.
    busy.hide();
    // Photos whose files could not be read stay in the collage, blank, and
    // are saved as they were; the user hears once which they are.
    if (!unreadable.isEmpty()) {
        warnAboutFiles(window, tr("Missing photos"),
                       tr("%n photo(s) of this collage could not be found or read:", nullptr,
                          unreadable.size()),
                       unreadable);
    }
    return true;
}

void Application::warnAboutFiles(QWidget* window, const QString& title, const QString& text,
                                 const QList<QUrl>& files)
{
    const int listed = 5;
    QStringList lines = ImageFiles::nativePaths(files.mid(0, listed));
    if (files.size() > listed)
        lines << tr("and %n more", nullptr, files.size() - listed);
    Prompt::Request warning;
    warning.parent = window;
    warning.windowModal = true;
    warning.icon = QMessageBox::Warning;
    warning.title = title;
    warning.text = text;
    warning.informativeText = lines.join(QLatin1Char('\n'));
    Prompt::message(warning);
}

bool Application::createCollage()
{
    TemplatesDialog chooser(nullptr, nullptr);
    if (Prompt::exec(&chooser) != QDialog::Accepted)
        return false;
    auto* document = new Document(true, nullptr);
    UndoStack* stack = document->undoStack();
    stack->beginMacro(tr("Changing theme to %1").arg(chooser.currentThemeName()));
    document->setPageSize(chooser.currentPageSize());
    document->setTheme(chooser.createCurrentTheme(document));
    stack->endMacro();
    createWindowForDocument(document);
    return true;
}

void Application::showWelcomeScreen()
{
    if (!m_welcome)
        m_welcome = new WelcomeDialog(nullptr);
    m_welcome->show();
    m_welcome->raise();
    m_welcome->activateWindow();
}

QWidget* Application::welcomeWindow() const
{
    return m_welcome;
}

void Application::about()
{
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void Application::performQuit()
{
    if (!closeDocumentWindows())
        return;
    // The windows go away later; nothing may stand in for them any more.
    m_standIn->setSuspended(true);
    QCoreApplication::quit();
}

bool Application::closeDocumentWindows()
{
    const bool wasSuspended = m_standIn->isSuspended();
    m_standIn->setSuspended(true);
    // A save prompt runs the event loop, so windows may go while we ask.
    QList<QPointer<MainWindow>> windows;
    for (MainWindow* window : documentWindows())
        windows.append(window);
    bool closed = true;
    for (const QPointer<MainWindow>& window : qAsConst(windows)) {
        if (!window || window->isHidden())
            continue;
        // A window already asking about its own close stays up until the
        // user has answered it; Qt reports that close as done.
        if (!window->close() || (window && window->isVisible())) {
            closed = false;
            break;
        }
    }
    m_standIn->setSuspended(wasSuspended);
    return closed;
}

void Application::trackStart()
{
    m_tracker->track(AppTracker::Start, 0, QString());
}

void Application::trackUpdate(const QString& previousVersion)
{
    m_tracker->track(AppTracker::Update, -1, previousVersion);
}

void Application::clearRecents()
{
    m_recentFiles.clear();
    QSettings().setValue(QLatin1String(c_recentsKey), m_recentFiles);
    emit recentFilesChanged();
}

void Application::registerRecent(const QString& filePath)
{
    const QString path = QDir::toNativeSeparators(filePath);
    if (!m_recentFiles.isEmpty() && m_recentFiles.first() == path)
        return;
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > m_recentsLimit)
        m_recentFiles.removeLast();
    QSettings().setValue(QLatin1String(c_recentsKey), m_recentFiles);
    emit recentFilesChanged();
}

void Application::mainWindowDestroyed(QObject* window)
{
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (static_cast<QObject*>(it.value()) == window) {
            m_windows.erase(it);
            return;
        }
    }
}

void Application::mainWindowPathChanged(const QString& path)
{
    auto* window = qobject_cast<MainWindow*>(sender());
    if (!window)
        return;
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it.value() == window) {
            m_windows.erase(it);
            break;
        }
    }
    m_windows.insert(QDir::toNativeSeparators(path), window);
}

namespace {

// What the user does to a widget: its handler may run an event loop of its
// own, Qt's included (an item view's drag, a scroll bar's menu).
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Qt's widgets run their loops where no command of ours can hold the
    // window, and a close from one of them would delete it under the loop.
    if (receiver->isWidgetType() && isInput(event->type())) {
        const WindowHold inUse(static_cast<QWidget*>(receiver));
        return QApplication::notify(receiver, event);
    }
    return QApplication::notify(receiver, event);
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
        return openFile(static_cast<QFileOpenEvent*>(event)->file());
    return QApplication::event(event);
}

QString Application::imageFolder()
{
    return ImageFiles::folder();
}

QString Application::imageFilter()
{
    return ImageFiles::filter();
}

QString Application::qmDir()
{
    return StandardFolders::translations();
}

QString Application::qtQmDir(const QString& code)
{
    return StandardFolders::qtTranslations(code);
}

QString Application::applicationFileBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

QStringList Application::collectLanguages()
{
    const QStringList files =
        QDir(qmDir()).entryList(QStringList(applicationFileBaseName() + QStringLiteral(".*.qm")));
    QStringList codes;
    for (QString name : files) {
        name.remove(QStringLiteral(".qm"));
        codes.append(QFileInfo(name).suffix());
    }
    if (!codes.contains(QLatin1String("en")))
        codes.prepend(QStringLiteral("en"));
    qCInfo(lcLanguage) << "offered" << codes << "from" << qmDir();
    return codes;
}

void Application::setLanguage(const QString& code)
{
    if (code == m_configuredLanguage)
        return;
    if (!code.isEmpty() && !property("languageList").toStringList().contains(code))
        return;
    m_configuredLanguage = code;
    QSettings().setValue(QLatin1String(c_languageKey), code);
}

QString Application::detectLocalizationLanguage() const
{
    QTranslator probe;
    const QString base = applicationFileBaseName() + QLatin1Char('.');
    for (const QString& entry : UiLanguages::preferred()) {
        const QString name = QLocale(entry).name();
        QStringList candidates(name);
        const int underscore = name.indexOf(QLatin1Char('_'));
        if (underscore >= 0)
            candidates.append(name.left(underscore));
        for (const QString& candidate : qAsConst(candidates)) {
            if (candidate == QLatin1String("en"))
                return candidate;
            if (probe.load(base + candidate, qmDir(), QStringLiteral("-")))
                return candidate;
        }
    }
    return QString();
}

bool Application::changeLanguage(const QString& code, bool force)
{
    if (code == m_configuredLanguage && !force)
        return true;
    if (!code.isEmpty() && !property("languageList").toStringList().contains(code))
        return false;
    setLanguage(code);

    QString effective = m_configuredLanguage.isEmpty() ? detectLocalizationLanguage()
                                                       : m_configuredLanguage;
    // Nothing detected means English, which is always there.
    if (effective.isEmpty())
        effective = QStringLiteral("en");
    if (effective == m_appliedLanguage)
        return true;

    for (QTranslator** translator : {&m_translator, &m_qtTranslator}) {
        if (*translator) {
            removeTranslator(*translator);
            (*translator)->deleteLater();
            *translator = nullptr;
        }
    }
    m_appliedLanguage = QString();
    QLocale::setDefault(QLocale(effective));

    if (effective == QLatin1String("en")) {
        // Built in. Its catalogue, when there, holds only the texts with a
        // count, for their singular and plural forms.
        installProgramTranslator(effective);
        m_appliedLanguage = effective;
        qCInfo(lcLanguage) << "applied en (built in)";
        return true;
    }

    if (!installProgramTranslator(effective)) {
        qCInfo(lcLanguage) << "no catalogue for" << effective << "in" << qmDir();
        // The interface stays in English, counts included.
        installProgramTranslator(QStringLiteral("en"));
        return false;
    }

    // Qt's own texts (standard buttons, dialogs) are welcome but optional.
    auto* qt = new QTranslator(this);
    if (qt->load(QStringLiteral("qt_") + effective, qtQmDir(effective))) {
        installTranslator(qt);
        m_qtTranslator = qt;
    } else {
        delete qt;
    }
    m_appliedLanguage = effective;
    qCInfo(lcLanguage) << "applied" << effective << "from" << m_translator->filePath();
    return true;
}

bool Application::installProgramTranslator(const QString& code)
{
    auto* translator = new QTranslator(this);
    if (!translator->load(applicationFileBaseName() + QLatin1Char('.') + code, qmDir())) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    m_translator = translator;
    return true;
}
