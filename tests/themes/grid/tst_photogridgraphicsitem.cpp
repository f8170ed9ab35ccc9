/*
 * Tests PhotoGridGraphicsItem, the scene item for one grid cell. They cover how the theme's frame,
 * spacing and minimum-size settings set its geometry, and the correction that keeps a crop inside
 * the photo. They also cover panning, zooming and tilting with the mouse, hit actions, the cell
 * and inside modes with their overlay, the drag pixmap, and painting. Most tests build a OneCell
 * canvas, change one setting or drive a Mouse over the scene, then read back rectangles and
 * transforms or render to an image and sample pixels. Crop results go through shownPart, which
 * maps the inner rectangle back into photo pixels, so they don't depend on the scene's scale.
 */
#include "testmain.h"

#include "canvasfixture.h"

#include "document/frameproperties.h"
#include "document/rotationrestriction.h"
#include "themes/grid/innerimagehandler.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSignalSpy>

#include <cmath>

using namespace CanvasFixture;
using namespace GridFixture;

namespace {

// Absolute tolerance for values that come out of floating-point transforms, where an exact
// QCOMPARE would fail on rounding alone.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

bool near(const QRectF& a, const QRectF& b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width())
        && near(a.height(), b.height());
}

// Allows up to 3 of difference per channel, because smooth scaling and antialiasing shift rendered
// values slightly; alpha is not compared.
bool sameColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3
        && std::abs(qBlue(a) - qBlue(b)) <= 3;
}

// The part of the photo a cell shows, in photo pixels.
QRectF shownPart(const PhotoGridGraphicsItem* item)
{
    // imageTransform maps photo pixels to item coordinates, so its inverse takes the visible inner
    // rectangle back to photo pixels. For example, in OneCell the photo shows 1:1 and centred, so
    // the 100 x 100 inner rect maps back to (50, 0, 100, 100).
    return item->imageTransform().inverted().mapRect(item->imageRect());
}

// One cell (0, 0, 100, 100) on a 100 x 100 page with a 200 x 100 photo,
// no frame and no spacing: the photo shows 1:1, its middle half visible.
struct OneCell : Canvas
{
    // Frames off, zero angle and an empty undo stack give every test the same start: no frame
    // inset, an unturned cell, and no earlier steps in the stack counts.
    OneCell() : Canvas({{"wide.png", 200, 100}}, QSizeF(100, 100))
    {
        theme->frames()->setEnabled(false);
        cell()->setAngleRelative(0);
        stack()->clear();
    }
    PhotoGridGraphicsItem* cellItem() const { return item(0); }
    PhotoGridItemProperties* cell() const { return theme->cells().at(0).data(); }
};

} // namespace

class TestPhotoGridGraphicsItem : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void cropCorrection_data();
    void cropCorrection();
    void panStopsAtTheEdge();
    void zoomOutStopsAtTheEdge();
    void tiltByTheRing();
    void actions_data();
    void actions();
    void modes();
    void dragPixmap();
    void dragPixmapBounded();
    void paintsPhotoInsideTheFrame();
    void showsPhotoClippedToTiltedCell_data();
    void showsPhotoClippedToTiltedCell();
};

// Each row names one change made after the common setup, then gives the expected item rect
// (centred on pos), pos and inner image rect. The numbers fit this: spacing per side is border ×
// minimum size / 2, so 0.1 × 100 / 2 = 5 turns the 100 x 60 cell into 90 x 50. The frame inset per
// side is frame size × half the shorter side: 0.08 × 25 = 2. Spacing 0.2 gives 10 and 0.08 × 20 =
// 1.6. Minimum 50 gives 2.5 and 0.08 × 27.5 = 2.2. The 40 x 60 cell at (100, 10) gives 30 x 50
// around (120, 40) with inset 1.2.
void TestPhotoGridGraphicsItem::geometry_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QRectF>("imageRect");

    const QRectF base(-45, -25, 90, 50);
    QTest::newRow("frames on") << "" << base << QPointF(50, 30) << base.adjusted(2, 2, -2, -2);
    QTest::newRow("frames off") << "frames off" << base << QPointF(50, 30) << base;
    QTest::newRow("frame size") << "frame 0.2" << base << QPointF(50, 30)
                                << base.adjusted(5, 5, -5, -5);
    QTest::newRow("spacing") << "spacing 0.2" << QRectF(-40, -20, 80, 40) << QPointF(50, 30)
                             << QRectF(-38.4, -18.4, 76.8, 36.8);
    QTest::newRow("minimum item size") << "minimum 50" << QRectF(-47.5, -27.5, 95, 55)
                                       << QPointF(50, 30) << QRectF(-45.3, -25.3, 90.6, 50.6);
    QTest::newRow("cell rectangle") << "rect" << QRectF(-15, -25, 30, 50) << QPointF(120, 40)
                                    << QRectF(-13.8, -23.8, 27.6, 47.6);
}

void TestPhotoGridGraphicsItem::geometry()
{
    QFETCH(QString, change);
    OneCell canvas;
    // Frames are turned back on after OneCell disabled them, so the baseline row has an inset to
    // measure.
    canvas.theme->frames()->setEnabled(true);
    canvas.theme->frames()->setSize(0.08);
    canvas.cell()->setRect(QRectF(0, 0, 100, 60));
    canvas.theme->setMinimumItemSize(100);
    canvas.theme->setBorderRelative(0.1); // border 5
    PhotoGridGraphicsItem* item = canvas.cellItem();
    // The spy exists before the change so any photoShapeChanged it causes is counted; the baseline
    // row changes nothing and is not checked for a count.
    QSignalSpy shape(item, &PhotoGridGraphicsItem::photoShapeChanged);

    if (change == "frames off")
        canvas.theme->frames()->setEnabled(false);
    else if (change == "frame 0.2")
        canvas.theme->frames()->setSize(0.2);
    else if (change == "spacing 0.2")
        canvas.theme->setBorderRelative(0.2);
    else if (change == "minimum 50")
        canvas.theme->setMinimumItemSize(50);
    else if (change == "rect")
        canvas.cell()->setRect(QRectF(100, 10, 40, 60));

    QFETCH(QRectF, rect);
    QFETCH(QPointF, pos);
    QFETCH(QRectF, imageRect);
    QVERIFY(near(item->rect(), rect));
    // The item reports no margin beyond its rect.
    QCOMPARE(item->boundingRect(), item->rect());
    QCOMPARE(item->pos(), pos);
    QVERIFY2(near(item->imageRect(), imageRect),
             qPrintable(QString("%1 %2 %3 %4").arg(item->imageRect().x()).arg(item->imageRect().y())
                            .arg(item->imageRect().width()).arg(item->imageRect().height())));
    // photoShape is expected to outline exactly the inner image rect.
    QCOMPARE(item->photoShape().boundingRect(), item->imageRect());
    if (!change.isEmpty())
        QVERIFY(shape.count() > 0);
    // The photo covers the inner rectangle, centred.
    const QRectF covered = item->fitTransform().mapRect(QRectF(0, 0, 200, 100));
    // The 1e-9 shrink keeps containment from failing where the covered photo edge equals the inner
    // edge up to rounding. This happens with the 200 x 100 photo, whose scaled height matches the
    // inner height.
    QVERIFY(covered.contains(item->imageRect().adjusted(1e-9, 1e-9, -1e-9, -1e-9)));
    QVERIFY(near(covered.center().x(), item->imageRect().center().x()));
}

// The crop is applied before fitTransform. A translation of +30 moves the photo right, so the
// shown part moves left from 50 to 20. A translation of 60 would put it at -10, past the left
// edge, so it is moved to 0. A translation of -70 would start it at 120 and end it at 220, so it
// is moved back to 100, ending at the photo's right edge of 200.
void TestPhotoGridGraphicsItem::cropCorrection_data()
{
    QTest::addColumn<QTransform>("crop");
    QTest::addColumn<QRectF>("shown");

    // Without a crop the middle of the photo shows.
    QTest::newRow("identity") << QTransform() << QRectF(50, 0, 100, 100);
    QTest::newRow("inside") << QTransform::fromTranslate(30, 0) << QRectF(20, 0, 100, 100);
    // Beyond the left edge by 10: shifted so the edges meet.
    QTest::newRow("beyond the left edge") << QTransform::fromTranslate(60, 0)
                                          << QRectF(0, 0, 100, 100);
    QTest::newRow("beyond the right edge") << QTransform::fromTranslate(-70, 0)
                                           << QRectF(100, 0, 100, 100);
    // Shows 250 x 250 around (250, 125): enlarged 2.5 times about that
    // centre to 100 x 100 at (200, 75), then shifted inside.
    QTest::newRow("wider than the photo") << QTransform::fromScale(0.4, 0.4)
                                          << QRectF(100, 0, 100, 100);
}

void TestPhotoGridGraphicsItem::cropCorrection()
{
    QFETCH(QTransform, crop);
    OneCell canvas;
    canvas.cell()->source()->setTransform(crop);
    PhotoGridGraphicsItem* item = canvas.cellItem();
    // The uncorrected transform is just stored crop then fit; only imageTransform carries the edge
    // correction, which is why shownPart can differ from what the crop alone gives.
    QCOMPARE(item->imageTransformNonCorrected(), crop * item->fitTransform());
    QFETCH(QRectF, shown);
    QVERIFY2(near(shownPart(item), shown),
             qPrintable(QString("%1 %2 %3 %4").arg(shownPart(item).x()).arg(shownPart(item).y())
                            .arg(shownPart(item).width()).arg(shownPart(item).height())));
    // The stored crop is never changed by the correction.
    QCOMPARE(canvas.cell()->source()->transform(), crop);
}

// Two clicks on the cell: the first selects it, the second enters inside mode, where a drag pans
// the photo.
void TestPhotoGridGraphicsItem::panStopsAtTheEdge()
{
    OneCell canvas;
    PhotoGridGraphicsItem* item = canvas.cellItem();
    Mouse mouse(canvas.scene);
    const QPointF centre = canvas.scenePoint(0);
    mouse.click(centre);
    mouse.click(centre);
    QVERIFY(item->insideSelected());

    // Scene units per photo pixel: the page is fitted into the scene.
    const double unit = item->sceneTransform().m11();
    auto sceneX = [&](double dx) { return centre + QPointF(dx * unit, 0); };
    mouse.press(centre);
    // A drag of 30 pixels to the right shows from 50 − 30 = 20; the drag of 400 would reach −350
    // and stops at 0.
    mouse.move(sceneX(30));
    QVERIFY(near(shownPart(item), QRectF(20, 0, 100, 100)));
    mouse.move(sceneX(400));
    QVERIFY(near(shownPart(item), QRectF(0, 0, 100, 100)));
    // Back by 10: the photo follows at once.
    mouse.move(sceneX(390));
    // Reaching 10 rather than staying at 0 shows that the 350 pixels of overshoot are dropped, not
    // kept in reserve.
    QVERIFY(near(shownPart(item), QRectF(10, 0, 100, 100)));
    mouse.release(sceneX(390));
    // The whole press, move and release is one undo step, and undoing it returns the stored crop
    // to identity.
    QCOMPARE(canvas.stack()->count(), 1);
    QCOMPARE(canvas.stack()->text(0), QString("Changing crop"));
    QVERIFY(item->insideSelected());
    canvas.stack()->undo();
    QCOMPARE(canvas.cell()->source()->transform(), QTransform());
}

void TestPhotoGridGraphicsItem::zoomOutStopsAtTheEdge()
{
    OneCell canvas;
    PhotoGridGraphicsItem* item = canvas.cellItem();
    Mouse mouse(canvas.scene);
    const QPointF centre = canvas.scenePoint(0);
    mouse.click(centre);
    mouse.click(centre);
    QVERIFY(item->insideSelected());

    // Drag the ring outwards: zoom in twice.
    mouse.press(canvas.scenePoint(0, QPointF(40, 0)));
    mouse.move(canvas.scenePoint(0, QPointF(60, 0)));
    mouse.move(canvas.scenePoint(0, QPointF(80, 0)));
    QVERIFY(near(shownPart(item), QRectF(75, 25, 50, 50)));
    // Far towards the centre: the shown part grows until it meets the
    // photo's top and bottom, and no further.
    mouse.move(canvas.scenePoint(0, QPointF(5, 0)));
    // At 5 units the scale would fall to 5/40 of the start, a shown height of 800, so it stops at
    // the photo's height of 100.
    QVERIFY(near(shownPart(item).height(), 100));
    QVERIFY(QRectF(-1e-6, -1e-6, 200 + 2e-6, 100 + 2e-6).contains(shownPart(item)));
    mouse.release(canvas.scenePoint(0, QPointF(5, 0)));
    // Consecutive crop edits are one step.
    QCOMPARE(canvas.stack()->count(), 1);
}

void TestPhotoGridGraphicsItem::tiltByTheRing()
{
    OneCell canvas;
    PhotoGridGraphicsItem* item = canvas.cellItem();
    Mouse mouse(canvas.scene);
    mouse.click(canvas.scenePoint(0));
    // After one click the cell is in cell mode, where the ring turns the cell itself rather than
    // zooming the photo.
    QVERIFY(item->isSelected() && !item->insideSelected());
    // A quarter turn of the pointer around the centre, in two moves.
    mouse.press(canvas.scenePoint(0, QPointF(40, 0)));
    const QPointF centre = canvas.scenePoint(0);
    // Ring radius in scene units; the pointer starts on the ring at angle 0 and moves along this
    // circle to π/8 and then π/4.
    const double r = 40 * item->sceneTransform().m11();
    mouse.move(centre + QPointF(r * std::cos(M_PI / 8), r * std::sin(M_PI / 8)));
    mouse.move(centre + QPointF(r * std::cos(M_PI / 4), r * std::sin(M_PI / 4)));
    mouse.release(centre + QPointF(r * std::cos(M_PI / 4), r * std::sin(M_PI / 4)));
    // remainder folds the difference into −180…180, so 45 and 405 both pass; 0.5 degrees allows
    // for small error in the pointer path.
    QVERIFY2(std::abs(std::remainder(canvas.cell()->angle() - 45, 360.0)) < 0.5,
             qPrintable(QString::number(canvas.cell()->angle())));
    // The item's rotation follows the stored angle.
    QCOMPARE(item->rotation(), canvas.cell()->angle());
    QCOMPARE(canvas.stack()->count(), 1);
    QCOMPARE(canvas.stack()->text(0), QString("angle change"));
}

// Expected values are int(actionAt) at a point in item coordinates, for the given selected and
// inside flags and the theme's rotation variation. Points lie at the centre, on the ring at (40,
// 0), or at (60, 0), beyond the 100 x 100 cell. An unselected cell and the outside point give 0,
// and so does the ring in cell mode when variation is 0.
void TestPhotoGridGraphicsItem::actions_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<double>("variation");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("action");

    const QPointF centre(0, 0), ring(40, 0), outside(60, 0);
    QTest::newRow("unselected") << false << false << 180.0 << ring << 0;
    QTest::newRow("cell mode centre") << true << false << 180.0 << centre << 0;
    QTest::newRow("cell mode ring") << true << false << 180.0 << ring << 8;
    QTest::newRow("cell mode ring, no rotation") << true << false << 0.0 << ring << 0;
    QTest::newRow("inside centre") << true << true << 180.0 << centre << 48;
    QTest::newRow("inside ring") << true << true << 0.0 << ring << 192;
    QTest::newRow("outside") << true << true << 180.0 << outside << 0;
}

void TestPhotoGridGraphicsItem::actions()
{
    QFETCH(bool, selected);
    QFETCH(bool, inside);
    QFETCH(double, variation);
    OneCell canvas;
    canvas.theme->rotationRestrictions()->setVariation(variation);
    PhotoGridGraphicsItem* item = canvas.cellItem();
    // The flags are set directly, so no row needs mouse clicks.
    item->setSelected(selected);
    item->setInsideSelected(inside);
    QFETCH(QPointF, point);
    QTEST(int(item->actionAt(point)), "action");
}

// Clicks step from selecting the cell, to inside mode with an InnerImageHandler overlay, back to
// cell mode; each other way out of inside mode is then checked.
void TestPhotoGridGraphicsItem::modes()
{
    Canvas canvas({{"a.png", 40, 30}, {"b.png", 40, 30}});
    PhotoGridGraphicsItem* item = canvas.item(0);
    Mouse mouse(canvas.scene);
    const QPointF centre = canvas.scenePoint(0);

    mouse.click(centre);
    QVERIFY(item->isSelected());
    QVERIFY(!item->insideSelected());
    // handlers() is null while the cell is only selected.
    QVERIFY(!canvas.scene->handlers());

    mouse.click(centre);
    QVERIFY(item->insideSelected());
    auto* overlay = dynamic_cast<InnerImageHandler*>(canvas.scene->handlers());
    QVERIFY(overlay);
    QCOMPARE(canvas.scene->controledObject(), item);
    // The overlay covers the whole scene rect, so it takes every pointer event while inside mode
    // is on.
    QCOMPARE(overlay->boundingRect(), canvas.scene->sceneRect());
    // The overlay is what the pointer meets, everywhere on the page.
    QCOMPARE(canvas.scene->itemAt(canvas.scenePoint(1), QTransform()), overlay);

    // The third click reaches the cell through the overlay.
    mouse.click(centre);
    QVERIFY(!item->insideSelected());
    QVERIFY(!canvas.scene->handlers());
    QVERIFY(item->isSelected());

    // A click anywhere on the overlay, even on another cell, returns to
    // cell mode and keeps this cell selected.
    mouse.click(centre);
    QVERIFY(canvas.scene->handlers());
    mouse.click(canvas.scenePoint(1));
    QVERIFY(!item->insideSelected());
    QVERIFY(!canvas.scene->handlers());
    QVERIFY(item->isSelected());
    // The other cell under the click does not become selected.
    QVERIFY(!canvas.item(1)->isSelected());

    // Clearing the selection takes the overlay away.
    mouse.click(centre);
    QVERIFY(canvas.scene->handlers());
    canvas.scene->clearSelection();
    QVERIFY(!canvas.scene->handlers());
    // Either the selection is gone or inside mode ended; in both cases no overlay may remain.
    QVERIFY(!item->insideSelected() || !item->isSelected());

    // So does removing the cell's photo with the overlay up.
    mouse.click(centre);
    mouse.click(centre);
    QVERIFY(canvas.scene->handlers());
    // Removing all items with the overlay up must also drop the overlay, and the layer's lookup
    // for a null cell must find nothing.
    canvas.theme->removeAllItems();
    QVERIFY(!canvas.scene->handlers());
    QVERIFY(!canvas.layer->find(nullptr));
}

void TestPhotoGridGraphicsItem::dragPixmap()
{
    Canvas canvas({{"a.png", 40, 30}}, QSizeF(300, 200));
    PhotoGridGraphicsItem* item = canvas.item(0);
    // A 15 degree turn makes the pixmap's box larger than the cell and leaves the box's corners
    // empty.
    canvas.theme->cells().at(0)->setAngle(15);
    QCOMPARE(item->rotation(), 15.0);

    Mouse mouse(canvas.scene);
    mouse.press(canvas.scenePoint(0, QPointF(10, 5)));
    QPoint hotSpot;
    const QPixmap pixmap = item->dragPixmap(hotSpot);
    mouse.release(canvas.scenePoint(0, QPointF(10, 5)));

    // The turned cell's box in page units, one pixel each.
    const QRectF box = item->mapRectToParent(item->rect());
    // The size is the turned box plus one pixel, rounded, at one pixel per page unit.
    QCOMPARE(pixmap.width(), qRound(box.width() + 1));
    QCOMPARE(pixmap.height(), qRound(box.height() + 1));
    // The hot spot is the pressed point relative to the box's top-left, plus half a pixel; one
    // pixel of tolerance covers rounding.
    const QPointF pressed = item->mapToParent(QPointF(10, 5)) - box.topLeft() + QPointF(0.5, 0.5);
    QVERIFY(std::abs(hotSpot.x() - pressed.x()) <= 1);
    QVERIFY(std::abs(hotSpot.y() - pressed.y()) <= 1);

    const QImage image = pixmap.toImage();
    // Opaque cell at 70 %; the corners of the box are outside the turned cell.
    QVERIFY(std::abs(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) - 178) <= 2);
    QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(image.pixel(image.width() - 2, image.height() - 2)), 0);
}

void TestPhotoGridGraphicsItem::dragPixmapBounded()
{
    // A page of 30000 x 20000 units would be a 2.4 GB pixmap.
    Canvas canvas({{"a.png", 40, 30}}, QSizeF(30000, 20000));
    canvas.theme->cells().at(0)->setAngleRelative(0);
    QPoint hotSpot;
    const QPixmap pixmap = canvas.item(0)->dragPixmap(hotSpot);
    QVERIFY(!pixmap.isNull());
    // The pixmap is not null, stays within MaxPixmapPixels, and keeps the 1.5 ratio of the 30000 x
    // 20000 page.
    QVERIFY(qint64(pixmap.width()) * pixmap.height() <= PhotoGridGraphicsItem::MaxPixmapPixels);
    QVERIFY(std::abs(double(pixmap.width()) / pixmap.height() - 1.5) < 0.01);

    // Zoomed far in, only the part on the device is drawn, and drawn right.
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    // With translate 100 and scale 50, item point (0, 0) lands on pixel (100, 100), and pixel (0,
    // 0) shows item point (−2, −2); both must be opaque.
    painter.translate(100, 100);
    painter.scale(50, 50);
    canvas.item(0)->paintImage(&painter, true);
    painter.end();
    QCOMPARE(qAlpha(target.pixel(100, 100)), 255);
    QCOMPARE(qAlpha(target.pixel(0, 0)), 255);
}

void TestPhotoGridGraphicsItem::paintsPhotoInsideTheFrame()
{
    Canvas canvas({{"red.png", 40, 30}}, QSizeF(100, 100));
    canvas.theme->frames()->setEnabled(true);
    canvas.theme->frames()->setColor(QColor(0, 255, 0));
    canvas.theme->frames()->setSize(0.2);
    PhotoGridGraphicsItem* item = canvas.item(0);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The item's origin goes to pixel (50, 50), the centre of the image.
    painter.translate(50, 50);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option, nullptr);
    painter.end();
    // Frame band 10 wide, then the photo's colour.
    QCOMPARE(image.pixel(3, 50), qRgb(0, 255, 0));
    const QRgb photoColour = QImage(PhotoFiles::photo("red.png").toLocalFile()).pixel(20, 15);
    QCOMPARE(image.pixel(50, 50), photoColour);
}

void TestPhotoGridGraphicsItem::showsPhotoClippedToTiltedCell_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<double>("photoTurn");

    // Each render path runs twice: the default screen path, fast render held by a lock, and the
    // final-render flag, each with the photo unturned and turned 20 degrees inside the cell.
    QTest::newRow("screen") << 0 << 0.0;
    QTest::newRow("fast") << int(Scene::FastRender) << 0.0;
    QTest::newRow("final") << int(Scene::FinalRender) << 0.0;
    QTest::newRow("screen, photo turned in the cell") << 0 << 20.0;
    QTest::newRow("fast, photo turned in the cell") << int(Scene::FastRender) << 20.0;
    QTest::newRow("final, photo turned in the cell") << int(Scene::FinalRender) << 20.0;
}

void TestPhotoGridGraphicsItem::showsPhotoClippedToTiltedCell()
{
    QFETCH(int, flags);
    QFETCH(double, photoTurn);
    // A wide photo covering a square cell reaches far beyond it on two sides;
    // the cell, turned, stays well inside the page.
    OneCell canvas;
    // A 50 x 50 cell in the middle of the 100 x 100 page, turned 30 degrees, leaves room on the
    // page for the samples outside it.
    canvas.cell()->setRect(QRectF(25, 25, 50, 50));
    canvas.theme->frames()->setEnabled(true);
    canvas.theme->frames()->setColor(Qt::black);
    canvas.theme->frames()->setSize(0.2);
    canvas.cell()->setAngle(30);
    canvas.cell()->source()->setTransform(QTransform().rotate(photoTurn));
    PhotoGridGraphicsItem* item = canvas.cellItem();
    QCOMPARE(item->rotation(), 30.0);

    if (flags & Scene::FinalRender)
        canvas.scene->setRenderFlag(Scene::FinalRender, true);
    if (flags & Scene::FastRender)
        canvas.scene->lockFastRender();
    // One device pixel per scene unit; the page is about 6 pixels a unit.
    QImage shot(canvas.scene->sceneRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    canvas.scene->render(&painter, QRectF(shot.rect()), canvas.scene->sceneRect());
    painter.end();
    if (flags & Scene::FastRender)
        canvas.scene->unlockFastRender();

    const QRgb photo = QImage(PhotoFiles::photo("wide.png").toLocalFile()).pixel(100, 50);
    const QRgb frame = qRgb(0, 0, 0);
    const QRgb background = qRgb(255, 255, 255);
    auto pixelAt = [&](const QPointF& itemPoint) {
        // Sample points are given in item coordinates and mapped to the scene, whose units are the
        // shot's pixels, so the samples follow the 30 degree turn.
        return shot.pixel(item->mapToScene(itemPoint).toPoint());
    };
    const QRectF inner = item->imageRect();
    const QRectF outer = item->rect();
    // The band is the inset between rect and imageRect; it must exceed 2 so the mid-band samples
    // sit more than a pixel from either edge.
    const double band = inner.left() - outer.left();
    QVERIFY(band > 2);

    // Inside the tilted rectangle, up to its edges and corners: the photo.
    const QRectF in = inner.adjusted(1, 1, -1, -1);
    for (const QPointF& p : {in.center(), in.topLeft(), in.topRight(), in.bottomLeft(),
                             in.bottomRight(), QPointF(in.left(), 0), QPointF(in.right(), 0),
                             QPointF(0, in.top()), QPointF(0, in.bottom())})
        QVERIFY2(sameColour(pixelAt(p), photo), qPrintable(QString("inside at %1, %2")
                                                               .arg(p.x()).arg(p.y())));
    // In the frame band around it: the frame, where the photo would reach.
    const QRectF mid = inner.adjusted(-band / 2, -band / 2, band / 2, band / 2);
    for (const QPointF& p : {mid.topLeft(), mid.bottomRight(), QPointF(mid.left(), 0),
                             QPointF(mid.right(), 0), QPointF(0, mid.top()),
                             QPointF(0, mid.bottom())})
        QVERIFY2(sameColour(pixelAt(p), frame), qPrintable(QString("frame at %1, %2")
                                                               .arg(p.x()).arg(p.y())));
    // Just beyond the cell, all around it: the page, not the photo.
    const QRectF ring = outer.adjusted(-2, -2, 2, 2);
    // Eleven evenly spaced points on each side of a ring 2 units beyond the cell, with corner
    // points sampled twice.
    for (int i = 0; i <= 10; ++i) {
        const double x = ring.left() + ring.width() * i / 10;
        const double y = ring.top() + ring.height() * i / 10;
        for (const QPointF& p : {QPointF(x, ring.top()), QPointF(x, ring.bottom()),
                                 QPointF(ring.left(), y), QPointF(ring.right(), y)})
            QVERIFY2(sameColour(pixelAt(p), background),
                     qPrintable(QString("outside at %1, %2").arg(p.x()).arg(p.y())));
    }
}

MONTAVIO_TEST_MAIN(TestPhotoGridGraphicsItem)
#include "tst_photogridgraphicsitem.moc"
