#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "appfixture.h"
#include "promptscript.h"
#include "translationfolder.h"
#include "urlcatcher.h"
#include "app/mainwindow.h"
#include "app/welcomedialog.h"
#include "app/welcomelinkbutton.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "platform/menubarstandin.h"
#include "platform/uilanguages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>

class TestWelcomeDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void recentsAndOpen();
    void missingRecentReportsAndReturns();
    void languageChooser_data();
    void languageChooser();
    void automaticPassesEmptyCode();
    void switchRetranslatesAndRefits();
    void checkBoxStoresAtOnce();
    void linkButtons();
    void cancelledNewCollageKeepsWindow();
    void linkButtonPainting();
    void descriptionsShowWhole_data();
    void descriptionsShowWhole();

    void standInForMenuBar_data();
    void standInForMenuBar();

private:
    // Shows the welcome screen only if none exists yet. The first call in a run both creates and
    // shows the window; later calls return the same window.
    WelcomeDialog* welcome();
    // Searches under the shared welcome window, so calling it may create that window.
    template<class T> T* child(const char* name) { return welcome()->findChild<T*>(QLatin1String(name)); }
    QPushButton* openButton() { return child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Open); }
    QString writeCollage(const QString& name);
    // Called through invokeMethod, so Application must keep a slot or invokable method of exactly
    // this name taking a QString.
    void registerRecent(const QString& path)
    {
        QMetaObject::invokeMethod(Application::instance(), "registerRecent", Q_ARG(QString, path));
    }
    // Deletes the windows outright rather than closing them, so no close handling or prompts run
    // between tests.
    void closeDocumentWindows()
    {
        for (MainWindow* window : Application::instance()->documentWindows())
            delete window;
    }

    // Holds the photos and collages written during the run; files stay in it across tests.
    QTemporaryDir m_dir;
    // Receives every URL that a link button asks the desktop to open.
    UrlCatcher m_browser;
    // Kept for the whole run so the German catalogue stays available to every test.
    QScopedPointer<TranslationFolder> m_translations;
};

void TestWelcomeDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both schemes are redirected so a link opens nothing outside the test; the catcher's "open"
    // slot records the URL instead.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
    // The stand-in's quit requests are counted, not carried out.
    QObject::disconnect(Application::instance()->menuBarStandIn(), &MenuBarStandIn::quitRequested,
                        Application::instance(), nullptr);
    m_translations.reset(new TranslationFolder);
    QVERIFY(m_translations->addCatalogue(QStringLiteral("de")));
    // The language list is collected after the catalogue is added, so German is offered. Tests
    // that swap this property put this value back.
    Application::instance()->setProperty("languageList", Application::collectLanguages());
    // The system's preferred language is German, which is why "Automatic" later names Deutsch.
    UiLanguages::setPreferred({QStringLiteral("de-DE")});
}

void TestWelcomeDialog::init()
{
    Application::instance()->menuBarStandIn()->setSuspended(true);
    // Every test starts in English.
    QVERIFY(Application::instance()->changeLanguage(QStringLiteral("en"), true));
}

void TestWelcomeDialog::cleanup()
{
    closeDocumentWindows();
    Application::instance()->clearRecents();
    // The welcome window is hidden, not destroyed, so it and its child widgets survive into the
    // next test.
    if (QWidget* w = Application::instance()->welcomeWindow())
        w->hide();
    m_browser.urls.clear();
}

WelcomeDialog* TestWelcomeDialog::welcome()
{
    Application* app = Application::instance();
    if (!app->welcomeWindow())
        app->showWelcomeScreen();
    // qobject_cast yields null if the welcome window is not a WelcomeDialog.
    return qobject_cast<WelcomeDialog*>(app->welcomeWindow());
}

// Writes a real collage holding one 32 x 24 photo so that opening it succeeds. Returns an empty
// path if the file cannot be opened for writing.
QString TestWelcomeDialog::writeCollage(const QString& name)
{
    const QString photo = AppFixture::makePhoto(m_dir.path(), name + QStringLiteral(".jpg"),
                                                QSize(32, 24), Qt::darkCyan);
    Document document(true, nullptr);
    document.imageList()->insertImages(0, AppFixture::urls({photo}), false);
    const QString path = m_dir.filePath(name + QStringLiteral(".bvc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QDataStream stream(&file);
    // The stream version is set to the document's own StreamVersion before the document is
    // written.
    stream.setVersion(Document::StreamVersion);
    stream << document;
    return path;
}

void TestWelcomeDialog::form()
{
    Application* app = Application::instance();
    app->showWelcomeScreen();
    WelcomeDialog* dialog = welcome();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The window is top-level and modeless, so document windows stay usable while it is up.
    QVERIFY(!dialog->parent());
    QVERIFY(!dialog->isModal());
    // Made once, then only shown again.
    app->showWelcomeScreen();
    QCOMPARE(app->welcomeWindow(), static_cast<QWidget*>(dialog));

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Welcome!"));
    QCOMPARE(dialog->maximumSize(), QSize(802, 590));
    QCOMPARE(child<QLabel>("welcomeLabel")->text(), QStringLiteral("Welcome to Montavio!"));
    QCOMPARE(child<QLabel>("versionLabel")->text(), QStringLiteral("(Version 0.9.3)"));
    QCOMPARE(child<QLabel>("label")->height(), 128);
    QCOMPARE(child<QWidget>("recentsBox")->width(), 252);
    const QStringList titles{"New collage", "Open collage", "Go to Brevantis"};
    // The object names do not follow the titles: "openButton_3" is Open collage and "openButton_2"
    // is the web-site link.
    const char* names[] = {"newButton", "openButton_3", "openButton_2"};
    for (int i = 0; i < 3; ++i) {
        auto* button = child<WelcomeLinkButton>(names[i]);
        QVERIFY2(button, names[i]);
        QCOMPARE(button->text(), titles[i]);
        QCOMPARE(button->iconSize(), QSize(45, 45));
        QVERIFY(!button->icon().isNull());
    }
    QVERIFY(child<QCheckBox>("checkBox")->isChecked());
}

void TestWelcomeDialog::recentsAndOpen()
{
    const QString first = writeCollage(QStringLiteral("Beach"));
    const QString second = writeCollage(QStringLiteral("Garden"));
    WelcomeDialog* dialog = welcome();
    dialog->show();
    auto* list = child<QListView>("listView");
    QCOMPARE(list->model()->rowCount(), 0);
    QVERIFY(!openButton()->isEnabled());

    // Beach is registered first, then Garden. The newest comes first, so Garden is row 0.
    registerRecent(first);
    registerRecent(second);
    QAbstractItemModel* model = list->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Garden.bvc"));
    QCOMPARE(model->index(0, 0).data(Qt::ToolTipRole).toString(), second);
    // Display shows only the file name; the tooltip and UserRole carry the full path.
    QCOMPARE(model->index(1, 0).data(Qt::UserRole).toString(), first);
    QVERIFY(!model->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // Having recents is not enough: Open stays disabled until a row is selected.
    QVERIFY(!openButton()->isEnabled());

    // Clicking a row selects it; Open then opens that file and puts the window away.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(1, 0)).center());
    QVERIFY(openButton()->isEnabled());
    QTest::mouseClick(openButton(), Qt::LeftButton);
    QVERIFY(Application::instance()->windowForPath(first));
    QVERIFY(dialog->isHidden());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The list follows the recent files even while hidden.
    QCOMPARE(list->model()->index(0, 0).data(Qt::UserRole).toString(), first);
    QVERIFY(!openButton()->isEnabled());

    Application::instance()->clearRecents();
    QCOMPARE(list->model()->rowCount(), 0);
}

void TestWelcomeDialog::missingRecentReportsAndReturns()
{
    const QString gone = m_dir.filePath(QStringLiteral("Gone away.bvc"));
    registerRecent(gone);
    WelcomeDialog* dialog = welcome();
    dialog->show();
    auto* list = child<QListView>("listView");
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Gone away.bvc"));
    // A missing file still gets an icon in the list.
    QVERIFY(!list->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    PromptScript prompts;
    bool hiddenWhileAsked = false;
    // Replaces PromptScript's handler so the request is recorded along with whether the window was
    // hidden at that moment; a default Answer is returned.
    Prompt::setHandler([&](const Prompt::Request& r) {
        prompts.asked.append(r);
        hiddenWhileAsked = dialog->isHidden();
        return Prompt::Answer();
    });
    // Pick the row and press Return, as a person would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QVERIFY(prompts.asked.isEmpty());
    QTest::keyClick(list, Qt::Key_Return);
    // Reported once: Return does not press Open as well.
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].text, QStringLiteral("Can't open file %1").arg(gone));
    // The window hides while the error is shown and then comes back, and no document window is
    // created.
    QVERIFY(hiddenWhileAsked);
    QVERIFY(dialog->isVisible());
    QVERIFY(Application::instance()->documentWindows().isEmpty());
}

// With only English offered, the chooser stays empty and hidden. With two languages, "Automatic",
// naming the system's preferred language, comes first, then each language in its native name.
void TestWelcomeDialog::languageChooser_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("english only") << QStringList{"en"} << QStringList();
    QTest::newRow("english and german")
        << QStringList{"en", "de"}
        << QStringList{"Automatic (Deutsch)", QLocale(QStringLiteral("en")).nativeLanguageName(), "Deutsch"};
}

void TestWelcomeDialog::languageChooser()
{
    QFETCH(QStringList, offered);
    QFETCH(QStringList, items);

    Application* app = Application::instance();
    const QVariant before = app->property("languageList");
    // The list is swapped only around construction and restored at once, so other tests still see
    // the full list; the assertions below depend on the dialog reading it when it is built.
    app->setProperty("languageList", offered);
    WelcomeDialog dialog;
    dialog.show();
    app->setProperty("languageList", before);

    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("languageComboBox"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("languageLabel"));
    QCOMPARE(box->isVisible(), !items.isEmpty());
    QCOMPARE(label->isVisible(), !items.isEmpty());
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    QCOMPARE(texts, items);
    if (!items.isEmpty()) {
        // Shows the configured language, without applying anything.
        QCOMPARE(box->currentData().toString(), QStringLiteral("en"));
        QCOMPARE(app->appliedLanguage(), QStringLiteral("en"));
    }
}

void TestWelcomeDialog::automaticPassesEmptyCode()
{
    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    WelcomeDialog dialog;
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("languageComboBox"));
    QCOMPARE(box->currentData().toString(), QStringLiteral("de"));

    // Item 0 is Automatic, whose data is an empty code. Selecting it stores the empty code as the
    // configured language and under "language" in QSettings.
    box->setCurrentIndex(0);
    QCOMPARE(box->currentData().toString(), QString());
    QCOMPARE(app->configuredLanguage(), QString());
    QCOMPARE(QSettings().value(QStringLiteral("language")), QVariant(QString()));
    // The system asks for German, so automatic stays German.
    QCOMPARE(app->appliedLanguage(), QStringLiteral("de"));
}

void TestWelcomeDialog::switchRetranslatesAndRefits()
{
    Application* app = Application::instance();
    WelcomeDialog* dialog = welcome();
    dialog->show();
    auto* box = child<QComboBox>("languageComboBox");
    auto* newButton = child<WelcomeLinkButton>("newButton");
    // The dialog's timer that delays refitting after texts change; tests wait until it is idle.
    auto* fit = dialog->findChild<QTimer*>(QStringLiteral("adjustTimer"));
    QVERIFY(fit);
    // Language changes of earlier tests are still queued and ask for a fit.
    QCoreApplication::processEvents();
    QTRY_VERIFY(!fit->isActive());
    // An arbitrary size, so that a later refit is visible as a change.
    const QSize oddSize(700, 560);
    dialog->resize(oddSize);
    QCoreApplication::processEvents();
    // A plain resize does not start the fitting timer.
    QVERIFY(!fit->isActive());
    QCOMPARE(dialog->size(), oddSize);

    // Chosen with the keyboard, as a person would.
    box->setFocus();
    // End jumps to the last item, Deutsch. A key press on the combo is a user action, so the
    // choice applies at once.
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(box->currentText(), QStringLiteral("Deutsch"));
    QCOMPARE(app->appliedLanguage(), QStringLiteral("de"));
    QCOMPARE(app->configuredLanguage(), QStringLiteral("de"));
    // The retranslation arrives later, hence the wait.
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Willkommen!"));
    QCOMPARE(newButton->text(), QStringLiteral("Neue Collage"));
    QCOMPARE(newButton->description(),
             QStringLiteral("Neues Collage-Projekt aus der Vorlagenbibliothek erstellen"));
    // The version label reads the same in both languages.
    QCOMPARE(child<QLabel>("versionLabel")->text(), QStringLiteral("(Version 0.9.3)"));
    QCOMPARE(child<QCheckBox>("checkBox")->text(),
             QStringLiteral("Dieses Fenster beim Start von Montavio anzeigen"));
    QCOMPARE(box->itemText(0), QStringLiteral("Automatisch (Deutsch)"));
    QCOMPARE(box->currentText(), QStringLiteral("Deutsch"));
    // Re-fits to the new texts a moment later.
    QTRY_VERIFY(dialog->size() != oddSize);
    const QSize fitted = dialog->size();
    dialog->adjustSize();
    // Calling adjustSize again keeps the size, so the refit had already settled on the same size
    // adjustSize gives.
    QCOMPARE(dialog->size(), fitted);

    // Back to English: both translators go and the texts follow at once.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentData().toString(), QStringLiteral("en"));
    // Going back to English removes both the program's translator and Qt's.
    QVERIFY(!app->programTranslator());
    QVERIFY(!app->qtTranslator());
    // One pass of the event loop is enough for the English texts.
    QCoreApplication::processEvents();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Welcome!"));
    QCOMPARE(newButton->text(), QStringLiteral("New collage"));
    QCOMPARE(child<QLabel>("versionLabel")->text(), QStringLiteral("(Version 0.9.3)"));
    QCOMPARE(box->itemText(0), QStringLiteral("Automatic (Deutsch)"));
}

void TestWelcomeDialog::checkBoxStoresAtOnce()
{
    // Removed first so the window starts from the default, which is checked.
    QSettings().remove(QStringLiteral("show_welcome_screen"));
    WelcomeDialog* dialog = welcome();
    dialog->show();
    auto* check = child<QCheckBox>("checkBox");
    // The click writes the setting at once; no OK is needed.
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("show_welcome_screen")), QVariant(false));
    // A window made now reads it.
    WelcomeDialog fresh;
    QVERIFY(!fresh.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(QSettings().value(QStringLiteral("show_welcome_screen")), QVariant(true));
}

void TestWelcomeDialog::linkButtons()
{
    // Without a configured site the web-site button is not offered.
    QSettings().remove(QStringLiteral("web/site"));
    WelcomeDialog* dialog = welcome();
    // Hidden and shown again, so the site setting is checked when the window appears.
    dialog->hide();
    dialog->show();
    QVERIFY(!child<WelcomeLinkButton>("openButton_2")->isVisible());
    dialog->hide();

    QSettings().setValue(QStringLiteral("web/site"), QStringLiteral("http://127.0.0.1:9/base/"));
    dialog->show();
    QVERIFY(child<WelcomeLinkButton>("openButton_2")->isVisible());
    QTest::mouseClick(child<WelcomeLinkButton>("openButton_2"), Qt::LeftButton);
    // Removed right after the click, so the setting does not stay behind even if a comparison
    // below fails.
    QSettings().remove(QStringLiteral("web/site"));
    QCOMPARE(m_browser.urls.size(), 1);
    const QUrl url = m_browser.urls[0];
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(url.path(), QStringLiteral("/base/"));
    // The click keeps the configured host and path and adds fixed query parameters.
    QCOMPARE(url.query(), QStringLiteral("bv_product=montavio&bv_version=0.9.3&bv_source=app-welcome"));
    QVERIFY(dialog->isVisible());

    // Open collage asks for a file; cancelling leaves the window up.
    PromptScript prompts;
    // The file chooser is scripted to return no file.
    prompts.cancelFile();
    QTest::mouseClick(child<WelcomeLinkButton>("openButton_3"), Qt::LeftButton);
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(int(prompts.asked[0].kind), int(Prompt::Request::OpenFile));
    QVERIFY(dialog->isVisible());
    // Answered with a collage, it opens and the window goes away.
    prompts.file(writeCollage(QStringLiteral("Picked")));
    QTest::mouseClick(child<WelcomeLinkButton>("openButton_3"), Qt::LeftButton);
    QCOMPARE(Application::instance()->documentWindows().size(), 1);
    QVERIFY(dialog->isHidden());
}

void TestWelcomeDialog::cancelledNewCollageKeepsWindow()
{
    WelcomeDialog* dialog = welcome();
    dialog->show();
    PromptScript prompts; // unscripted: every chooser is cancelled
    QTest::mouseClick(child<WelcomeLinkButton>("newButton"), Qt::LeftButton);
    // New collage asks exactly one Dialog prompt, which is cancelled, so no document window
    // appears.
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(int(prompts.asked[0].kind), int(Prompt::Request::Dialog));
    QVERIFY(Application::instance()->documentWindows().isEmpty());
    QVERIFY(dialog->isVisible());
}

// Builds a stand-alone link button in a plain window to check its size hints, fonts and painting.
void TestWelcomeDialog::linkButtonPainting()
{
    QWidget window;
    window.resize(320, 120);
    auto* button = new WelcomeLinkButton(&window);
    button->setText(QStringLiteral("Title"));
    button->setDescription(QStringLiteral("A description long enough to wrap onto a second line"));
    button->setIcon(QIcon(QStringLiteral(":/docEmpty_45.png")));
    button->setIconSize(QSize(45, 45));
    // The hint must be wider than the 45-pixel icon plus its 10-pixel gap, so the text gets some
    // width.
    QVERIFY(button->sizeHint().width() > 45 + 10);
    QVERIFY(button->heightForWidth(260) >= 45);
    QCOMPARE(button->textFont().weight(), int(QFont::Bold));
    // The title uses a bold font; the description uses the button's own font.
    QCOMPARE(button->descriptionFont(), button->font());
    button->setGeometry(20, 20, 260, button->heightForWidth(260) + 8);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStyleOptionButton option;
    option.initFrom(button);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // Inside the frame, right of the text; and under the icon, on its shadow.
    const QPoint frame(contents.right() - 2, contents.center().y());
    const QPoint shadow(contents.left() + 22, contents.top() + 45 + 3 + 3);

    // Three grabs: before hovering, while under the mouse, and after the mouse has left.
    const QImage plain = button->grab().toImage();
    QTest::mouseMove(button, button->rect().center());
    QTRY_VERIFY(button->underMouse());
    const QImage hovered = button->grab().toImage();
    QTest::mouseMove(&window, QPoint(5, 5));
    QTRY_VERIFY(!button->underMouse());
    const QImage left = button->grab().toImage();
    // Saved to the temp folder so they can be inspected when a comparison fails.
    plain.save(QDir::temp().filePath(QStringLiteral("welcome-link-plain.png")));
    hovered.save(QDir::temp().filePath(QStringLiteral("welcome-link-hovered.png")));

    // Hovering changes the frame pixel, and leaving restores it exactly.
    QVERIFY(plain.pixel(frame) != hovered.pixel(frame));
    QCOMPARE(left.pixel(frame), plain.pixel(frame));
    // The shadow darkens the background under the icon, hovered or not.
    const int background = qGray(plain.pixel(contents.right() - 2, contents.top() + 2));
    QVERIFY(qGray(plain.pixel(shadow)) < background);
    QVERIFY(qGray(hovered.pixel(shadow)) < qGray(hovered.pixel(frame)));
}

void TestWelcomeDialog::descriptionsShowWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("offered");

    // Without the language chooser the column is narrowest.
    QTest::newRow("english only") << "en" << QStringList{"en"};
    QTest::newRow("english, chooser shown") << "en" << QStringList{"en", "de"};
    QTest::newRow("german, chooser shown") << "de" << QStringList{"en", "de"};
}

// At the size the window gives itself, each link button has room for its
// title and its whole wrapped description, and paints every line of it.
void TestWelcomeDialog::descriptionsShowWhole()
{
    QFETCH(QString, language);
    QFETCH(QStringList, offered);

    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(language, true));
    const QVariant before = app->property("languageList");
    app->setProperty("languageList", offered);
    WelcomeDialog dialog;
    app->setProperty("languageList", before);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window fits itself a moment after it is made.
    QTRY_VERIFY(!dialog.findChild<QTimer*>(QStringLiteral("adjustTimer"))->isActive());

    // Hidden buttons are skipped, such as the web-site link when no site is set.
    for (auto* button : dialog.findChildren<WelcomeLinkButton*>()) {
        if (!button->isVisible())
            continue;
        const QString name = button->objectName();
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The text column: right of the icon and the 10-pixel gap.
        const int left = contents.left() + button->iconSize().width() + 10;
        // +1 because QRect::right is the last pixel inside the rectangle.
        const int column = contents.right() - left + 1;
        const QFontMetrics title(button->textFont());
        const QFontMetrics text(button->font());
        // The 10000-pixel height keeps the bounding rectangle from clipping, so its height is the
        // full wrapped height.
        const QRect wrapped = text.boundingRect(QRect(0, 0, column, 10000), Qt::TextWordWrap,
                                                button->description());
        // The title line plus all wrapped description lines must fit in the contents rectangle.
        QVERIFY2(title.height() + wrapped.height() <= contents.height(),
                 qPrintable(QStringLiteral("%1: %2 + %3 > %4").arg(name).arg(title.height())
                                .arg(wrapped.height()).arg(contents.height())));
        // A heightForWidth above the real height would mean the layout gave the button less room
        // than it asks for.
        QVERIFY2(button->heightForWidth(button->width()) <= button->height(), qPrintable(name));

        // Bands of dark rows in the text column: the title, then one per line.
        const int lines = qRound(double(wrapped.height()) / text.lineSpacing());
        const QImage image = button->grab().toImage();
        // The background brightness, sampled just inside the top-right corner.
        const int paper = qGray(image.pixel(contents.right() - 1, contents.top() + 1));
        int bands = 0;
        bool inBand = false;
        // A row counts as ink if any pixel in the text column is more than 96 grey levels darker
        // than the background. A band starts at each ink row that follows a non-ink row.
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = left; x <= contents.right() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < paper - 96;
            if (ink && !inBand)
                ++bands;
            inBand = ink;
        }
        // One band for the title and one for each description line; fewer bands means lines were
        // clipped or ran together.
        QVERIFY2(bands == 1 + lines,
                 qPrintable(QStringLiteral("%1: %2 bands of text, %3 lines of description")
                                .arg(name).arg(bands).arg(lines)));
    }
}

// Rows differ in how the window is put away. "quits" is the number of quitRequested signals
// expected: 1 when nothing is open, 0 while a document window remains.
void TestWelcomeDialog::standInForMenuBar_data()
{
    QTest::addColumn<QString>("how"); // how the welcome window is put away
    QTest::addColumn<bool>("documentOpen");
    QTest::addColumn<int>("quits");

    QTest::newRow("close box, nothing open") << "close" << false << 1;
    QTest::newRow("cancel, nothing open") << "cancel" << false << 1;
    QTest::newRow("escape, nothing open") << "escape" << false << 1;
    QTest::newRow("close box, document open") << "close" << true << 0;
}

void TestWelcomeDialog::standInForMenuBar()
{
    QFETCH(QString, how);
    QFETCH(bool, documentOpen);
    QFETCH(int, quits);

    Application* app = Application::instance();
    MenuBarStandIn* standIn = app->menuBarStandIn();
    QSignalSpy quit(standIn, &MenuBarStandIn::quitRequested);
    standIn->setSuspended(false);

    // Closing the last document window brings the welcome window.
    PromptScript choosers;
    // Two choosers are accepted so that both createCollage calls make a window.
    choosers.dialog(QDialog::Accepted).dialog(QDialog::Accepted);
    QVERIFY(app->createCollage());
    WelcomeDialog* dialog = welcome();
    // Hidden, so closing the first of two windows can be seen to leave it hidden.
    dialog->hide();
    QVERIFY(app->createCollage());
    app->documentWindows().first()->close();
    QTRY_COMPARE(app->documentWindows().size(), 1);
    QVERIFY(dialog->isHidden());
    if (!documentOpen) {
        app->documentWindows().first()->close();
        QTRY_VERIFY(app->documentWindows().isEmpty());
        // Closing the last document window brings the welcome window back.
        QTRY_VERIFY(dialog->isVisible());
    } else {
        // With a document still open, the window has to be shown by hand.
        app->showWelcomeScreen();
    }
    QCOMPARE(quit.count(), 0);

    if (how == QLatin1String("close"))
        dialog->close();
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isHidden());
    QTRY_COMPARE(quit.count(), quits);
    // After the expected count is reached, a short wait checks that no further quit request
    // follows.
    QTest::qWait(20);
    QCOMPARE(quit.count(), quits);
    standIn->setSuspended(true);
}

// Supplies main for this class; the moc include builds the meta-object of the Q_OBJECT class
// declared in this .cpp.
MONTAVIO_TEST_MAIN(TestWelcomeDialog)
#include "tst_welcomedialog.moc"
