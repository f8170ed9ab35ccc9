/*
 * Tests the photo grid theme and its cells through the Grid fixture, which builds a document with
 * four photos, a theme, and cells at given rectangles. Each test starts from an empty undo stack,
 * so it counts only its own steps. The tests check how spacing relates to the minimum item size,
 * how cell setters clamp and notify, and how drops exchange or place photos, with scripted random
 * draws. They also cover rearranging, insertion order under undo, and reading damaged theme blocks
 * and cell records. The rest compares a save with hand-built bytes, round-trips the mime payload
 * and drives the Arrange widget. Most tests end by undoing and checking that the starting state
 * returns.
 */
#include "testmain.h"

#include "gridfixture.h"

#include "document/backgroundproperties.h"
#include "document/randomsource.h"
#include "document/frameproperties.h"
#include "document/rotationrestriction.h"
#include "document/shadowproperties.h"
#include "themes/grid/photogridcontrolwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <cmath>
#include <limits>

using namespace GridFixture;

namespace {

// NaN and Inf feed non-finite values into setters and readers, to check how each one is clamped or
// refused.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// A grid theme on a page, with a cell per named photo at the given
// rectangles; set-up steps cleared.
struct Grid
{
    // Each entry of photos is a photo row given as a decimal string. rects.value(i) yields an
    // empty rectangle when fewer rectangles than photos are given. With withStack false the
    // document has no undo stack, and every stack check must be skipped.
    explicit Grid(const QStringList& photos = {}, const QList<QRectF>& rects = {},
                  bool withStack = true, QSizeF page = QSizeF(300, 200))
        : document(withStack)
    {
        document._setPageSize(PageSize(PageSize::Pixel, page));
        // The document gets four photos before the theme exists, so cells can refer to rows 0 to
        // 3.
        setPhotos(document, names(4));
        theme = new PhotoGridTheme(&document);
        for (int i = 0; i < photos.size(); ++i) {
            const int row = photos.at(i).toInt();
            // createItem records an undo step for each cell. The steps are cleared below so that
            // tests start from a count of zero.
            auto cell = theme->createItem(photo(document, row));
            cell->setRect(rects.value(i));
        }
        if (document.undoStack())
            document.undoStack()->clear();
    }

    // This is a raw pointer into the theme's shared list, so it stays valid only while the theme
    // keeps that cell.
    PhotoGridItemProperties* cell(int i) const { return theme->cells().at(i).data(); }
    UndoStack* stack() const { return document.undoStack(); }

    Document document;
    PhotoGridTheme* theme;
};

// These are the shadow, frame and background records that a theme block stores between the border
// and the minimum item size, in that order.
QByteArray styleRecords(const PhotoGridTheme& theme)
{
    return collageBytes(*theme.shadows(), *theme.frames(), *theme.background());
}

// A cell record holds its tag, version, angle and rectangle. A nested source record follows with
// its own tag and version 1, the crop transform and the photo row.
QByteArray cellRecord(quint16 version, double angle, const QRectF& rect,
                      const QTransform& crop, qint32 row)
{
    return collageBytes(quint16(0xD325), version, angle, rect, quint16(0xD326), quint16(1),
                        crop, row);
}

} // namespace

class TestPhotoGridTheme : public QObject
{
    Q_OBJECT
private slots:
    void spacing_data();
    void spacing();
    void cellSetters();
    void cellEdits_data();
    void cellEdits();
    void rearrange_data();
    void rearrange();
    void insertRemoveSignals();
    void blockReading_data();
    void blockReading();
    void cellReading_data();
    void cellReading();
    void goldenBytes();
    void cellPayload();
    void arrangePage();
};

// Border and borderRelative are tied by border = borderRelative × minimumItemSize / 2. For
// example, setBorder(30) at minimum 200 gives 0.3, and halving the minimum to 100 keeps 0.3 but
// gives border 15.
void TestPhotoGridTheme::spacing_data()
{
    QTest::addColumn<double>("page");
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("borderRelative");
    QTest::addColumn<double>("minimumItemSize");
    QTest::addColumn<double>("border");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("borderSignals");

    // ops: "rel v" setBorderRelative, "border v" setBorder, "min v" the
    // minimum item size, "reset+update v".
    QTest::newRow("relative above 1") << 200.0 << "rel" << 1.5 << 1.0 << 200.0 << 100.0 << 1 << 1;
    // A negative relative border clamps to 0. That equals the starting value, so the change is
    // recorded but not signalled.
    QTest::newRow("relative below 0") << 200.0 << "rel" << -0.2 << 0.0 << 200.0 << 0.0 << 1 << 0;
    // NaN is treated as the upper bound 1.0, not as 0.
    QTest::newRow("relative NaN") << 200.0 << "rel" << NaN << 1.0 << 200.0 << 100.0 << 1 << 1;
    QTest::newRow("same relative records but says nothing")
        << 200.0 << "rel" << 0.0 << 0.0 << 200.0 << 0.0 << 1 << 0;
    QTest::newRow("border 30 at 200") << 200.0 << "border" << 30.0 << 0.3 << 200.0 << 30.0 << 1
                                      << 1;
    QTest::newRow("then the minimum halves")
        << 200.0 << "border+halve" << 30.0 << 0.3 << 100.0 << 15.0 << 2 << 2;
    QTest::newRow("reset then update")
        << 200.0 << "reset+update" << 120.0 << 0.0 << 120.0 << 0.0 << 2 << 2;
    // updateMinItemSize only ever lowers the minimum. Asking for 250 at 200 keeps 200 but still
    // records a step.
    QTest::newRow("update never grows") << 200.0 << "update" << 250.0 << 0.0 << 200.0 << 0.0 << 1
                                        << 0;
    // With a zero minimum no border can exist, so setBorder(30) leaves the relative value at 0 and
    // sends no signal.
    QTest::newRow("zero page: border 0")
        << 0.0 << "border" << 30.0 << 0.0 << 0.0 << 0.0 << 1 << 0;
    // After resetMinItemSize the minimum is infinite. That gives no finite ratio, so the border
    // stays 0.
    QTest::newRow("after a reset: border 0")
        << 200.0 << "reset+border" << 30.0 << 0.0 << Inf << 0.0 << 2 << 1;
}

void TestPhotoGridTheme::spacing()
{
    QFETCH(double, page);
    QFETCH(QString, op);
    QFETCH(double, value);

    // The page is wider than it is tall, and the minimum starts at the shorter side.
    // blockReading_data shows the same rule with a portrait page of 80 × 100.
    Grid grid({}, {}, true, QSizeF(page + 100, page));
    QCOMPARE(grid.theme->minimumItemSize(), page);
    QSignalSpy borderSpy(grid.theme, &PhotoGridTheme::borderChanged);

    if (op == "rel") {
        grid.theme->setBorderRelative(value);
    } else if (op.startsWith("border")) {
        grid.theme->setBorder(value);
        if (op == "border+halve")
            grid.theme->setMinimumItemSize(grid.theme->minimumItemSize() / 2);
    } else if (op == "reset+update") {
        grid.theme->resetMinItemSize();
        grid.theme->updateMinItemSize(value);
    } else if (op == "update") {
        grid.theme->updateMinItemSize(value);
    } else if (op == "reset+border") {
        grid.theme->resetMinItemSize();
        grid.theme->setBorder(value);
    }

    QTEST(grid.theme->borderRelative(), "borderRelative");
    QTEST(grid.theme->minimumItemSize(), "minimumItemSize");
    QTEST(grid.theme->border(), "border");
    QTEST(grid.stack()->count(), "steps");
    QTEST(int(borderSpy.count()), "borderSignals");
    // Border setters label their step as spacing. For the reset cases, the first step is the
    // minimum-size change.
    if (op == "rel" || op.startsWith("border"))
        QCOMPARE(grid.stack()->text(0), QString("Changing spacing"));
    if (op.startsWith("reset"))
        QCOMPARE(grid.stack()->text(0), QString("Changing minimum image size"));

    // Every step undoes to the start.
    while (grid.stack()->canUndo())
        grid.stack()->undo();
    // Undoing every step must return both values, including the clamped, NaN and infinite cases.
    QCOMPARE(grid.theme->borderRelative(), 0.0);
    QCOMPARE(grid.theme->minimumItemSize(), page);
}

void TestPhotoGridTheme::cellSetters()
{
    Grid grid({"0"}, {QRectF(0, 0, 10, 10)});
    PhotoGridItemProperties* cell = grid.cell(0);
    QSignalSpy rects(cell, &PhotoGridItemProperties::rectChanged);
    QSignalSpy angles(cell, &PhotoGridItemProperties::angleChanged);

    // Fuzzy-equal rectangles are the same rectangle; a tilt is clamped.
    cell->setRect(QRectF(0, 0, 10, 10 + 1e-14));
    QCOMPARE(rects.count(), 0);
    cell->setAngleRelative(3);
    QCOMPARE(cell->angleRelative(), 1.0);
    cell->setAngleRelative(NaN);
    QCOMPARE(cell->angleRelative(), -1.0);
    // Consecutive tilts of one cell are one step.
    QCOMPARE(grid.stack()->count(), 2);

    // The angle is angleRelative × variation, so -1 × 90 gives -90. Changing the variation
    // re-emits angleChanged, which makes three signals with the two earlier tilts.
    grid.theme->rotationRestrictions()->setVariation(90);
    QCOMPARE(angles.count(), 3);
    QCOMPARE(cell->angle(), -90.0);
    // Going the other way, 45 / 90 gives a relative tilt of 0.5.
    cell->setAngle(45);
    QCOMPARE(cell->angleRelative(), 0.5);
}

// In photos, character i is the photo row of cell i. In op, "item a b" drops cell a onto cell b,
// and "source r c" drops photo row r onto cell c. Draws are the scripted random choices.
void TestPhotoGridTheme::cellEdits_data()
{
    QTest::addColumn<QString>("photos");   // row of each cell's photo
    QTest::addColumn<QString>("op");        // "item a b" or "source row target"
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");     // photo row of each cell afterwards
    QTest::addColumn<QString>("crops");     // crop dx of each cell afterwards
    QTest::addColumn<QString>("step");

    // Cell i starts with the crop translate(i + 1, 0).
    QTest::newRow("exchange") << "01" << "item 0 1" << QList<int>() << true << "10" << "21"
                              << "Exchanging images";
    // Dropping a cell onto itself does nothing and records no step.
    QTest::newRow("same source refused")
        << "01" << "item 0 0" << QList<int>() << false << "01" << "12" << "";
    QTest::newRow("photo already shown refused")
        << "01" << "source 1 1" << QList<int>() << false << "01" << "12" << "";
    QTest::newRow("old photo shown elsewhere: only the target changes")
        << "0012" << "source 2 0" << QList<int>() << true << "2012" << "4234" << "Placing image";
    QTest::newRow("last holder's crop wins")
        << "01122" << "source 2 0" << QList<int>{0} << true << "21102" << "52315"
        << "Placing image";
    QTest::newRow("old photo goes to a random holder")
        << "0122" << "source 2 0" << QList<int>{1} << true << "2120" << "4231"
        << "Placing image";
    QTest::newRow("photo nobody shows: identity crop, old photo leaves")
        << "01" << "source 3 0" << QList<int>() << true << "31" << "02" << "Placing image";
}

void TestPhotoGridTheme::cellEdits()
{
    QFETCH(QString, photos);
    QFETCH(QString, op);
    QFETCH(QList<int>, draws);
    QFETCH(bool, result);
    QFETCH(QString, after);
    QFETCH(QString, crops);
    QFETCH(QString, step);

    QStringList rows;
    QList<QRectF> rects;
    for (int i = 0; i < photos.size(); ++i) {
        rows << photos.mid(i, 1);
        rects << QRectF(i * 10, 0, 10, 10);
    }
    Grid grid(rows, rects);
    for (int i = 0; i < photos.size(); ++i)
        grid.cell(i)->source()->setTransform(QTransform::fromTranslate(i + 1, 0));
    grid.stack()->clear();
    auto state = [&grid]() -> QString {
        QString photosNow, cropsNow;
        for (const auto& cell : grid.theme->cells()) {
            // The second character of a photo's name is its row, which matches the "p1.jpg" names
            // expected in cellReading_data.
            photosNow += photoName(cell->source()->image()).mid(1, 1);
            cropsNow += QString::number(cell->source()->transform().dx());
        }
        return photosNow + " " + cropsNow;
    };
    const QString before = state();

    // Random choices come from the queued draws in order. The check below requires every queued
    // draw to have been used.
    RandomSource::script(draws);
    const QStringList parts = op.split(' ');
    bool ok = false;
    if (parts.at(0) == "item")
        ok = grid.theme->dropItem(grid.cell(parts.at(1).toInt()), grid.cell(parts.at(2).toInt()));
    else
        ok = grid.theme->dropSource(photo(grid.document, parts.at(1).toInt()),
                                    grid.cell(parts.at(2).toInt()));
    QCOMPARE(ok, result);
    QCOMPARE(RandomSource::scriptedLeft(), 0);
    QCOMPARE(state(), after + " " + crops);
    // Rectangles never move.
    for (int i = 0; i < photos.size(); ++i)
        QCOMPARE(grid.cell(i)->rect(), rects.at(i));

    // A refused drop must leave no step behind.
    if (step.isEmpty()) {
        QCOMPARE(grid.stack()->count(), 0);
        return;
    }
    QCOMPARE(grid.stack()->count(), 1);
    QCOMPARE(grid.stack()->text(0), step);
    // Undo and redo must restore both photos and crops, including the cell that the random draw
    // chose.
    grid.stack()->undo();
    QCOMPARE(state(), before);
    grid.stack()->redo();
    QCOMPARE(state(), after + " " + crops);
}

void TestPhotoGridTheme::rearrange_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("withStack");
    QTest::newRow("none") << 0 << true;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("several") << 4 << true;
    QTest::newRow("several without stack") << 4 << false;
}

// Heights of 10 + i and tilts of 0.1 × i give each cell a distinct pair, so comparing the sorted
// pairs shows that rearranging only permutes them. _setAngleRelative records no step, since the
// stack count below counts only the rearrangement.
void TestPhotoGridTheme::rearrange()
{
    QFETCH(int, cells);
    QFETCH(bool, withStack);
    QStringList rows;
    QList<QRectF> rects;
    for (int i = 0; i < cells; ++i) {
        rows << QString::number(i);
        rects << QRectF(i * 10, 0, 10, 10 + i);
    }
    Grid grid(rows, rects, withStack);
    for (int i = 0; i < cells; ++i)
        grid.cell(i)->_setAngleRelative(0.1 * i);

    auto layout = [&grid]() -> QStringList {
        QStringList pairs;
        for (const auto& cell : grid.theme->cells())
            pairs << QString("%1 %2").arg(cell->rect().height()).arg(cell->angle());
        return pairs;
    };
    const QStringList before = layout();
    grid.theme->rearrange();

    // A permutation of the same rectangles and tilts; photos stay.
    QStringList now = layout();
    QStringList sortedBefore = before, sortedNow = now;
    sortedBefore.sort();
    sortedNow.sort();
    QCOMPARE(sortedNow, sortedBefore);
    for (int i = 0; i < cells; ++i)
        QCOMPARE(grid.cell(i)->source()->image(), photo(grid.document, i));

    if (!withStack)
        return;
    // An empty theme records no step. Otherwise the rearrangement is a single step.
    QCOMPARE(grid.stack()->count(), cells == 0 ? 0 : 1);
    if (cells == 0)
        return;
    QCOMPARE(grid.stack()->text(0), QString("Rearrange"));
    // A single cell gives a step with no child command, and several cells give a step with exactly
    // one child.
    QCOMPARE(grid.stack()->command(0)->childCount(), cells == 1 ? 0 : 1);
    grid.stack()->undo();
    QCOMPARE(layout(), before);
}

void TestPhotoGridTheme::insertRemoveSignals()
{
    Grid grid;
    QSignalSpy inserted(grid.theme, &PhotoGridTheme::itemInserted);
    QSignalSpy removed(grid.theme, &PhotoGridTheme::itemRemoved);
    auto a = grid.theme->createItem(photo(grid.document, 0));
    auto b = grid.theme->createItem(photo(grid.document, 1));
    auto c = grid.theme->createItem(photo(grid.document, 2));
    // The three creations are steps 0 to 2, so the removal is step 3.
    QCOMPARE(grid.stack()->text(0), QString("inserting grid item"));
    grid.theme->removeItem(b);
    QCOMPARE(grid.stack()->text(3), QString("removing grid item"));
    QCOMPARE(grid.theme->cells(), (QList<PhotoGridItemPropertiesSharedPointer>{a, c}));
    // Undo puts the cell back where it stood, so the order never drifts.
    grid.stack()->undo();
    QCOMPARE(grid.theme->cells(), (QList<PhotoGridItemPropertiesSharedPointer>{a, b, c}));
    // Three creations plus the reinsertion by undo make four insertions, and the last one carries
    // b.
    QCOMPARE(inserted.count(), 4);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.last().at(0).value<PhotoGridItemPropertiesSharedPointer>(), b);

    // removeAllItems emits one removal for each of the three remaining cells, which brings the
    // total to four.
    grid.theme->removeAllItems();
    QVERIFY(grid.theme->cells().isEmpty());
    QCOMPARE(removed.count(), 4);
}

// A block is laid out as tag, version, border, style records, minimum item size, the bytes in
// restriction, then the cell count. Status uses the QDataStream codes: 0 for Ok, 1 for ReadPastEnd
// and 2 for ReadCorruptData.
void TestPhotoGridTheme::blockReading_data()
{
    QTest::addColumn<quint16>("tag");
    QTest::addColumn<quint16>("version");
    QTest::addColumn<double>("storedBorder");
    QTest::addColumn<double>("storedMinimum");
    QTest::addColumn<QByteArray>("restriction"); // bytes after the minimum
    QTest::addColumn<qint32>("count");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("borderRelative");
    QTest::addColumn<double>("minimumItemSize");
    QTest::addColumn<double>("variation");

    RotationRestriction turned;
    turned.setVariation(30);
    const QByteArray v3 = collageBytes(turned);
    const QByteArray yes = collageBytes(true);
    const QByteArray no = collageBytes(false);

    // The theme holds minimum item size 80 (page 80 x 100) before reading.
    QTest::newRow("v3") << quint16(0xD324) << quint16(3) << 0.25 << 60.0 << v3 << 0 << 0 << 0.25
                        << 60.0 << 30.0;
    // Versions 0 and 1 store an absolute border, which is converted against the minimum held
    // before reading: 2 × 12 / 80 = 0.3. Version 1 and 2 blocks store a bool for rotation, and
    // true keeps the full 180 variation.
    QTest::newRow("v1 border against the current minimum")
        << quint16(0xD324) << quint16(1) << 12.0 << 60.0 << yes << 0 << 0 << 0.3 << 60.0
        << 180.0;
    QTest::newRow("v2 rotation off") << quint16(0xD324) << quint16(2) << 0.5 << 60.0 << no << 0
                                     << 0 << 0.5 << 60.0 << RotationRestriction::MinimumVariation;
    QTest::newRow("v0 border") << quint16(0xD324) << quint16(0) << 8.0 << 60.0 << yes << 0 << 0
                               << 0.2 << 60.0 << 180.0;
    // Corrupt blocks leave the theme as it was: relative 0, minimum 80 and variation 180.
    QTest::newRow("wrong tag") << quint16(0xD325) << quint16(3) << 0.25 << 60.0 << v3 << 0 << 2
                               << 0.0 << 80.0 << 180.0;
    QTest::newRow("newer version") << quint16(0xD324) << quint16(4) << 0.25 << 60.0 << v3 << 0
                                   << 2 << 0.0 << 80.0 << 180.0;
    QTest::newRow("NaN border") << quint16(0xD324) << quint16(3) << NaN << 60.0 << v3 << 0 << 2
                                << 0.0 << 80.0 << 180.0;
    // The border is applied before the minimum is checked, so a NaN minimum leaves the new 0.25 in
    // place.
    QTest::newRow("NaN minimum") << quint16(0xD324) << quint16(3) << 0.25 << NaN << v3 << 0 << 2
                                 << 0.25 << 80.0 << 180.0;
    // The header is applied before the cells run out, which leaves status ReadPastEnd and no
    // cells.
    QTest::newRow("count beyond the stream")
        << quint16(0xD324) << quint16(3) << 0.25 << 60.0 << v3 << 2000000000 << 1 << 0.25
        << 60.0 << 30.0;
    QTest::newRow("negative count reads none")
        << quint16(0xD324) << quint16(3) << 0.25 << 60.0 << v3 << -5 << 0 << 0.25 << 60.0
        << 30.0;
}

void TestPhotoGridTheme::blockReading()
{
    QFETCH(quint16, tag);
    QFETCH(quint16, version);
    QFETCH(double, storedBorder);
    QFETCH(double, storedMinimum);
    QFETCH(QByteArray, restriction);
    QFETCH(qint32, count);

    Grid grid({"0"}, {QRectF(0, 0, 80, 100)}, true, QSizeF(80, 100));
    const QByteArray bytes = collageBytes(tag, version, storedBorder) + styleRecords(*grid.theme)
        + collageBytes(storedMinimum) + restriction + collageBytes(count);
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    grid.theme->load(in);

    QTEST(int(in.status()), "status");
    QTEST(grid.theme->borderRelative(), "borderRelative");
    QTEST(grid.theme->minimumItemSize(), "minimumItemSize");
    QTEST(grid.theme->rotationRestrictions()->variation(), "variation");
    // A block that got as far as its cells replaces them.
    QCOMPARE(grid.theme->cells().size(), in.status() == QDataStream::ReadCorruptData ? 1 : 0);
}

// A corrupt or short record leaves the cell untouched. That shows as tilt 0, an empty rectangle
// and "-" for the photo.
void TestPhotoGridTheme::cellReading_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("angleRelative");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("photo");

    const QRectF r(1, 2, 30, 40);
    const QTransform crop = QTransform::fromTranslate(5, 6);
    QTest::newRow("v2") << cellRecord(2, 0.5, r, crop, 1) << 0 << 0.5 << r << "p1.jpg";
    // Version 1 stores degrees, which are wrapped and divided by 180: 370 wraps to 10, and -200
    // wraps to 160.
    QTest::newRow("v1 tilt 370") << cellRecord(1, 370, r, crop, 1) << 0 << 10 / 180.0 << r
                                 << "p1.jpg";
    QTest::newRow("v1 tilt -200") << cellRecord(1, -200, r, crop, 1) << 0 << 160 / 180.0 << r
                                  << "p1.jpg";
    QTest::newRow("v0 huge tilt") << cellRecord(0, 1e300, r, crop, 1) << 0
                                  << RotationRestriction::wrapDegrees(1e300) / 180 << r
                                  << "p1.jpg";
    QTest::newRow("v1 infinite tilt") << cellRecord(1, Inf, r, crop, 1) << 2 << 0.0 << QRectF()
                                      << "-";
    QTest::newRow("v2 NaN tilt") << cellRecord(2, NaN, r, crop, 1) << 2 << 0.0 << QRectF() << "-";
    QTest::newRow("rectangle not finite")
        << cellRecord(2, 0.5, QRectF(0, 0, Inf, 1), crop, 1) << 2 << 0.0 << QRectF() << "-";
    // Beyond any page the program can make (sides up to 100000 units).
    QTest::newRow("rectangle of 1e300")
        << cellRecord(2, 0.5, QRectF(0, 0, 1e300, 1e300), crop, 1) << 2 << 0.0 << QRectF() << "-";
    QTest::newRow("rectangle far off the page")
        << cellRecord(2, 0.5, QRectF(-1e300, 5, 10, 10), crop, 1) << 2 << 0.0 << QRectF() << "-";
    const QRectF largestPage(0, 0, 100000, 100000);
    QTest::newRow("rectangle of the largest page")
        << cellRecord(2, 0.5, largestPage, crop, 1) << 0 << 0.5 << largestPage << "p1.jpg";
    QTest::newRow("wrong tag") << collageBytes(quint16(0xD326), quint16(2)) << 2 << 0.0
                               << QRectF() << "-";
    QTest::newRow("newer version") << cellRecord(3, 0.5, r, crop, 1) << 2 << 0.0 << QRectF()
                                   << "-";
    // An unknown row is not corrupt data; the cell gets its geometry but no photo.
    QTest::newRow("row outside the list")
        << cellRecord(2, 0.5, r, crop, 9) << 0 << 0.5 << r << "-";
    // Twenty bytes end inside the record, so the stream reports ReadPastEnd and nothing is
    // applied.
    QTest::newRow("cut short") << cellRecord(2, 0.5, r, crop, 1).left(20) << 1 << 0.0 << QRectF()
                               << "-";
}

void TestPhotoGridTheme::cellReading()
{
    QFETCH(QByteArray, record);
    Grid grid;
    // The cell stands alone, outside the theme's list, but shares the theme's rotation
    // restrictions, so tilts are checked against its variation.
    PhotoGridItemProperties cell(QSharedPointer<ImageSource>(), &grid.document,
                                 grid.theme->rotationRestrictions());
    QTEST(int(readCollageBytes(record, cell)), "status");
    QTEST(cell.angleRelative(), "angleRelative");
    QTEST(cell.rect(), "rect");
    QTEST(photoName(cell.source()->image()), "photo");
}

void TestPhotoGridTheme::goldenBytes()
{
    Grid grid({"1", "0"}, {QRectF(0, 0, 150, 200), QRectF(150, 0, 150, 200)});
    grid.theme->setBorderRelative(0.25);
    grid.cell(0)->setAngleRelative(-0.5);
    grid.cell(1)->source()->setTransform(QTransform::fromScale(2, 2));

    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(Document::StreamVersion);
        grid.theme->save(out);
    }
    // Save writes block version 3 with the relative border, a minimum of 200 from the 300 × 200
    // page, and version 2 cell records. Cell 0 shows photo 1, hence row 1, and cell 1 shows photo
    // 0.
    const QByteArray expected = collageBytes(quint16(0xD324), quint16(3), 0.25)
        + styleRecords(*grid.theme) + collageBytes(200.0, *grid.theme->rotationRestrictions())
        + collageBytes(qint32(2))
        + cellRecord(2, -0.5, QRectF(0, 0, 150, 200), QTransform(), 1)
        + cellRecord(2, 0.0, QRectF(150, 0, 150, 200), QTransform::fromScale(2, 2), 0);
    QCOMPARE(written.toHex(), expected.toHex());

    // Read back into a fresh theme: the same cells, and the same bytes again.
    Grid copy;
    QDataStream in(written);
    in.setVersion(Document::StreamVersion);
    copy.theme->load(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Comparing the described themes and then the re-saved bytes shows that load restores
    // everything save writes.
    QCOMPARE(describe(*copy.theme), describe(*grid.theme));
    QByteArray again;
    QDataStream out(&again, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    copy.theme->save(out);
    QCOMPARE(again, written);
}

void TestPhotoGridTheme::cellPayload()
{
    Grid grid({"0"}, {QRectF(0, 0, 1, 1)});
    // The payload holds the cell's address as exactly pointer-sized bytes, and fromMimeData reads
    // it back as the same cell.
    QScopedPointer<QMimeData> data(grid.cell(0)->mimeData());
    QVERIFY(data->hasFormat("application/photo-grid-props-ptr"));
    QCOMPARE(data->data("application/photo-grid-props-ptr").size(), int(sizeof(void*)));
    QCOMPARE(PhotoGridItemProperties::fromMimeData(data.data()), grid.cell(0));

    // A payload of the wrong length, another format or a null object yields nullptr.
    QMimeData shortData;
    shortData.setData("application/photo-grid-props-ptr", "ab");
    QCOMPARE(PhotoGridItemProperties::fromMimeData(&shortData), nullptr);
    QMimeData other;
    other.setText("x");
    QCOMPARE(PhotoGridItemProperties::fromMimeData(&other), nullptr);
    QCOMPARE(PhotoGridItemProperties::fromMimeData(nullptr), nullptr);
}

void TestPhotoGridTheme::arrangePage()
{
    Grid grid;
    PhotoGridControlWidget page(grid.theme);
    QCOMPARE(page.windowTitle(), QString("Arrange"));
    auto* slider = page.findChild<QSlider*>("borderSlider");
    auto* button = page.findChild<QPushButton*>("pushButton");
    QVERIFY(slider && button);
    QCOMPARE(button->text(), QString("Rearrange"));
    QVERIFY(!page.findChild<QLabel*>("label_2")->pixmap()->isNull());
    // The slider shows the relative border in hundredths, so 0.4 reads as 40, and 20 sets 0.2.
    QCOMPARE(slider->maximum(), 99);

    // The theme drives the slider, and one drag is one step.
    grid.theme->setBorderRelative(0.4);
    QCOMPARE(slider->value(), 40);
    grid.stack()->clear();
    // Two slider moves in a row merge into one spacing step.
    slider->setValue(10);
    slider->setValue(20);
    QCOMPARE(grid.theme->borderRelative(), 0.2);
    QCOMPARE(grid.stack()->count(), 1);
    QCOMPARE(grid.stack()->text(0), QString("Changing spacing"));

    // The button adds its own layout-reset step after the spacing step.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(grid.stack()->count(), 2);
    QCOMPARE(grid.stack()->text(1), QString("Reseting layout"));
}

MONTAVIO_TEST_MAIN(TestPhotoGridTheme)
#include "tst_photogridtheme.moc"
