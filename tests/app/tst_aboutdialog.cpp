/*
 * Checks the About dialog as a user sees it: a fixed, non-modal size with a close button but no
 * help button and no visible push buttons, texts built from the application's identity, an
 * HTML-escaped organisation link, and retranslation when a translator comes and goes. initTestCase
 * sets the identity that every later case reads, so it has to run first. organizationLink changes
 * the organisation name only around the dialog's construction and restores it right away, so later
 * cases see the usual name.
 */
#include "testmain.h"

#include "app/aboutdialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTranslator>
#include <QUrlQuery>

namespace {

// Translates the About box's texts into a recognisable form.
class ShoutingTranslator : public QTranslator
{
public:
    // Upper-cases only strings of the AboutDialog context and returns an empty string for any
    // other context. The tests expect the title to become ABOUT followed by the unchanged
    // application name, which holds only because the name is filled in after translation.
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "AboutDialog") == 0)
            return QString::fromLatin1(source).toUpper();
        return QString();
    }
    // Reports content even though no file was loaded, so this translator is not treated as an
    // empty one.
    bool isEmpty() const override { return false; }
};

// Finds a label among the dialog's children by object name, searching nested children too; it
// gives null when no child has that name.
QLabel* label(QWidget& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(QLatin1String(name));
}

} // namespace

class TestAboutDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fixedSize();
    void noButtons();
    void texts();
    void organizationLink_data();
    void organizationLink();
    void closesAndShowsAgain();
    void followsLanguage();
};

void TestAboutDialog::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Montavio"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.9.3"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brevantis"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("brevantis.example"));
}

void TestAboutDialog::fixedSize()
{
    AboutDialog dialog;
    // Equal minimum and maximum sizes mean the size is fixed, so the 600 by 600 resize below must
    // snap back to that size.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 220);
    QVERIFY(dialog.height() >= 200);
    dialog.show();
    dialog.resize(600, 600);
    QCOMPARE(dialog.size(), dialog.minimumSize());
    QVERIFY(!dialog.isModal());
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
}

void TestAboutDialog::noButtons()
{
    AboutDialog dialog;
    dialog.show();
    // Every child button must stay hidden after show; a dialog with no buttons at all also passes.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        QVERIFY(!button->isVisible());
}

void TestAboutDialog::texts()
{
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Montavio"));
    QCOMPARE(label(dialog, "txtName")->text(), QStringLiteral("Montavio"));
    QCOMPARE(label(dialog, "txtVersion")->text(), QStringLiteral("Version 0.9.3"));
    // The label named label must carry a pixmap, which is null if the icon could not be loaded.
    QVERIFY(!label(dialog, "label")->pixmap(Qt::ReturnByValue).isNull());
}

void TestAboutDialog::organizationLink_data()
{
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Brevantis" << "Brevantis";
    // The name must appear HTML-escaped, e.g. A&B <i> shown as A&amp;B &lt;i&gt;, so it is not
    // read as markup.
    QTest::newRow("markup in the name") << "A&B <i>" << "A&amp;B &lt;i&gt;";
}

void TestAboutDialog::organizationLink()
{
    QFETCH(QString, organization);
    QFETCH(QString, shown);
    // The dialog reads the organisation name while it is built, so the name is set only around the
    // constructor and restored for the later cases.
    QCoreApplication::setOrganizationName(organization);
    AboutDialog dialog;
    QCoreApplication::setOrganizationName(QStringLiteral("Brevantis"));

    const QUrl link = dialog.organizationLink();
    QCOMPARE(link.host(), QStringLiteral("brevantis.example"));
    const QUrlQuery query(link);
    QCOMPARE(query.queryItemValue(QStringLiteral("bv_product")), QStringLiteral("montavio"));
    QCOMPARE(query.queryItemValue(QStringLiteral("bv_version")), QStringLiteral("0.9.3"));
    QCOMPARE(query.queryItemValue(QStringLiteral("bv_source")), QStringLiteral("app-about"));

    QLabel* line = label(dialog, "txtOrganization");
    QVERIFY(line->openExternalLinks());
    QVERIFY(line->text().contains(QStringLiteral(">%1</a>").arg(shown)));
    // The href must hold the encoded URL, escaped once more for HTML, so each & between query
    // items appears as &amp;.
    QVERIFY(line->text().contains(QStringLiteral("href=\"%1\"")
                                      .arg(QString::fromUtf8(link.toEncoded()).toHtmlEscaped())));

    // A new home page must change both the returned link and the text the label already shows.
    dialog.setHomePage(QUrl(QStringLiteral("http://127.0.0.1:8080/")));
    QCOMPARE(dialog.organizationLink().host(), QStringLiteral("127.0.0.1"));
    QVERIFY(line->text().contains(QStringLiteral("127.0.0.1")));
}

void TestAboutDialog::closesAndShowsAgain()
{
    AboutDialog dialog;
    dialog.show();
    // Waits until the window is really exposed, so that close acts on a window that is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.close());
    QVERIFY(!dialog.isVisible());
    dialog.show();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.width() >= 220);
}

void TestAboutDialog::followsLanguage()
{
    AboutDialog dialog;
    ShoutingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // QTRY_ because the language change may reach the dialog through the event loop rather than at
    // once.
    QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("ABOUT Montavio"));
    QCOMPARE(label(dialog, "txtVersion")->text(), QStringLiteral("VERSION 0.9.3"));
    // Removed before the stack-allocated translator goes out of scope.
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("About Montavio"));
}

MONTAVIO_TEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
