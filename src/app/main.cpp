#include "application.h"
#include "resources.h"
#include "themes/builtinthemes.h"
#include "platform/webaddresses.h"
#include "update/updater.h"

#include <QPixmap>
#include <QSettings>

int main(int argc, char** argv)
{
    // The resource bundles live in a static library: register them first.
    initMontavioResources();
    Application app(argc, argv);

    // Kept open for the whole run.
    QSettings settings;
    app.checkFirstStart(settings);

    app.setProperty("languageList", Application::collectLanguages());
    app.changeLanguage(app.configuredLanguage(), true);

    Updater updater(WebAddresses::updateFeed(), QPixmap(QStringLiteral(":/montavio-128.png")));
    // An install ends the program: every window's save prompt comes first.
    updater.setExitApproval([&app] { return app.closeDocumentWindows(); });

    registerBuiltinThemes();

    QApplication::setQuitOnLastWindowClosed(false);
    app.trackStart();
    app.startUp();
    return app.exec();
}
