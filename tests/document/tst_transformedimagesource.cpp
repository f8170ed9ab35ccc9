/*
 * Tests TransformedImageSource, which pairs a shared image source from the document's list with a
 * transform. addPhotos fills the list through the collage reader, and record builds single
 * serialized records. The edits test drives setTransform and setImage through op scripts and
 * checks undo step grouping, merge ids and signal counts. The recordBytes and reader tests check
 * the serialized form, including rejected or fallback cases that must leave the object unchanged
 * and silent. paintComposesTransforms checks from pixel colours how the painter, crop and
 * correction transforms combine.
 */
#include "testmain.h"

#include "collagestream.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/transformedimagesource.h"
#include "document/undostack.h"

#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <limits>

namespace {

// Fills the document's list the way opening a file does.
void addPhotos(Document& document, const QStringList& names)
{
    // Builds a collage stream with one file URL and a zero rotation for each name, then reads it
    // into the list; the photos' object names are what the tests later compare against.
    QList<QUrl> urls;
    QList<qint32> rotations;
    for (const QString& name : names) {
        urls << QUrl::fromLocalFile("/photos/" + name);
        rotations << 0;
    }
    const QByteArray bytes = collageBytes(quint16(0xD307), quint16(2), urls, rotations);
    // QCOMPARE in a void helper returns from the helper only on failure, and the calling test goes
    // on.
    QCOMPARE(readCollageBytes(bytes, *document.imageList()), QDataStream::Ok);
    // Loading pushes nothing the tests count: the stack is cleared so each test's edits start from
    // step zero.
    if (document.undoStack())
        document.undoStack()->clear();
}

// The default tag is the one that recordBytes expects at the start of a crop's record; the
// wrong-tag case passes another.
QByteArray record(quint16 version, const QTransform& transform, qint32 row,
                  quint16 tag = 0xD326)
{
    return collageBytes(tag, version, transform, row);
}

} // namespace

class TestTransformedImageSource : public QObject
{
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void recordBytes();
    void reader_data();
    void reader();
    void paintComposesTransforms();
};

void TestTransformedImageSource::edits_data()
{
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("photo");
    QTest::addColumn<double>("dx");
    QTest::addColumn<int>("signalCount"); // imageChanged + transformChanged

    // Ops: "pan d" moves the crop by d more along x, "photo N" takes row N
    // of the list, "undo".
    QTest::newRow("panning is one step")
        << true << QStringList{"pan 1", "pan 2", "pan 3"} << "Changing crop" << "a.jpg" << 6.0
        << 3;
    // Undo restores the transform from before the merged run (dx 0); the count of 3 is two pans
    // plus the undo.
    QTest::newRow("panning undone") << true << QStringList{"pan 1", "pan 2", "undo"}
                                    << "Changing crop" << "a.jpg" << 0.0 << 3;
    QTest::newRow("another photo") << true << QStringList{"photo 1"} << "Changing image"
                                   << "b.jpg" << 0.0 << 1;
    QTest::newRow("another photo undone") << true << QStringList{"photo 1", "undo"}
                                          << "Changing image" << "a.jpg" << 0.0 << 2;
    // Setting the photo it already shows makes no step and emits nothing.
    QTest::newRow("same photo again") << true << QStringList{"photo 0"} << "" << "a.jpg" << 0.0
                                      << 0;
    // Photo and crop edits use different merge ids (20 and 21, checked below), so they stay two
    // steps.
    QTest::newRow("photo and crop stay apart")
        << true << QStringList{"photo 1", "pan 4"} << "Changing image|Changing crop" << "b.jpg"
        << 4.0 << 2;
    // Without a stack both edits apply directly and leave no steps, but they still signal.
    QTest::newRow("preview applies at once") << false << QStringList{"photo 1", "pan 4"} << ""
                                             << "b.jpg" << 4.0 << 2;
}

void TestTransformedImageSource::edits()
{
    QFETCH(bool, withStack);
    QFETCH(QStringList, ops);

    Document document(withStack);
    addPhotos(document, {"a.jpg", "b.jpg"});
    ImageList* list = document.imageList();
    TransformedImageSource crop(list->at(0), &document);
    QSignalSpy images(&crop, &TransformedImageSource::imageChanged);
    QSignalSpy transforms(&crop, &TransformedImageSource::transformChanged);

    for (const QString& op : ops) {
        const QStringList words = op.split(' ');
        if (op == "undo")
            document.undoStack()->undo();
        else if (words[0] == "pan")
            crop.setTransform(QTransform(crop.transform()).translate(words[1].toDouble(), 0));
        else
            crop.setImage(list->at(words[1].toInt()));
    }

    QStringList texts;
    // When there is no stack, the loop condition stops before undoStack(), which would be null.
    for (int i = 0; withStack && i < document.undoStack()->count(); ++i) {
        texts << document.undoStack()->text(i);
        auto step = static_cast<const UndoCommandWrapper*>(document.undoStack()->command(i));
        // Each step is a wrapper, and its first command's id tells the kind: 21 for a crop change,
        // 20 for an image change.
        QCOMPARE(step->commands().first()->id(), texts.last() == "Changing crop" ? 21 : 20);
    }
    QTEST(texts.join('|'), "steps");
    QTEST(crop.image()->objectName(), "photo");
    QTEST(crop.transform().dx(), "dx");
    QTEST(images.count() + transforms.count(), "signalCount");
}

void TestTransformedImageSource::recordBytes()
{
    Document document(true);
    addPhotos(document, {"a.jpg", "b.jpg"});
    TransformedImageSource crop(document.imageList()->at(1), &document);
    // This transform scales by 2 and moves by (10, -4); reader_data reads the same one back.
    crop.setTransform(QTransform(2, 0, 0, 2, 10, -4));

    // The expected bytes follow the order that record() passes to collageBytes: tag, version, the
    // transform, then the row.
    QCOMPARE(collageBytes(crop).toHex(),
             QByteArray("d3260001"
                        "4000000000000000" "0000000000000000" "0000000000000000"
                        "0000000000000000" "4000000000000000" "0000000000000000"
                        "4024000000000000" "c010000000000000" "3ff0000000000000"
                        "00000001")); // row of b.jpg

    // A photo that is not in the list is stored as row -1.
    QSharedPointer<ImageSource> stray(new ImageSource);
    // stray is not in the document's list, so its record ends in row -1.
    TransformedImageSource loose(stray, &document);
    QCOMPARE(collageBytes(loose).right(4).toHex(), QByteArray("ffffffff"));
}

void TestTransformedImageSource::reader_data()
{
    const QTransform crop(2, 0, 0, 2, 10, -4);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("photo");
    QTest::addColumn<bool>("transformRead");

    const int ok = QDataStream::Ok, corrupt = QDataStream::ReadCorruptData;
    // Versions 0 and 1 are both accepted, and row 1 selects b.jpg.
    QTest::newRow("version 1") << record(1, crop, 1) << ok << "b.jpg" << true;
    QTest::newRow("version 0") << record(0, crop, 1) << ok << "b.jpg" << true;
    // A row past the end of the list, or -1, still reads Ok and applies the transform, but keeps
    // the current photo a.jpg.
    QTest::newRow("row beyond the list") << record(1, crop, 3) << ok << "a.jpg" << true;
    QTest::newRow("photo not listed") << record(1, crop, -1) << ok << "a.jpg" << true;
    // An unknown version, a wrong tag or a NaN in the transform gives ReadCorruptData and changes
    // neither the photo nor the transform.
    QTest::newRow("version 2") << record(2, crop, 1) << corrupt << "a.jpg" << false;
    QTest::newRow("wrong tag") << record(1, crop, 1, 0xD325) << corrupt << "a.jpg" << false;
    QTest::newRow("NaN in the transform")
        << record(1, QTransform(std::numeric_limits<double>::quiet_NaN(), 0, 0, 2, 10, -4), 1)
        << corrupt << "a.jpg" << false;
    // Cutting the record to 40 bytes makes the stream run out, giving ReadPastEnd.
    QTest::newRow("truncated") << record(1, crop, 1).left(40) << int(QDataStream::ReadPastEnd)
                               << "a.jpg" << false;
}

void TestTransformedImageSource::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, transformRead);

    Document document(true);
    addPhotos(document, {"a.jpg", "b.jpg"});
    // Starting on a.jpg makes the fallback cases observable, since a rejected row leaves that
    // photo in place.
    TransformedImageSource crop(document.imageList()->at(0), &document);
    QSignalSpy images(&crop, &TransformedImageSource::imageChanged);
    QSignalSpy transforms(&crop, &TransformedImageSource::transformChanged);

    QTEST(int(readCollageBytes(bytes, crop)), "status");
    QTEST(crop.image()->objectName(), "photo");
    QCOMPARE(crop.transform(), transformRead ? QTransform(2, 0, 0, 2, 10, -4) : QTransform());
    // Reading sets state silently: it emits no signals and pushes no undo steps.
    QCOMPARE(images.count() + transforms.count(), 0);
    QCOMPARE(document.undoStack()->count(), 0);
}

// The painter is scaled by 2, the crop moves by 10 along x and the
// correction halves: the photo's point (2, 0) lands on device point (22, 0).
void TestTransformedImageSource::paintComposesTransforms()
{
    QTemporaryDir dir;
    QImage photo(4, 2, QImage::Format_ARGB32);
    photo.fill(Qt::red);
    QVERIFY(photo.save(dir.filePath("red.png")));
    QSharedPointer<ImageSource> source(new ImageSource);
    source->setSource(QUrl::fromLocalFile(dir.filePath("red.png")));
    // With no document there is no undo stack, so setTransform applies at once.
    TransformedImageSource crop(source, nullptr);
    crop.setTransform(QTransform::fromTranslate(10, 0));

    QImage device(40, 10, QImage::Format_ARGB32);
    device.fill(Qt::transparent);
    QPainter painter(&device);
    painter.scale(2, 2);
    // The photo's corners (0, 0) and (4, 2) go through the correction to (0, 0)–(2, 1), then the
    // crop to (10, 0)–(12, 1), then the painter to (20, 0)–(24, 2).
    crop.paintWithCorrection(&painter, 0, QTransform::fromScale(0.5, 0.5));
    // After painting, the painter's world transform must be back to its own scale.
    QCOMPARE(painter.worldTransform(), QTransform::fromScale(2, 2));
    painter.end();

    // The photo covers device x 20..24 and y 0..2.
    QCOMPARE(device.pixelColor(22, 0), QColor(Qt::red));
    QCOMPARE(device.pixelColor(21, 1), QColor(Qt::red));
    // These points lie just left of, right of and below the covered area, so they must stay
    // transparent.
    QCOMPARE(device.pixelColor(17, 0).alpha(), 0);
    QCOMPARE(device.pixelColor(26, 0).alpha(), 0);
    QCOMPARE(device.pixelColor(22, 4).alpha(), 0);

    // Without a correction the same crop covers x 20..28 and y 0..4.
    device.fill(Qt::transparent);
    QPainter plain(&device);
    plain.scale(2, 2);
    // Without a correction, (0, 0)–(4, 2) goes to (10, 0)–(14, 2), then to (20, 0)–(28, 4), so
    // (26, 3) is red and (30, 3) is empty.
    crop.paint(&plain, 0);
    plain.end();
    QCOMPARE(device.pixelColor(26, 3), QColor(Qt::red));
    QCOMPARE(device.pixelColor(30, 3).alpha(), 0);
}

MONTAVIO_TEST_MAIN(TestTransformedImageSource)
#include "tst_transformedimagesource.moc"
