/*
 * Checks the template scripts built into the program against the program's own themes. It lists
 * every template found with no document, looks one up by name, builds a theme from it on a
 * document of a chosen page size, and reads a property off that theme by a dotted path. Each table
 * row builds its own theme on a fresh Document. A last case gives one template a page size, asks
 * it for its preview icon and counts the painted pixels.
 */
#include "testmain.h"

#include "document/document.h"
#include "document/theme.h"
#include "themes/templates/jstemplate.h"

#include <QColor>

// The compiled-in template scripts, run on the program's own themes.
class TestBuiltinTemplates : public QObject
{
    Q_OBJECT

private:
    // Linear search over a freshly fetched list of all templates; when no name matches it returns
    // a null pointer, which scriptEffects checks with QVERIFY before use.
    static QSharedPointer<Template> named(const QString& name)
    {
        for (const QSharedPointer<Template>& t : JSTemplate::templates(nullptr)) {
            if (t->name() == name)
                return t;
        }
        return {};
    }

    // For "shadows.blurRadius" the path splits into two parts: the loop follows every part but the
    // last as a QObject* property (the theme's shadows), then the last part is read from that
    // object.
    static QVariant value(QObject* theme, const QString& path)
    {
        QObject* object = theme;
        const QStringList parts = path.split(QLatin1Char('.'));
        for (int i = 0; i + 1 < parts.size(); ++i)
            object = object->property(parts[i].toLatin1().constData()).value<QObject*>();
        return object->property(parts.last().toLatin1().constData());
    }

private slots:
    void fiveTemplatesInThemeOrder()
    {
        QStringList names;
        QStringList themes;
        for (const QSharedPointer<Template>& t : JSTemplate::templates(nullptr)) {
            names << t->name();
            themes << t->property("themeId").toString();
        }
        // The built-in scripts come to five in all, so a template added or lost fails here first.
        QCOMPARE(names.size(), 5);
        // Within a folder the order is the resource listing's own.
        QStringList photoDropNames = names.mid(0, 2), mosaicNames = names.mid(2);
        // Sorting each slice ignores order within a folder. The slice boundary at two still
        // requires both photo-drop templates to come before the three mosaic ones.
        photoDropNames.sort();
        mosaicNames.sort();
        QCOMPARE(photoDropNames, QStringList({"Photo Drop", "Photo Drop on black"}));
        QCOMPARE(mosaicNames, QStringList({"Black border", "Mosaic", "No turns"}));
        const QString photoDrop = QStringLiteral("com.brevantis.collage.theme.photodrop");
        const QString mosaic = QStringLiteral("com.brevantis.collage.theme.mosaic");
        // Comparing position by position pins each template to its theme, not just the counts.
        QCOMPARE(themes, QStringList({photoDrop, photoDrop, mosaic, mosaic, mosaic}));
    }

    void scriptEffects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PageSize>("page");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");

        // Each row names the page the document has when the template builds its theme: 4 by 6
        // inches, or 640 by 960 pixels.
        const PageSize postcard(PageSize::Inch, QSizeF(4, 6));
        const PageSize phone(PageSize::Pixel, QSizeF(640, 960));
        QTest::newRow("No turns blur") << "No turns" << postcard << "shadows.blurRadius" << QVariant(0.4);
        QTest::newRow("No turns off") << "No turns" << postcard << "rotationRestrictions.variation" << QVariant(0.0001);
        QTest::newRow("Mosaic blur") << "Mosaic" << postcard << "shadows.blurRadius" << QVariant(0.2);
        QTest::newRow("Mosaic spacing") << "Mosaic" << postcard << "borderRelative" << QVariant(0.3);
        QTest::newRow("Mosaic grouped") << "Mosaic" << postcard << "shadows.group" << QVariant(true);
        QTest::newRow("Mosaic turns") << "Mosaic" << postcard << "rotationRestrictions.variation" << QVariant(15.0);
        QTest::newRow("Photo Drop blur") << "Photo Drop" << phone << "shadows.blurRadius" << QVariant(32.0);
        QTest::newRow("Photo Drop shadows") << "Photo Drop" << phone << "shadows.enabled" << QVariant(true);
        QTest::newRow("Photo Drop turns") << "Photo Drop" << phone << "rotationRestrictions.variation" << QVariant(15.0);
        QTest::newRow("on black: colour") << "Photo Drop on black" << phone << "background.color" << QVariant(QColor(Qt::black));
        QTest::newRow("on black: frames") << "Photo Drop on black" << phone << "frames.enabled" << QVariant(false);
        QTest::newRow("Black border spacing") << "Black border" << postcard << "borderRelative" << QVariant(0.1);
        QTest::newRow("Black border colour") << "Black border" << postcard << "background.color" << QVariant(QColor(Qt::black));
        QTest::newRow("Black border frames") << "Black border" << postcard << "frames.enabled" << QVariant(false);
        QTest::newRow("Black border turns") << "Black border" << postcard << "rotationRestrictions.variation" << QVariant(0.0001);
    }

    void scriptEffects()
    {
        QFETCH(QString, name);
        QFETCH(PageSize, page);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);

        const QSharedPointer<Template> t = named(name);
        QVERIFY(t);
        Document document;
        document.setPageSize(page);
        // The theme is declared after the document, so it is destroyed first.
        QScopedPointer<Theme> theme(t->construct(&document));
        QVERIFY(theme);
        const QVariant actual = value(theme.data(), property);
        // Doubles use qFuzzyCompare, so a value computed in script such as 0.4 passes despite
        // rounding, and a failure prints the actual value. Colours and booleans compare exactly.
        if (expected.type() == QVariant::Double)
            QVERIFY2(qFuzzyCompare(actual.toDouble(), expected.toDouble()),
                     qPrintable(actual.toString()));
        else
            QCOMPARE(actual, expected);
    }

    void previewPaints()
    {
        const QSharedPointer<Template> t = named(QStringLiteral("Mosaic"));
        QVERIFY(t);
        // The page size is set before the icon is requested, so the preview is drawn for a 4 by 6
        // inch page.
        t->setCurrentPageSize(PageSize(PageSize::Inch, QSizeF(4, 6)));
        const QImage picture = t->icon().pixmap(128, 128).toImage();
        QVERIFY(!picture.isNull());
        // Something was drawn where the page sits.
        int opaque = 0;
        // Every fourth pixel in each direction is sampled, at most 32 by 32 = 1024 samples on a
        // 128 pixel icon. More than 100 with any alpha means roughly a tenth of the area was
        // painted.
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                opaque += qAlpha(picture.pixel(x, y)) > 0;
        QVERIFY(opaque > 100);
    }
};

MONTAVIO_TEST_MAIN(TestBuiltinTemplates)
#include "tst_builtintemplates.moc"
