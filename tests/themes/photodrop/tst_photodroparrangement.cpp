/*
 * Tests the Photo Drop arrangement: the geometry helpers, the relaxation passes that push photos
 * apart and in from the page edges while growing them, and the theme's Arrange and Randomize
 * commands built on those passes. Low-level cases run PhotoDropRelaxation directly on
 * TemporaryItemDataVector copies. Theme-level cases go through the Page fixture and check records,
 * undo steps and saved bytes. Placement snapshots compare transforms before and after a change,
 * and SHA-1 digests pin whole layouts bit for bit. Each test seeds or scripts RandomSource first,
 * since layouts and draws depend on its sequence.
 */
#include "testmain.h"

#include "photodropfixture.h"

#include "document/frameproperties.h"
#include "themes/photodrop/photodroprelaxation.h"
#include "themes/photodrop/photodropthemearrangecommand.h"
#include "themes/photodrop/photodropthemepropertieswidget.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QPushButton>
#include <QThreadPool>

#include <cmath>
#include <limits>

using namespace PhotoDropFixture;

namespace {

// A photo's placement as read from its ItemTransform; samePlacements compares these exactly, with
// no tolerance.
struct Placement
{
    QPointF position;
    double zoom;
    double rotation;
};

// Snapshot of every record's placement in item-list row order, used to tell whether an arrange,
// undo or redo changed anything.
QList<Placement> placements(const Page& page)
{
    QList<Placement> result;
    for (int row = 0; row < page.theme->itemList()->rowCount(); ++row) {
        const ItemTransform* t = page.transform(row);
        result.append({t->position(), t->zoom(), t->rotationRelative()});
    }
    return result;
}

// A different count, or any bit difference in any field, counts as a change, so even a
// rounding-sized move by a relaxation makes the lists differ.
bool samePlacements(const QList<Placement>& a, const QList<Placement>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].zoom != b[i].zoom
            || a[i].rotation != b[i].rotation)
            return false;
    }
    return true;
}

// One unturned square photo of side zoom, centred at position.
TemporaryItemData square(const QPointF& position, double zoom)
{
    TemporaryItemData item;
    item.position = position;
    item.zoom = zoom;
    // Unit square centred on the origin, so zoom alone sets the side: zoom 2 gives a 2 x 2 square.
    item.rect = QRectF(-0.5, -0.5, 1, 1);
    return item;
}

// n photos of random shapes, sizes, tilts and places on the page, from the
// seeded layout random source.
TemporaryItemDataVector scattered(int n, const QSizeF& page, unsigned seed)
{
    // Reseeding makes the same (n, page, seed) give the same draws, which the digests in
    // layoutsKeptBitForBit rely on.
    RandomSource::seed(seed);
    // Draws in [0, 0.9999] in steps of 0.0001.
    auto unit = []() { return (RandomSource::next() % 10000) / 10000.0; };
    // Side of a square that shares the page area among n + 1 photos: 600 x 400 with n = 2 gives
    // sqrt(80000) ≈ 282.8.
    const double side = std::sqrt(page.width() * page.height() / (n + 1));
    TemporaryItemDataVector data(n);
    for (TemporaryItemData& item : data) {
        // Six draws per photo in a fixed order (w, h, zoom, x, y, rotation); reordering them
        // changes every digest.
        const double w = 0.4 + 0.6 * unit();
        const double h = 0.4 + 0.6 * unit();
        const double longer = std::max(w, h);
        // Normalised so the longer side is 1: w 0.5 and h 1.0 give a 0.5 x 1 rect centred on the
        // origin.
        item.rect = QRectF(-w / longer / 2, -h / longer / 2, w / longer, h / longer);
        // Zoom lies between half and one and a half times that side.
        item.zoom = side * (0.5 + unit());
        item.position = QPointF(unit() * page.width(), unit() * page.height());
        // Relative rotation in [-1, 1).
        item.rotationRelative = 2 * unit() - 1;
    }
    return data;
}

// SHA-1 of the placements as the collage file stores doubles.
QByteArray digest(const TemporaryItemDataVector& data)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixing the stream version keeps the double encoding stable. Only position, zoom and rotation
    // are hashed per photo, in that order; the rect is not.
    out.setVersion(Document::StreamVersion);
    for (const TemporaryItemData& item : data)
        out << item.position.x() << item.position.y() << item.zoom << item.rotationRelative;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace

// Each *_data slot supplies the rows for the test slot of the same name.
class TestPhotoDropArrangement : public QObject
{
    Q_OBJECT
private slots:
    void helpers();
    void overlapCenterMatchesPolygonIntersection();
    void singlePass_data();
    void singlePass();
    void onePhotoGrowsUntilHeldByEdges();
    void fastFormGivesTheLiteralLayout();
    void layoutsKeptBitForBit_data();
    void layoutsKeptBitForBit();
    void arrangeSteps_data();
    void arrangeSteps();
    void arrangeMergesAndUndoes();
    void mergeOnlyKnownRecords();
    void randomize();
    void withoutUndoStack();
    void brokenLayoutIsNotWritten();
    void collisionRectangle();
    void arrangePage();
};

void TestPhotoDropArrangement::helpers()
{
    // bounds gives one plane per page edge; plane 1 sits at the top-right corner (40, 0) and plane
    // 3 has normal (0, -1).
    const QVector<Plane2D> planes = bounds(QRectF(0, 0, 40, 30));
    QCOMPARE(planes.size(), 4);
    QCOMPARE(planes[1].point, QPointF(40, 0));
    QCOMPARE(planes[3].normal, QVector2D(0, -1));
    const QPolygonF polygon({QPointF(5, 5), QPointF(-2, 1), QPointF(-2, 9), QPointF(3, 3)});
    // Depth is reported against plane 0; two points share x = -2, and the result is (-2, 1) at
    // depth -2.
    float depth = 0;
    // The first of two equally deep points wins.
    QCOMPARE(nearestPoint(planes[0], polygon, &depth), QPointF(-2, 1));
    QCOMPARE(depth, -2.0f);
    // An empty polygon yields the origin rather than failing.
    QCOMPARE(centerOfPolygon(QPolygonF()), QPointF());
    // The centre is the mean of all listed points, with the repeated closing point included: (0 +
    // 4 + 0 + 0) / 4 = 1 on each axis.
    QCOMPARE(centerOfPolygon(QPolygonF({QPointF(0, 0), QPointF(4, 0), QPointF(0, 4),
                                        QPointF(0, 0)})),
             QPointF(1, 1));
    // 2 + 0.1 * (12 - 2) = 3.
    QCOMPARE(lerp(2, 12, 0.1), 3.0);
}

void TestPhotoDropArrangement::overlapCenterMatchesPolygonIntersection()
{
    // The centre of the listed points of the general intersection, for
    // overlapping, nested, crossing and separate quadrilaterals.
    RandomSource::seed(11);
    auto unit = []() { return (RandomSource::next() % 10000) / 10000.0; };
    int overlapping = 0;
    // 3000 random pairs of translated, scaled and rotated rectangles, one with a 1 x 0.8 base and
    // the other 0.6 x 1.
    for (int i = 0; i < 3000; ++i) {
        QTransform a, b;
        a.translate(unit() * 2, unit() * 2);
        a.scale(0.2 + unit() * 2, 0.2 + unit() * 2);
        a.rotate(unit() * 360 - 180);
        b.translate(unit() * 2, unit() * 2);
        b.scale(0.2 + unit() * 2, 0.2 + unit() * 2);
        b.rotate(unit() * 360 - 180);
        const QPolygonF pa = a.map(QPolygonF(QRectF(-0.5, -0.4, 1, 0.8)));
        const QPolygonF pb = b.map(QPolygonF(QRectF(-0.3, -0.5, 0.6, 1)));
        // QPolygonF::intersected is the reference for both the overlap flag and the centre.
        const QPolygonF general = pa.intersected(pb);
        QPointF center;
        const bool overlap = convexOverlapCenter(pa, pb, &center);
        QCOMPARE(overlap, !general.isEmpty());
        if (!overlap)
            continue;
        ++overlapping;
        // Since centerOfPolygon averages the listed points, agreement to 1e-9 requires
        // convexOverlapCenter's points to have the same mean as the general intersection's.
        const QPointF expected = centerOfPolygon(general);
        QVERIFY2(QLineF(center, expected).length() < 1e-9, qPrintable(QString::number(i)));
    }
    // Guards against draws that rarely overlap, which would let the centre check pass with almost
    // nothing checked.
    QVERIFY(overlapping > 1000);
}

void TestPhotoDropArrangement::singlePass_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPointF>("expected");

    // Page 10 x 10, a square of side 2.
    QTest::newRow("inside") << QPointF(5, 5) << QPointF(5, 5);
    // A side-2 square centred at x = 1 just touches the left edge, so no force acts.
    QTest::newRow("exactly on the left edge") << QPointF(1, 5) << QPointF(1, 5);
    QTest::newRow("exactly on the bottom edge") << QPointF(5, 9) << QPointF(5, 9);
    // Alone, the largest force moves 1 % of the shorter side: 0.02.
    QTest::newRow("over the left edge") << QPointF(0.5, 5) << QPointF(0.52, 5);
    QTest::newRow("over the top edge") << QPointF(5, 0.5) << QPointF(5, 0.52);
}

void TestPhotoDropArrangement::singlePass()
{
    QFETCH(QPointF, position);
    QFETCH(QPointF, expected);
    // Both forms must give the same single-pass result.
    for (PhotoDropRelaxation::Form form : {PhotoDropRelaxation::Fast, PhotoDropRelaxation::Literal}) {
        TemporaryItemDataVector data{square(position, 2)};
        // The second argument is the last pass index: 0 runs one pass, and 9 runs ten, as
        // onePhotoGrowsUntilHeldByEdges checks.
        QVERIFY(PhotoDropRelaxation(QRectF(0, 0, 10, 10), form).run(data, 0));
        QVERIFY(std::abs(data[0].position.x() - expected.x()) < 1e-6);
        QVERIFY(std::abs(data[0].position.y() - expected.y()) < 1e-6);
        // Free or pressed by one edge of its own area: the zoom moves by
        // at most 10 %.
        QVERIFY(data[0].zoom <= 2.2 + 1e-12 && data[0].zoom >= 1.8 - 1e-12);
        // With no edge force the full 10 % growth applies: 2 becomes 2.2.
        if (position == expected)
            QCOMPARE(data[0].zoom, 2.2);
    }

    // Two photos overlapping: pushed apart from the centre of the overlap.
    TemporaryItemDataVector pair{square(QPointF(4.5, 5), 2), square(QPointF(5.5, 5), 2)};
    // The default form is used here.
    QVERIFY(PhotoDropRelaxation(QRectF(0, 0, 10, 10)).run(pair, 0));
    QVERIFY(pair[0].position.x() < 4.5 && pair[1].position.x() > 5.5);
}

void TestPhotoDropArrangement::onePhotoGrowsUntilHeldByEdges()
{
    Page page(1, true, QSizeF(300, 200));
    // An unturned 20-unit photo at the page centre. The stack is cleared so these setup steps
    // don't count.
    page.transform(0)->setRotationRelative(0);
    page.transform(0)->setPosition(QPointF(150, 100));
    page.transform(0)->setZoom(20);
    page.stack()->clear();
    TemporaryItemDataVector data = page.theme->createTempData();
    // Unpressed, the photo grows by 10 % per pass.
    QVERIFY(page.theme->arrangeTempData(data, 9));
    // Passes 0 to 9 make ten passes at 10 % each: 20 * 1.1^10 ≈ 51.9.
    QVERIFY(std::abs(data[0].zoom - 20 * std::pow(1.1, 10)) < 1e-9);

    // A full rearrange runs until the edges stop the growth; the 180–215 window allows slack
    // either side of the 200-unit page height.
    page.theme->rearrange();
    const QRectF box = page.record(0)->transformedPlygon().boundingRect();
    // It ends about as tall as the page and no more.
    QVERIFY2(box.height() > 180 && box.height() < 215, qPrintable(QString::number(box.height())));
    QVERIFY(box.top() > -15 && box.bottom() < 215);
}

void TestPhotoDropArrangement::fastFormGivesTheLiteralLayout()
{
    // No undo stack: only temp data is compared here.
    Page page(14, false, QSizeF(600, 400));
    TemporaryItemDataVector fast = page.theme->createTempData();
    // Both forms start from identical copies.
    TemporaryItemDataVector literal = fast;
    const QRectF pageRect(0, 0, 600, 400);
    QVERIFY(PhotoDropRelaxation(pageRect, PhotoDropRelaxation::Fast).run(fast, 500));
    QVERIFY(PhotoDropRelaxation(pageRect, PhotoDropRelaxation::Literal).run(literal, 500));
    double worstPosition = 0, worstZoom = 0;
    for (int i = 0; i < fast.size(); ++i) {
        worstPosition = std::max(worstPosition, QLineF(fast[i].position, literal[i].position).length());
        worstZoom = std::max(worstZoom, std::abs(fast[i].zoom / literal[i].zoom - 1));
    }
    // Within a hundredth of a page unit and a millionth of the zoom.
    QVERIFY2(worstPosition < 0.01, qPrintable(QString::number(worstPosition)));
    QVERIFY2(worstZoom < 1e-6, qPrintable(QString::number(worstZoom)));

    // And the same in every run.
    TemporaryItemDataVector again = page.theme->createTempData();
    QVERIFY(page.theme->arrangeTempData(again, 500));
    for (int i = 0; i < fast.size(); ++i)
        QCOMPARE(again[i].position, fast[i].position);
}

void TestPhotoDropArrangement::layoutsKeptBitForBit_data()
{
    QTest::addColumn<int>("photos");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("expectedSaved");

    // Digests of the layouts Arrange has always made from these draws.
    QTest::newRow("2 photos") << 2 << QSizeF(600, 400) << 1u
                                  << QByteArray("aa42d1086da006486b71c8c8864ab7d932366727")
                                  << QByteArray("5a6bb6e227b757e6407943fd86210568d4f71447");
    QTest::newRow("9 photos") << 9 << QSizeF(600, 400) << 2u
                                  << QByteArray("ca2196bc404d21605a4f064919e262fa3e3bf158")
                                  << QByteArray("0687b84460e744987b3bf68823bfd27045d2c888");
    QTest::newRow("40 photos") << 40 << QSizeF(3000, 2000) << 3u
                                  << QByteArray("466fe2746d18f34f7dbb24a3bc56405ce53e7a67")
                                  << QByteArray("c1137b96398a1fec60fc4829c1ec6149418f5514");
    QTest::newRow("120 photos") << 120 << QSizeF(2000, 3000) << 4u
                                  << QByteArray("2863b32df55def7cad989a70d217eb256e77ee4a")
                                  << QByteArray("3e9069ed75532c489111acf02a2693d92dd7e50d");
    // 500 photos make the largest layout, where any dependence on thread scheduling would show.
    QTest::newRow("500 photos") << 500 << QSizeF(3000, 2000) << 6u
                                  << QByteArray("b5339c033112b5abb9ca7450b96f6a1cf918f6b0")
                                  << QByteArray("5a17337c2fd6c4b41e99a97e47e12ea554ca50e7");
}

void TestPhotoDropArrangement::layoutsKeptBitForBit()
{
    QFETCH(int, photos);
    QFETCH(QSizeF, page);
    QFETCH(unsigned, seed);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, expectedSaved);
    const QRectF pageRect(QPointF(0, 0), page);
    // In the calling thread alone and spread over the pool alike.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // One thread, then at least four, so the result must not depend on how the work is split.
    for (int count : {1, std::max(4, threads)}) {
        pool->setMaxThreadCount(count);
        // Fresh draws each round, since run changes data in place.
        TemporaryItemDataVector data = scattered(photos, page, seed);
        const bool arranged =
            PhotoDropRelaxation(pageRect).run(data, PhotoDropTheme::LastArrangePass);
        // The pool's limit is restored before any check, so a failing comparison doesn't leave it
        // changed for later tests.
        pool->setMaxThreadCount(threads);
        QVERIFY(arranged);
        QCOMPARE(digest(data), expected);
    }

    // Through the theme: its drops, collision rectangles and write-back.
    Page themed(photos, true, page);
    themed.theme->rearrange();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    themed.theme->save(out);
    QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(), expectedSaved);
}

void TestPhotoDropArrangement::arrangeSteps_data()
{
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("steps");
    // With no photos, Arrange pushes no step.
    QTest::newRow("no photos: no step") << 0 << 0;
    QTest::newRow("one photo") << 1 << 1;
    // A dozen photos still give one step: a single command covers all records.
    QTest::newRow("a dozen photos") << 12 << 1;
}

void TestPhotoDropArrangement::arrangeSteps()
{
    QFETCH(int, photos);
    QFETCH(int, steps);
    Page page(photos);
    const QList<Placement> before = placements(page);
    page.theme->rearrange();
    QCOMPARE(page.stack()->count(), steps);
    if (!steps)
        return;
    QCOMPARE(page.stack()->text(0), QString("Arranging items"));
    const QList<Placement> after = placements(page);
    QVERIFY(!samePlacements(before, after));
    // Rotations never change; every photo ends on the page.
    for (int row = 0; row < photos; ++row) {
        QCOMPARE(after[row].rotation, before[row].rotation);
        const QPointF centre = after[row].position;
        // 400 x 300 is the fixture's default page size.
        QVERIFY(QRectF(0, 0, 400, 300).contains(centre));
    }
}

void TestPhotoDropArrangement::arrangeMergesAndUndoes()
{
    Page page(6);
    const QList<Placement> before = placements(page);
    // Two arranges in a row merge into one step that keeps the first's text.
    page.theme->rearrange();
    const QList<Placement> first = placements(page);
    page.theme->rearrange();
    const QList<Placement> second = placements(page);
    // The second arrange still moves photos, so one call doesn't reach a fixed point.
    QVERIFY(!samePlacements(first, second));
    QCOMPARE(page.stack()->count(), 1);
    QCOMPARE(page.stack()->undoText(), QString("Arranging items"));
    // Undoing the merged step restores the state from before both arranges, and redo restores the
    // second one.
    page.stack()->undo();
    QVERIFY(samePlacements(placements(page), before));
    page.stack()->redo();
    QVERIFY(samePlacements(placements(page), second));

    // Never merged into the saved state.
    page.stack()->setClean();
    page.theme->rearrange();
    QCOMPARE(page.stack()->count(), 2);
}

void TestPhotoDropArrangement::mergeOnlyKnownRecords()
{
    Page page(2);
    ItemTransform* t0 = page.transform(0);
    ItemTransform* t1 = page.transform(1);
    const QPointF start = t0->position();
    PhotoDropThemeArrangeCommand mine("Arranging items");
    // Each child command is parented to its arrange command and keyed by the record pointer.
    mine.insert(page.record(0).data(), t0->newCommand(QPointF(1, 1), 2, 0, &mine));
    PhotoDropThemeArrangeCommand later("Arranging items");
    later.insert(page.record(0).data(), t0->newCommand(QPointF(3, 3), 4, 0, &later));
    later.insert(page.record(1).data(), t1->newCommand(QPointF(5, 5), 6, 0, &later));
    // Merging takes later's command for record 0 and drops the one for record 1, which mine
    // doesn't hold, so mine keeps one child.
    QVERIFY(mine.mergeWith(&later));
    QCOMPARE(mine.children().size(), 1);
    mine.redo();
    // After the merge, redo applies later's values for record 0.
    QCOMPARE(t0->position(), QPointF(3, 3));
    QCOMPARE(t0->zoom(), 4.0);
    mine.undo();
    QCOMPARE(t0->position(), start);

    // A command of another kind doesn't merge.
    UndoCommand unrelated("Other");
    QVERIFY(!mine.mergeWith(&unrelated));
}

void TestPhotoDropArrangement::randomize()
{
    // Randomize on an empty page pushes no step.
    Page empty(0);
    empty.theme->randomize();
    QCOMPARE(empty.stack()->count(), 0);

    Page page(3);
    // Three draws per photo, last row first; Arrange keeps the rotations.
    RandomSource::script({100, 0, 0, 250, 0, 0, 900, 0, 0});
    page.theme->randomize();
    QCOMPARE(RandomSource::drawCount(), 9);
    QCOMPARE(page.stack()->count(), 1);
    QCOMPARE(page.stack()->text(0), QString("Randomizing"));
    // Row 2 takes the first triple (100), and row 0 the last (900).
    QVERIFY(std::abs(page.transform(2)->rotationRelative() - (-0.8)) < 1e-12);
    QVERIFY(std::abs(page.transform(1)->rotationRelative() - (-0.5)) < 1e-12);
    QVERIFY(std::abs(page.transform(0)->rotationRelative() - 0.8) < 1e-12);
}

void TestPhotoDropArrangement::withoutUndoStack()
{
    // Without an undo stack, arrange and randomize still change the placements.
    Page page(5, false);
    const QList<Placement> before = placements(page);
    page.theme->rearrange();
    const QList<Placement> arranged = placements(page);
    QVERIFY(!samePlacements(before, arranged));
    RandomSource::seed(99);
    page.theme->randomize();
    // Five photos at three draws each: 15.
    QCOMPARE(RandomSource::drawCount(), 15);
    QVERIFY(!samePlacements(arranged, placements(page)));
}

void TestPhotoDropArrangement::brokenLayoutIsNotWritten()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A non-finite placement or a photo without area breaks the passes.
    TemporaryItemDataVector data{square(QPointF(nan, 5), 2), square(QPointF(5, 5), 2)};
    // run reports failure when the passes break; the NaN x causes that here.
    QVERIFY(!PhotoDropRelaxation(QRectF(0, 0, 10, 10)).run(data, 3));
    TemporaryItemDataVector flat{square(QPointF(5, 5), 2), square(QPointF(5, 5), 0)};
    flat[1].rect = QRectF(-0.5, -0.5, 1, 1);
    QVERIFY(PhotoDropRelaxation(QRectF(0, 0, 10, 10)).run(flat, 3));
    // Every placement stays finite.
    for (const TemporaryItemData& item : flat)
        QVERIFY(std::isfinite(item.position.x()) && std::isfinite(item.zoom));

    Page page(3);
    page.transform(1)->setPosition(QPointF(nan, 10));
    // clear drops the step from setPosition, so the count below sees only the arrange.
    page.stack()->clear();
    const QList<Placement> before = placements(page);
    // A NaN in one record makes rearrange write nothing: no step, and the other records keep their
    // values.
    page.theme->rearrange();
    QCOMPARE(page.stack()->count(), 0);
    QCOMPARE(page.transform(0)->position(), before[0].position);
    QCOMPARE(page.transform(2)->zoom(), before[2].zoom);
}

void TestPhotoDropArrangement::collisionRectangle()
{
    Page page(2);
    // Row 1 is 30 x 40: normalized 0.75 x 1; frame 0.08 whether shown or not.
    page.theme->frames()->setEnabled(false);
    // itemBoundingRect is the collision rectangle: photo 0.75 * 0.92 = 0.69 wide plus a 0.03
    // border each side gives 0.75, and 0.92 + 0.06 = 0.98 tall.
    const QRectF rect = page.theme->itemBoundingRect(1);
    const double border = 0.75 * 0.08 / 2;
    QVERIFY(std::abs(rect.width() - (0.75 * 0.92 + 2 * border)) < 1e-12);
    QVERIFY(std::abs(rect.height() - (0.92 + 2 * border)) < 1e-12);
    QCOMPARE(rect.center(), QPointF(0, 0));
}

void TestPhotoDropArrangement::arrangePage()
{
    Page page(4);
    const QList<QWidget*> pages = page.theme->createPropertiesWidgets(nullptr);
    // The caller owns the returned widgets, so the other three are deleted here and the first is
    // held by a scoped pointer.
    QCOMPARE(pages.size(), 4);
    qDeleteAll(pages.mid(1));
    QScopedPointer<QWidget> widget(pages.first());
    QVERIFY(qobject_cast<PhotoDropThemePropertiesWidget*>(widget.data()));
    QCOMPARE(widget->objectName(), QString("PhotoDropThemePropertiesWidget"));
    QCOMPARE(widget->windowTitle(), QString("Arrange"));
    QCOMPARE(widget->size(), QSize(215, 52));
    QVERIFY(qobject_cast<QHBoxLayout*>(widget->layout()));
    auto* arrange = widget->findChild<QPushButton*>("arrangeButton");
    auto* randomize = widget->findChild<QPushButton*>("randomizeButton");
    QVERIFY(arrange && randomize);
    QCOMPARE(arrange->text(), QString("Arrange"));
    QCOMPARE(randomize->text(), QString("Randomize"));

    widget->show();
    // Each click pushes its own step, Arrange first and then Randomize, in stack order.
    QTest::mouseClick(arrange, Qt::LeftButton);
    QCOMPARE(page.stack()->count(), 1);
    QCOMPARE(page.stack()->text(0), QString("Arranging items"));
    QTest::mouseClick(randomize, Qt::LeftButton);
    QCOMPARE(page.stack()->count(), 2);
    QCOMPARE(page.stack()->text(1), QString("Randomizing"));
}

// The moc include follows because Q_OBJECT is declared in this .cpp.
MONTAVIO_TEST_MAIN(TestPhotoDropArrangement)
#include "tst_photodroparrangement.moc"
