/*
 * Tests JSTemplate, which runs a script that can name the template and tune the theme it
 * constructs. The tests register a minimal theme under their own id, with a temporary folder of
 * script files as its template folder. make compiles script source into a template for that id,
 * and build has that template construct a ScriptedTheme. The cases cover templates found in the
 * folder, colour conversion, page sizes read and written by scripts, scripts that throw, changing
 * the theme id, preview documents and icon refreshes in TemplatesModel. initTestCase has to run
 * first: it writes the folder and registers the theme that every other case constructs.
 */
#include "testmain.h"

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/imagelist.h"
#include "document/shadowproperties.h"
#include "document/theme.h"
#include "themes/templates/jstemplate.h"
#include "themes/templates/templatesmodel.h"

#include <QSignalSpy>

namespace {

// A theme with style objects for scripts to reach, nothing more.
class ScriptedTheme : public Theme
{
    Q_OBJECT
    Q_PROPERTY(ShadowProperties* shadows READ shadows CONSTANT)
    Q_PROPERTY(BackgroundProperties* background READ background CONSTANT)
public:
    // Both style objects take the theme as their parent, so they are deleted with it, and both
    // exist before init() runs.
    explicit ScriptedTheme(Document* document)
        : Theme(document)
        , m_shadows(new ShadowProperties(document, this))
        , m_background(new BackgroundProperties(document, this))
    {
        init();
    }
    ShadowProperties* shadows() const { return m_shadows; }
    BackgroundProperties* background() const { return m_background; }
    // No scene object and no saved state: these cases only read the style objects.
    SceneLayer* createSceneObject(QGraphicsItem*, Scene*) override { return nullptr; }
    void save(QDataStream&) const override {}
    void load(QDataStream&) override {}

private:
    ShadowProperties* m_shadows;
    BackgroundProperties* m_background;
};

// This id links the templates made here to the registered ScriptedTheme;
// templatesComeFromTheFolder filters on it.
const QByteArray c_themeId = "test.scripted";

} // namespace

class TestJSTemplate : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // The document is handed to JSTemplate as is, null by default; previewDocuments passes one to
    // check that its image list is shared. The shared pointer owns the template.
    QSharedPointer<Template> make(const QString& source, Document* document = nullptr)
    {
        return QSharedPointer<Template>(
            new JSTemplate(QScriptProgram(source), c_themeId, document, nullptr));
    }

    // The static_cast holds only while the template's themeId still names ScriptedTheme. make
    // always uses c_themeId, and no case here changes it before calling build.
    static ScriptedTheme* build(const QSharedPointer<Template>& t, Document* document)
    {
        return static_cast<ScriptedTheme*>(t->construct(document));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        for (const char* name : {"a.js", "b.js"}) {
            QFile file(m_folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each script names its template after its own file, so a.js writes: template.name =
            // "a.js";
            file.write(QByteArray("template.name = \"") + name + "\";\n");
        }
        // An empty file that is not a script; the check in templatesComeFromTheFolder expects it
        // to yield no template.
        QFile(m_folder.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
        // Registers the theme with the temporary folder as the place its templates are read from,
        // after the scripts have been written.
        Theme::registerTheme<ScriptedTheme>(c_themeId, QIcon(), QStringLiteral("Scripted"),
                                            m_folder.path());
    }

    void templatesComeFromTheFolder()
    {
        QStringList names;
        for (const QSharedPointer<Template>& t : JSTemplate::templates(nullptr)) {
            if (t->property("themeId").toString() == QLatin1String(c_themeId))
                names << t->name();
        }
        names.sort();
        // Only the two scripts appear; templates of other registered themes are filtered out by
        // id.
        QCOMPARE(names, QStringList({"a.js", "b.js"}));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("expected");
        // Numbers are read as ARGB: in 0x80FF0000 the top byte 0x80 = 128 is alpha and 0xFF is
        // red, and 0 is fully transparent black.
        QTest::newRow("number with alpha") << "0xFF000000" << QColor(0, 0, 0, 255);
        QTest::newRow("zero is transparent black") << "0" << QColor(0, 0, 0, 0);
        QTest::newRow("half red") << "0x80FF0000" << QColor(255, 0, 0, 128);
        QTest::newRow("name") << "\"black\"" << QColor(Qt::black);
        QTest::newRow("hex") << "\"#00ff00\"" << QColor(Qt::green);
        // A name that QColor cannot parse gives an invalid QColor, not black.
        QTest::newRow("unknown name") << "\"nosuchcolour\"" << QColor();
    }

    void colours()
    {
        QFETCH(QString, value);
        QFETCH(QColor, expected);
        Document document;
        // The table value is pasted into the source as is, so string rows carry their own quotes.
        auto t = make(QStringLiteral("function tune(theme) { theme.shadows.color = %1; }").arg(value));
        QScopedPointer<ScriptedTheme> theme(build(t, &document));
        QCOMPARE(theme->shadows()->color(), expected);
    }

    void scriptSeesThePage()
    {
        Document document;
        document.setPageSize(PageSize(PageSize::Inch, QSizeF(4, 6)));
        // Each read of pageSize is a fresh copy: changing it changes nothing.
        auto t = make(QStringLiteral(
            "function tune(theme) {"
            "  var a = theme.document.pageSize, b = theme.document.pageSize;"
            "  a.size.width = 99;"
            "  theme.shadows.blurRadius = (a === b ? 1000 : 0) + b.size.width + b.units / 10;"
            "  theme.shadows.offset = {x: 2, y: -3};"
            "}"));
        QScopedPointer<ScriptedTheme> theme(build(t, &document));
        // a and b are separate copies, so a === b is false and adds 0, and the write to
        // a.size.width leaves b at 4. That gives 4 + units / 10 = 4.1, so an inch page reaches the
        // script as units 1.
        QCOMPARE(theme->shadows()->blurRadius(), 4.1);
        QCOMPARE(theme->shadows()->offset(), QPointF(2, -3));
        // The script's write to its copy never reaches the document.
        QCOMPARE(document.pageSize().size(), QSizeF(4, 6));

        // A second engine converts page sizes just the same.
        auto other = make(QStringLiteral(
            "function tune(theme) { theme.shadows.blurRadius = theme.document.pageSize.size.height; }"));
        QScopedPointer<ScriptedTheme> second(build(other, &document));
        // The second template has its own engine, and its script reads height 6 from the same
        // page.
        QCOMPARE(second->shadows()->blurRadius(), 6.0);
    }

    void pageSizeFromScript_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<bool>("stored");
        QTest::newRow("centimetres") << "2" << true;
        QTest::newRow("pixels") << "0" << true;
        QTest::newRow("units 7") << "7" << false;
        QTest::newRow("units 3") << "3" << false;
        QTest::newRow("units -2") << "-2" << false;
        // 2^32 + 7 would become 7 if cut to 32 bits, so it has to be rejected just as 7 is.
        QTest::newRow("huge units") << "4294967303" << false; // 2^32 + 7
    }

    void pageSizeFromScript()
    {
        QFETCH(QString, units);
        QFETCH(bool, stored);
        Document document;
        const PageSize before(PageSize::Inch, QSizeF(4, 6));
        document.setPageSize(before);
        // The same value given to the template and to the document.
        auto t = make(QStringLiteral(
            "var page = {size: {width: 5, height: 7}, units: %1};"
            "template.currentPageSize = page;"
            "function tune(theme) { theme.document.pageSize = page; }").arg(units));
        QScopedPointer<ScriptedTheme> theme(build(t, &document));
        QVERIFY(theme);
        if (stored) {
            QCOMPARE(int(document.pageSize().units()), units.toInt());
            QCOMPARE(document.pageSize().size(), QSizeF(5, 7));
            QCOMPARE(int(t->currentPageSize().units()), units.toInt());
        } else {
            // A rejected page size leaves the document's page as it was, and the template's
            // current page size stays the default PageSize().
            QCOMPARE(document.pageSize(), before);
            QCOMPARE(t->currentPageSize(), PageSize());
        }
    }

    void failuresAreDropped()
    {
        Document document;
        // A throw at the top level keeps what was set before it.
        auto broken = make(QStringLiteral("template.name = template.themeId; throw 1; template.name = 'x';"));
        QCOMPARE(broken->name(), QString::fromLatin1(c_themeId));

        // After the file ran, "template" is gone: a tune using it throws,
        // and the theme comes back as far as tune got.
        auto late = make(QStringLiteral(
            "function tune(theme) { theme.shadows.blurRadius = 7; template.name = 'late'; "
            "theme.shadows.blurRadius = 8; }"));
        QScopedPointer<ScriptedTheme> theme(build(late, &document));
        QVERIFY(theme);
        // tune stopped at its use of template, so only the first blur of 7 was applied, and the
        // name stayed empty.
        QCOMPARE(theme->shadows()->blurRadius(), 7.0);
        QCOMPARE(late->name(), QString());

        // No tune at all: the theme as the factory built it.
        auto plain = make(QStringLiteral("template.name = 'plain';"));
        // A script that only names the template still yields a theme from construct.
        QScopedPointer<Theme> untuned(plain->construct(&document));
        QVERIFY(untuned);
    }

    void themeIdChoosesTheTheme()
    {
        Document document;
        auto t = make(QStringLiteral("function tune(theme) { if (theme) theme.shadows.blurRadius = 1; }"));
        QSignalSpy changed(t.data(), SIGNAL(themeIdChanged(QString)));
        t->setProperty("themeId", QStringLiteral("not.registered"));
        // Changing to an unregistered id emits themeIdChanged once, and construct then returns
        // null.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!t->construct(&document));
        t->setProperty("themeId", QString::fromLatin1(c_themeId));
        t->setProperty("themeId", QString::fromLatin1(c_themeId));
        // Setting the same id twice emits only once, so the count is 2, not 3.
        QCOMPARE(changed.count(), 2);
        QScopedPointer<Theme> theme(t->construct(&document));
        QVERIFY(theme);
    }

    void previewDocuments()
    {
        // Without photos: five placeholders.
        auto empty = make(QString());
        // Without a document, the preview document holds five placeholder images.
        QCOMPARE(empty->previewDocument()->imageList()->rowCount(), 5);

        // With photos: the document's own list, shared.
        Document document;
        QVERIFY(document.imageList()->insertImages(
            0, {QUrl::fromLocalFile(QStringLiteral(":/imageTemplate.png"))}, false));
        auto own = make(QString(), &document);
        // The preview uses the very same ImageList object and gets no undo stack.
        QCOMPARE(own->previewDocument()->imageList(), document.imageList());
        QVERIFY(!own->previewDocument()->undoStack());
    }

    void pageSizeChangesResetIcons()
    {
        TemplatesModel model(nullptr, nullptr);
        QVERIFY(model.rowCount() >= 2);
        QList<qint64> keys;
        for (int row = 0; row < model.rowCount(); ++row)
            keys << model.data(model.index(row), Qt::DecorationRole).value<QIcon>().cacheKey();
        // Asking again returns the same cache key, so the model keeps its icons until something
        // resets them.
        QCOMPARE(model.data(model.index(0), Qt::DecorationRole).value<QIcon>().cacheKey(), keys[0]);

        QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy size(&model, &TemplatesModel::currentPageSizeChanged);
        const PageSize page(PageSize::Pixel, QSizeF(640, 960));
        model.setCurrentPageSize(page);
        // One dataChanged signal covers every row, from the first to the last.
        QCOMPARE(data.count(), 1);
        QCOMPARE(data[0][0].toModelIndex().row(), 0);
        QCOMPARE(data[0][1].toModelIndex().row(), model.rowCount() - 1);
        QCOMPARE(size.count(), 1);
        for (int row = 0; row < model.rowCount(); ++row) {
            QVERIFY(model.data(model.index(row), Qt::DecorationRole).value<QIcon>().cacheKey()
                    != keys[row]);
            // Each template's preview document now has the new page, and each icon has a new cache
            // key.
            QCOMPARE(model.templateAt(row)->previewDocument()->pageSize(), page);
        }

        // Setting the same page again emits neither signal.
        model.setCurrentPageSize(page);
        QCOMPARE(data.count(), 1);
        QCOMPARE(size.count(), 1);
        // UserRole has no data, and as a flat list the model gives rows no children.
        QCOMPARE(model.data(model.index(0), Qt::UserRole), QVariant());
        QCOMPARE(model.rowCount(model.index(0)), 0);
    }
};

MONTAVIO_TEST_MAIN(TestJSTemplate)
#include "tst_jstemplate.moc"
