/*
 * Tests ImageSource: loading a photo from a URL, the signals and undo steps that changing its
 * source or rotation produces, the quarter-turn arithmetic, the transform that fits or covers a
 * box, painting the whole photo, a fitted photo or a part of it, and writing and reading its
 * binary record. initTestCase writes the test photos once into a temporary directory, and photo()
 * builds their URLs. Painting tests draw into transparent images and then probe pixel colours and
 * alpha, so any shift in where pixels land, or whether they land at all, fails a check. Undo tests
 * use a Document built with true, whose undo stack records and merges the steps.
 */
#include "testmain.h"

#include "collagestream.h"

#include "document/document.h"
#include "document/imagecache.h"
#include "document/imagesource.h"
#include "document/undostack.h"

#include <QDataStream>
#include <QPainter>
#include <QSignalSpy>

#include <climits>
#include <cstdlib>

namespace {

// Thin wrapper so the reader tests can build records with any tag, version and rotation, including
// values ImageSource itself would never write.
QByteArray record(quint16 tag, quint16 version, qint32 rotation, const QUrl& url)
{
    return collageBytes(tag, version, rotation, url);
}

// Records the change signals of a source in the order they arrive.
QStringList* recordSignals(ImageSource* source)
{
    // The list is heap-allocated and freed by the destroyed connection below, so callers never
    // delete it. It lives exactly as long as the watched source, which in these tests is a local
    // that dies at the end of the test function.
    auto log = new QStringList;
    QObject::connect(source, &QObject::destroyed, [log] { delete log; });
    QObject::connect(source, &ImageSource::sourceChanged,
                     [log](const QUrl& url) { *log << "source " + url.fileName(); });
    QObject::connect(source, &ImageSource::stateChanged,
                     [log](ImageSource::State state) { *log << QString("state %1").arg(state); });
    QObject::connect(source, &ImageSource::sizeChanged, [log](const QSize& size) {
        *log << QString("size %1x%2").arg(size.width()).arg(size.height());
    });
    QObject::connect(source, &ImageSource::rotationChanged,
                     [log](int rotation) { *log << QString("rotation %1").arg(rotation); });
    return log;
}

// Left half red, right half blue, top row of the left half green.
QImage markedPhoto(int w, int h)
{
    // The three distinct colours make every quarter turn tell apart: red and blue show which half
    // went where, and green marks the original top-left corner. For 200 x 100, green fills x 0–99,
    // y 0–24.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    // w - w / 2 gives the right half, so odd widths leave no unpainted column.
    painter.fillRect(0, 0, w / 2, h, Qt::red);
    painter.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    painter.fillRect(0, 0, w / 2, h / 4, Qt::green);
    return image;
}

QColor colorAt(const QImage& image, double x, double y)
{
    // Coordinates are truncated, so callers can pass fractions of the image size directly, such as
    // 0.25 * 400 = 100.
    return image.pixelColor(int(x), int(y));
}

bool sameColour(QRgb a, QRgb b)
{
    // A tolerance of 2 per channel absorbs small rounding from scaled or smoothed drawing while
    // still telling red, green and blue apart.
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
        && std::abs(qBlue(a) - qBlue(b)) <= 2 && std::abs(qAlpha(a) - qAlpha(b)) <= 2;
}

// Whether the image has one colour all around (x, y), d pixels each way.
bool uniformAround(const QImage& image, int x, int y, int d)
{
    // Only the four diagonal corners at distance d are sampled. A point too close to the border
    // fails, because its corners fall outside the image.
    const QRect all = image.rect();
    for (const QPoint& p : {QPoint(x - d, y - d), QPoint(x + d, y - d), QPoint(x - d, y + d),
                            QPoint(x + d, y + d)}) {
        if (!all.contains(p) || image.pixel(p) != image.pixel(x, y))
            return false;
    }
    return true;
}

} // namespace

// Each private slot is one Qt Test case. A slot followed by _data has a table of rows that QFETCH
// reads back in the slot of the same name.
class TestImageSource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void newSourceIsNullAndPaintsNothing();
    void settingTheSource();
    void sameSourceAgainChangesNothing();
    void missingFile();
    void sourceUndo();

    void rotation_data();
    void rotation();
    void quarterTurnsMergeIntoOneStep();
    void rotationSwapsTheSize();

    void imageTransform_data();
    void imageTransform();
    void paint_data();
    void paint();
    void paintFitted_data();
    void paintFitted();
    void emptyPhotoFittedTouchesNothing();
    void paintPart_data();
    void paintPart();

    void recordRoundTrip();
    void recordReader_data();
    void recordReader();

private:
    QUrl photo(const QString& name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

    // Holds the generated photos for the whole test run. QTemporaryDir removes it on destruction
    // by default.
    QTemporaryDir m_dir;
};

void TestImageSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 4000 x 3000 is not square, so fit and cover give different scales, and a quarter turn
    // visibly swaps the size. JPEG quality 50 only keeps the file small; the plain grey fill is
    // never compared by colour.
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::gray);
    QVERIFY(large.save(m_dir.filePath("large.jpg"), "JPG", 50));
    QVERIFY(markedPhoto(200, 100).save(m_dir.filePath("marked.png")));
    // other.png exists only so a second, different URL can be set.
    QVERIFY(markedPhoto(40, 30).save(m_dir.filePath("other.png")));
}

void TestImageSource::newSourceIsNullAndPaintsNothing()
{
    ImageSource source;
    QCOMPARE(source.state(), ImageSource::Null);
    QCOMPARE(source.rotation(), 0);
    QVERIFY(source.source().isEmpty());

    QImage target(50, 50, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    const QImage before = target;
    QPainter painter(&target);
    // With scale 5, the 10 x 10 box below would cover the whole 50 x 50 target, so any stray pixel
    // would show up in the comparison.
    painter.scale(5, 5);
    source.paint(&painter, 0);
    source.paint(&painter, ImageCache::FinalRender, QRectF(0, 0, 10, 10), Qt::KeepAspectRatio);
    painter.end();
    QCOMPARE(target, before);
}

void TestImageSource::settingTheSource()
{
    ImageSource source;
    QStringList* log = recordSignals(&source);
    source.setSource(photo("marked.png"));
    // A local file loads synchronously: the source signal comes first, then a single state change
    // to the value 3, which the next line shows is Ready.
    QCOMPARE(*log, (QStringList{"source marked.png", "state 3"}));
    QCOMPARE(source.state(), ImageSource::Ready);
    QCOMPARE(source.objectName(), QString("marked.png"));
    QCOMPARE(source.size(), QSize(200, 100));
    // Checks that size is also exposed as a Qt property, not only as a getter.
    QCOMPARE(source.property("size").toSize(), QSize(200, 100));
}

void TestImageSource::sameSourceAgainChangesNothing()
{
    // Document(true) gives an undo stack, so the first setSource records one step. The second call
    // must neither add a step nor emit anything.
    Document document(true);
    ImageSource source(&document);
    source.setSource(photo("marked.png"));
    QCOMPARE(document.undoStack()->count(), 1);
    QStringList* log = recordSignals(&source);
    source.setSource(photo("marked.png"));
    QVERIFY(log->isEmpty());
    QCOMPARE(document.undoStack()->count(), 1);
}

void TestImageSource::missingFile()
{
    ImageSource source;
    source.setSource(photo("gone.jpg"));
    QCOMPARE(source.objectName(), QString("gone.jpg"));
    // A missing file still ends in Ready, not in an error state, with an empty size, and painting
    // must then draw nothing.
    QCOMPARE(source.state(), ImageSource::Ready);
    QCOMPARE(source.size(), QSize(0, 0));

    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    const QImage before = target;
    QPainter painter(&target);
    source.paint(&painter, 0);
    source.paint(&painter, ImageCache::FinalRender);
    painter.end();
    QCOMPARE(target, before);
}

void TestImageSource::sourceUndo()
{
    Document document(true);
    UndoStack* stack = document.undoStack();
    ImageSource first(&document);
    ImageSource second(&document);
    first.setSource(photo("marked.png"));
    first.setSource(photo("other.png"));
    // Consecutive changes of one photo are one step.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QString("Changing image source address"));
    // A change to a different photo starts a new step even though the URL matches first's.
    second.setSource(photo("other.png"));
    QCOMPARE(stack->count(), 2);

    stack->undo();
    QVERIFY(second.source().isEmpty());
    QCOMPARE(first.source(), photo("other.png"));
    stack->undo();
    // Undoing the merged step returns first to empty, not to marked.png, so merging keeps the
    // value from before the first change.
    QVERIFY(first.source().isEmpty());
    stack->redo();
    QCOMPARE(first.source(), photo("other.png"));
    // objectName follows the file name on redo as well, not only on a direct setSource.
    QCOMPARE(first.objectName(), QString("other.png"));
}

void TestImageSource::rotation_data()
{
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("expected");

    for (bool withStack : {false, true}) {
        const QByteArray suffix = withStack ? " (undoable)" : "";
        // Absolute rotations are reduced to 0–3 modulo 4, negatives included: 5 gives 1, -1 gives
        // 3, and 6 equals the start 2, so no change.
        QTest::newRow(QByteArray(QByteArray("set 5") + suffix).constData()) << withStack << 0 << false << 5 << 1;
        QTest::newRow(QByteArray(QByteArray("set -1") + suffix).constData()) << withStack << 0 << false << -1 << 3;
        QTest::newRow(QByteArray(QByteArray("set same") + suffix).constData()) << withStack << 2 << false << 6 << 2;
        // INT_MIN is a multiple of 4 and gives 0. INT_MAX = 2^31 - 1 leaves 3.
        QTest::newRow(QByteArray(QByteArray("set INT_MIN") + suffix).constData()) << withStack << 3 << false << INT_MIN << 0;
        QTest::newRow(QByteArray(QByteArray("set INT_MAX") + suffix).constData()) << withStack << 1 << false << INT_MAX << 3;
        // Relative turns add to the current rotation without overflow: from 2, INT_MAX (which
        // counts as 3) gives (2 + 3) mod 4 = 1.
        QTest::newRow(QByteArray(QByteArray("rotate 1 from 3") + suffix).constData()) << withStack << 3 << true << 1 << 0;
        QTest::newRow(QByteArray(QByteArray("rotate -1") + suffix).constData()) << withStack << 0 << true << -1 << 3;
        QTest::newRow(QByteArray(QByteArray("rotate 4") + suffix).constData()) << withStack << 1 << true << 4 << 1;
        QTest::newRow(QByteArray(QByteArray("rotate INT_MAX") + suffix).constData()) << withStack << 2 << true << INT_MAX << 1;
    }
}

void TestImageSource::rotation()
{
    QFETCH(bool, withStack);
    QFETCH(int, start);
    QFETCH(bool, relative);
    QFETCH(int, argument);
    QFETCH(int, expected);

    Document document(withStack);
    ImageSource source(&document);
    // _setRotation sets the start without an undo step. quarterTurnsMergeIntoOneStep shows this,
    // because the stack count does not grow.
    source._setRotation(start);
    QCOMPARE(source.rotation(), start);
    QSignalSpy spy(&source, &ImageSource::rotationChanged);
    if (relative)
        source.rotate90(argument);
    else
        source.setRotation(argument);
    QCOMPARE(source.rotation(), expected);
    // No signal may fire when the reduced value equals the start, and exactly one fires otherwise.
    QCOMPARE(spy.count(), expected == start ? 0 : 1);
    // Undo is checked only when a step should exist: with no stack, or when nothing changes, there
    // is nothing to undo.
    if (withStack && expected != start) {
        QCOMPARE(document.undoStack()->text(0), QString("Rotating image"));
        document.undoStack()->undo();
        QCOMPARE(source.rotation(), start);
        document.undoStack()->redo();
        QCOMPARE(source.rotation(), expected);
    }
}

void TestImageSource::quarterTurnsMergeIntoOneStep()
{
    Document document(true);
    UndoStack* stack = document.undoStack();
    ImageSource source(&document);
    ImageSource other(&document);

    // Four quarter turns: back where it started, in one step.
    for (int i = 0; i < 4; ++i)
        other.rotate90(1);
    // Four turns bring other back to 0, yet one step remains: merging keeps the step even when the
    // net change is none.
    QCOMPARE(other.rotation(), 0);
    QCOMPARE(stack->count(), 1);

    source._setRotation(1);
    for (int i = 0; i < 3; ++i)
        source.rotate90(1);
    QCOMPARE(source.rotation(), 0);
    // Three turns from 1 give 0 and one more merged step. The earlier _setRotation(1) made none,
    // hence 2 and not 3.
    QCOMPARE(stack->count(), 2);
    other.rotate90(1);
    source.rotate90(1);
    // Turns of another photo in between keep the steps apart.
    QCOMPARE(stack->count(), 4);

    // This undoes source's last turn (0 to 1), so 0 again. The next two undos drop other's turn
    // and then source's merged three turns, back to 1.
    stack->undo();
    QCOMPARE(source.rotation(), 0);
    stack->undo();
    stack->undo();
    QCOMPARE(source.rotation(), 1);
    stack->redo();
    QCOMPARE(source.rotation(), 0);
}

void TestImageSource::rotationSwapsTheSize()
{
    ImageSource source;
    source.setSource(photo("large.jpg"));
    QCOMPARE(source.size(), QSize(4000, 3000));
    QStringList* log = recordSignals(&source);
    source.rotate90(1);
    // sizeChanged fires before rotationChanged, so a listener that reacts to the rotation already
    // sees the swapped size.
    QCOMPARE(*log, (QStringList{"size 3000x4000", "rotation 1"}));
    QCOMPARE(source.size(), QSize(3000, 4000));
    source.rotate90(1);
    QCOMPARE(source.size(), QSize(4000, 3000));
}

void TestImageSource::imageTransform_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QRectF>("box");

    const QRectF square(0, 0, 100, 100);
    // 4000 x 3000 fitted into 100 x 100: scale 100/4000 = 0.025 gives 100 x 75, centred at y =
    // (100 - 75) / 2 = 12.5.
    QTest::newRow("fit") << 0 << square << int(Qt::KeepAspectRatio) << 0.025
                         << QRectF(0, 12.5, 100, 75);
    // Covering scales by 100/3000, giving 133.33 x 100, centred at x = -(133.33 - 100) / 2 =
    // -16.67.
    QTest::newRow("cover") << 0 << square << int(Qt::KeepAspectRatioByExpanding) << 100.0 / 3000
                           << QRectF(-100.0 / 6, 0, 400.0 / 3, 100);
    // Turned once, the size is 3000 x 4000, so the fit scale is again 100/4000, giving 75 x 100
    // centred at x = 12.5.
    QTest::newRow("fit turned") << 1 << square << int(Qt::KeepAspectRatio) << 0.025
                                << QRectF(12.5, 0, 75, 100);
    // Turned size 3000 x 4000 covering 300 x 100: scale max(300/3000, 100/4000) = 0.1 gives 300 x
    // 400, centred at y = -20 - (400 - 100) / 2 = -170.
    QTest::newRow("cover turned, moved") << 3 << QRectF(50, -20, 300, 100)
                                         << int(Qt::KeepAspectRatioByExpanding) << 0.1
                                         << QRectF(50, -170, 300, 400);
}

void TestImageSource::imageTransform()
{
    QFETCH(int, rotation);
    QFETCH(QRectF, rect);
    QFETCH(int, mode);
    QFETCH(double, factor);
    QFETCH(QRectF, box);

    ImageSource source;
    source.setSource(photo("large.jpg"));
    source._setRotation(rotation);
    const QTransform t = source.imageTransform(rect, Qt::AspectRatioMode(mode));
    QVERIFY(qFuzzyCompare(t.m11(), factor));
    // The transform is a pure scale plus offset, with no rotation in it, so it maps the turned
    // size from source.size(), not the raw pixel grid.
    QCOMPARE(t.type(), QTransform::TxScale);
    const QRectF mapped = t.mapRect(QRectF(QPointF(0, 0), source.size()));
    // Compared by hand with an absolute tolerance, because qFuzzyCompare is relative and fails on
    // values near zero such as the 0 offsets.
    QVERIFY2(qAbs(mapped.x() - box.x()) < 1e-9 && qAbs(mapped.y() - box.y()) < 1e-9
                 && qAbs(mapped.width() - box.width()) < 1e-9
                 && qAbs(mapped.height() - box.height()) < 1e-9,
             qPrintable(QString("%1 %2 %3 %4")
                            .arg(mapped.x()).arg(mapped.y()).arg(mapped.width())
                            .arg(mapped.height())));
}

void TestImageSource::paint_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("flags");
    // Where the red half, the blue half and the green corner land in the
    // displayed box, as fractions of its width and height.
    QTest::addColumn<QPointF>("red");
    QTest::addColumn<QPointF>("blue");
    QTest::addColumn<QPointF>("green");

    for (int flags : {0, int(ImageCache::FastRender), int(ImageCache::FinalRender)}) {
        const QByteArray suffix = QByteArray(" flags ") + QByteArray::number(flags);
        // Unturned 200 x 100: red is probed at y 0.6, below the green quarter; green sits in the
        // top-left corner at (0.1, 0.05).
        QTest::newRow(QByteArray(QByteArray("unturned") + suffix).constData()) << 0 << flags << QPointF(0.25, 0.6)
                                           << QPointF(0.75, 0.5) << QPointF(0.1, 0.05);
        // A clockwise quarter turn puts the left half on top.
        QTest::newRow(QByteArray(QByteArray("quarter") + suffix).constData()) << 1 << flags << QPointF(0.4, 0.25)
                                          << QPointF(0.5, 0.75) << QPointF(0.95, 0.1);
        // Half a turn sends the green corner to the bottom right and swaps the sides of red and
        // blue.
        QTest::newRow(QByteArray(QByteArray("half") + suffix).constData()) << 2 << flags << QPointF(0.75, 0.4)
                                       << QPointF(0.25, 0.5) << QPointF(0.9, 0.95);
        // Three quarters turn the left half to the bottom and the green corner to the bottom left.
        QTest::newRow(QByteArray(QByteArray("three quarters") + suffix).constData()) << 3 << flags << QPointF(0.6, 0.75)
                                                 << QPointF(0.5, 0.25) << QPointF(0.05, 0.9);
    }
}

void TestImageSource::paint()
{
    QFETCH(int, rotation);
    QFETCH(int, flags);
    QFETCH(QPointF, red);
    QFETCH(QPointF, blue);
    QFETCH(QPointF, green);

    ImageSource source;
    source.setSource(photo("marked.png"));
    source._setRotation(rotation);
    const QSize s = source.size();
    // Drawn at twice its size, so a painter transform is honoured too.
    QImage target(s * 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.scale(2, 2);
    source.paint(&painter, flags);
    painter.end();

    const double w = target.width();
    const double h = target.height();
    QCOMPARE(colorAt(target, red.x() * w, red.y() * h), QColor(Qt::red));
    QCOMPARE(colorAt(target, blue.x() * w, blue.y() * h), QColor(Qt::blue));
    QCOMPARE(colorAt(target, green.x() * w, green.y() * h), QColor(Qt::green));
    // The whole box is covered.
    QCOMPARE(qAlpha(target.pixel(2, 2)), 255);
    QCOMPARE(qAlpha(target.pixel(int(w) - 3, int(h) - 3)), 255);
}

void TestImageSource::paintFitted_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("covered");

    // The 200 x 100 photo in the 60 x 60 square at (20, 20).
    QTest::newRow("fit") << int(Qt::KeepAspectRatio) << QRect(20, 35, 60, 30);
    QTest::newRow("cover") << int(Qt::KeepAspectRatioByExpanding) << QRect(20, 20, 60, 60);
}

void TestImageSource::paintFitted()
{
    QFETCH(int, mode);
    QFETCH(QRect, covered);

    ImageSource source;
    source.setSource(photo("marked.png"));
    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    source.paint(&painter, 0, QRectF(20, 20, 60, 60), Qt::AspectRatioMode(mode));
    painter.end();

    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 100; x += 3) {
            // A one-pixel band on both sides of the edge is skipped, where antialiasing may leave
            // partial alpha.
            const bool inside = covered.adjusted(1, 1, -1, -1).contains(x, y);
            const bool outside = !covered.adjusted(-1, -1, 1, 1).contains(x, y);
            if (inside)
                QVERIFY2(qAlpha(target.pixel(x, y)) == 255, qPrintable(QString("%1,%2").arg(x).arg(y)));
            else if (outside)
                QVERIFY2(qAlpha(target.pixel(x, y)) == 0, qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestImageSource::emptyPhotoFittedTouchesNothing()
{
    ImageSource source;
    source.setSource(photo("no-such-photo.png"));
    // Even with a zero photo size the transform must stay invertible, so callers that map points
    // back do not break.
    QVERIFY(source.imageTransform(QRectF(0, 0, 10, 10), Qt::KeepAspectRatio).isInvertible());
    QImage target(30, 30, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    const QImage before = target;
    QPainter painter(&target);
    source.paint(&painter, 0, QRectF(5, 5, 20, 20), Qt::KeepAspectRatioByExpanding);
    painter.end();
    QCOMPARE(target, before);
}

void TestImageSource::paintPart_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("flags");
    const QList<QPair<const char*, int>> modes = {
        {"screen", 0}, {"fast", int(ImageCache::FastRender)}, {"final", int(ImageCache::FinalRender)}};
    for (const auto& mode : modes) {
        for (int rotation = 0; rotation < 4; ++rotation)
            QTest::addRow("%s, %d quarter turns", mode.first, rotation) << rotation << mode.second;
    }
}

void TestImageSource::paintPart()
{
    QFETCH(int, rotation);
    QFETCH(int, flags);
    ImageSource source;
    source.setSource(photo("marked.png"));
    source._setRotation(rotation);
    const QSizeF s = source.size();
    // The displayed photo as the file holds it, turned clockwise, at twice its size.
    const QImage expected = QImage(photo("marked.png").toLocalFile())
                                .transformed(QTransform().rotate(90 * rotation))
                                .scaled(s.toSize() * 2);
    // The part is given in displayed coordinates of the turned photo, here 30–80% across and
    // 20–80% down.
    const QRectF part(0.3 * s.width(), 0.2 * s.height(), 0.5 * s.width(), 0.6 * s.height());

    QImage target(s.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.scale(2, 2);
    source.paintPart(&painter, flags, part);
    painter.end();

    // The part in target pixels, since the painter is scaled by 2.
    const QRectF device(part.topLeft() * 2, part.size() * 2);
    const QRectF inside = device.adjusted(1, 1, -1, -1);
    const QRectF near = device.adjusted(-1, -1, 1, 1);
    int compared = 0;
    for (int y = 0; y < target.height(); y += 3) {
        for (int x = 0; x < target.width(); x += 3) {
            const QPointF centre(x + 0.5, y + 0.5);
            if (!near.contains(centre)) {
                QVERIFY2(qAlpha(target.pixel(x, y)) == 0,
                         qPrintable(QString("outside at %1, %2").arg(x).arg(y)));
            } else if (inside.contains(centre) && uniformAround(expected, x, y, 8)) {
                ++compared;
                QVERIFY2(sameColour(target.pixel(x, y), expected.pixel(x, y)),
                         qPrintable(QString("inside at %1, %2").arg(x).arg(y)));
            }
        }
    }
    // Makes sure enough pixels were actually compared, so the loop cannot pass by skipping
    // everything.
    QVERIFY(compared > 50);
}

void TestImageSource::recordRoundTrip()
{
    ImageSource source;
    source.setSource(photo("marked.png"));
    source._setRotation(3);
    const QByteArray bytes = collageBytes(source);
    // The first eight bytes read as 0xE300, 1 and 3, the values given to record on the next line,
    // so tag and version take two bytes each and the rotation four.
    QCOMPARE(bytes.left(8).toHex(), QByteArray("e300000100000003"));
    QCOMPARE(bytes, record(0xE300, 1, 3, photo("marked.png")));

    ImageSource copy;
    QStringList* log = recordSignals(&copy);
    QCOMPARE(readCollageBytes(bytes, copy), QDataStream::Ok);
    QCOMPARE(copy.source(), source.source());
    QCOMPARE(copy.rotation(), 3);
    // Reading sets the source first, which loads the file and reports Ready, then the rotation,
    // whose turn swaps the size to 100 x 200 before rotationChanged.
    QCOMPARE(*log, (QStringList{"source marked.png", "state 3", "size 100x200", "rotation 3"}));

    // An empty picture is stored too.
    ImageSource empty;
    // A null source is still written, with rotation 0 and an empty URL.
    QCOMPARE(collageBytes(empty), record(0xE300, 1, 0, QUrl()));
}

void TestImageSource::recordReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rotation");

    const QUrl url = QUrl::fromLocalFile("/pictures/a.jpg");
    QTest::newRow("version 1") << record(0xE300, 1, 2, url) << true << 2;
    QTest::newRow("version 0") << record(0xE300, 0, 1, url) << true << 1;
    // Stored rotations are reduced like setRotation: 7 gives 3, and INT_MIN + 1 gives 1 because
    // INT_MIN is a multiple of 4.
    QTest::newRow("rotation reduced") << record(0xE300, 1, 7, url) << true << 3;
    QTest::newRow("negative rotation") << record(0xE300, 1, INT_MIN + 1, url) << true << 1;
    // Versions above 1 and any other tag are rejected, while version 0 is accepted.
    QTest::newRow("newer version") << record(0xE300, 2, 1, url) << false << 0;
    QTest::newRow("other tag") << record(0xE301, 1, 1, url) << false << 0;
    QTest::newRow("truncated") << record(0xE300, 1, 1, url).left(14) << false << 0;
    // Six bytes hold only tag and version, so reading fails on the missing rotation. Fourteen
    // bytes end inside the URL.
    QTest::newRow("no rotation") << record(0xE300, 1, 1, url).left(6) << false << 0;
}

void TestImageSource::recordReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(int, rotation);

    ImageSource source;
    QSignalSpy spy(&source, &ImageSource::sourceChanged);
    // On failure the source must be left untouched: no sourceChanged, still Null, rotation 0.
    QCOMPARE(readCollageBytes(bytes, source) == QDataStream::Ok, ok);
    QCOMPARE(source.rotation(), rotation);
    if (ok) {
        QCOMPARE(source.source(), QUrl::fromLocalFile("/pictures/a.jpg"));
        QCOMPARE(source.objectName(), QString("a.jpg"));
    } else {
        QVERIFY(source.source().isEmpty());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(source.state(), ImageSource::Null);
    }
}

MONTAVIO_TEST_MAIN(TestImageSource)
#include "tst_imagesource.moc"
