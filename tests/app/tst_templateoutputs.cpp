#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "appfixture.h"
#include "pagecompare.h"
#include "promptscript.h"
#include "referencerender.h"

#include "app/mainwindow.h"
#include "app/templatesdialog.h"
#include "document/imagelist.h"
#include "document/randomsource.h"
#include "platform/menubarstandin.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

// Every built-in template, as a new user takes it: a collage made through
// the template chooser, photos added, then exported to PNG and JPEG and
// printed to a PDF file. Each output is compared with the same collage as
// the canvas draws it.

namespace {

enum Output { Png, Jpeg, Pdf };
enum Photos { SolidColours, Photographs };

// Each photo's own colour, far from the white frames, the white or black
// backgrounds and the grey of the shadows.
const QList<QColor> Colours = {QColor(205, 35, 45), QColor(35, 160, 70), QColor(40, 75, 205),
                               QColor(235, 170, 20)};

// Sizes of different shapes, so that frames and cells crop differently.
const QList<QSize> SolidSizes = {QSize(640, 480), QSize(480, 640), QSize(800, 600),
                                 QSize(600, 600)};

// A sound output differs from the canvas only along edges (antialiasing, the
// screen's smaller photo copies, shadows) and by the writer's loss: 38 to 64
// dB for PNG, 37 to 42 for JPEG at its default quality, 30 to 36 for the PDF
// page, whose image the rasteriser resamples at every edge. A page whose
// frames come out empty scores 8 to 14 dB, a photo stretched out of shape
// about 18. 25 dB lies clear of both.
constexpr double MinimumPsnr = 25;
constexpr double MinimumCoverage = 0.8;

// A landscape as a camera takes it: sky, hills, texture and sensor noise,
// JPEG-compressed like a camera's file. Tinted per photo so the photos
// differ.
QString makePhotograph(const QString& folder, int index, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index + 1));
    const int hue = index * 71 % 360;
    const double w = size.width();
    const double h = size.height();
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double horizon = h * (0.55 + 0.08 * std::sin(x / w * 7 + index)
                                        + 0.03 * std::sin(x / w * 31));
            QColor c;
            if (y < horizon) {
                const double t = y / horizon;
                c = QColor::fromHsv((hue + 200) % 360, int(40 + 120 * (1 - t)), int(250 - 60 * t));
            } else {
                const double t = (y - horizon) / (h - horizon + 1);
                const int texture = int(30 * std::sin(x * 0.09 + y * 0.05)
                                        * std::sin(y * 0.13 - x * 0.02));
                c = QColor::fromHsv((hue + 90) % 360, 140 + texture / 2,
                                    qBound(0, int(170 - 90 * t) + texture, 255));
            }
            const int noise = int(random.bounded(13)) - 6;
            line[x] = qRgb(qBound(0, c.red() + noise, 255), qBound(0, c.green() + noise, 255),
                           qBound(0, c.blue() + noise, 255));
        }
    }
    const QString path = QStringLiteral("%1/photograph%2.jpg").arg(folder).arg(index);
    image.save(path, "JPEG", 90);
    return path;
}

QString outputName(Output output)
{
    switch (output) {
    case Png:
        return QStringLiteral("png");
    case Jpeg:
        return QStringLiteral("jpg");
    case Pdf:
        return QStringLiteral("pdf");
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Output)
Q_DECLARE_METATYPE(Photos)

class TestTemplateOutputs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everyPhotoInEveryOutput_data();
    void everyPhotoInEveryOutput();

private:
    MainWindow* collageFromChooser(const QString& templateName, const QStringList& photos);
    QImage exported(MainWindow* window, Output output, const QString& baseName);
    QImage printed(MainWindow* window, const QString& baseName);
    void keepForLooking(const QString& name, const QImage& image);

    QTemporaryDir m_dir;
    QString m_pdftoppm;
    QStringList m_solid;
    QStringList m_photographs;
};

void TestTemplateOutputs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Application::instance()->menuBarStandIn()->setSuspended(true);
    m_pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    for (int i = 0; i < Colours.size(); ++i) {
        QImage image(SolidSizes.at(i), QImage::Format_RGB32);
        image.fill(Colours.at(i));
        const QString path = m_dir.filePath(QStringLiteral("solid%1.jpg").arg(i));
        QVERIFY(image.save(path, "JPEG", 95));
        m_solid << path;
    }
    for (int i = 0; i < 3; ++i)
        m_photographs << makePhotograph(m_dir.path(), i, i % 2 ? QSize(2000, 3000) : QSize(3000, 2000));
}

void TestTemplateOutputs::cleanup()
{
    for (MainWindow* window : Application::instance()->documentWindows())
        delete window;
}

// Through the chooser as it opens for a new collage (its first page size),
// then the photos through the window's Add Photos command.
MainWindow* TestTemplateOutputs::collageFromChooser(const QString& templateName,
                                                    const QStringList& photos)
{
    PromptScript script;
    bool found = false;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        auto* chooser = qobject_cast<TemplatesDialog*>(dialog);
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        if (!chooser || !list)
            return;
        const QModelIndexList match = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, templateName, 1, Qt::MatchExactly);
        if (match.isEmpty())
            return;
        list->setCurrentIndex(match.first());
        found = true;
    });
    script.files(photos);
    // The same layout on every run, so that a failure can be seen again.
    RandomSource::seed(11);
    if (!Application::instance()->createCollage() || !found)
        return nullptr;
    MainWindow* window = Application::instance()->documentWindows().value(0);
    if (!window)
        return nullptr;
    auto* add = window->findChild<QAction*>(QStringLiteral("actionAddPhoto"));
    if (!add)
        return nullptr;
    add->trigger();
    if (script.pending() != 0 || window->document()->imageList()->rowCount() != photos.size())
        return nullptr;
    return window;
}

QImage TestTemplateOutputs::exported(MainWindow* window, Output output, const QString& baseName)
{
    const QString path = m_dir.filePath(baseName + QLatin1Char('.') + outputName(output));
    PromptScript script;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("formatComboBox"))
            ->setCurrentText(outputName(output));
    });
    script.file(path);
    window->findChild<QAction*>(QStringLiteral("actionExport"))->trigger();
    if (script.asked.size() != 2) // a message means the export went wrong
        return QImage();
    QImageReader reader(path);
    if (reader.format() != (output == Png ? "png" : "jpeg"))
        return QImage();
    return reader.read();
}

// Printed to a PDF file on paper of the page's size without margins, at
// 300 dpi, then rasterised at the same resolution.
QImage TestTemplateOutputs::printed(MainWindow* window, const QString& baseName)
{
    const QString pdf = m_dir.filePath(baseName + QStringLiteral(".pdf"));
    const PageSize page = window->document()->pageSize();
    PromptScript script;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        QPrinter* printer = qobject_cast<QPrintDialog*>(dialog)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setResolution(300);
        printer->setPageSize(QPageSize(page.size(), QPageSize::Inch));
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    });
    window->findChild<QAction*>(QStringLiteral("actionPrint"))->trigger();
    if (script.asked.size() != 1)
        return QImage();
    const QString raster = m_dir.filePath(baseName + QStringLiteral("-pdf"));
    QProcess pdftoppm;
    pdftoppm.start(m_pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, raster});
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0)
        return QImage();
    return QImage(raster + QStringLiteral(".png"));
}

void TestTemplateOutputs::keepForLooking(const QString& name, const QImage& image)
{
    const QString folder = qEnvironmentVariable("MONTAVIO_LOOK_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void TestTemplateOutputs::everyPhotoInEveryOutput_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<Output>("output");
    QTest::addColumn<Photos>("photos");

    const QStringList templates = {QStringLiteral("Photo Drop"), QStringLiteral("Photo Drop on black"),
                                   QStringLiteral("Mosaic"), QStringLiteral("No turns"),
                                   QStringLiteral("Black border")};
    for (const QString& name : templates) {
        for (Output output : {Png, Jpeg, Pdf}) {
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(outputName(output)))
                << name << output << SolidColours;
        }
    }
    QTest::newRow("Photo Drop, jpg, photographs")
        << QStringLiteral("Photo Drop") << Jpeg << Photographs;
}

void TestTemplateOutputs::everyPhotoInEveryOutput()
{
    QFETCH(QString, templateName);
    QFETCH(Output, output);
    QFETCH(Photos, photos);
    if (output == Pdf && m_pdftoppm.isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed: printed pages cannot be rasterised");

    MainWindow* window =
        collageFromChooser(templateName, photos == SolidColours ? m_solid : m_photographs);
    QVERIFY(window);
    const QString baseName = QString(QTest::currentDataTag())
                                 .replace(QLatin1String(", "), QLatin1String("-"))
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
    const QImage result = output == Pdf ? printed(window, baseName) : exported(window, output, baseName);
    QVERIFY(!result.isNull());

    // A 2 x 3 inch page at 300 dpi, the export dialog's and the print's resolution.
    QCOMPARE(result.size(), QSize(600, 900));
    const QImage screen = PageCompare::flattened(PageCompare::screenRender(window->document(), result.size()));
    const QImage page = PageCompare::flattened(result);
    keepForLooking(baseName + QStringLiteral("-screen"), screen);
    keepForLooking(baseName, page);

    if (photos == SolidColours) {
        qint64 shown = 0;
        for (int i = 0; i < Colours.size(); ++i) {
            const PageCompare::Coverage covered = PageCompare::coverage(screen, page, Colours.at(i));
            shown += covered.shown;
            // Photo Drop may bury a photo under the others; a sliver of a
            // few pixels is all edge.
            if (covered.shown < PageCompare::MinimumShownPixels)
                continue;
            QVERIFY2(covered.share() >= MinimumCoverage,
                     qPrintable(QStringLiteral("photo %1 (%2) covers %3 % of its %4 pixels")
                                    .arg(i)
                                    .arg(Colours.at(i).name())
                                    .arg(100 * covered.share(), 0, 'f', 1)
                                    .arg(covered.shown)));
        }
        // The canvas shows the photos: a blank reference would prove nothing.
        QVERIFY2(shown * 10 > qint64(screen.width()) * screen.height(),
                 qPrintable(QStringLiteral("the photos show on %1 pixels of the canvas").arg(shown)));
    }
    const double psnr = ReferenceRender::psnr(screen, page);
    QVERIFY2(psnr >= MinimumPsnr, qPrintable(QStringLiteral("%1 dB against the canvas").arg(psnr, 0, 'f', 1)));
}

MONTAVIO_TEST_MAIN(TestTemplateOutputs)
#include "tst_templateoutputs.moc"

