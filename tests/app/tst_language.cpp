/*
 * Tests how Application picks, applies and stores the interface language. Each case puts catalogue
 * files into a TranslationFolder, sets the offered codes through offer() and, where detection
 * matters, the desktop's preferred languages, then calls changeLanguage or setLanguage and checks
 * the applied and configured language, the stored language setting, the installed translators and
 * a translated probe text. init and cleanup bring the application back to English with only
 * English offered. The last two cases check counted (%n) texts through the compiled catalogues,
 * both directly and in the warning a user sees when a collage's photo is missing.
 */
#include "app/application.h"
// Defined before testmain.h is read, so that header sees it; the cases reach the running
// Application through Application::instance().
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "appfixture.h"
#include "promptscript.h"
#include "translationfolder.h"
#include "app/mainwindow.h"
#include "document/document.h"
#include "document/imagelist.h"
#include "platform/menubarstandin.h"
#include "platform/uilanguages.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void languageList_data();
    void languageList();
    void automaticChoice_data();
    void automaticChoice();
    void codeNotOffered();
    void applyingAppliedLanguageChangesNothing();
    void switchingToEnglishRemovesTranslators();
    void brokenCatalogueLeavesEnglish();

    void countedTexts_data();
    void countedTexts();
    void englishCountsWheneverEnglish_data();
    void englishCountsWheneverEnglish();

private:
    // Catalogue files are recognised by this base name followed by .code.qm, as the languageList
    // rows show.
    static QString base() { return Application::applicationFileBaseName(); }
    // Probe text: it reads Willkommen! only while the German program catalogue is installed.
    static QString german() { return QCoreApplication::translate("WelcomeDialog", "Welcome!"); }
    // The list set here bounds which codes changeLanguage and setLanguage accept; a catalogue file
    // alone does not add a code.
    void offer(const QStringList& codes) { Application::instance()->setProperty("languageList", codes); }
};

void TestLanguage::initTestCase()
{
    // Closing the last window would otherwise end the test run.
    Application::instance()->menuBarStandIn()->setSuspended(true);
}

void TestLanguage::init()
{
    // Every case starts in English with English offered only.
    offer({QStringLiteral("en")});
    QVERIFY(Application::instance()->changeLanguage(QStringLiteral("en"), true));
    // Undoes any setPreferred from an earlier case, so detection does not inherit its languages.
    UiLanguages::resetPreferred();
}

void TestLanguage::cleanup()
{
    // Deletes windows a case opened, such as the collage opened in englishCountsWheneverEnglish,
    // so none carries into the next case.
    for (MainWindow* window : Application::instance()->documentWindows())
        delete window;
    offer({QStringLiteral("en")});
    // Resets here as well as in init, so the state after the last case is English too; the result
    // is not checked.
    Application::instance()->changeLanguage(QStringLiteral("en"), true);
    UiLanguages::resetPreferred();
}

void TestLanguage::languageList_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");

    const QString b = base();
    // English is always offered, even without a file; with no en file it goes first and the rest
    // follow in code order.
    QTest::newRow("two translations") << QStringList{b + ".fr.qm", b + ".de.qm"}
                                      << QStringList{"en", "de", "fr"};
    QTest::newRow("english file keeps its place")
        << QStringList{b + ".fr.qm", b + ".en.qm", b + ".de.qm"} << QStringList{"de", "en", "fr"};
    // Codes keep their country part, e.g. pt_BR.
    QTest::newRow("country code") << QStringList{b + ".pt_BR.qm"} << QStringList{"en", "pt_BR"};
    QTest::newRow("none") << QStringList() << QStringList{"en"};
    // Only files named base.code.qm count: another program's catalogue, Qt's own qt_de.qm and a
    // .txt are skipped.
    QTest::newRow("other programs and qt ignored")
        << QStringList{"other.de.qm", "qt_de.qm", b + ".de.txt"} << QStringList{"en"};
}

void TestLanguage::languageList()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);

    TranslationFolder folder;
    for (const QString& name : files)
        QVERIFY(folder.addFile(name, QByteArray("x")));
    QCOMPARE(Application::collectLanguages(), expected);
}

void TestLanguage::automaticChoice_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<bool>("haveGerman");
    QTest::addColumn<QString>("detected");
    QTest::addColumn<QString>("applied");

    // Preferred languages are tried in order, and the first whose language part has a catalogue
    // wins: de-AT gives de.
    QTest::newRow("german system") << QStringList{"de-DE", "en-US"} << true << "de" << "de";
    QTest::newRow("austrian german") << QStringList{"de-AT"} << true << "de" << "de";
    // Nothing found: detection returns an empty code and English is applied.
    QTest::newRow("german system, no file") << QStringList{"de-DE"} << false << QString() << "en";
    // English needs no file, so en-GB ahead of de-DE detects en.
    QTest::newRow("english first") << QStringList{"en-GB", "de-DE"} << true << "en" << "en";
    // fr-FR has no file and is passed over for de-DE.
    QTest::newRow("first without file skipped") << QStringList{"fr-FR", "de-DE"} << true << "de" << "de";
    QTest::newRow("nothing preferred") << QStringList() << true << QString() << "en";
}

void TestLanguage::automaticChoice()
{
    QFETCH(QStringList, preferred);
    QFETCH(bool, haveGerman);
    QFETCH(QString, detected);
    QFETCH(QString, applied);

    TranslationFolder folder;
    if (haveGerman)
        QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    // The offered codes are what collectLanguages finds, so de is offered only when its file
    // exists.
    offer(Application::collectLanguages());
    UiLanguages::setPreferred(preferred);
    Application* app = Application::instance();

    QCOMPARE(app->detectLocalizationLanguage(), detected);
    // An empty code means automatic: the detected language is applied, or English if none was
    // found.
    QVERIFY(app->changeLanguage(QString(), true));
    QCOMPARE(app->appliedLanguage(), applied);
    QCOMPARE(app->configuredLanguage(), QString());
    // Automatic is stored as an empty string; contains() shows the key was written rather than
    // left absent.
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QString());
    QVERIFY(QSettings().contains(QStringLiteral("language")));
    // A program translator is installed only for German; English runs without one.
    QCOMPARE(bool(app->programTranslator()), applied == QLatin1String("de"));
    QCOMPARE(german(), applied == QLatin1String("de") ? QStringLiteral("Willkommen!")
                                                      : QStringLiteral("Welcome!"));
    // The default QLocale follows the applied language.
    QCOMPARE(QLocale().language(), QLocale(applied).language());
}

void TestLanguage::codeNotOffered()
{
    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    QVERIFY(folder.addCatalogue(QStringLiteral("fr")));
    offer({QStringLiteral("en"), QStringLiteral("de")});
    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));

    // A file alone does not make a language offered, and codes match exactly.
    for (const QString& code : {QStringLiteral("fr"), QStringLiteral("DE"), QStringLiteral("de_DE")}) {
        // Each code fails: fr has a file but is not offered, while DE and de_DE differ from de in
        // case or country.
        QVERIFY2(!app->changeLanguage(code, true), qPrintable(code));
        // setLanguage with such a code leaves the configured language, the stored setting and the
        // applied language at de.
        app->setLanguage(code);
        QCOMPARE(app->configuredLanguage(), QStringLiteral("de"));
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("de"));
        QCOMPARE(app->appliedLanguage(), QStringLiteral("de"));
    }
}

void TestLanguage::applyingAppliedLanguageChangesNothing()
{
    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    offer({QStringLiteral("en"), QStringLiteral("de")});
    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    // QPointer turns null if the translator is destroyed, so it shows below whether a new one
    // replaced it.
    QPointer<QTranslator> translator = app->programTranslator();
    QVERIFY(translator);

    // The same language succeeds with either flag value.
    QVERIFY(app->changeLanguage(QStringLiteral("de"), false));
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    // Automatic on a German system comes to the same language.
    UiLanguages::setPreferred({QStringLiteral("de-CH")});
    // de-CH detects de, so automatic applies the same language while the configured language
    // becomes empty.
    QVERIFY(app->changeLanguage(QString(), true));
    QCOMPARE(app->configuredLanguage(), QString());
    // Runs pending deleteLater calls; a translator scheduled for deletion would be gone after
    // this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(translator);
    // The object from the start is still installed: applying the applied language again neither
    // reloaded nor replaced it.
    QCOMPARE(app->programTranslator(), translator.data());
}

void TestLanguage::switchingToEnglishRemovesTranslators()
{
    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    // Qt's own German catalogue, qt_de.qm, is loaded alongside the program's, from the same
    // folder.
    QVERIFY(folder.addQtCatalogue(QStringLiteral("de")));
    offer({QStringLiteral("en"), QStringLiteral("de")});
    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    QPointer<QTranslator> program = app->programTranslator();
    QPointer<QTranslator> qt = app->qtTranslator();
    QVERIFY(program && qt);
    QCOMPARE(qt->filePath(), folder.path() + QStringLiteral("/qt_de.qm"));
    QCOMPARE(german(), QStringLiteral("Willkommen!"));

    // English removes both translators at once, and the probe falls back to its source text.
    QVERIFY(app->changeLanguage(QStringLiteral("en"), true));
    QCOMPARE(app->appliedLanguage(), QStringLiteral("en"));
    QVERIFY(!app->programTranslator());
    QVERIFY(!app->qtTranslator());
    QCOMPARE(german(), QStringLiteral("Welcome!"));
    // The pointers are checked only after deferred deletes run, so the translators may be freed
    // with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!program);
    QVERIFY(!qt);
    // An explicit English choice is stored as en, unlike automatic, which stores an empty string.
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("en"));
}

void TestLanguage::brokenCatalogueLeavesEnglish()
{
    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    // The xx file is listed by its name but cannot load as a catalogue.
    QVERIFY(folder.addFile(base() + QStringLiteral(".xx.qm"), QByteArray("not a catalogue")));
    offer(Application::collectLanguages());
    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));

    // The failed load also removes the German translators and leaves no applied language, so texts
    // show in their source English.
    QVERIFY(!app->changeLanguage(QStringLiteral("xx"), true));
    QVERIFY(!app->programTranslator());
    QVERIFY(!app->qtTranslator());
    QVERIFY(app->appliedLanguage().isEmpty());
    QCOMPARE(german(), QStringLiteral("Welcome!"));
    // The choice stays stored; the next start tries it again.
    QCOMPARE(app->configuredLanguage(), QStringLiteral("xx"));
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("xx"));

    // A later choice that works applies normally.
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    QCOMPARE(german(), QStringLiteral("Willkommen!"));
}

void TestLanguage::countedTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("comment");

    // Every interface text with a count (%n), as the program asks for it.
    const char* const texts[][3] = {
        {"Application", "and %n more", ""},
        {"Application", "%n photo(s) of this collage could not be found or read:", ""},
        {"MainWindow", "%n photo(s) could no longer be read and came from a lower-resolution copy:", ""},
        {"ImageList", "Inserting %n images", ""},
        {"ImageList", "Reordering %n images", ""},
        {"ImageList", "Removing %n images", ""},
        {"ImageList", "Rotating %n images", ""},
    };
    for (const char* language : {"en", "de"}) {
        for (const auto& text : texts) {
            // Each row pairs one language with one text; row names read like de: Removing %n
            // images.
            QTest::addRow("%s: %s", language, text[1])
                << QString::fromLatin1(language) << QByteArray(text[0]) << QByteArray(text[1])
                << QByteArray(text[2]);
        }
    }
}

// Counted texts read as the language says for one and for eight, through the
// catalogues the build compiled.
void TestLanguage::countedTexts()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, comment);

    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    // Without an English catalogue the source text would be used as is, with %n filled in but the
    // literal (s) kept; the en catalogue supplies the singular and plural forms.
    QVERIFY(folder.addCatalogue(QStringLiteral("en"), QStringLiteral("en")));
    offer(Application::collectLanguages());
    Application* app = Application::instance();
    // From German: the English of init() was applied before these catalogues were there.
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    // Starting from de makes this call a real change for en as well; applying the already applied
    // language changes nothing and would not load the new en catalogue.
    QVERIFY(app->changeLanguage(language, true));
    QCOMPARE(app->appliedLanguage(), language);

    QString forms[2];
    const int counts[2] = {1, 8};
    for (int i = 0; i < 2; ++i) {
        // Translating with a count lets the catalogue pick the form for 1 or 8, and %n becomes the
        // number.
        const QString text = QCoreApplication::translate(context.constData(), source.constData(),
                                                         comment.constData(), counts[i]);
        // E.g. Removing 8 images becomes Removing # images, so the two forms compare without their
        // numbers.
        forms[i] = text;
        QVERIFY2(text.contains(QString::number(counts[i])), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("(s)")), qPrintable(text));
        // The number stands for itself in the rest of the comparison.
        forms[i].replace(QString::number(counts[i]), QStringLiteral("#"));
    }
    if (language == QLatin1String("de")) {
        // German nouns and verbs after a count take the plural from two on.
        QVERIFY2(forms[0] != forms[1], qPrintable(forms[0]));
    } else {
        // English: the word after a count of one is not an -s plural.
        const QRegularExpressionMatch after =
            QRegularExpression(QStringLiteral("# (\\w+)")).match(forms[0]);
        // Texts with no word after the count have nothing to check.
        if (after.hasMatch())
            QVERIFY2(!after.captured(1).endsWith(QLatin1Char('s')), qPrintable(forms[0]));
    }
}

void TestLanguage::englishCountsWheneverEnglish_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("preferred"); // the desktop's languages

    // An empty configured value means automatic; every row ends in English or, for the broken xx
    // catalogue, with no translator at all.
    QTest::newRow("English chosen") << "en" << QStringList{"de-DE"};
    QTest::newRow("automatic, English first") << "" << QStringList{"en-GB", "de-DE"};
    // No catalogue exists for fr or it, so automatic falls back to English.
    QTest::newRow("automatic, no catalogue for the desktop")
        << "" << QStringList{"fr-FR", "it-IT"};
    QTest::newRow("automatic, nothing preferred") << "" << QStringList();
    QTest::newRow("chosen catalogue broken") << "xx" << QStringList{"de-DE"};
}

// Whenever the interface is English, a count of one reads as one: the
// warning about a collage's missing photo, as the user gets it.
void TestLanguage::englishCountsWheneverEnglish()
{
    QFETCH(QString, configured);
    QFETCH(QStringList, preferred);

    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    QVERIFY(folder.addCatalogue(QStringLiteral("en"), QStringLiteral("en")));
    QVERIFY(folder.addFile(base() + QStringLiteral(".xx.qm"), QByteArray("not a catalogue")));
    offer(Application::collectLanguages());
    UiLanguages::setPreferred(preferred);
    Application* app = Application::instance();
    // From German: the English of init() was applied before these catalogues were there.
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    // The result is not checked: for xx it is false, since the broken catalogue fails to load.
    app->changeLanguage(configured, true);
    // The interface is English either through the en catalogue or, with no translator applied,
    // through the source texts.
    QVERIFY(app->appliedLanguage().isEmpty() || app->appliedLanguage() == QLatin1String("en"));

    // A collage of one photo whose file was never there.
    QTemporaryDir photos;
    // The photo is written under w, and the stored path is later pointed at m, a folder never
    // made.
    const QString written = photos.filePath(QStringLiteral("w"));
    QVERIFY(QDir().mkpath(written));
    const QString photo = AppFixture::makePhoto(written, QStringLiteral("beach.jpg"), QSize(40, 30), Qt::red);
    QByteArray bytes;
    {
        // The scope ends the document and the stream before the bytes are edited and written.
        Document document(true, nullptr);
        QVERIFY(document.imageList()->insertImages(0, AppFixture::urls({photo}), false));
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(Document::StreamVersion);
        stream << document;
    }
    // Both paths are twelve bytes long, so any length recorded in the stream still fits the
    // changed bytes.
    bytes.replace(QByteArray("/w/beach.jpg"), QByteArray("/m/beach.jpg"));
    QFile collage(photos.filePath(QStringLiteral("trip.bvc")));
    QVERIFY(collage.open(QIODevice::WriteOnly));
    QCOMPARE(collage.write(bytes), qint64(bytes.size()));
    collage.close();

    PromptScript prompts;
    prompts.button(QMessageBox::Ok);
    QVERIFY(app->openFile(collage.fileName()));
    // Opening the collage must raise exactly one prompt, the missing-photo warning, answered with
    // OK.
    QCOMPARE(prompts.asked.size(), 1);
    const QString text = prompts.asked[0].text;
    // 1 photo is the English singular of %n photo(s) of this collage could not be found or read:,
    // one of the texts in countedTexts_data.
    QVERIFY2(text.startsWith(QLatin1String("1 photo ")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("(s)")), qPrintable(text));
}

MONTAVIO_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
