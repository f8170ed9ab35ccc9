/*
 * Tests the mosaic layout, where each added photo takes a tilt draw and, after the first, a cut
 * draw that splits a cell at a fraction between 0.4 and 0.6 so the page stays tiled. Tests script
 * or seed RandomSource, fill a Mosaic fixture through GridFixture, then compare cell rectangles,
 * photos, undo commands and draw counts; digest hashes all of that so whole layout histories can
 * be compared with fixed values. Other cases cover removals refilling cells, undo and redo without
 * new draws, page-size rebuilds, a document without undo stack, saving and reopening, and the
 * theme's registration and property pages.
 */
#include "testmain.h"

#include "document/photofiles.h"
#include "gridfixture.h"

#include "document/randomsource.h"
#include "document/theme.h"
#include "themes/builtinthemes.h"
#include "themes/grid/mosaictheme.h"
#include "themes/grid/photogridcontrolwidget.h"

#include <QBuffer>
#include <QCryptographicHash>

using namespace GridFixture;

namespace {

// The id the theme is looked up by in the factory list and stored under in saved collages.
const QByteArray MosaicId = "com.brevantis.collage.theme.mosaic";

// The cut fraction of one draw, evaluated as the layout does.
double fraction(int draw)
{
    // Maps a draw into [0.4, 0.6): draw 0 gives 0.4, draw 500 gives 0.5 and draw 999 about 0.5998;
    // draws of 1000 and more wrap around.
    return (draw % 1000) / 1000.0 * 0.19999999999999996 + 0.4;
}

QString rectText(const QRectF& r)
{
    // Seventeen significant digits tell any two doubles apart, so string comparisons catch even a
    // last-bit change in a rectangle.
    return QString("%1,%2,%3,%4")
        .arg(r.x(), 0, 'g', 17)
        .arg(r.y(), 0, 'g', 17)
        .arg(r.width(), 0, 'g', 17)
        .arg(r.height(), 0, 'g', 17);
}

QStringList rects(const PhotoGridTheme& theme)
{
    QStringList list;
    for (const auto& cell : theme.cells())
        list << rectText(cell->rect());
    return list;
}

// A document with the mosaic theme made directly on it; withStack false builds the document
// without an undo stack, so stack() then returns null. Tests that save the document first set the
// theme's id and hand it over with _setTheme.
struct Mosaic
{
    explicit Mosaic(QSizeF page = QSizeF(300, 200), bool withStack = true) : document(withStack)
    {
        document._setPageSize(PageSize(PageSize::Pixel, page));
        theme = new MosaicTheme(&document);
    }
    UndoStack* stack() const { return document.undoStack(); }
    PhotoGridItemProperties* cell(int i) const { return theme->cells().at(i).data(); }

    Document document;
    MosaicTheme* theme;
};

// Every cell has a size, lies inside the page and the cells tile it.
void checkTiling(const PhotoGridTheme& theme, const QSizeF& page)
{
    double area = 0;
    double smallest = std::numeric_limits<double>::infinity();
    // Widened by 1e-9 on each side, so an edge a rounding error past the page still counts as
    // inside.
    const QRectF bounds(QPointF(-1e-9, -1e-9), page + QSizeF(2e-9, 2e-9));
    for (const auto& cell : theme.cells()) {
        const QRectF r = cell->rect();
        QVERIFY2(r.width() > 0 && r.height() > 0, qPrintable(rectText(r)));
        QVERIFY2(bounds.contains(r), qPrintable(rectText(r)));
        area += r.width() * r.height();
        smallest = qMin(smallest, qMin(r.width(), r.height()));
    }
    // The summed areas must match the page area to a relative 1e-6, e.g. within 0.06 for a 300 by
    // 200 page.
    QVERIFY(qAbs(area - page.width() * page.height()) < 1e-6 * page.width() * page.height());
    // The minimum item size must equal exactly the shortest side of any cell.
    QCOMPARE(theme.minimumItemSize(), smallest);
}

template <class Saved>
QByteArray saved(const Saved& saved)
{
    // Streams any value at the document's stream version, as savedCollageReopens saves whole
    // documents.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    out << saved;
    return bytes;
}

QByteArray savedBlock(const Theme* theme)
{
    // Only the theme's own saved block, to compare a theme with its reopened copy.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    theme->save(out);
    return bytes;
}

// SHA-1 of everything a layout leaves behind: the cells in set order with
// their photos, the theme block as saved, every undo step with its
// commands, and the number of draws taken.
QByteArray digest(const Mosaic& mosaic)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    out << describe(*mosaic.theme) << savedBlock(mosaic.theme);
    if (UndoStack* stack = mosaic.stack()) {
        // Count and current index are included, so an undo that leaves the cells as they were
        // still changes the digest.
        out << qint32(stack->count()) << qint32(stack->index());
        for (int i = 0; i < stack->count(); ++i)
            out << stack->text(i) << stepCommands(*stack, i);
    }
    // The draw count is part of the digest, so a layout with the same cells but extra draws is
    // caught too.
    out << qint32(RandomSource::drawCount());
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace

class TestMosaicTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cuts_data();
    void cuts();
    void removalRefillsAndInsertReuses();
    void removingTheOnlyPhoto();
    void undoRedoOfInsertions();
    void pageSizeRebuilds();
    void withoutUndoStack();
    void fiveHundredPhotos();
    void layoutsKeptBitForBit_data();
    void layoutsKeptBitForBit();
    void layoutFollowsEditsOfCells();
    void largeCollageReads();
    void registrationAndPages();
    void savedCollageReopens();
};

void TestMosaicTheme::initTestCase()
{
    // Registered once for the whole run, so setThemeId and Theme::factories find the mosaic.
    registerBuiltinThemes();
}

void TestMosaicTheme::cuts_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QList<int>>("draws"); // tilt, then cut, per photo
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<double>("minimum");

    // One photo takes only its tilt draw and its cell is the whole page, so the minimum is the
    // shorter page side, 200.
    QTest::newRow("one photo fills the page")
        << QSizeF(300, 200) << 1 << QList<int>{0} << QStringList{"0,0,300,200"} << 200.0;

    // Draw 500 gives 0.5 and cuts the 300-wide page at x = 150 into two 150 by 200 cells; draw 0
    // cuts at 120, leaving 120 and 180 wide, minimum 120.
    for (int draw : {500, 0, 999}) {
        const double f = fraction(draw);
        const double c = 300 * f;
        QRectF second(0, 0, 300, 200);
        second.setLeft(c);
        QTest::newRow(qPrintable(QString("wide page cut left and right, draw %1").arg(draw)))
            << QSizeF(300, 200) << 2 << QList<int>{0, 0, draw}
            << QStringList{rectText(QRectF(0, 0, c, 200)), rectText(second)}
            << qMin(second.width(), c);
    }
    // Draw 0 takes 0.4 of the 200 height: 80 high on top, 120 below, minimum 80.
    QTest::newRow("square cut top and bottom")
        << QSizeF(200, 200) << 2 << QList<int>{0, 0, 0} << QStringList{"0,0,200,80", "0,80,200,120"}
        << 80.0;
    // After three photos the cells are 80, 48 and 72 wide, all 100 high:
    // three equal longest sides, and only the first in order is cut.
    QTest::newRow("equal longest sides: the first is cut")
        << QSizeF(200, 100) << 4 << QList<int>{0, 0, 0, 0, 0, 0, 0}
        << QStringList{"0,0,80,40", "80,0,48,100", "128,0,72,100", "0,40,80,60"} << 40.0;
}

void TestMosaicTheme::cuts()
{
    QFETCH(QSizeF, page);
    QFETCH(int, photos);
    QFETCH(QList<int>, draws);

    Mosaic mosaic(page);
    // scriptedLeft being zero afterwards shows the layout used every scripted draw.
    RandomSource::script(draws);
    setPhotos(mosaic.document, names(photos));
    QCOMPARE(RandomSource::scriptedLeft(), 0);
    QTEST(rects(*mosaic.theme), "expected");
    QTEST(mosaic.theme->minimumItemSize(), "minimum");
    // Tilts come from the draws: 0 is the most negative.
    QCOMPARE(mosaic.cell(0)->angleRelative(), -1.0);
    // Cell i shows the photo in row i of the image list.
    for (int i = 0; i < photos; ++i)
        QCOMPARE(mosaic.cell(i)->source()->image(), photo(mosaic.document, i));

    // One photo's records: insertion, tilt, then the page rectangle with
    // two minimum changes or one minimum change and two rectangles.
    mosaic.document.imageList()->removeRows(0, photos);
    // Clearing the stack makes the refill below undo step 0, and the same script repeats the same
    // cuts.
    mosaic.stack()->clear();
    RandomSource::script(draws);
    setPhotos(mosaic.document, names(photos));
    const QStringList commands = stepCommands(*mosaic.stack(), 0);
    QStringList expected{"Inserting %n images", "inserting grid item", "angle change",
                         "rect change", "Changing minimum image size",
                         "Changing minimum image size"};
    // Each later photo adds a grid item, a tilt, one minimum change and two rect changes: the cut
    // cell shrinks and the new cell gets the remainder.
    for (int i = 1; i < photos; ++i)
        expected << "inserting grid item"
                 << "angle change"
                 << "Changing minimum image size"
                 << "rect change"
                 << "rect change";
    // The insertion's text is taken as recorded, so only the commands after it are compared.
    expected[0] = commands.value(0);
    QCOMPARE(commands, expected);
}

void TestMosaicTheme::removalRefillsAndInsertReuses()
{
    Mosaic mosaic;
    RandomSource::seed(7);
    setPhotos(mosaic.document, names(3));
    // Crops on the first two cells: the refilled cell must drop its crop, and undo must bring the
    // first one's back.
    mosaic.cell(0)->source()->setTransform(QTransform::fromTranslate(3, 0));
    mosaic.cell(1)->source()->setTransform(QTransform::fromTranslate(4, 0));
    const QStringList before = rects(*mosaic.theme);
    mosaic.stack()->clear();

    // The first photo leaves: its cell shows p1 or p2 (draw 1 of 2: p2).
    RandomSource::script({1});
    QVERIFY(mosaic.document.imageList()->removeRows(0, 1));
    QCOMPARE(RandomSource::scriptedLeft(), 0);
    QCOMPARE(mosaic.theme->cells().size(), 3);
    // A removal refills a cell and cuts nothing, so the rectangles stay.
    QCOMPARE(rects(*mosaic.theme), before);
    QCOMPARE(photoName(mosaic.cell(0)->source()->image()), QString("p2.jpg"));
    QCOMPARE(mosaic.cell(0)->source()->transform(), QTransform());
    // The removal is a single undo step.
    QCOMPARE(mosaic.stack()->count(), 1);

    // A new photo takes the second cell in order that shows p2, keeping
    // its crop, without any cut or draw.
    const double minimum = mosaic.theme->minimumItemSize();
    // Seeded just before, so a draw count of zero below means the insertion drew nothing.
    RandomSource::seed(5);
    QVERIFY(mosaic.document.imageList()->insertImages(2, PhotoFiles::photos("n"), false));
    QCOMPARE(RandomSource::drawCount(), 0);
    QCOMPARE(mosaic.theme->cells().size(), 3);
    QCOMPARE(rects(*mosaic.theme), before);
    QCOMPARE(photoName(mosaic.cell(0)->source()->image()), QString("p2.jpg"));
    // Cell 0 keeps p2 and cell 1 keeps p1, while the newcomer replaces the second p2, in cell 2.
    QCOMPARE(photoName(mosaic.cell(1)->source()->image()), QString("p1.jpg"));
    QCOMPARE(photoName(mosaic.cell(2)->source()->image()), QString("n.png"));
    QCOMPARE(mosaic.theme->minimumItemSize(), minimum);

    // The first undo takes back the insertion, the second the removal, which restores p0 with its
    // crop.
    mosaic.stack()->undo();
    mosaic.stack()->undo();
    QCOMPARE(photoName(mosaic.cell(0)->source()->image()), QString("p0.jpg"));
    QCOMPARE(mosaic.cell(0)->source()->transform(), QTransform::fromTranslate(3, 0));
}

void TestMosaicTheme::removingTheOnlyPhoto()
{
    Mosaic mosaic;
    setPhotos(mosaic.document, names(1));
    QCOMPARE(mosaic.theme->cells().size(), 1);
    mosaic.document.imageList()->removeRows(0, 1);
    // Removing the last photo leaves no cells at all; undo restores the single cell.
    QVERIFY(mosaic.theme->cells().isEmpty());
    mosaic.stack()->undo();
    QCOMPARE(mosaic.theme->cells().size(), 1);
}

void TestMosaicTheme::undoRedoOfInsertions()
{
    Mosaic mosaic;
    RandomSource::seed(11);
    QVERIFY(mosaic.document.imageList()->insertImages(0, PhotoFiles::photos("ab"), false));
    const QStringList two = describe(*mosaic.theme);
    const double twoMinimum = mosaic.theme->minimumItemSize();

    QVERIFY(mosaic.document.imageList()->insertImages(2, PhotoFiles::photos("cde"), false));
    const QStringList five = describe(*mosaic.theme);
    const double fiveMinimum = mosaic.theme->minimumItemSize();
    QCOMPARE(five.size(), 5);
    const int steps = mosaic.stack()->count();

    // A fresh seed before undo and redo: the draw count staying zero shows both replay recorded
    // cells instead of laying out again, and redo pushes no new step.
    RandomSource::seed(99);
    mosaic.stack()->undo();
    QCOMPARE(describe(*mosaic.theme), two);
    QCOMPARE(mosaic.theme->minimumItemSize(), twoMinimum);
    mosaic.stack()->redo();
    QCOMPARE(describe(*mosaic.theme), five);
    QCOMPARE(mosaic.theme->minimumItemSize(), fiveMinimum);
    QCOMPARE(RandomSource::drawCount(), 0);
    QCOMPARE(mosaic.stack()->count(), steps);
}

void TestMosaicTheme::pageSizeRebuilds()
{
    Mosaic mosaic;
    setPhotos(mosaic.document, names(6));
    const QStringList before = describe(*mosaic.theme);
    mosaic.stack()->clear();

    const QSizeF page(600, 900);
    // The new page gets all six photos laid out to tile it, as one undo step whose undo restores
    // the old cells exactly.
    mosaic.document.setPageSize(PageSize(PageSize::Pixel, page));
    QCOMPARE(mosaic.theme->cells().size(), 6);
    checkTiling(*mosaic.theme, page);
    QCOMPARE(mosaic.stack()->count(), 1);

    mosaic.stack()->undo();
    QCOMPARE(describe(*mosaic.theme), before);
}

void TestMosaicTheme::withoutUndoStack()
{
    // Seven draws for four photos: a tilt for the first, then tilt and cut for each of the other
    // three.
    const QList<int> draws{0, 10, 500, 20, 999, 30, 250};
    QStringList results[2];
    for (bool withStack : {true, false}) {
        Mosaic mosaic(QSizeF(300, 200), withStack);
        RandomSource::script(draws);
        setPhotos(mosaic.document, names(4));
        // Indexed by the bool, so results[1] holds the run with a stack and results[0] the one
        // without.
        results[withStack] = describe(*mosaic.theme);
        QCOMPARE(mosaic.stack() == nullptr, !withStack);
        // Removal and rebuild work the same without a stack.
        mosaic.document.imageList()->removeRows(1, 1);
        // Removal refills a cell and keeps four; only resetLayout lays out the three remaining
        // photos anew.
        QCOMPARE(mosaic.theme->cells().size(), 4);
        mosaic.theme->resetLayout();
        QCOMPARE(mosaic.theme->cells().size(), 3);
        checkTiling(*mosaic.theme, QSizeF(300, 200));
    }
    // The layout must not depend on whether changes are recorded.
    QCOMPARE(results[0], results[1]);
}

void TestMosaicTheme::fiveHundredPhotos()
{
    const QSizeF page(210, 297);
    Mosaic mosaic(page);
    RandomSource::seed(3);
    setPhotos(mosaic.document, names(500));
    QCOMPARE(mosaic.theme->cells().size(), 500);
    checkTiling(*mosaic.theme, page);

    // Half of them leave: every listed photo is still shown.
    mosaic.document.imageList()->removeRows(100, 250);
    // Removing 250 of 500 photos keeps all 500 cells, each refilled from the photos left.
    QCOMPARE(mosaic.theme->cells().size(), 500);
    QSet<ImageSource*> shown;
    for (const auto& cell : mosaic.theme->cells())
        shown.insert(cell->source()->image().data());
    for (const auto& image : mosaic.document.imageList()->list())
        QVERIFY(shown.contains(image.data()));
    // Exactly 250 distinct photos are shown, so no removed photo remains in any cell.
    QCOMPARE(shown.size(), 250);
}

void TestMosaicTheme::layoutsKeptBitForBit_data()
{
    QTest::addColumn<int>("photos");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<unsigned>("seed");
    // After: the batch, removals, photos added one by one, a page-size
    // rebuild, undo and redo, and a reopened copy.
    QTest::addColumn<QByteArray>("expected");

    // Digests of the layouts the Mosaic has always made from these draws.
    QTest::newRow("1 photo") << 1 << QSizeF(300, 200) << 1u
        << QByteArray("4386ddb2150268e731300e0267c73b5ff81c0725 "
                      "d2caf3495cb4a4d5a18c0d6dd565b84a87348323 "
                      "bb4e0ea28e7e861b166fb7c8833d6951a1e2b70b "
                      "4f208a0498786daee5cc7f7888c5e68e5a9d827b "
                      "c909569cabc52fed2ee17565a8c9ad33f60207c3 "
                      "0");
    QTest::newRow("7 photos") << 7 << QSizeF(300, 300) << 2u
        << QByteArray("324254bc074aa6c98e08be44a77a7f1452de1ecb "
                      "6185c6c6919e7741fc65f527035e617af056b7f4 "
                      "b290fc2cdadee9aa5b4ea356513d618cc4a93cf8 "
                      "2d13c5e02c586c8d13460fd03318e149780f0c84 "
                      "2a0bf57e5b521eb326910fbd81502e3fb942d24b "
                      "9");
    QTest::newRow("60 photos") << 60 << QSizeF(3000, 2000) << 3u
        << QByteArray("c8626377e1fb7e977d609e33dd60535fbe18ad53 "
                      "0fb122ca1e1df5bab01c605a380423fd8d64af14 "
                      "55acb9b96f2edebe01ec7737ae120aed8fe675fd "
                      "50b336ef37e908bdabaa9589968388fd8b5ffa47 "
                      "2bb418d36d77a96df1e314d61e50e32babb847bb "
                      "89");
    QTest::newRow("700 photos") << 700 << QSizeF(210, 297) << 4u
        << QByteArray("03b8f0592d9645ea1a9ae89e59ce212105b619b7 "
                      "2e860e535b42906e007acd397ef1fa68fde0e2b9 "
                      "0ec361d30f70765e9acac89e03cd443d4eb51151 "
                      "f3a2f89d0b90d4695dada2ddfd57b3f7f6d0e32d "
                      "24e9489ae24ef1840ca354d88e87555e8cd67fc2 "
                      "1049");
}

void TestMosaicTheme::layoutsKeptBitForBit()
{
    QFETCH(int, photos);
    QFETCH(QSizeF, page);
    QFETCH(unsigned, seed);
    QList<QByteArray> digests;

    Mosaic mosaic(page);
    RandomSource::seed(seed);
    setPhotos(mosaic.document, names(photos));
    digests << digest(mosaic);

    RandomSource::seed(seed + 100);
    // E.g. 7 photos lose rows 2 and 3, 60 photos lose 15 rows from row 20, and 1 photo loses its
    // only row.
    mosaic.document.imageList()->removeRows(photos / 3, (photos + 3) / 4);
    digests << digest(mosaic);

    RandomSource::seed(seed + 200);
    QList<QSharedPointer<ImageSource>> added;
    // photos / 2 + 3 new photos, e.g. 6 for 7, each inserted through the theme inside its own
    // macro so every one is a separate undo step.
    for (int i = 0; i < photos / 2 + 3; ++i) {
        QSharedPointer<ImageSource> image(new ImageSource(&mosaic.document));
        image->_setSource(QUrl::fromLocalFile(QString("/photos/q%1.jpg").arg(i)));
        added << image;
        mosaic.stack()->beginMacro(QStringLiteral("Adding"));
        mosaic.theme->sourceInserted(image);
        mosaic.stack()->endMacro();
    }
    digests << digest(mosaic);

    RandomSource::seed(seed + 300);
    // The page turned on its side and enlarged by half, e.g. 300 by 200 becomes 300 by 450.
    mosaic.document.setPageSize(PageSize(PageSize::Pixel, page.transposed() * 1.5));
    digests << digest(mosaic);

    // Five undos and one redo; the digest checks the cells and the stack index this leaves.
    for (int i = 0; i < 5; ++i)
        mosaic.stack()->undo();
    mosaic.stack()->redo();
    digests << digest(mosaic);

    // A collage naming the photos reads back to the same cells; the
    // layout built while reading takes its draws all the same.
    mosaic.theme->setProperty("Theme.Id", MosaicId);
    // With its id set and handed to the document, the fixture's theme is saved as a mosaic
    // collage.
    mosaic.document._setTheme(mosaic.theme);
    RandomSource::seed(seed + 400);
    Document reopened(true);
    QDataStream in(saved(mosaic.document));
    in.setVersion(Document::StreamVersion);
    in >> reopened;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(reopened.theme());
    // The reopened theme must save the same block, so the file's cells replaced the layout built
    // while reading.
    QCOMPARE(savedBlock(reopened.theme()), savedBlock(mosaic.theme));
    digests << QByteArray::number(RandomSource::drawCount());

    // Five digests and the reading's draw count, joined with spaces, against the row's fixed
    // string.
    QTEST(digests.join(' '), "expected");
}

void TestMosaicTheme::layoutFollowsEditsOfCells()
{
    Mosaic mosaic(QSizeF(400, 300));
    RandomSource::seed(21);
    setPhotos(mosaic.document, names(6));

    // Edited from outside the layout: the third cell now shows the first
    // cell's photo, so a new photo goes there.
    mosaic.cell(2)->source()->setImage(mosaic.cell(0)->source()->image());
    QSharedPointer<ImageSource> added(new ImageSource(&mosaic.document));
    added->_setSource(QUrl::fromLocalFile("/photos/added.jpg"));
    // The insertion fills the cell holding the duplicate instead of cutting, so there are still
    // six cells.
    mosaic.theme->sourceInserted(added);
    QCOMPARE(mosaic.theme->cells().size(), 6);
    QCOMPARE(mosaic.cell(2)->source()->image(), added);

    // A cell made the longest from outside is the next one cut.
    mosaic.cell(4)->setRect(QRectF(0, 0, 1000, 10));
    QSharedPointer<ImageSource> cut(new ImageSource(&mosaic.document));
    cut->_setSource(QUrl::fromLocalFile("/photos/cut.jpg"));
    // Tilt draw 0, then cut draw 500: fraction 0.5 cuts the 1000-wide cell to 500.
    RandomSource::script({0, 500});
    mosaic.stack()->beginMacro("Adding");
    mosaic.theme->sourceInserted(cut);
    mosaic.stack()->endMacro();
    QCOMPARE(mosaic.theme->cells().size(), 7);
    QCOMPARE(mosaic.cell(4)->rect(), QRectF(0, 0, 1000 * fraction(500), 10));

    // Undone, the cut cell is back; the next photo cuts it again.
    mosaic.stack()->undo();
    QCOMPARE(mosaic.theme->cells().size(), 6);
    RandomSource::script({0, 0});
    mosaic.theme->sourceInserted(cut);
    // Cut draw 0 gives 0.4, so the restored 1000 by 10 cell is cut to 400 wide.
    QCOMPARE(mosaic.cell(4)->rect(), QRectF(0, 0, 400, 10));
}

void TestMosaicTheme::largeCollageReads()
{
    // A collage naming 16,000 photos: the layout built while reading takes
    // its draws, then the file's cells replace it.
    Mosaic mosaic(QSizeF(3000, 2000), false);
    RandomSource::seed(16);
    setPhotos(mosaic.document, names(16000));
    mosaic.theme->setProperty("Theme.Id", MosaicId);
    mosaic.document._setTheme(mosaic.theme);
    const QByteArray block = savedBlock(mosaic.theme);

    RandomSource::seed(17);
    Document reopened(true);
    QDataStream in(saved(mosaic.document));
    in.setVersion(Document::StreamVersion);
    in >> reopened;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(reopened.theme());
    QCOMPARE(savedBlock(reopened.theme()), block);
    // The reading took 31999 draws, two per photo less one, as the first photo takes only its tilt
    // draw.
    const QByteArray digest = QCryptographicHash::hash(block, QCryptographicHash::Sha1).toHex()
        + ' ' + QByteArray::number(RandomSource::drawCount());
    // As the layout has always read it.
    QCOMPARE(digest, QByteArray("0287bb0025398cdc30c9c56476709eec74463d04 31999"));
}

void TestMosaicTheme::registrationAndPages()
{
    const Theme::ThemeInfo info = Theme::factories().value(MosaicId);
    QCOMPARE(info.id, MosaicId);
    QCOMPARE(info.name, QString("Mosaic"));
    QCOMPARE(info.templatesFolder, QString(":/MosaicTemplates"));
    // Photo Drop, when there, comes first.
    QCOMPARE(Theme::factories().keys().last(), MosaicId);

    Document document;
    setPhotos(document, names(2));
    document.setThemeId(MosaicId);
    auto* theme = qobject_cast<MosaicTheme*>(document.theme());
    QVERIFY(theme);
    QCOMPARE(theme->cells().size(), 2);
    QCOMPARE(QString(theme->metaObject()->className()), QString("MosaicTheme"));
    // The rearrange slot must exist by name, so it can be reached through the meta-object system.
    QVERIFY(theme->metaObject()->indexOfSlot("rearrange()") >= 0);

    QWidget panel;
    // Each page is created with the panel as parent, which the loop checks; the grid controls come
    // first, then shadow, frame and background.
    const QList<QWidget*> pages = theme->createPropertiesWidgets(&panel);
    QStringList classes;
    for (QWidget* page : pages) {
        classes << page->metaObject()->className();
        QCOMPARE(page->parentWidget(), &panel);
    }
    QCOMPARE(classes, (QStringList{"PhotoGridControlWidget", "ShadowControlWidget",
                                   "FrameControlWidget", "BackgroundControlWidget"}));
}

void TestMosaicTheme::savedCollageReopens()
{
    Document document(true);
    document._setPageSize(PageSize(PageSize::Pixel, QSizeF(400, 300)));
    document.setThemeId(MosaicId);
    QVERIFY(document.imageList()->insertImages(0, PhotoFiles::photos("abcd"), false));
    auto* theme = qobject_cast<MosaicTheme*>(document.theme());
    QVERIFY(theme);
    // Border, a tilt, a crop and a drop of cell 0 onto cell 3, all of which must survive saving
    // and reading.
    theme->setBorderRelative(0.3);
    theme->cells().at(1)->setAngleRelative(0.25);
    theme->cells().at(2)->source()->setTransform(QTransform::fromScale(1.5, 1.5).translate(-3, 2));
    QVERIFY(theme->dropItem(theme->cells().at(0).data(), theme->cells().at(3).data()));

    auto save = [](const Document& doc) -> QByteArray {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(Document::StreamVersion);
        out << doc;
        return bytes;
    };
    const QByteArray bytes = save(document);
    // Saving twice gives the same bytes, so saving alters nothing it writes.
    QCOMPARE(save(document), bytes);

    Document reopened(true);
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    in >> reopened;
    QCOMPARE(in.status(), QDataStream::Ok);
    auto* copy = qobject_cast<MosaicTheme*>(reopened.theme());
    QVERIFY(copy);
    QCOMPARE(describe(*copy), describe(*theme));
    QCOMPARE(copy->borderRelative(), 0.3);
    QCOMPARE(copy->minimumItemSize(), theme->minimumItemSize());
    for (int i = 0; i < theme->cells().size(); ++i)
        QCOMPARE(copy->cells().at(i)->source()->transform(),
                 theme->cells().at(i)->source()->transform());
    // The copy saves to the very bytes it was read from, so reading loses nothing that saving
    // writes.
    QCOMPARE(save(reopened), bytes);

    // The fuzz seed is such a collage too.
    QFile seed(QStringLiteral(MONTAVIO_TEST_DATA "/collage-mosaic.bvc"));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QDataStream seedIn(&seed);
    seedIn.setVersion(Document::StreamVersion);
    Document seeded(true);
    seedIn >> seeded;
    QCOMPARE(seedIn.status(), QDataStream::Ok);
    QVERIFY(qobject_cast<MosaicTheme*>(seeded.theme()));
    // The stored test collage has three cells.
    QCOMPARE(qobject_cast<MosaicTheme*>(seeded.theme())->cells().size(), 3);
}

// Builds main for this class; QTest runs initTestCase first, then the other private slots in
// declaration order.
MONTAVIO_TEST_MAIN(TestMosaicTheme)
#include "tst_mosaictheme.moc"
