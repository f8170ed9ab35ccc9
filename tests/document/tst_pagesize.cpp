/*
 * Checks PageSize with Qt Test: its display texts, its conversions between physical units, pixels
 * and dpi, its equality and QVariant registration, and its byte record. The record tests go
 * through collageBytes and readCollageBytes. They first match a hand-laid byte sequence, then feed
 * malformed records to the reader. Each data-driven slot pairs a _data function that declares
 * columns and rows with a slot that fetches them. QTEST compares a value against the column of the
 * same name.
 */
#include "testmain.h"

#include "collagestream.h"

#include "document/pagesize.h"

#include <QDataStream>

#include <limits>

namespace {

// Builds a page record whose name is always "x", so a row that reads successfully is told apart
// from the 300 x 300 starting page by its size alone. Tag and version are free parameters, so
// wrong tags and newer versions can be provoked.
QByteArray record(quint16 tag, quint16 version, double w, double h, qint32 units)
{
    return collageBytes(tag, version, QString("x"), QSizeF(w, h), units);
}

} // namespace

class TestPageSize : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void conversions();
    void equality();
    void recordBytes();
    void reader_data();
    void reader();
};

void TestPageSize::texts_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("formattedWidth");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("screenName");

    // Each row gives one page and the three texts it must produce. The description shows both
    // sides with units, and the screen name falls back to that description unless a name is set,
    // as the Poster row shows.
    QTest::newRow("cm portrait") << int(PageSize::Centimeter) << QSizeF(21, 29.7) << QString()
                                 << "21cm" << "21cm x 29.7cm" << "21cm x 29.7cm";
    // Equal sides collapse to a single value followed by Square.
    QTest::newRow("cm square") << int(PageSize::Centimeter) << QSizeF(30, 30) << QString()
                               << "30cm" << "30cm Square" << "30cm Square";
    QTest::newRow("px named") << int(PageSize::Pixel) << QSizeF(1200, 800) << QString("Poster")
                              << "1200px" << "1200px x 800px" << "Poster";
    QTest::newRow("inch") << int(PageSize::Inch) << QSizeF(8.5, 11) << QString() << "8.5\""
                          << "8.5\" x 11\"" << "8.5\" x 11\"";
    // The expected text keeps six significant digits, so 1234567 prints in exponent form as
    // 1.23457e+06 rather than in full.
    QTest::newRow("six digits") << int(PageSize::Pixel) << QSizeF(1234567, 1) << QString()
                                << "1.23457e+06px" << "1.23457e+06px x 1px"
                                << "1.23457e+06px x 1px";
    // With NoUnit the formatted width is empty, not merely unsuffixed, so the square description
    // begins with a space.
    QTest::newRow("no unit") << int(PageSize::NoUnit) << QSizeF(5, 5) << QString() << ""
                             << " Square" << " Square";
}

void TestPageSize::texts()
{
    QFETCH(int, units);
    QFETCH(QSizeF, size);
    QFETCH(QString, name);
    const PageSize page(PageSize::Units(units), size, name);
    // formatValue is static and takes the units explicitly; it is checked against the width only.
    QTEST(PageSize::formatValue(size.width(), page.units()), "formattedWidth");
    QTEST(page.shortDescription(), "description");
    QTEST(page.screenName(), "screenName");
}

void TestPageSize::conversions()
{
    // A centimetre page converts as cm * dpi / 2.54, so 21 cm at 300 dpi is about 2480.3 px.
    // dpiForWidth and dpiForHeight must invert that exactly back to 300.
    const PageSize a4(PageSize::Centimeter, QSizeF(21, 29.7));
    const QSizeF pixels = a4.pixelSizeForDpi(300);
    QCOMPARE(pixels.width(), 21 * 300 / 2.54);
    QCOMPARE(pixels.height(), 29.7 * 300 / 2.54);
    // 21 * 300 / 2.54 is about 2480.31 and 29.7 * 300 / 2.54 about 3507.87, so these strict bounds
    // show that fractional pixels are kept rather than rounded down or to nearest.
    QVERIFY(pixels.width() > 2480 && pixels.height() > 3507);
    QCOMPARE(a4.dpiForWidth(pixels.width()), 300.0);
    QCOMPARE(a4.dpiForHeight(pixels.height()), 300.0);

    // Inches multiply straight by dpi: 8.5 x 11 at 100 dpi is 850 x 1100.
    const PageSize letter(PageSize::Inch, QSizeF(8.5, 11));
    QCOMPARE(letter.pixelSizeForDpi(100), QSizeF(850, 1100));
    QCOMPARE(letter.dpiForWidth(850), 100.0);

    // A pixel page ignores the dpi passed in, and dpiForHeight gives the plain ratio 1600 / 800 =
    // 2.
    const PageSize screen(PageSize::Pixel, QSizeF(1200, 800));
    QCOMPARE(screen.pixelSizeForDpi(300), QSizeF(1200, 800));
    QCOMPARE(screen.dpiForHeight(1600), 2.0);

    // A default page has no unit and size (-1, -1), and its pixel size comes out empty.
    QVERIFY(PageSize().pixelSizeForDpi(300).isEmpty());
}

void TestPageSize::equality()
{
    const PageSize a(PageSize::Centimeter, QSizeF(21, 29.7));
    // Equality tolerates a difference of 1e-14 in a side but not 0.001, and it also compares the
    // name and the units.
    QCOMPARE(a, PageSize(PageSize::Centimeter, QSizeF(21 + 1e-14, 29.7)));
    QVERIFY(a != PageSize(PageSize::Centimeter, QSizeF(21, 29.7), "A4"));
    QVERIFY(a != PageSize(PageSize::Inch, QSizeF(21, 29.7)));
    QVERIFY(a != PageSize(PageSize::Centimeter, QSizeF(21.001, 29.7)));
    QCOMPARE(PageSize(), PageSize());
    QCOMPARE(PageSize().units(), PageSize::NoUnit);
    QCOMPARE(PageSize().size(), QSizeF(-1, -1));
    // The QVariant round trip and the lookup by type name both require PageSize to be registered
    // with the meta-type system.
    QCOMPARE(QVariant::fromValue(a).value<PageSize>(), a);
    QCOMPARE(QMetaType::type("PageSize"), qMetaTypeId<PageSize>());
}

void TestPageSize::recordBytes()
{
    const PageSize page(PageSize::Centimeter, QSizeF(21, 29.7), "A");
    const QByteArray expected = QByteArray::fromHex("d3020001"      // tag, version
                                                    "0000000200 41" // name "A" in UTF-16
                                                    "4035000000000000" // 21.0
                                                    "403db33333333333" // 29.7
                                                    "00000002");       // centimetres
    // The bytes are compared as hex strings so that a failure prints both sides readably. Reading
    // the same bytes back must then give an equal page.
    QCOMPARE(collageBytes(page).toHex(), QByteArray(expected).toHex());
    PageSize back;
    QCOMPARE(readCollageBytes(collageBytes(page), back), QDataStream::Ok);
    QCOMPARE(back, page);
}

void TestPageSize::reader_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("changed");

    // Versions 0 and 1 are accepted and version 2 is refused. A refused record returns
    // ReadCorruptData and leaves the page untouched.
    QTest::newRow("version 0") << record(0xD302, 0, 10, 20, 0) << int(QDataStream::Ok) << true;
    QTest::newRow("version 1") << record(0xD302, 1, 10, 20, 1) << int(QDataStream::Ok) << true;
    QTest::newRow("newer version") << record(0xD302, 2, 10, 20, 0)
                                   << int(QDataStream::ReadCorruptData) << false;
    QTest::newRow("wrong tag") << record(0xD303, 1, 10, 20, 0)
                               << int(QDataStream::ReadCorruptData) << false;
    // Both sides must be finite and positive, and the unit code must be one the reader knows.
    QTest::newRow("infinite width") << record(0xD302, 1, inf, 20, 0)
                                    << int(QDataStream::ReadCorruptData) << false;
    QTest::newRow("NaN height") << record(0xD302, 1, 10, nan, 0)
                                << int(QDataStream::ReadCorruptData) << false;
    QTest::newRow("zero width") << record(0xD302, 1, 0, 20, 0)
                                << int(QDataStream::ReadCorruptData) << false;
    QTest::newRow("negative height") << record(0xD302, 1, 10, -3, 0)
                                     << int(QDataStream::ReadCorruptData) << false;
    QTest::newRow("unknown units") << record(0xD302, 1, 10, 20, 7)
                                   << int(QDataStream::ReadCorruptData) << false;
    // Twenty bytes stop inside the height: tag 2 + version 2 + name 6 (a 4-byte length and one
    // UTF-16 unit, as in recordBytes) + width 8 = 18. A short stream reports ReadPastEnd instead
    // of corrupt data.
    QTest::newRow("truncated") << record(0xD302, 1, 10, 20, 0).left(20)
                               << int(QDataStream::ReadPastEnd) << false;
}

void TestPageSize::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, changed);
    // The page starts as a distinct 300 x 300 pixel page, so any write by the reader, even a
    // partial one, shows up as inequality.
    const PageSize before(PageSize::Pixel, QSizeF(300, 300));
    PageSize page = before;
    QTEST(int(readCollageBytes(bytes, page)), "status");
    QCOMPARE(page != before, changed);
    if (changed)
        QCOMPARE(page.size(), QSizeF(10, 20));
}

// The moc output included on the next line is needed because the Q_OBJECT test class is declared
// in this .cpp.
MONTAVIO_TEST_MAIN(TestPageSize)
#include "tst_pagesize.moc"
