#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "translationfolder.h"
#include "platform/uilanguages.h"

#include <QLocale>
#include <QSettings>
#include <QTranslator>

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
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

private:
    static QString base() { return Application::applicationFileBaseName(); }
    static QString german() { return QCoreApplication::translate("WelcomeDialog", "Welcome!"); }
    void offer(const QStringList& codes) { Application::instance()->setProperty("languageList", codes); }
};

void TestLanguage::init()
{
    // Every case starts in English with English offered only.
    offer({QStringLiteral("en")});
    QVERIFY(Application::instance()->changeLanguage(QStringLiteral("en"), true));
    UiLanguages::resetPreferred();
}

void TestLanguage::cleanup()
{
    offer({QStringLiteral("en")});
    Application::instance()->changeLanguage(QStringLiteral("en"), true);
    UiLanguages::resetPreferred();
}

void TestLanguage::languageList_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");

    const QString b = base();
    QTest::newRow("two translations") << QStringList{b + ".fr.qm", b + ".de.qm"}
                                      << QStringList{"en", "de", "fr"};
    QTest::newRow("english file keeps its place")
        << QStringList{b + ".fr.qm", b + ".en.qm", b + ".de.qm"} << QStringList{"de", "en", "fr"};
    QTest::newRow("country code") << QStringList{b + ".pt_BR.qm"} << QStringList{"en", "pt_BR"};
    QTest::newRow("none") << QStringList() << QStringList{"en"};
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

    QTest::newRow("german system") << QStringList{"de-DE", "en-US"} << true << "de" << "de";
    QTest::newRow("austrian german") << QStringList{"de-AT"} << true << "de" << "de";
    QTest::newRow("german system, no file") << QStringList{"de-DE"} << false << QString() << "en";
    QTest::newRow("english first") << QStringList{"en-GB", "de-DE"} << true << "en" << "en";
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
    offer(Application::collectLanguages());
    UiLanguages::setPreferred(preferred);
    Application* app = Application::instance();

    QCOMPARE(app->detectLocalizationLanguage(), detected);
    QVERIFY(app->changeLanguage(QString(), true));
    QCOMPARE(app->appliedLanguage(), applied);
    QCOMPARE(app->configuredLanguage(), QString());
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QString());
    QVERIFY(QSettings().contains(QStringLiteral("language")));
    QCOMPARE(bool(app->programTranslator()), applied == QLatin1String("de"));
    QCOMPARE(german(), applied == QLatin1String("de") ? QStringLiteral("Willkommen!")
                                                      : QStringLiteral("Welcome!"));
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
        QVERIFY2(!app->changeLanguage(code, true), qPrintable(code));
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
    QPointer<QTranslator> translator = app->programTranslator();
    QVERIFY(translator);

    QVERIFY(app->changeLanguage(QStringLiteral("de"), false));
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    // Automatic on a German system comes to the same language.
    UiLanguages::setPreferred({QStringLiteral("de-CH")});
    QVERIFY(app->changeLanguage(QString(), true));
    QCOMPARE(app->configuredLanguage(), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(translator);
    QCOMPARE(app->programTranslator(), translator.data());
}

void TestLanguage::switchingToEnglishRemovesTranslators()
{
    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    QVERIFY(folder.addQtCatalogue(QStringLiteral("de")));
    offer({QStringLiteral("en"), QStringLiteral("de")});
    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));
    QPointer<QTranslator> program = app->programTranslator();
    QPointer<QTranslator> qt = app->qtTranslator();
    QVERIFY(program && qt);
    QCOMPARE(qt->filePath(), folder.path() + QStringLiteral("/qt_de.qm"));
    QCOMPARE(german(), QStringLiteral("Willkommen!"));

    QVERIFY(app->changeLanguage(QStringLiteral("en"), true));
    QCOMPARE(app->appliedLanguage(), QStringLiteral("en"));
    QVERIFY(!app->programTranslator());
    QVERIFY(!app->qtTranslator());
    QCOMPARE(german(), QStringLiteral("Welcome!"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!program);
    QVERIFY(!qt);
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("en"));
}

void TestLanguage::brokenCatalogueLeavesEnglish()
{
    TranslationFolder folder;
    QVERIFY(folder.addCatalogue(QStringLiteral("de")));
    QVERIFY(folder.addFile(base() + QStringLiteral(".xx.qm"), QByteArray("not a catalogue")));
    offer(Application::collectLanguages());
    Application* app = Application::instance();
    QVERIFY(app->changeLanguage(QStringLiteral("de"), true));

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

MONTAVIO_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
