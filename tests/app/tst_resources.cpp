/*
 * Checks that the compiled-in images load with their expected pixel sizes and are stored
 * uncompressed, that unknown resource paths give null images, and that calling the resource
 * registration again leaves the images loadable. A table in pictures_data() feeds one row per path
 * to pictures().
 */
#include "testmain.h"

#include <QImage>
#include <QResource>

class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void missingPathsGiveNullPictures();
    void registeringTwiceIsHarmless();
};

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // Each path is kept next to its expected width and height. Sizes are listed per file and are
    // not all square, for example 42 by 45 and 6 by 7.
    const struct
    {
        const char* path;
        int width;
        int height;
    } pictures[] = {
        {":/montavio-128.png", 128, 128},
        {":/welcome_bg.png", 802, 591},
        {":/docEmpty_45.png", 45, 45},
        {":/docIcon_45.png", 45, 45},
        {":/brevantis_45.png", 42, 45},
        {":/elipticShadow.png", 40, 7},
        {":/welcomeButtonHover.png", 15, 57},
        {":/plus.png", 10, 10},
        {":/minus.png", 10, 10},
        {":/rotateCCW.png", 10, 10},
        {":/rotateCW.png", 10, 10},
        {":/NSTexturedFullScreenBackgroundColor.png", 256, 256},
        {":/up-triangle.png", 7, 6},
        {":/down-triangle.png", 7, 6},
        {":/left-triangle.png", 6, 7},
        {":/right-triangle.png", 6, 7},
        {":/panelbutton.png", 32, 36},
        {":/panelbuttonexpanded.png", 20, 34},
        {":/panelexpanded.png", 20, 17},
        {":/dark_button.png", 79, 25},
        {":/dark_button_down.png", 79, 25},
        {":/dark_button_checked.png", 79, 25},
        {":/tab_left.png", 27, 25},
        {":/tab_center.png", 25, 25},
        {":/tab_right.png", 27, 25},
        {":/tab_down_left.png", 27, 25},
        {":/tab_down_center.png", 25, 25},
        {":/tab_down_right.png", 27, 25},
        {":/cb.png", 18, 20},
        {":/cbc.png", 18, 20},
        {":/sliderbg.png", 15, 15},
        {":/sliderhandle.png", 11, 15},
        {":/innerShadow.png", 35, 35},
        {":/bg-transparent.png", 10, 10},
        {":/bg_solid.png", 10, 10},
        {":/bg-gradient.png", 10, 10},
        {":/bg_image.png", 10, 10},
        {":/orientation_p.png", 10, 10},
        {":/orientation_L.png", 10, 10},
        {":/zoom_small.png", 10, 10},
        {":/zoom_big.png", 10, 10},
        {":/imageTemplate.png", 100, 100},
        {":/recentIcon.png", 7, 10},
        {":/welcomeButtonDown.png", 15, 57},
        {":/bg-gradient-horisontal.png", 10, 10},
        {":/bg-gradient-vertical.png", 10, 10},
    };
    // Each row is tagged with its path, so a failure names the file.
    for (const auto& p : pictures)
        QTest::newRow(p.path) << QString::fromLatin1(p.path) << QSize(p.width, p.height);
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    // A null image means the path is not registered or did not decode; this is checked before the
    // size so a failure points at the right cause.
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    // Stored as they are: PNG is compressed already.
    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
}

void TestResources::missingPathsGiveNullPictures()
{
    // These paths are absent from the table, and a missing resource yields a null QImage rather
    // than an error.
    QVERIFY(QImage(QStringLiteral(":/document_45.png")).isNull());
    QVERIFY(QImage(QStringLiteral(":/downButtonHover.png")).isNull());
}

void TestResources::registeringTwiceIsHarmless()
{
    // Registers the resources a second time, after test startup has already done so; an image
    // still loads afterward.
    initMontavioResources();
    QVERIFY(!QImage(QStringLiteral(":/plus.png")).isNull());
}

MONTAVIO_TEST_MAIN(TestResources)
#include "tst_resources.moc"
