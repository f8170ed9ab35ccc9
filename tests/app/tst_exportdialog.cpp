/*
 * Checks the export dialog that turns a page size into pixel dimensions and an image format. Each
 * case builds an ExportDialog from a PageSize, reads its child widgets by object name through
 * child(), types into the line edits as a user would, and compares the field texts with
 * imageSize() and format(). initTestCase narrows the image plugins to JPEG before any writer list
 * is read, so the format cases see jpg and png but no tiff. init clears the stored format
 * preference, so each case starts with nothing stored unless its data row sets a list.
 */
#include "testmain.h"

#include "app/exportdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImageWriter>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Settings key under which the dialog keeps its list of preferred formats, with the last accepted
// format in front; the test reads and writes it directly to set up and check that list.
const QString PreferenceKey = QStringLiteral("preferedExportFormats");

// Shorthands for a PageSize in one unit; the opening rows expect a resolution in DPI for inches
// and centimetres and a percentage scale for pixels.
PageSize inches(double w, double h)
{
    return PageSize(PageSize::Inch, QSizeF(w, h));
}
PageSize centimetres(double w, double h)
{
    return PageSize(PageSize::Centimeter, QSizeF(w, h));
}
PageSize pixels(double w, double h)
{
    return PageSize(PageSize::Pixel, QSizeF(w, h));
}

// Looks a widget up by object name anywhere under the dialog; a missing one aborts the whole run
// with qFatal instead of failing one case, since every later check would dereference null.
template <typename T>
T* child(const QDialog& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no %s in the export dialog", name);
    return widget;
}

// What a person does: click into the field, select its text and type.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Selecting all and pressing Backspace empties the field through the keyboard, so the dialog's
    // edit handlers see the change just like later keystrokes.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // keyClicks sends one key per character, so the dialog reacts to each prefix in turn, e.g. 1,
    // 10, 100 when typing 100, and only the state after the last key is checked.
    QTest::keyClicks(edit, text);
}

} // namespace

// QTest runs the slots in declaration order, and each _data slot feeds rows to the slot of the
// same name without the suffix.
class TestExportDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void form();
    void opening_data();
    void opening();
    void editing_data();
    void editing();
    void formatsOffered();
    void formatPreference_data();
    void formatPreference();

private:
    // Holds the plugin folder for the whole run: the library path points into it until the process
    // ends, and it is removed when the test object is destroyed.
    QTemporaryDir m_plugins;
};

void TestExportDialog::initTestCase()
{
    // A Qt with JPEG but no TIFF writer: only the JPEG plugin is on the
    // plugin path, set before any image plugin is loaded.
    QVERIFY(m_plugins.isValid());
    // Qt looks for image plugins in an imageformats subfolder of each library path, so the link
    // goes there.
    QDir(m_plugins.path()).mkpath(QStringLiteral("imageformats"));
    const QString jpeg = QLibraryInfo::location(QLibraryInfo::PluginsPath)
        + QStringLiteral("/imageformats/libqjpeg.so");
    // QFile::link makes a symbolic link, so the JPEG plugin from Qt's own plugin folder loads
    // without being copied; the message names the source path if that file is missing.
    QVERIFY2(QFile::link(jpeg, m_plugins.path() + QStringLiteral("/imageformats/libqjpeg.so")),
             qPrintable(jpeg));
    // From here Qt searches only the temporary folder, so no other image plugin, TIFF included, is
    // found.
    QCoreApplication::setLibraryPaths({m_plugins.path()});
    // PNG support is built into Qt without a plugin, which is why png is expected although only
    // JPEG was linked.
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    QVERIFY(formats.contains("jpg"));
    QVERIFY(formats.contains("png"));
    QVERIFY(!formats.contains("tiff"));
}

void TestExportDialog::init()
{
    // Rows that store nothing rely on the key being absent rather than on what an earlier case
    // left.
    QSettings().remove(PreferenceKey);
}

void TestExportDialog::form()
{
    ExportDialog dialog(inches(4, 6));
    QCOMPARE(dialog.objectName(), QStringLiteral("ExportDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Export..."));
    QCOMPARE(child<QLabel>(dialog, "label")->text(), QStringLiteral("Format:"));
    QCOMPARE(child<QLabel>(dialog, "label_7")->text(), QStringLiteral("Width:"));
    QCOMPARE(child<QLabel>(dialog, "label_8")->text(), QStringLiteral("Height:"));
    QCOMPARE(child<QLabel>(dialog, "label_5")->text(), QStringLiteral("px"));
    QCOMPARE(child<QLabel>(dialog, "label_6")->text(), QStringLiteral("px"));
    // No validator or input mask on any field: the editing rows type abc and 1e300 and expect the
    // dialog to keep such text.
    for (const char* name : {"widthEdit", "heightEdit", "dpiLineEdit"}) {
        QLineEdit* edit = child<QLineEdit>(dialog, name);
        QCOMPARE(edit->maximumWidth(), 80);
        QVERIFY(!edit->validator());
        QVERIFY(edit->inputMask().isEmpty());
    }
    auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void TestExportDialog::opening_data()
{
    QTest::addColumn<PageSize>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");

    // At 300 DPI, 4 x 6 in gives 1200 x 1800; 10 x 15 cm gives 10 / 2.54 × 300 ≈ 1181.1 and 15 /
    // 2.54 × 300 ≈ 1771.7, so opening sides are rounded, giving 1772 rather than 1771.
    QTest::newRow("4 x 6 in") << inches(4, 6) << "Resolution:" << "DPI" << "300" << "1200" << "1800";
    QTest::newRow("10 x 15 cm") << centimetres(10, 15) << "Resolution:" << "DPI" << "300" << "1181"
                                << "1772";
    // Pixel pages open at 100 %; 100.5 rounds up to 101 and 99.4 down to 99.
    QTest::newRow("640 x 960 px") << pixels(640, 960) << "Scale:" << "%" << "100" << "640" << "960";
    QTest::newRow("fractional px") << pixels(100.5, 99.4) << "Scale:" << "%" << "100" << "101"
                                   << "99";
}

void TestExportDialog::opening()
{
    QFETCH(PageSize, page);
    ExportDialog dialog(page);
    QTEST(child<QLabel>(dialog, "resolutionLabel")->text(), "label");
    QTEST(child<QLabel>(dialog, "dpiLabel")->text(), "unit");
    QTEST(child<QLineEdit>(dialog, "dpiLineEdit")->text(), "resolution");
    QTEST(child<QLineEdit>(dialog, "widthEdit")->text(), "width");
    QTEST(child<QLineEdit>(dialog, "heightEdit")->text(), "height");
    QFETCH(QString, width);
    QFETCH(QString, height);
    // The size the dialog reports must equal the numbers in the fields.
    QCOMPARE(dialog.imageSize(), QSize(width.toInt(), height.toInt()));
}

void TestExportDialog::editing_data()
{
    QTest::addColumn<PageSize>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");

    // Typing one field recomputes the other two: width 600 on a 4 in side gives 150 DPI and 150 ×
    // 6 = 900 high; typing a resolution scales both sides from the page size, 72 × 4 = 288 and 72
    // × 6 = 432.
    QTest::newRow("in: width") << inches(4, 6) << "widthEdit" << "600" << "150" << "600" << "900";
    QTest::newRow("in: height") << inches(4, 6) << "heightEdit" << "900" << "150" << "600" << "900";
    QTest::newRow("in: resolution") << inches(4, 6) << "dpiLineEdit" << "72" << "72" << "288" << "432";
    // 100.3 DPI gives 401.2 and 601.8, expected as 401 and 602, so sides from a typed resolution
    // round.
    QTest::newRow("in: fractional resolution")
        << inches(4, 6) << "dpiLineEdit" << "100.3" << "100.3" << "401" << "602";
    // Width 601 gives 601 / 4 = 150.25 DPI and a height of 901.5, expected as 901: a side derived
    // from the other side is truncated, and the resolution shows at most six significant digits,
    // as in 347.133 and 33.3333.
    QTest::newRow("in: derived height truncated")
        << inches(4, 6) << "widthEdit" << "601" << "150.25" << "601" << "901";
    // The typed field keeps its text as typed, leading zero included, while imageSize reads it as
    // 600.
    QTest::newRow("in: typed text kept") << inches(4, 6) << "widthEdit" << "0600" << "150" << "0600"
                                         << "900";
    // Exact results that floating point would put a hair below the whole number.
    QTest::newRow("cm: A4 width") << centimetres(21, 29.7) << "widthEdit" << "2870" << "347.133"
                                  << "2870" << "4059";
    // 108 px over 10 cm is 27.432 DPI, and 15 cm at that resolution is exactly 162 px; the A4 row
    // likewise works out to 29.7 × 2870 / 21 = 4059 exactly.
    QTest::newRow("cm: 10 x 15 width") << centimetres(10, 15) << "widthEdit" << "108" << "27.432"
                                       << "108" << "162";
    // For pixel pages the resolution field holds a percentage: 50 % of 640 x 960 is 320 x 480, and
    // 150 % is 960 x 1440.
    QTest::newRow("px: scale") << pixels(640, 960) << "dpiLineEdit" << "50" << "50" << "320" << "480";
    QTest::newRow("px: scale 150") << pixels(640, 960) << "dpiLineEdit" << "150" << "150" << "960"
                                   << "1440";
    QTest::newRow("px: height") << pixels(640, 960) << "heightEdit" << "480" << "50" << "320" << "480";
    // 82 / 640 = 12.8125 %, and 960 × 0.128125 = 123 exactly.
    QTest::newRow("px: width exact") << pixels(640, 960) << "widthEdit" << "82" << "12.8125" << "82"
                                     << "123";
    // 100 / 300 makes 33.3333 %, and 700 / 3 = 233.33 drops to 233.
    QTest::newRow("px: width truncated") << pixels(300, 700) << "widthEdit" << "100" << "33.3333"
                                         << "100" << "233";
    // Text that is not a number counts as zero: the other fields become 0, the typed text stays,
    // and imageSize becomes 0 x 0.
    QTest::newRow("px: width not a number") << pixels(640, 960) << "widthEdit" << "abc" << "0"
                                            << "abc" << "0";
    QTest::newRow("in: resolution not a number")
        << inches(4, 6) << "dpiLineEdit" << "x" << "x" << "0" << "0";
    // 1e300 DPI overflows int, and both sides stop at INT_MAX, 2147483647.
    QTest::newRow("in: huge resolution clamped")
        << inches(4, 6) << "dpiLineEdit" << "1e300" << "1e300" << "2147483647" << "2147483647";
}

void TestExportDialog::editing()
{
    QFETCH(PageSize, page);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, width);
    QFETCH(QString, height);

    ExportDialog dialog(page);
    dialog.show();
    // Focus and key events reach the field only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeInto(child<QLineEdit>(dialog, qPrintable(field)), typed);

    QTEST(child<QLineEdit>(dialog, "dpiLineEdit")->text(), "resolution");
    QCOMPARE(child<QLineEdit>(dialog, "widthEdit")->text(), width);
    QCOMPARE(child<QLineEdit>(dialog, "heightEdit")->text(), height);
    // QString::toInt gives 0 for abc and 600 for 0600, so the not-a-number and typed-text rows
    // check imageSize as well as the texts.
    QCOMPARE(dialog.imageSize(), QSize(width.toInt(), height.toInt()));
}

void TestExportDialog::formatsOffered()
{
    ExportDialog dialog(inches(4, 6));
    auto* combo = child<QComboBox>(dialog, "formatComboBox");
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    QStringList writable;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        writable << QString::fromLatin1(format);
    // The combo box must list exactly the formats QImageWriter can write, in Qt's own order, with
    // nothing added or left out; with the plugins of initTestCase that includes jpg and excludes
    // tiff.
    QCOMPARE(offered, writable);
}

void TestExportDialog::formatPreference_data()
{
    QTest::addColumn<QVariant>("stored");      // invalid: nothing stored
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("chosen");       // empty: cancel the dialog
    QTest::addColumn<QVariant>("expected");    // invalid: nothing stored

    const QVariant none;
    // With nothing stored png is preselected; choosing it again writes nothing, while choosing jpg
    // stores jpg in front of png.
    QTest::newRow("default, png kept") << none << "png" << "png" << none;
    QTest::newRow("default, jpg chosen") << none << "png" << "jpg" << QVariant(QStringList{"jpg", "png"});
    // The first stored format Qt can write is preselected, here png after the unwritable tiff; the
    // chosen format moves to the front and the rest, unwritable ones included, keep their order.
    QTest::newRow("no tiff writer") << QVariant(QStringList{"tiff", "png", "jpg"}) << "png" << "jpg"
                                    << QVariant(QStringList{"jpg", "tiff", "png"});
    // The first format chosen again writes nothing: its later copy survives.
    QTest::newRow("first unchanged") << QVariant(QStringList{"jpg", "png", "jpg"}) << "jpg" << "jpg"
                                     << QVariant(QStringList{"jpg", "png", "jpg"});
    // Nothing preferred is writable: the first format Qt lists stays selected.
    QTest::newRow("none writable") << QVariant(QStringList{"tiff", "psd"}) << "" << "png"
                                   << QVariant(QStringList{"png", "tiff", "psd"});
    // Stored names match writer names exactly: PNG is not taken for png, so jpg is preselected,
    // and choosing png adds it in front without removing PNG.
    QTest::newRow("case sensitive") << QVariant(QStringList{"PNG", "jpg"}) << "jpg" << "png"
                                    << QVariant(QStringList{"png", "PNG", "jpg"});
    // Cancelling leaves the stored list as it was, even though the selection was changed first.
    QTest::newRow("cancelled") << QVariant(QStringList{"tiff", "png"}) << "png" << ""
                               << QVariant(QStringList{"tiff", "png"});
}

void TestExportDialog::formatPreference()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, chosen);
    QFETCH(QVariant, expected);
    // Rows with an invalid stored value rely on init having removed the key.
    if (stored.isValid())
        QSettings().setValue(PreferenceKey, stored);

    ExportDialog dialog(pixels(640, 480));
    auto* combo = child<QComboBox>(dialog, "formatComboBox");
    QFETCH(QString, preselected);
    // The empty preselection is resolved at run time from the combo box itself.
    if (preselected.isEmpty())
        preselected = combo->itemText(0);
    QCOMPARE(combo->currentText(), preselected);
    QCOMPARE(dialog.format(), preselected);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    if (chosen.isEmpty()) {
        // The selection changes before Cancel, so a preference written on a selection change
        // instead of on OK would show up in the stored list.
        combo->setCurrentIndex(0);
        buttons->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    } else {
        combo->setCurrentText(chosen);
        QCOMPARE(dialog.format(), chosen);
        buttons->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // Read through the same default QSettings store that init clears and the rows fill.
    const QVariant now = QSettings().value(PreferenceKey);
    // An invalid expected value means the key must still be absent, not merely hold an empty list.
    QCOMPARE(now.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(now.toStringList(), expected.toStringList());
}

MONTAVIO_TEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
