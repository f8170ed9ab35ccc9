/*
 * Tests the photo drop theme: its registration, the defaults it builds with and without a
 * document, the normalized photo shapes, and the random placement it computes for each photo from
 * scripted RandomSource draws. Further tests check that its item records stay row for row with the
 * document's image list through inserts, moves, removals and undo. Save and load are checked
 * against a fixed byte layout built with collageBytes, and damaged blocks are fed to load to check
 * the stream status and how far the theme was changed. The last test round-trips a whole collage
 * and opens a stored seed file.
 */
#include "testmain.h"

#include "collagestream.h"
#include "photodropfixture.h"

#include "document/backgroundproperties.h"
#include "document/frameproperties.h"
#include "document/rotationrestriction.h"
#include "document/shadowproperties.h"

#include <QtMath>

#include <cmath>

using namespace PhotoDropFixture;

namespace {

// Absolute tolerance, for values that pass through trigonometry or square roots where an exact
// comparison would be brittle.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance;
}

// The style records of a fresh theme on a 400 x 300 page, field by field:
// blur 0.03 x 300, distance 0.3 x blur; frame 0.08 white, on; background
// white colour with an empty picture; restriction 0 / 180.
QByteArray freshStyleBytes()
{
    // The last record, the restriction, is 20 bytes, two 16-bit values and two doubles;
    // blockReading_data cuts exactly that many bytes to build the block without it.
    return collageBytes(qint16(0xD305), quint16(1), false, 9.0, QColor(Qt::black), 0.3 * 9.0, false)
        + collageBytes(qint16(0xD301), quint16(1), 0.08, QColor(Qt::white), true)
        + collageBytes(qint16(0xD300), quint16(3), qint32(1), QColor(Qt::white), 180.0,
                       QColor(Qt::white), QColor(Qt::black), qint16(0xE300), quint16(1),
                       qint32(0), QUrl())
        + collageBytes(qint16(0xD203), quint16(1), 0.0, 180.0);
}

QByteArray itemRecord(const QPointF& position, double zoom, double rotation, qint32 row)
{
    // A second header sits between the outer one and the transform fields; the wrong record tag
    // case writes only this inner header where the outer one belongs.
    return collageBytes(qint16(0xD311), quint16(1), qint16(0xD312), quint16(2), position, zoom,
                        rotation, row);
}

QByteArray themeBytes(const Theme& theme)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writing and reading with Document::StreamVersion fixes the encoding of the Qt types, so the
    // hex dumps can be compared byte for byte.
    out.setVersion(Document::StreamVersion);
    theme.save(out);
    return bytes;
}

int readTheme(const QByteArray& bytes, Theme& theme)
{
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    // The status is returned rather than checked so data rows can expect ReadCorruptData or
    // ReadPastEnd.
    theme.load(in);
    return in.status();
}

} // namespace

class TestPhotoDropTheme : public QObject
{
    Q_OBJECT
private slots:
    void registration();
    void construction();
    void normalizedSize_data();
    void normalizedSize();
    void randomDrop_data();
    void randomDrop();
    void rowsFollowTheImageList();
    void removalUndoKeepsRecord();
    void blockBytes();
    void blockReading_data();
    void blockReading();
    void collageRoundTrip();
};

void TestPhotoDropTheme::registration()
{
    const Theme::Registry& registry = Theme::factories();
    // The photo drop theme must be the first registered key, and its entry carries the display
    // name and the templates resource folder.
    QCOMPARE(registry.keys().value(0), ThemeId);
    const Theme::ThemeInfo info = registry.value(ThemeId);
    QCOMPARE(info.name, QString("Photo Drop"));
    QCOMPARE(info.templatesFolder, QString(":/PhotoDropTemplates"));

    // A document asking for the id gets the theme.
    Document document(false);
    document.setThemeId(ThemeId);
    QVERIFY(qobject_cast<PhotoDropTheme*>(document.theme()));
}

void TestPhotoDropTheme::construction()
{
    Page page(0);
    PhotoDropTheme* theme = page.theme;
    // Each style object is also exposed as a QObject property, which must return the same instance
    // as the accessor.
    QCOMPARE(theme->property("shadows").value<QObject*>(), theme->shadows());
    QCOMPARE(theme->property("frames").value<QObject*>(), theme->frames());
    QCOMPARE(theme->property("background").value<QObject*>(), theme->background());
    QCOMPARE(theme->property("rotationRestrictions").value<QObject*>(),
             theme->rotationRestrictions());
    // Shadow from the page's shorter side, stored directly.
    QCOMPARE(theme->shadows()->blurRadius(), 9.0);
    // Compared with a tolerance because 0.3 x 9 is not exact in binary.
    QVERIFY(near(theme->shadows()->distance(), 2.7));
    QCOMPARE(theme->shadows()->angle(), 270.0);
    QCOMPARE(theme->shadows()->document(), &page.document);
    // Building the theme and laying out the page must leave no commands on the undo stack.
    QCOMPARE(page.stack()->count(), 0);

    // Without a document: the plain defaults, nothing laid out.
    PhotoDropTheme bare(nullptr);
    QCOMPARE(bare.shadows()->blurRadius(), 0.0);
    QCOMPARE(bare.itemList()->rowCount(), 0);
    // Arrange, then the shadow, frame and background pages on its own styles.
    QWidget panel;
    // The pages are checked by class name in order, so adding, dropping or reordering a page fails
    // this test.
    const QList<QWidget*> pages = bare.createPropertiesWidgets(&panel);
    QStringList classes;
    for (QWidget* page : pages) {
        classes << page->metaObject()->className();
        QCOMPARE(page->parentWidget(), &panel);
    }
    QCOMPARE(classes, (QStringList{"PhotoDropThemePropertiesWidget", "ShadowControlWidget",
                                   "FrameControlWidget", "BackgroundControlWidget"}));
}

void TestPhotoDropTheme::normalizedSize_data()
{
    QTest::addColumn<QSizeF>("pixels");
    QTest::addColumn<QSizeF>("expected");
    // Scaled so the longer side is 1: 400 x 300 gives 1 x 0.75 and 300 x 600 gives 0.5 x 1; empty
    // or negative sizes fall back to the unit square.
    QTest::newRow("landscape") << QSizeF(400, 300) << QSizeF(1, 0.75);
    QTest::newRow("portrait") << QSizeF(300, 600) << QSizeF(0.5, 1);
    QTest::newRow("square") << QSizeF(50, 50) << QSizeF(1, 1);
    QTest::newRow("did not decode") << QSizeF(0, 0) << QSizeF(1, 1);
    QTest::newRow("invalid") << QSizeF(-1, -1) << QSizeF(1, 1);
}

void TestPhotoDropTheme::normalizedSize()
{
    QFETCH(QSizeF, pixels);
    QFETCH(QSizeF, expected);
    QCOMPARE(PhotoDropItemProperties::normalizedSize(pixels), expected);

    // A record without a photo has the unit square, never NaN.
    PhotoDropItemProperties record(nullptr, nullptr);
    // The untransformed rect is the unit square centred on the origin.
    QCOMPARE(record.untransformedRect(), QRectF(-0.5, -0.5, 1, 1));
    QCOMPARE(record.transformedPlygon().size(), 5);
}

void TestPhotoDropTheme::randomDrop_data()
{
    QTest::addColumn<int>("rotationDraw");
    QTest::addColumn<int>("verticalDraw");
    QTest::addColumn<int>("horizontalDraw");
    QTest::newRow("lowest") << 0 << 0 << 0;
    QTest::newRow("middle") << 500 << 500 << 500;
    // Only the draw modulo 1000 matters, so 2999, 1999 and 999 all act as 999, the top of the
    // range.
    QTest::newRow("highest, reduced mod 1000") << 2999 << 1999 << 999;
    QTest::newRow("mixed") << 1125 << 250 << 760;
}

void TestPhotoDropTheme::randomDrop()
{
    QFETCH(int, rotationDraw);
    QFETCH(int, verticalDraw);
    QFETCH(int, horizontalDraw);

    Document document(false);
    const QSizeF page(400, 300);
    document._setPageSize(PageSize(PageSize::Pixel, page));
    const QList<QUrl> urls = photos(3);
    document.imageList()->insertImages(0, urls, false);

    // Three draws per photo, rotation, vertical, horizontal, first row first.
    QList<int> draws;
    for (int i = 0; i < 3; ++i)
        draws << rotationDraw + i << verticalDraw << horizontalDraw;
    RandomSource::script(draws);
    PhotoDropTheme theme(&document);
    // Building the theme over three photos takes three draws per photo, 9 in all.
    QCOMPARE(RandomSource::drawCount(), 9);

    // Expected normalized shapes of the three photos, in row order.
    const QSizeF shapes[] = {{1, 0.75}, {0.75, 1}, {1, 1}};
    for (int row = 0; row < 3; ++row) {
        const ItemTransform* t = theme.itemList()->at(row)->transform();
        // Maps the draw to [-1, 1): 1125 reduces to 125 and gives 2 x 0.125 - 1 = -0.75, a turn of
        // -135 degrees.
        const double relative = 2 * ((rotationDraw + row) % 1000) / 1000.0 - 1;
        QVERIFY(near(t->rotationRelative(), relative));
        // The turned box, the fitted area, then the zoom for n = 3.
        const double angle = qDegreesToRadians(relative * 180);
        const double w = shapes[row].width(), h = shapes[row].height();
        const double boxW = w * std::abs(std::cos(angle)) + h * std::abs(std::sin(angle));
        const double boxH = w * std::abs(std::sin(angle)) + h * std::abs(std::cos(angle));
        const QSizeF fit = shapes[row].scaled(page, Qt::KeepAspectRatio);
        // The divisor 4 makes the zoomed turned box cover a quarter of the area the shape fills
        // when fitted to the page: an unturned 1 x 0.75 shape fits as 400 x 300, so zoom =
        // sqrt(120000 / 3) = 200 and the box is 200 x 150.
        const double zoom = std::sqrt(fit.width() * fit.height() / (4 * boxW * boxH));
        QVERIFY2(near(t->zoom(), zoom), qPrintable(QString::number(t->zoom())));
        const double fy = (verticalDraw % 1000) / 1000.0;
        const double fx = (horizontalDraw % 1000) / 1000.0;
        // Only the free space beside the zoomed box is scaled by the draw fraction, which keeps
        // the box on the page: for that 200 x 150 box, fx = 0.76 gives x = 100 + 200 x 0.76 = 252.
        const QPointF position(zoom * boxW / 2 + (page.width() - zoom * boxW) * fx,
                               zoom * boxH / 2 + (page.height() - zoom * boxH) * fy);
        QVERIFY(near(t->position().x(), position.x(), 1e-6));
        QVERIFY(near(t->position().y(), position.y(), 1e-6));
        // The turned box stays on the page.
        const QRectF box = theme.itemList()->at(row)->transformedPlygon().boundingRect();
        // The 1e-6 margin absorbs rounding when the box touches an edge, as it does for draws of
        // 0.
        QVERIFY(QRectF(QPointF(0, 0), page).adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(box));
        // The record is named after its photo, for the undo texts.
        QCOMPARE(t->objectName(), theme.itemList()->at(row)->source()->objectName());
    }
}

void TestPhotoDropTheme::rowsFollowTheImageList()
{
    Page page(3);
    // True only when records and images have the same count and each record points at the photo in
    // the same row.
    auto same = [&page]() {
        const PhotoDropItemPropertiesList* items = page.theme->itemList();
        if (items->rowCount() != page.images()->rowCount())
            return false;
        for (int row = 0; row < items->rowCount(); ++row) {
            if (items->at(row)->source() != page.images()->at(row))
                return false;
        }
        return true;
    };
    QVERIFY(same());

    // Insertion in the middle draws three numbers for the new photo only.
    RandomSource::seed(3);
    QVERIFY(page.images()->insertImages(1, {PhotoFiles::photo("extra.png", 20, 50)}, false));
    QCOMPARE(RandomSource::drawCount(), 3);
    QVERIFY(same());

    // Moves, in both directions.
    QVERIFY(page.images()->moveRows(0, 1, 4));
    QVERIFY(same());
    // Both moves are undoable, and undoing them must move the records back as well.
    QVERIFY(page.images()->moveRows(3, 3, 0));
    QVERIFY(same());
    page.stack()->undo();
    page.stack()->undo();
    QVERIFY(same());

    // A layout reset keeps every place and draws nothing.
    QList<QPointF> places;
    for (int row = 0; row < 4; ++row)
        places << page.transform(row)->position();
    RandomSource::seed(3);
    // A reset reads only the existing transforms, so placement draws happen only for newly added
    // photos.
    page.theme->resetLayout();
    QCOMPARE(RandomSource::drawCount(), 0);
    QVERIFY(same());
    for (int row = 0; row < 4; ++row)
        QCOMPARE(page.transform(row)->position(), places.at(row));
}

void TestPhotoDropTheme::removalUndoKeepsRecord()
{
    Page page(3);
    const QSharedPointer<PhotoDropItemProperties> record = page.record(1);
    const QPointF position = record->transform()->position();
    const double zoom = record->transform()->zoom();
    const double rotation = record->transform()->rotationRelative();

    RandomSource::seed(5);
    // Undo must bring back the very same record object, so its transform survives without a fresh
    // placement; the redo and second undo check this holds more than once.
    QVERIFY(page.images()->removeRows(1, 1));
    QCOMPARE(page.theme->itemList()->rowCount(), 2);
    page.stack()->undo();
    QCOMPARE(page.record(1), record);
    QCOMPARE(record->transform()->position(), position);
    QCOMPARE(record->transform()->zoom(), zoom);
    QCOMPARE(record->transform()->rotationRelative(), rotation);
    page.stack()->redo();
    page.stack()->undo();
    QCOMPARE(page.record(1), record);
    QCOMPARE(RandomSource::drawCount(), 0);
}

void TestPhotoDropTheme::blockBytes()
{
    // Count 0: the style records and an empty list.
    Page empty(0);
    // Every saved block starts with this header; its second value is the block version, written as
    // 2, while the read tests also feed 1 and 3.
    const QByteArray header = collageBytes(qint16(0xD304), quint16(2));
    QCOMPARE(themeBytes(*empty.theme).toHex(),
             QByteArray(header + freshStyleBytes()
                        + collageBytes(qint16(0xD303), quint16(1), qint32(0)))
                 .toHex());

    // Two photos: the records from the last row to the first, each with its
    // photo's row; a photo not in the list is written with row -1.
    Page page(2);
    page.transform(0)->setPosition(QPointF(10, 20));
    page.transform(0)->setZoom(50);
    page.transform(0)->setRotationRelative(0.25);
    // Values off the page, a zoom below 1 and a rotation of -1 are written as set, with no
    // clamping.
    page.transform(1)->setPosition(QPointF(-1.5, 300));
    page.transform(1)->setZoom(0.5);
    page.transform(1)->setRotationRelative(-1);
    const QByteArray two = header + freshStyleBytes()
        + collageBytes(qint16(0xD303), quint16(1), qint32(2))
        + itemRecord(QPointF(-1.5, 300), 0.5, -1, 1) + itemRecord(QPointF(10, 20), 50, 0.25, 0);
    QCOMPARE(themeBytes(*page.theme).toHex(), two.toHex());

    // Only the row field of that record changes in the bytes; its transform is written as before.
    page.record(1)->setSource(QSharedPointer<ImageSource>(new ImageSource));
    const QByteArray orphan = header + freshStyleBytes()
        + collageBytes(qint16(0xD303), quint16(1), qint32(2))
        + itemRecord(QPointF(-1.5, 300), 0.5, -1, -1) + itemRecord(QPointF(10, 20), 50, 0.25, 0);
    QCOMPARE(themeBytes(*page.theme).toHex(), orphan.toHex());
}

void TestPhotoDropTheme::blockReading_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("variation");
    QTest::addColumn<QPointF>("lastPosition");
    QTest::addColumn<int>("lastPhoto");

    const QByteArray styles = freshStyleBytes();
    // Drops the 20-byte restriction record at the end of the styles.
    const QByteArray stylesV1 = styles.left(styles.size() - 20); // no restriction
    // The second double, 45, is the variation the reads below expect to land.
    const QByteArray restriction45 = collageBytes(qint16(0xD203), quint16(1), 10.0, 45.0);
    const QByteArray list2 = collageBytes(qint16(0xD303), quint16(1), qint32(2))
        + itemRecord(QPointF(7, 8), 2, 0.5, 0) + itemRecord(QPointF(1, 2), 3, 0, 1);
    const QByteArray v2 = collageBytes(qint16(0xD304), quint16(2)) + stylesV1;
    const QByteArray v1 = collageBytes(qint16(0xD304), quint16(1)) + stylesV1;
    const int ok = QDataStream::Ok;
    const int corrupt = QDataStream::ReadCorruptData;

    // The first stored record lands on the last row; rows pick the photos.
    QTest::newRow("version 2") << v2 + restriction45 + list2 << ok << 45.0 << QPointF(7, 8) << 0;
    // A version 1 block has no restriction record, and reading it sets the variation to 180
    // instead of keeping the preset 90.
    QTest::newRow("version 1 resets the restriction")
        << v1 + list2 << ok << 180.0 << QPointF(7, 8) << 0;
    QTest::newRow("count 0 reads nothing")
        << v2 + restriction45 + collageBytes(qint16(0xD303), quint16(1), qint32(0)) << ok << 45.0
        << QPointF() << 1;
    QTest::newRow("row -1 keeps the photo")
        << v2 + restriction45 + collageBytes(qint16(0xD303), quint16(1), qint32(1))
            + itemRecord(QPointF(5, 5), 1, 0, -1)
        << ok << 45.0 << QPointF() << 1;
    // Expected variation 0 stands for the preset 90: a newer version is rejected before the
    // restriction changes.
    QTest::newRow("newer block") << collageBytes(qint16(0xD304), quint16(3)) + stylesV1
        << corrupt << 0.0 << QPointF() << 1;
    QTest::newRow("count beyond the records")
        << v2 + restriction45 + collageBytes(qint16(0xD303), quint16(1), qint32(3))
            + itemRecord(QPointF(7, 8), 2, 0.5, 0) + itemRecord(QPointF(1, 2), 3, 0, 1)
            + itemRecord(QPointF(1, 2), 3, 0, 1)
        << corrupt << 45.0 << QPointF() << 1;
    // The last record takes (7, 8) from its stored record but keeps photo 1, since row 2 does not
    // exist in a list of two.
    QTest::newRow("photo row beyond the list")
        << v2 + restriction45 + collageBytes(qint16(0xD303), quint16(1), qint32(2))
            + itemRecord(QPointF(7, 8), 2, 0.5, 2) + itemRecord(QPointF(1, 2), 3, 0, 1)
        << corrupt << 45.0 << QPointF(7, 8) << 1;
    QTest::newRow("negative photo row")
        << v2 + restriction45 + collageBytes(qint16(0xD303), quint16(1), qint32(1))
            + itemRecord(QPointF(7, 8), 2, 0.5, -7)
        << corrupt << 45.0 << QPointF() << 1;
    QTest::newRow("wrong record tag")
        << v2 + restriction45 + collageBytes(qint16(0xD303), quint16(1), qint32(1))
            + collageBytes(qint16(0xD312), quint16(1))
        << corrupt << 45.0 << QPointF() << 1;
    // Chopping 3 bytes cuts the second record short; the first has already moved the last record
    // to (7, 8) and photo 0.
    QTest::newRow("cut short") << QByteArray(v2 + restriction45 + list2).chopped(3)
                               << int(QDataStream::ReadPastEnd) << 45.0 << QPointF(7, 8) << 0;
}

void TestPhotoDropTheme::blockReading()
{
    QFETCH(QByteArray, block);
    QFETCH(int, status);
    QFETCH(double, variation);
    QFETCH(QPointF, lastPosition);
    QFETCH(int, lastPhoto);

    // 90 differs from both values a read can set, 45 and 180, so rows that must leave it untouched
    // can be told apart.
    Page page(2, false);
    page.theme->rotationRestrictions()->setVariation(90);
    if (variation == 0)
        variation = 90;
    const QPointF before = page.transform(1)->position();
    const QSharedPointer<PhotoDropItemProperties> last = page.record(1);
    QCOMPARE(readTheme(block, *page.theme), status);
    QCOMPARE(page.theme->itemList()->rowCount(), 2);
    QCOMPARE(page.theme->rotationRestrictions()->variation(), variation);
    // Whatever the status, reading must neither add nor replace records: the count stays 2 and row
    // 1 keeps the same object.
    QCOMPARE(page.record(1), last);
    // A null expected position means the position must be what it was before the read.
    QCOMPARE(last->transform()->position(), lastPosition.isNull() ? before : lastPosition);
    QCOMPARE(last->source(), page.images()->at(lastPhoto));
}

void TestPhotoDropTheme::collageRoundTrip()
{
    Page page(4);
    PhotoDropTheme* theme = page.theme;
    theme->frames()->setSize(0.12);
    theme->frames()->setColor(Qt::darkRed);
    theme->shadows()->setEnabled(true);
    theme->shadows()->setAngle(200);
    theme->background()->setType(BackgroundProperties::Gradient);
    theme->rotationRestrictions()->setVariation(30);
    // The transforms after this rearrange are the values the round trip must keep.
    theme->rearrange();
    const QByteArray bytes = collageBytes(page.document);

    Document reopened(true);
    QCOMPARE(readCollageBytes(bytes, reopened), QDataStream::Ok);
    auto* other = qobject_cast<PhotoDropTheme*>(reopened.theme());
    QVERIFY(other);
    QCOMPARE(other->frames()->size(), 0.12);
    QCOMPARE(other->frames()->color(), QColor(Qt::darkRed));
    QVERIFY(other->shadows()->enabled());
    QCOMPARE(other->shadows()->blurRadius(), theme->shadows()->blurRadius());
    // Only the angle is compared with a tolerance; the other doubles must match exactly.
    QVERIFY(near(other->shadows()->angle(), 200, 1e-9));
    QCOMPARE(other->background()->type(), BackgroundProperties::Gradient);
    QCOMPARE(other->rotationRestrictions()->variation(), 30.0);
    QCOMPARE(other->itemList()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        const ItemTransform* a = theme->itemList()->at(row)->transform();
        const ItemTransform* b = other->itemList()->at(row)->transform();
        QCOMPARE(b->position(), a->position());
        QCOMPARE(b->zoom(), a->zoom());
        QCOMPARE(b->rotationRelative(), a->rotationRelative());
        QCOMPARE(other->itemList()->at(row)->source()->source(),
                 theme->itemList()->at(row)->source()->source());
        // Each reopened record must point at the reopened document's own image object, not merely
        // at an equal file.
        QCOMPARE(other->itemList()->at(row)->source(), reopened.imageList()->at(row));
    }
    // Saving the reopened document must give the same bytes, so a load and save adds or loses
    // nothing.
    QCOMPARE(collageBytes(reopened), bytes);

    // The fuzz seed: three photos whose files are gone, arranged.
    QFile seed(QStringLiteral(MONTAVIO_TEST_DATA "/collage-photodrop.bvc"));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    Document seeded(true);
    QCOMPARE(readCollageBytes(seed.readAll(), seeded), QDataStream::Ok);
    auto* seededTheme = qobject_cast<PhotoDropTheme*>(seeded.theme());
    QVERIFY(seededTheme);
    QCOMPARE(seededTheme->itemList()->rowCount(), 3);
    // The seed stores a variation of 20, and its last record must be tied to the last photo even
    // though its file is gone.
    QCOMPARE(seededTheme->rotationRestrictions()->variation(), 20.0);
    QCOMPARE(seededTheme->itemList()->at(2)->source(), seeded.imageList()->at(2));
}

MONTAVIO_TEST_MAIN(TestPhotoDropTheme)
#include "tst_photodroptheme.moc"
