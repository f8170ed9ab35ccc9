#include "application.h"
#include "resources.h"
#include "themes/builtinthemes.h"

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

    // Updater: created here with WebAddresses::updateFeed(), living until
    // main returns.

    registerBuiltinThemes();

    QApplication::setQuitOnLastWindowClosed(false);
    app.trackStart();
    app.startUp();
    return app.exec();
}
