// The held image writer below is built into this test as a static plugin.
#define QT_STATICPLUGIN
#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "appfixture.h"
#include "pagecompare.h"
#include "promptscript.h"
#include "standintheme.h"
#include "document/randomsource.h"
#include "document/theme.h"

#include "app/exportdialog.h"
#include "app/mainwindow.h"
#include "app/progressinformationdialog.h"
#include "platform/menubarstandin.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QGraphicsView>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

// Lets these enums serve as data-table columns read by QFETCH and QTEST.
Q_DECLARE_METATYPE(StandInTheme::Layout)
Q_DECLARE_METATYPE(BackgroundProperties::Type)

namespace {

// Where the pictures to look at go; they take minutes to render in a
// checked build, so they are made only on request.
const char* const LookFolderVariable = "MONTAVIO_LOOK_DIR";

// A photo as a camera gives it: full size, with detail that shows whether
// it was scaled sharply, and a flat patch in the middle to check colours by.
QString makeCameraPhoto(const QString& folder, int index, const QSize& size)
{
    // The hue steps by 47 degrees per index, so photo 0 is at 0, photo 1 at 47, photo 2 at 94 and
    // photo 3 at 141, and neighbouring photos never share a colour.
    QImage image(size, QImage::Format_RGB32);
    const QColor base = QColor::fromHsv(index * 47 % 360, 150, 210);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, base.lighter(140));
    sky.setColorAt(1, base.darker(160));
    QPainter p(&image);
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, size.width() / 300.0));
    // The white lines are spaced a fortieth of the width apart, 75 pixels on a 3000 pixel photo,
    // with pens 10 pixels wide, which gives detail that blurs if the photo is scaled softly.
    for (int x = 0; x < size.width(); x += size.width() / 40)
        p.drawLine(x, 0, size.width() - x, size.height());
    QFont font;
    font.setPixelSize(size.height() / 6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, size.width(), size.height() / 3), Qt::AlignCenter,
               QStringLiteral("Photo %1").arg(index + 1));
    // The flat patch is a quarter of each side, centred; on 3000 x 2000 it spans 1125 to 1875
    // across and 750 to 1250 down, so it stays visible after cropping or scaling.
    const QRect middle(size.width() * 3 / 8, size.height() * 3 / 8, size.width() / 4,
                       size.height() / 4);
    p.fillRect(middle, base);
    p.end();
    const QString path = QStringLiteral("%1/camera%2.jpg").arg(folder).arg(index);
    // JPEG is lossy, so pixels read back are compared with near() rather than exactly.
    image.save(path, "JPEG", 92);
    return path;
}

QColor photoColor(int index)
{
    // Has to match the base colour makeCameraPhoto puts in the middle patch.
    return QColor::fromHsv(index * 47 % 360, 150, 210);
}

bool near(const QColor& a, const QColor& b, int tolerance = 14)
{
    // Every channel, alpha included, must be within the tolerance; (100, 100, 100) is near (110,
    // 90, 114) but not near (115, 100, 100).
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// Replaces the text of one of the export dialog's fields by typing.
void typeInto(QDialog* dialog, const QString& field, const QString& text)
{
    // A failed QVERIFY here returns only from this helper; the failure is still recorded against
    // the running test.
    auto* edit = dialog->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    // Selecting all and deleting clears the dialog's proposal first, so the typed text replaces it
    // instead of adding to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The export dialog as a person fills it: a format from the list and a
// width typed into its field.
std::function<void(QDialog*)> fillExport(const QString& format, const QString& width)
{
    // Captures by value so the filler outlives this call, since the script runs it only when the
    // dialog opens; an empty argument leaves that field as the dialog proposes.
    return [format, width](QDialog* dialog) {
        if (!format.isEmpty())
            dialog->findChild<QComboBox*>(QStringLiteral("formatComboBox"))->setCurrentText(format);
        if (!width.isEmpty())
            typeInto(dialog, QStringLiteral("widthEdit"), width);
    };
}

// Limits the size of files this process may write, for a write that fails
// half-way as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Saves the current limit and the old SIGXFSZ handler so the destructor can put both back.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft limit again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// The page content of a PDF as Qt writes it: its deflated streams, inflated.
QByteArray pdfContent(const QByteArray& pdf)
{
    QByteArray content;
    // Each match ends just after the line that opens a deflated stream, and the stream's data runs
    // up to the next "endstream".
    const QRegularExpression stream(QStringLiteral("/Filter /FlateDecode\\s*>>\\s*stream\\r?\\n"));
    const QString text = QString::fromLatin1(pdf.constData(), pdf.size());
    QRegularExpressionMatchIterator it = stream.globalMatch(text);
    while (it.hasNext()) {
        const int start = it.next().capturedEnd();
        const int end = pdf.indexOf("endstream", start);
        // qUncompress wants the expected size first; it grows past a short guess.
        QByteArray deflated("\0\1\0\0", 4);
        deflated += pdf.mid(start, end - start);
        // The inflated streams are joined in file order, so a regular expression can look for a
        // drawing operator across all of them.
        content += qUncompress(deflated);
    }
    return content;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a comparison fails instead of the test crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The format a file holds, by its first bytes.
QByteArray magicFormat(const QByteArray& bytes)
{
    // The names returned match what QImageReader reports, so QTEST can compare them with the same
    // "holds" column.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    return QByteArray();
}

quint32 bigEndian(const QByteArray& bytes, int at, int size)
{
    // Reads size bytes, most significant first; bytes 01 2C give 300.
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// The horizontal resolution a PNG (pHYs chunk) or JPEG (JFIF density) file
// records, in dots per inch; -1 when it records none.
double recordedDotsPerInch(const QByteArray& bytes)
{
    if (magicFormat(bytes) == "png") {
        // Chunks start after the 8-byte signature; each has a 4-byte length, a 4-byte type, its
        // data and a 4-byte checksum, which is why the walk steps 12 + length.
        for (int at = 8; at + 8 <= bytes.size();) {
            const int length = int(bigEndian(bytes, at, 4));
            // pHYs data is 9 bytes: 4 for x, 4 for y, then the unit, which lies at at + 16, so 17
            // bytes from the chunk start must exist.
            if (bytes.mid(at + 4, 4) == "pHYs" && length == 9 && at + 17 <= bytes.size()) {
                if (quint8(bytes.at(at + 16)) != 1) // not per metre
                    return -1;
                // Pixels per metre times 0.0254 gives dots per inch; 11811 per metre gives 299.99,
                // which qRound turns into 300.
                return bigEndian(bytes, at + 8, 4) * 0.0254;
            }
            at += 12 + length;
        }
    } else if (magicFormat(bytes) == "jpeg" && bytes.size() > 16 && bytes.mid(2, 2) == "\xff\xe0"
               && bytes.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        // The unit byte is at 13 and the horizontal density at 14; unit 1 is dots per inch and
        // unit 2 dots per centimetre, so 118 per cm gives 299.7, rounded to 300. Any other unit
        // falls through to -1.
        const quint32 density = bigEndian(bytes, 14, 2);
        switch (bytes.at(13)) {
        case 1:
            return density;
        case 2:
            return density * 2.54;
        }
    }
    return -1;
}

// The stand-in theme, telling when its page is first painted for an export
// or a print: where the final rendering begins, seen from outside the
// window's code.
class RenderWatchTheme : public StandInTheme
{
public:
    using StandInTheme::StandInTheme;

    // Called on each paint of a layer during a final render, so many times per export; left empty,
    // nothing is called.
    std::function<void()> finalPaint;

    SceneLayer* createSceneObject(QGraphicsItem* parent, Scene*) override
    {
        return new Layer(this, document(), parent);
    }

private:
    class Layer : public StandInLayer
    {
    public:
        Layer(RenderWatchTheme* theme, Document* document, QGraphicsItem* parent)
            : StandInLayer(theme, document, parent), m_theme(theme)
        {
        }

        void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                   QWidget* widget) override
        {
            const auto* scene = qobject_cast<Scene*>(this->scene());
            // Screen paints of the canvas do not carry the FinalRender flag and are not reported.
            if (scene && scene->renderFlags().testFlag(Scene::FinalRender) && m_theme->finalPaint)
                m_theme->finalPaint();
            StandInLayer::paint(painter, option, widget);
        }

    private:
        RenderWatchTheme* m_theme;
    };
};

// Notes, in the order they come, each busy box's showing and first paint.
class BusyBoxEvents : public QObject
{
public:
    // An application-wide filter also sees busy boxes created later, inside the triggered action;
    // the destructor removes it.
    BusyBoxEvents() { qApp->installEventFilter(this); }
    ~BusyBoxEvents() override { qApp->removeEventFilter(this); }

    QStringList order;
    QString firstText; // of the first box painted

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events of anything other than a busy box pass untouched, and returning false never
        // swallows an event.
        auto* box = qobject_cast<ProgressInformationDialog*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::Show) {
            order << QStringLiteral("box shown");
        } else if (event->type() == QEvent::Paint && !m_painted.contains(box)) {
            m_painted << box;
            order << QStringLiteral("box painted");
            // isNull holds only until the first text is taken, so later boxes do not overwrite it.
            if (firstText.isNull())
                firstText = box->findChild<QLabel*>(QStringLiteral("lblInformation"))->text();
        }
        return false;
    }

private:
    // Only compared by address, never dereferenced.
    QList<QObject*> m_painted;
};

} // namespace

// An image format, "heldpng", whose writer holds a write begun off the GUI
// thread until the GUI thread lets it go, then writes a PNG: the GUI thread
// can look at the window and the file while the write is surely under way.
// A write on the GUI thread itself goes straight through, since nothing
// could let it go.
struct HeldWrite
{
    // The writer releases started and the test acquires it; the test releases mayFinish and the
    // writer acquires it.
    static QSemaphore started;   // one per write that waits
    static QSemaphore mayFinish; // one per write let go
};
QSemaphore HeldWrite::started;
QSemaphore HeldWrite::mayFinish;

class HeldImageHandler : public QImageIOHandler
{
public:
    bool canRead() const override { return false; }
    bool read(QImage*) override { return false; }
    bool write(const QImage& image) override
    {
        // Only a write begun off the GUI thread waits; the GUI thread could not release it while
        // blocked here.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            HeldWrite::started.release();
            // Only against a stuck GUI thread: the test fails then anyway.
            if (!HeldWrite::mayFinish.tryAcquire(1, 120000))
                return false;
        }
        // The bytes written are PNG whatever the suffix, so a reader that decides by content sees
        // png.
        QImageWriter png(device(), "png");
        return png.write(image);
    }
};

class HeldImagePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heldimagewriter.json")
public:
    Capabilities capabilities(QIODevice*, const QByteArray& format) const override
    {
        // Claims only the heldpng format, so every other format keeps Qt's own handlers.
        return format == "heldpng" ? CanWrite : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new HeldImageHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

// Registers the plugin compiled into this binary, which QT_STATICPLUGIN at the top made possible.
Q_IMPORT_PLUGIN(HeldImagePlugin)

class TestExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void inscribeRect_data();
    void inscribeRect();

    void exportCollage_data();
    void exportCollage();
    void exportRealThemes_data();
    void exportRealThemes();
    void exportAsked();
    void opaqueEdges_data();
    void opaqueEdges();
    void exportFileName_data();
    void exportFileName();
    void addedSuffixAsksBeforeReplacing_data();
    void addedSuffixAsksBeforeReplacing();
    void exportStops_data();
    void exportStops();
    void failedWriteKeepsOldFile();
    void closedWhileExporting();

    void print_data();
    void print();
    void printTurnsPaper_data();
    void printTurnsPaper();
    void printCancelled();
    void printerFails();

    void busyBoxPaintedFirst_data();
    void busyBoxPaintedFirst();

    void lookAtExport();

    // Last: its last row quits.
    void writtenWhileLive_data();
    void writtenWhileLive();

private:
    MainWindow* newWindow(StandInTheme::Layout layout, int photos, const PageSize& page,
                          BackgroundProperties::Type background = BackgroundProperties::Color);
    QStringList cameraPhotos(int count);
    void trigger(MainWindow* window, const char* action);

    QTemporaryDir m_dir;
    QStringList m_photos;
};

void TestExport::initTestCase()
{
    // Every file the tests write goes in this folder, which is removed when the test object is
    // destroyed.
    QVERIFY(m_dir.isValid());
    Application::instance()->menuBarStandIn()->setSuspended(true);
}

void TestExport::cleanup()
{
    // Deletes each document window so every test and row starts with none open.
    for (MainWindow* window : Application::instance()->documentWindows())
        delete window;
    // The export dialog remembers the chosen format; removing it keeps one row's choice from
    // reordering the next row's list.
    QSettings().remove(QStringLiteral("preferedExportFormats"));
}

QStringList TestExport::cameraPhotos(int count)
{
    // Photos are made once on demand and reused across rows; cameraPhotos(0) makes none and
    // returns an empty list.
    while (m_photos.size() < count)
        m_photos << makeCameraPhoto(m_dir.path(), m_photos.size(), QSize(3000, 2000));
    return m_photos.mid(0, count);
}

MainWindow* TestExport::newWindow(StandInTheme::Layout layout, int photos, const PageSize& page,
                                  BackgroundProperties::Type background)
{
    auto* document = new Document(true, nullptr);
    document->setPageSize(page);
    document->imageList()->insertImages(0, AppFixture::urls(cameraPhotos(photos)), false);
    auto* theme = new StandInTheme(document, layout);
    theme->background->setType(background);
    // The same colour that printTurnsPaper looks for on paper.
    theme->background->setColor(QColor(40, 60, 90));
    document->setTheme(theme);
    return Application::instance()->createWindowForDocument(document);
}

void TestExport::trigger(MainWindow* window, const char* action)
{
    // Looks up the action by object name and refuses one that is disabled; a failure returns only
    // from this helper.
    auto* a = window->findChild<QAction*>(QLatin1String(action));
    QVERIFY(a);
    QVERIFY(a->isEnabled());
    // The command runs to its end inside trigger, with the script answering each prompt, so the
    // checks after it see the finished result.
    a->trigger();
}

void TestExport::inscribeRect_data()
{
    QTest::addColumn<QSizeF>("a");
    QTest::addColumn<QSizeF>("b");
    QTest::addColumn<QSizeF>("expected");
    // Each expected size is the largest with a's shape that fits b; here the scale is min(50 /
    // 200, 50 / 100) = 0.25, giving 50 x 25.
    QTest::newRow("wide into square") << QSizeF(200, 100) << QSizeF(50, 50) << QSizeF(50, 25);
    QTest::newRow("tall into square") << QSizeF(100, 200) << QSizeF(50, 50) << QSizeF(25, 50);
    QTest::newRow("same ratio") << QSizeF(100, 150) << QSizeF(400, 600) << QSizeF(400, 600);
    // Height limits: 1000 / 6 scales 4 to 666.67, so small sizes are enlarged too.
    QTest::newRow("enlarged") << QSizeF(4, 6) << QSizeF(1000, 1000) << QSizeF(1000 * 4 / 6.0, 1000);
    // Negative input gives (-1, -1), while an empty or zero size gives 0 x 0.
    QTest::newRow("negative a") << QSizeF(-1, 100) << QSizeF(50, 50) << QSizeF(-1, -1);
    QTest::newRow("negative b") << QSizeF(100, 100) << QSizeF(50, -50) << QSizeF(-1, -1);
    QTest::newRow("empty a") << QSizeF(0, 0) << QSizeF(50, 50) << QSizeF(0, 0);
    QTest::newRow("zero b") << QSizeF(100, 50) << QSizeF(0, 0) << QSizeF(0, 0);
}

void TestExport::inscribeRect()
{
    QFETCH(QSizeF, a);
    QFETCH(QSizeF, b);
    QTEST(MainWindow::inscribeRect(a, b), "expected");
}

void TestExport::exportCollage_data()
{
    QTest::addColumn<StandInTheme::Layout>("layout");
    QTest::addColumn<QString>("format");
    QTest::addColumn<BackgroundProperties::Type>("background");
    QTest::addColumn<QByteArray>("readAs");

    QTest::newRow("scatter png") << StandInTheme::Scatter << "png" << BackgroundProperties::Color
                                 << QByteArray("png");
    // The chosen format is "jpg" but QImageReader names it "jpeg".
    QTest::newRow("scatter jpg") << StandInTheme::Scatter << "jpg" << BackgroundProperties::Color
                                 << QByteArray("jpeg");
    QTest::newRow("cells png transparent") << StandInTheme::Cells << "png"
                                           << BackgroundProperties::None << QByteArray("png");
    QTest::newRow("cells jpg") << StandInTheme::Cells << "jpg" << BackgroundProperties::None
                               << QByteArray("jpeg");
}

void TestExport::exportCollage()
{
    QFETCH(StandInTheme::Layout, layout);
    QFETCH(QString, format);
    QFETCH(BackgroundProperties::Type, background);

    // A 6 x 4 inch page of four photos, exported 600 pixels wide (100 dpi)
    // over an older file of the same name.
    MainWindow* window = newWindow(layout, 4, PageSize(PageSize::Inch, QSizeF(6, 4)), background);
    // The suffix matches the chosen format, and the older file is replaced without a third prompt;
    // compare addedSuffixAsksBeforeReplacing.
    const QString path = m_dir.filePath(QStringLiteral("export.") + format);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older export");
    }
    PromptScript script;
    script.dialog(QDialog::Accepted, fillExport(format, QStringLiteral("600"))).file(path);
    trigger(window, "actionExport");
    // No scripted answer is left, so both the export dialog and the save dialog were asked.
    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.asked.size(), 2); // no message: the export went well

    QImageReader reader(path);
    QTEST(reader.format(), "readAs");
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(600, 400));
    // The format just used moves to the front of the remembered list.
    QCOMPARE(ExportDialog::preferedFormatList().value(0), format);

    if (layout == StandInTheme::Cells) {
        // Each cell shows the middle of its photo.
        for (int i = 0; i < 4; ++i) {
            // Four cells in a 2 x 2 grid of 300 x 200 each; photo 3 has its centre at (450, 300).
            const QPoint centre((i % 2) * 300 + 150, (i / 2) * 200 + 100);
            QVERIFY2(near(image.pixelColor(centre), photoColor(i)),
                     qPrintable(image.pixelColor(centre).name()));
        }
        // Between the cells lies the page's background: none, so transparent
        // where the format keeps alpha.
        const QColor corner = image.pixelColor(1, 1);
        // Only PNG keeps alpha; JPEG reads back every pixel with alpha 255.
        if (format == QLatin1String("png"))
            QCOMPARE(corner.alpha(), 0);
        else
            QCOMPARE(corner.alpha(), 255);
    } else {
        // The last photo lies on top, its middle in view.
        QVERIFY2(near(image.pixelColor(426, 312), photoColor(3)),
                 qPrintable(image.pixelColor(426, 312).name()));
        QCOMPARE(image.pixelColor(1, 1).alpha(), 255);
    }
}

void TestExport::exportRealThemes_data()
{
    QTest::addColumn<QByteArray>("themeId");
    QTest::addColumn<QString>("format");
    const QByteArray photoDrop = "com.brevantis.collage.theme.photodrop";
    const QByteArray mosaic = "com.brevantis.collage.theme.mosaic";
    QTest::newRow("Photo Drop png") << photoDrop << "png";
    QTest::newRow("Photo Drop jpg") << photoDrop << "jpg";
    QTest::newRow("Mosaic png") << mosaic << "png";
    QTest::newRow("Mosaic jpg") << mosaic << "jpg";
}

// The program's own layouts, exported with no background: the photos come
// out in their colours where the canvas shows them, and the page around them
// stays transparent where the format keeps alpha.
void TestExport::exportRealThemes()
{
    QFETCH(QByteArray, themeId);
    QFETCH(QString, format);

    // The real themes place photos at random; a fixed seed gives the same layout on every run.
    RandomSource::seed(3); // the same layout on every run
    auto* document = new Document(true, nullptr);
    document->setPageSize(PageSize(PageSize::Inch, QSizeF(6, 4)));
    document->imageList()->insertImages(0, AppFixture::urls(cameraPhotos(4)), false);
    document->setThemeId(themeId);
    QVERIFY(document->theme());
    // The theme's background is reached by property name, as this theme's type is not known to the
    // test.
    auto* background = document->theme()->property("background").value<QObject*>();
    QVERIFY(background);
    background->setProperty("type", int(BackgroundProperties::None));
    MainWindow* window = Application::instance()->createWindowForDocument(document);

    const QString path = m_dir.filePath(QStringLiteral("theme-export.") + format);
    PromptScript script;
    script.dialog(QDialog::Accepted, fillExport(format, QStringLiteral("600"))).file(path);
    trigger(window, "actionExport");
    QCOMPARE(script.asked.size(), 2);

    const QImage image(path);
    QCOMPARE(image.size(), QSize(600, 400));

    // Each photo's middle patch shows where the canvas shows it.
    const QImage screen = PageCompare::screenRender(document, image.size());
    qint64 shown = 0;
    for (int i = 0; i < 4; ++i) {
        const PageCompare::Coverage covered =
            PageCompare::coverage(screen, image, photoColor(i), 12, 24);
        shown += covered.shown;
        // A photo shown by too few pixels on the canvas is skipped rather than judged.
        if (covered.shown < PageCompare::MinimumShownPixels)
            continue;
        QVERIFY2(covered.share() >= 0.8,
                 qPrintable(QStringLiteral("photo %1 covers %2 % of its %3 pixels")
                                .arg(i)
                                .arg(100 * covered.share(), 0, 'f', 1)
                                .arg(covered.shown)));
    }
    // Across all four photos more than 500 pixels must show, so the checks above cannot pass by
    // skipping every photo.
    QVERIFY2(shown > 500, qPrintable(QString::number(shown)));

    int transparent = 0;
    // Samples every fifth pixel each way, 120 x 80 points on 600 x 400.
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5)
            transparent += qAlpha(image.pixel(x, y)) == 0;
    }
    if (format == QLatin1String("png"))
        QVERIFY(transparent > 0);
    else
        QCOMPARE(transparent, 0);
}

void TestExport::exportAsked()
{
    // A pixel page exported with the width left as proposed comes out at its own 64 x 48.
    MainWindow* window = newWindow(StandInTheme::Cells, 1, PageSize(PageSize::Pixel, QSizeF(64, 48)));
    PromptScript script;
    bool exportDialog = false;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        // Notes whether the first prompt is the export dialog before filling it.
        exportDialog = qobject_cast<ExportDialog*>(dialog);
        fillExport(QStringLiteral("bmp"), QString())(dialog);
    });
    script.file(m_dir.filePath(QStringLiteral("asked.bmp")));
    trigger(window, "actionExport");

    // Exactly two prompts, the export dialog and then the save dialog, in that order.
    QCOMPARE(script.kinds(), (QList<int>{Prompt::Request::Dialog, Prompt::Request::SaveFile}));
    QVERIFY(exportDialog);
    // The export dialog has no parent while the save dialog is parented to the window.
    QVERIFY(!script.asked.at(0).parent);
    const Prompt::Request& save = script.asked.at(1);
    QCOMPARE(save.parent, window);
    QCOMPARE(save.title, QStringLiteral("Save image as"));
    QCOMPARE(save.folder, Application::imageFolder());
    // The save dialog's filter offers only the format chosen in the export dialog.
    QCOMPARE(save.filter, QStringLiteral("Image (*.bmp)"));
    QCOMPARE(QImage(m_dir.filePath(QStringLiteral("asked.bmp"))).size(), QSize(64, 48));
}

void TestExport::opaqueEdges_data()
{
    QTest::addColumn<QByteArray>("themeId");
    QTest::addColumn<PageSize>("page");
    QTest::addColumn<QString>("field"); // typed into; empty takes the dialog's proposal
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QSize>("size");

    const QByteArray photoDrop = "com.brevantis.collage.theme.photodrop";
    const QByteArray mosaic = "com.brevantis.collage.theme.mosaic";
    const PageSize a4(PageSize::Centimeter, QSizeF(21, 29.7));
    const PageSize a4Landscape(PageSize::Centimeter, QSizeF(29.7, 21));
    const PageSize letter(PageSize::Inch, QSizeF(8.5, 11));
    const PageSize pixels(PageSize::Pixel, QSizeF(640, 960));
    const QString dpi = QStringLiteral("dpiLineEdit");
    const QString width = QStringLiteral("widthEdit");
    const QString height = QStringLiteral("heightEdit");

    // Each size is the page's exact size rounded or cut to whole pixels.
    QTest::newRow("Photo Drop, A4 landscape, 300 dpi")
        << photoDrop << a4Landscape << QString() << QString() << QSize(3508, 2480);
    // A4 landscape at 300 dpi: 29.7 / 2.54 * 300 = 3507.9, which becomes 3508, and 21 cm gives
    // 2480.3, which becomes 2480.
    QTest::newRow("Mosaic, A4 landscape, 300 dpi")
        << mosaic << a4Landscape << QString() << QString() << QSize(3508, 2480);
    // At 150 dpi, 21 cm gives 1240.2, which becomes 1240, and 29.7 cm gives 1753.9, which becomes
    // 1754.
    QTest::newRow("Photo Drop, A4, 150 dpi") << photoDrop << a4 << dpi << "150" << QSize(1240, 1754);
    QTest::newRow("Mosaic, A4, 150 dpi") << mosaic << a4 << dpi << "150" << QSize(1240, 1754);
    QTest::newRow("Photo Drop, 640 x 960 px, 33 %")
        << photoDrop << pixels << dpi << "33" << QSize(211, 317);
    // On a pixel page the number in dpiLineEdit acts as the percentage the row names: 640 * 0.33 =
    // 211.2 becomes 211, and 960 * 0.33 = 316.8 becomes 317.
    QTest::newRow("Mosaic, 640 x 960 px, 33 %") << mosaic << pixels << dpi << "33" << QSize(211, 317);
    QTest::newRow("Photo Drop, 640 x 960 px, width 1001")
        << photoDrop << pixels << width << "1001" << QSize(1001, 1501);
    // 1001 wide at 2:3 needs 1501.5 rows, cut to 1501 so no half-covered row remains.
    QTest::newRow("Mosaic, 640 x 960 px, width 1001")
        << mosaic << pixels << width << "1001" << QSize(1001, 1501);
    // 1000 high on letter needs 1000 * 8.5 / 11 = 772.7 columns, cut to 772.
    QTest::newRow("Photo Drop, letter, height 1000")
        << photoDrop << letter << height << "1000" << QSize(772, 1000);
    // 777 * 21 / 29.7 = 549.4 rows, giving 549.
    QTest::newRow("Mosaic, A4 landscape, width 777")
        << mosaic << a4Landscape << width << "777" << QSize(777, 549);
}

// A page with an opaque background exports opaque in every pixel, whatever
// size the dialog gives: the page fills the whole image, with no half
// covered row or column along an edge.
void TestExport::opaqueEdges()
{
    QFETCH(QByteArray, themeId);
    QFETCH(PageSize, page);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QSize, size);

    RandomSource::seed(5);
    auto* document = new Document(true, nullptr);
    document->setPageSize(page);
    document->imageList()->insertImages(0, AppFixture::urls(cameraPhotos(3)), false);
    document->setThemeId(themeId);
    QVERIFY(document->theme());
    auto* background = document->theme()->property("background").value<QObject*>();
    QVERIFY(background);
    background->setProperty("type", int(BackgroundProperties::Color));
    background->setProperty("color", QColor(20, 22, 28));
    MainWindow* window = Application::instance()->createWindowForDocument(document);

    const QString path = m_dir.filePath(QStringLiteral("edges.png"));
    PromptScript script;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        fillExport(QStringLiteral("png"), QString())(dialog);
        if (!field.isEmpty())
            typeInto(dialog, field, typed);
    });
    script.file(path);
    trigger(window, "actionExport");
    QCOMPARE(script.asked.size(), 2);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    // Converting to ARGB32 lets each scan line be read as QRgb values whatever format the PNG was
    // stored in.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    // Keeps the lowest alpha and where it first appears, so a failure names the faulty pixel.
    int lowest = 255;
    QPoint where;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < lowest) {
                lowest = qAlpha(line[x]);
                where = QPoint(x, y);
            }
        }
    }
    QVERIFY2(lowest == 255, qPrintable(QStringLiteral("alpha %1 at (%2, %3)")
                                           .arg(lowest)
                                           .arg(where.x())
                                           .arg(where.y())));
}

void TestExport::exportFileName_data()
{
    QTest::addColumn<QString>("typed");    // in the save dialog
    QTest::addColumn<QString>("format");   // chosen in the export dialog
    QTest::addColumn<QString>("dpi");      // typed in the export dialog; empty keeps 300
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("holds");
    QTest::addColumn<int>("dotsPerInch");

    // The typed name carries an image extension, so that format is written even though jpg was
    // chosen.
    QTest::newRow("png name, jpg chosen") << "x.png" << "jpg" << "" << "x.png" << QByteArray("png") << 300;
    QTest::newRow("JPG name, png chosen") << "x.JPG" << "png" << "" << "x.JPG" << QByteArray("jpeg") << 300;
    QTest::newRow("jpeg name") << "x.jpeg" << "png" << "" << "x.jpeg" << QByteArray("jpeg") << 300;
    QTest::newRow("no extension, png") << "holiday" << "png" << "" << "holiday.png" << QByteArray("png") << 300;
    QTest::newRow("no extension, jpg, 150 dpi")
        << "holiday" << "jpg" << "150" << "holiday.jpg" << QByteArray("jpeg") << 150;
    QTest::newRow("not an image extension")
        << "St. Petersburg" << "png" << "" << "St. Petersburg.png" << QByteArray("png") << 300;
    QTest::newRow("trailing dot") << "holiday." << "jpg" << "" << "holiday.jpg" << QByteArray("jpeg") << 300;
    QTest::newRow("png at 72 dpi") << "small.png" << "png" << "72" << "small.png" << QByteArray("png") << 72;
    // Trailing spaces are dropped before the extension is judged.
    QTest::newRow("space after the extension")
        << "x.png " << "jpg" << "" << "x.png" << QByteArray("png") << 300;
    QTest::newRow("spaces before the name")
        << "  x.jpg" << "png" << "" << "x.jpg" << QByteArray("jpeg") << 300;
    QTest::newRow("spaces around, no extension")
        << " holiday\t " << "png" << "" << "holiday.png" << QByteArray("png") << 300;
    QTest::newRow("spaces inside kept")
        << "my holiday .jpg" << "png" << "" << "my holiday .jpg" << QByteArray("jpeg") << 300;
    // Only the name after the last slash is trimmed; the folder part keeps its spaces as typed.
    QTest::newRow("folder kept as it is")
        << " trip / x.png " << "jpg" << "" << " trip /x.png" << QByteArray("png") << 300;
}

// The name typed decides the format when its extension names one; any other
// name gets the chosen format's suffix. The file records the resolution
// chosen for the page.
void TestExport::exportFileName()
{
    QFETCH(QString, typed);
    QFETCH(QString, format);
    QFETCH(QString, dpi);
    QFETCH(QString, written);

    MainWindow* window = newWindow(StandInTheme::Cells, 1, PageSize(PageSize::Inch, QSizeF(2, 3)));
    // One folder per row, so the listing below sees only this row's file.
    const QString folder = m_dir.filePath(QStringLiteral("names-%1").arg(QTest::currentDataTag()));
    // Creates the typed folder part, " trip " for the last row, so the save path exists.
    QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + QFileInfo(typed).path()));
    PromptScript script;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        fillExport(format, QString())(dialog);
        if (!dpi.isEmpty())
            typeInto(dialog, QStringLiteral("dpiLineEdit"), dpi);
    });
    script.file(folder + QLatin1Char('/') + typed);
    trigger(window, "actionExport");
    QCOMPARE(script.asked.size(), 2);

    QStringList files;
    // Walks subfolders too, and exactly one file may exist, named as the row expects.
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    QCOMPARE(files, QStringList{written});
    const QByteArray bytes = readAll(folder + QLatin1Char('/') + written);
    QTEST(magicFormat(bytes), "holds");
    // A file with no recorded resolution gives -1 and fails here.
    QTEST(qRound(recordedDotsPerInch(bytes)), "dotsPerInch");
    QImageReader reader(folder + QLatin1Char('/') + written);
    reader.setDecideFormatFromContent(true);
    QTEST(reader.format(), "holds");
    const double inches = dpi.isEmpty() ? 300 : dpi.toDouble();
    // 2 x 3 inches at 300 dpi is 600 x 900; at 150 it is 300 x 450 and at 72 it is 144 x 216.
    QCOMPARE(reader.size(), QSize(qRound(2 * inches), qRound(3 * inches)));
}

void TestExport::addedSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::newRow("replace") << "holiday" << int(QMessageBox::Yes);
    QTest::newRow("keep") << "holiday" << int(QMessageBox::No);
    QTest::newRow("spaces dropped, replace") << "holiday.png " << int(QMessageBox::Yes);
    QTest::newRow("spaces dropped, keep") << " holiday.png" << int(QMessageBox::No);
}

// The save dialog asked about the name typed, not about the one written
// (suffix added, spaces dropped): a file there is replaced only when the
// user agrees.
void TestExport::addedSuffixAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);

    MainWindow* window = newWindow(StandInTheme::Cells, 1, PageSize(PageSize::Pixel, QSizeF(64, 48)));
    const QString folder = m_dir.filePath(QStringLiteral("replace-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    // The existing file has the name the export will end up with after the suffix is added or the
    // spaces are dropped.
    const QString existing = folder + QStringLiteral("/holiday.png");
    {
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older picture");
    }
    PromptScript script;
    script.dialog(QDialog::Accepted, fillExport(QStringLiteral("png"), QString()))
        .file(folder + QLatin1Char('/') + typed)
        .button(QMessageBox::StandardButton(answer));
    trigger(window, "actionExport");

    // The third prompt is the question about replacing the existing file.
    QCOMPARE(script.kinds(), (QList<int>{Prompt::Request::Dialog, Prompt::Request::SaveFile,
                                         Prompt::Request::Message}));
    const Prompt::Request& question = script.asked.at(2);
    QCOMPARE(question.parent, window);
    QCOMPARE(question.icon, QMessageBox::Warning);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so pressing Enter keeps the old file.
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QVERIFY2(question.text.contains(QFileInfo(existing).fileName()), qPrintable(question.text));
    // Either way only holiday.png remains, with no second or temporary file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("holiday.png")});
    if (answer == QMessageBox::Yes)
        QCOMPARE(QImage(existing).size(), QSize(64, 48));
    else
        QCOMPARE(readAll(existing), QByteArray("an older picture"));
}

void TestExport::exportStops_data()
{
    QTest::addColumn<int>("dialogResult");
    QTest::addColumn<QString>("width");     // typed into the dialog
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<bool>("refused");      // the allocation message

    // A rejected dialog never reaches the save prompt, so the row scripts none.
    QTest::newRow("dialog cancelled") << int(QDialog::Rejected) << QString() << false << false;
    QTest::newRow("save cancelled") << int(QDialog::Accepted) << QString() << false << false;
    QTest::newRow("width not a number") << int(QDialog::Accepted) << "abc" << true << true;
    QTest::newRow("negative width") << int(QDialog::Accepted) << "-20" << true << true;
    // About 9.6 GB of pixels: refused before any allocation is tried.
    QTest::newRow("too large") << int(QDialog::Accepted) << "40000" << true << true;
}

void TestExport::exportStops()
{
    QFETCH(int, dialogResult);
    QFETCH(QString, width);
    QFETCH(bool, chooseFile);
    QFETCH(bool, refused);

    // On a 4 x 6 inch page a width of 40000 gives a height of 60000, 2.4 billion pixels at 4 bytes
    // each.
    MainWindow* window = newWindow(StandInTheme::Cells, 1, PageSize(PageSize::Inch, QSizeF(4, 6)));
    const QString path = m_dir.filePath(QStringLiteral("stopped.png"));
    QFile::remove(path);
    PromptScript script;
    script.dialog(dialogResult, fillExport(QStringLiteral("png"), width));
    if (dialogResult == QDialog::Accepted)
        chooseFile ? script.file(path) : script.cancelFile();
    if (refused)
        script.button(QMessageBox::Ok);
    trigger(window, "actionExport");

    QCOMPARE(script.pending(), 0);
    // unanswered stays 0 when no prompt came beyond those scripted.
    QCOMPARE(script.unanswered, 0);
    // In every stopped case nothing is written.
    QVERIFY(!QFile::exists(path));
    if (refused) {
        const Prompt::Request& message = script.asked.last();
        QCOMPARE(int(message.kind), int(Prompt::Request::Message));
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.parent, window);
        QCOMPARE(message.title, QStringLiteral("Size of image is too big"));
        QCOMPARE(message.text, QStringLiteral("Can't allocate image buffer"));
    }
    // No busy box is left behind after a stop.
    QVERIFY(!window->findChild<ProgressInformationDialog*>());
}

void TestExport::failedWriteKeepsOldFile()
{
    MainWindow* window = newWindow(StandInTheme::Cells, 2, PageSize(PageSize::Pixel, QSizeF(640, 480)));
    const QString path = m_dir.filePath(QStringLiteral("kept.png"));
    // A known small picture whose bytes must survive the failed write unchanged.
    QImage old(32, 32, QImage::Format_RGB32);
    old.fill(Qt::red);
    QVERIFY(old.save(path));
    const QByteArray before = readAll(path);

    PromptScript script;
    script.dialog(QDialog::Accepted, fillExport(QStringLiteral("png"), QString()))
        .file(path)
        .button(QMessageBox::Ok);
    {
        // The disk fills up after a few kilobytes of the new export.
        FileSizeLimit limit(4096);
        // The limit is restored as the scope ends, before the file is read back.
        trigger(window, "actionExport");
    }
    QCOMPARE(script.asked.size(), 3);
    const Prompt::Request& message = script.asked.at(2);
    QCOMPARE(message.icon, QMessageBox::Critical);
    QCOMPARE(message.title, QStringLiteral("Failed to save file"));
    // The message starts with "Can't write <path>" and a line break, and must carry a reason after
    // them.
    QVERIFY2(message.text.startsWith(QStringLiteral("Can't write %1\n").arg(path)),
             qPrintable(message.text));
    QVERIFY(message.text.size() > QStringLiteral("Can't write %1\n").arg(path).size());
    QCOMPARE(readAll(path), before);
    // No partial or temporary file starting with kept.png is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.png*")}, QDir::Files),
             QStringList{QStringLiteral("kept.png")});
}

void TestExport::closedWhileExporting()
{
    // A QPointer becomes null once the closed window is deleted, which ends the test.
    QPointer<MainWindow> window =
        newWindow(StandInTheme::Cells, 3, PageSize(PageSize::Pixel, QSizeF(600, 400)));
    const QString path = m_dir.filePath(QStringLiteral("closed.png"));
    PromptScript script;
    // A zero-time timer runs the close on the next turn of the event loop, which comes while the
    // export is under way.
    script.dialog(QDialog::Accepted, [&](QDialog*) {
        // The user closes the window while the page renders.
        QTimer::singleShot(0, window.data(), &QWidget::close);
    });
    script.file(path);
    trigger(window, "actionExport");
    // The export finishes, then the window goes.
    QCOMPARE(QImage(path).size(), QSize(600, 400));
    // QTRY_VERIFY keeps the event loop turning until the window has been deleted.
    QTRY_VERIFY(window.isNull());
}

void TestExport::print_data()
{
    QTest::addColumn<PageSize>("page");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("printerDpi");
    QTest::addColumn<int>("usedDpi");

    // Printers reporting less than 300 dpi (Qt's PDF and CUPS printers say
    // 72) are printed at 300; a finer resolution is kept.
    QTest::newRow("4 x 6 in, portrait")
        << PageSize(PageSize::Inch, QSizeF(4, 6)) << int(QPageLayout::Portrait) << 72 << 300;
    // 400 dpi is above 300 and is kept as the printer reports it.
    QTest::newRow("wide cm, portrait")
        << PageSize(PageSize::Centimeter, QSizeF(30, 10)) << int(QPageLayout::Portrait) << 400 << 400;
    QTest::newRow("px, landscape")
        << PageSize(PageSize::Pixel, QSizeF(640, 960)) << int(QPageLayout::Landscape) << 300 << 300;
}

void TestExport::print()
{
    QFETCH(PageSize, page);
    QFETCH(int, orientation);
    QFETCH(int, printerDpi);
    QFETCH(int, usedDpi);

    MainWindow* window = newWindow(StandInTheme::Cells, 2, page);
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    QFile::remove(pdf);
    QPageLayout layout;
    PromptScript script;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        // What a person picks in the print dialog: a PDF file as printer,
        // small paper.
        auto* printDialog = qobject_cast<QPrintDialog*>(dialog);
        QVERIFY(printDialog);
        QPrinter* printer = printDialog->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setResolution(printerDpi);
        printer->setPageSize(QPageSize(QPageSize::A6));
        printer->setPageOrientation(QPageLayout::Orientation(orientation));
        // The layout is saved while the dialog is open so the expected image size can be worked
        // out afterwards.
        layout = printer->pageLayout();
    });
    trigger(window, "actionPrint");
    QCOMPARE(script.asked.size(), 1);

    const QByteArray bytes = readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // Counts page objects followed by either line ending; exactly one page is printed.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);

    // The page's image at the print resolution, as large as the printable
    // area allows, keeping the page's aspect ratio.
    const QRect area = layout.paintRectPixels(usedDpi);
    const QSizeF fitted = MainWindow::inscribeRect(page.pixelSizeForDpi(usedDpi), area.size());
    const QSize expected(qRound(fitted.width()), qRound(fitted.height()));
    // The fitted image fills the printable area along at least one side.
    QVERIFY(expected.width() == area.width() || expected.height() == area.height());
    // Reads the width and height the PDF records for the embedded image.
    const QRegularExpression image(QStringLiteral("/Subtype /Image\\s*/Width (\\d+)\\s*/Height (\\d+)"));
    const QRegularExpressionMatch match = image.match(QString::fromLatin1(bytes.constData(), bytes.size()));
    QVERIFY(match.hasMatch());
    QCOMPARE(QSize(match.captured(1).toInt(), match.captured(2).toInt()), expected);

    // Drawn at the printable area's top-left corner (the origin of the
    // viewport), one device pixel per image pixel.
    const QRegularExpression drawn(
        QStringLiteral("([\\d.]+) 0 0 -([\\d.]+) 0 ([\\d.]+) cm /Im\\d+\\s+Do"));
    // The drawing operators live in the deflated content streams, hence pdfContent.
    const QRegularExpressionMatch draw = drawn.match(QString::fromLatin1(pdfContent(bytes)));
    QVERIFY(draw.hasMatch());
    QCOMPARE(qRound(draw.captured(1).toDouble()), expected.width());
    QCOMPARE(qRound(draw.captured(2).toDouble()), expected.height());
    // The third number is the vertical offset; with the flipped y axis, an offset equal to the
    // height puts the image's top edge at the viewport's origin.
    QCOMPARE(qRound(draw.captured(3).toDouble()), expected.height());
}

void TestExport::printTurnsPaper_data()
{
    QTest::addColumn<PageSize>("page");
    QTest::addColumn<bool>("landscape");

    QTest::newRow("A4 landscape") << PageSize(PageSize::Centimeter, QSizeF(29.7, 21)) << true;
    QTest::newRow("A4 portrait") << PageSize(PageSize::Centimeter, QSizeF(21, 29.7)) << false;
    QTest::newRow("square") << PageSize(PageSize::Inch, QSizeF(8, 8)) << false;
    QTest::newRow("wide px") << PageSize(PageSize::Pixel, QSizeF(960, 640)) << true;
}

// Accepted as proposed, the print dialog gives paper turned as the page is,
// and the collage spans the printable area edge to edge.
void TestExport::printTurnsPaper()
{
    QFETCH(PageSize, page);
    QFETCH(bool, landscape);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The printed page is checked by the PDF tools, so the test skips when they are not installed.
    if (pdfinfo.isEmpty() || pdftoppm.isEmpty())
        QSKIP("pdfinfo and pdftoppm (poppler-utils) are needed to read the printed page");

    // No photos: the opaque background alone shows where the page lies.
    MainWindow* window = newWindow(StandInTheme::Cells, 0, page);
    const QColor background(40, 60, 90);
    const QString pdf = m_dir.filePath(QStringLiteral("turned.pdf"));
    QFile::remove(pdf);
    QRectF printable; // in points
    PromptScript script;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        QPrinter* printer = qobject_cast<QPrintDialog*>(dialog)->printer();
        printer->setOutputFileName(pdf);
        // The printable area in points, the unit the PDF tools report.
        printable = printer->pageLayout().paintRect(QPageLayout::Point);
    });
    trigger(window, "actionPrint");
    QCOMPARE(script.asked.size(), 1);

    QProcess info;
    info.start(pdfinfo, {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
            .match(QString::fromLatin1(info.readAllStandardOutput()));
    QVERIFY(size.hasMatch());
    const QSizeF sheet(size.captured(1).toDouble(), size.captured(2).toDouble());
    // Wider than tall means the paper was turned to landscape.
    QCOMPARE(sheet.width() > sheet.height(), landscape);
    // The page's image is opaque to its edges: it carries no soft mask.
    const QByteArray bytes = readAll(pdf);
    // A soft mask would carry an alpha channel, so its absence means the image is opaque.
    QVERIFY(!QString::fromLatin1(bytes.constData(), bytes.size())
                 .contains(QRegularExpression(QStringLiteral("/SMask \\d+ 0 R"))));

    const int dpi = 100;
    const QString raster = m_dir.filePath(QStringLiteral("turned"));
    QProcess rasterise;
    // -singlefile writes one file named raster plus ".png".
    rasterise.start(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                               QStringLiteral("-singlefile"), pdf, raster});
    QVERIFY(rasterise.waitForFinished(60000));
    QCOMPARE(rasterise.exitCode(), 0);
    const QImage printed = QImage(raster + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!printed.isNull());

    // The page at its shape, as large as the printable area allows, at its
    // top-left corner. Within a pixel of its edges the rasteriser decides.
    const QSizeF shape = page.size();
    // Points become pixels at 100 dpi by multiplying by 100 / 72; 72 points become 100 pixels.
    const QRectF area(printable.topLeft() * dpi / 72, printable.size() * dpi / 72);
    // Only the page's shape matters here, so its size in its own unit is scaled by the tighter of
    // the two ratios.
    const double scale = std::min(area.width() / shape.width(), area.height() / shape.height());
    const QRectF collage(area.topLeft(), shape * scale);
    // inside is the collage shrunk by a pixel and beside is grown by one; pixels in the band
    // between are not judged.
    const QRectF inside = collage.adjusted(1, 1, -1, -1);
    const QRectF beside = collage.adjusted(-1, -1, 1, 1);
    int wrongInside = 0;
    int wrongOutside = 0;
    for (int y = 0; y < printed.height(); ++y) {
        for (int x = 0; x < printed.width(); ++x) {
            const QRectF pixel(x, y, 1, 1);
            const QColor colour = printed.pixelColor(x, y);
            if (inside.contains(pixel))
                wrongInside += !near(colour, background, 8);
            else if (!beside.intersects(pixel))
                wrongOutside += colour != QColor(Qt::white);
        }
    }
    QVERIFY2(wrongInside == 0 && wrongOutside == 0,
             qPrintable(QStringLiteral("%1 pixels of the collage (%2 x %3 at %4, %5) not its "
                                       "background, %6 beside it not paper")
                            .arg(wrongInside)
                            .arg(collage.width())
                            .arg(collage.height())
                            .arg(collage.x())
                            .arg(collage.y())
                            .arg(wrongOutside)));
}

void TestExport::printCancelled()
{
    MainWindow* window = newWindow(StandInTheme::Cells, 1, PageSize(PageSize::Inch, QSizeF(4, 6)));
    const QString pdf = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    PromptScript script;
    // The printer is set up but the dialog is rejected, so no PDF may appear.
    script.dialog(QDialog::Rejected, [&](QDialog* dialog) {
        QPrinter* printer = qobject_cast<QPrintDialog*>(dialog)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
    });
    trigger(window, "actionPrint");
    QCOMPARE(script.asked.size(), 1);
    QVERIFY(!QFile::exists(pdf));
}

void TestExport::printerFails()
{
    MainWindow* window = newWindow(StandInTheme::Cells, 1, PageSize(PageSize::Inch, QSizeF(4, 6)));
    PromptScript script;
    script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
        QPrinter* printer = qobject_cast<QPrintDialog*>(dialog)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the painter cannot start, and Qt warns as the
        // ignoreMessage line below expects.
        printer->setOutputFileName(m_dir.filePath(QStringLiteral("missing/folder/out.pdf")));
        printer->setPageSize(QPageSize(QPageSize::A6));
    });
    script.button(QMessageBox::Ok);
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    trigger(window, "actionPrint");
    // The print dialog and then the error message.
    QCOMPARE(script.asked.size(), 2);
    const Prompt::Request& message = script.asked.at(1);
    QCOMPARE(message.icon, QMessageBox::Critical);
    QCOMPARE(message.parent, window);
    QCOMPARE(message.title, QStringLiteral("Print"));
}

void TestExport::busyBoxPaintedFirst_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("text");
    QTest::newRow("export") << QByteArray("actionExport") << "Export is in progress...\nPlease, wait.";
    QTest::newRow("print") << QByteArray("actionPrint") << "Preparing to print...\nPlease, wait.";
}

// The busy box shows its text before the page starts rendering, which holds
// the event loop for long stretches: it is not left an empty frame.
void TestExport::busyBoxPaintedFirst()
{
    QFETCH(QByteArray, action);

    auto* document = new Document(true, nullptr);
    document->setPageSize(PageSize(PageSize::Pixel, QSizeF(640, 480)));
    document->imageList()->insertImages(0, AppFixture::urls(cameraPhotos(2)), false);
    // The watching theme reports when final rendering starts.
    auto* theme = new RenderWatchTheme(document, StandInTheme::Cells);
    document->setTheme(theme);
    MainWindow* window = Application::instance()->createWindowForDocument(document);
    // The window has to be on screen for the busy box to be painted.
    QVERIFY(QTest::qWaitForWindowExposed(window));

    BusyBoxEvents events;
    // The hook fires on every final paint; the marker is added once.
    theme->finalPaint = [&events] {
        if (!events.order.contains(QStringLiteral("final rendering")))
            events.order << QStringLiteral("final rendering");
    };
    PromptScript script;
    if (action == "actionExport") {
        script.dialog(QDialog::Accepted, fillExport(QStringLiteral("png"), QString()))
            .file(m_dir.filePath(QStringLiteral("busy.png")));
    } else {
        script.dialog(QDialog::Accepted, [&](QDialog* dialog) {
            QPrinter* printer = qobject_cast<QPrintDialog*>(dialog)->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_dir.filePath(QStringLiteral("busy.pdf")));
            printer->setPageSize(QPageSize(QPageSize::A6));
        });
    }
    trigger(window, action.constData());
    // The theme outlives this function with its window, so the hook that holds a reference to the
    // local events is cleared.
    theme->finalPaint = nullptr;

    QCOMPARE(script.pending(), 0);
    const int rendering = events.order.indexOf(QStringLiteral("final rendering"));
    QVERIFY(rendering >= 0);
    // Up to the first final paint, the order must be exactly: box shown, then painted, then
    // rendering.
    QCOMPARE(events.order.mid(0, rendering + 1).join(QStringLiteral(", ")),
             QStringLiteral("box shown, box painted, final rendering"));
    QTEST(events.firstText, "text");
}

void TestExport::lookAtExport()
{
    // A dozen real-size photos scattered with frames and shadows: the canvas
    // and the export, saved to look at side by side.
    const QString folder = qEnvironmentVariable(LookFolderVariable);
    // Off by default; the environment variable names the folder for the pictures.
    if (folder.isEmpty())
        QSKIP("set MONTAVIO_LOOK_DIR to a folder to render the pictures to look at");
    QVERIFY(QDir().mkpath(folder));
    auto* document = new Document(true, nullptr);
    document->setPageSize(PageSize(PageSize::Inch, QSizeF(6, 4)));
    document->imageList()->insertImages(0, AppFixture::urls(cameraPhotos(12)), false);
    auto* theme = new StandInTheme(document, StandInTheme::Scatter);
    theme->background->setType(BackgroundProperties::Gradient);
    theme->background->setGradientStartColor(QColor(235, 225, 200));
    theme->background->setGradientEndColor(QColor(150, 120, 90));
    theme->shadow->setEnabled(true);
    theme->shadow->setBlurRadius(12);
    theme->shadow->setDistance(6);
    theme->shadow->setAngle(45);
    theme->shadow->setColor(QColor(0, 0, 0, 160));
    document->setTheme(theme);
    MainWindow* window = Application::instance()->createWindowForDocument(document);
    // A larger window gives a larger canvas grab to compare with.
    window->resize(1200, 900);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Lets the canvas lay itself out before it is grabbed.
    QCoreApplication::processEvents();

    const QString path = folder + QStringLiteral("/export-dozen.png");
    PromptScript script;
    script.dialog(QDialog::Accepted, fillExport(QStringLiteral("png"), QStringLiteral("1800"))).file(path);
    trigger(window, "actionExport");
    QCOMPARE(script.asked.size(), 2);
    // 6 x 4 inches exported 1800 wide is 300 dpi, so 1200 high.
    QCOMPARE(QImage(path).size(), QSize(1800, 1200));
    QVERIFY(window->findChild<QGraphicsView*>(QStringLiteral("graphicsView"))
                ->grab()
                .save(folder + QStringLiteral("/export-dozen-canvas.png")));
}

void TestExport::writtenWhileLive_data()
{
    // What the user does while the file is being written.
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("waits") << "";
    QTest::newRow("closes the window") << "close";
    // Last row: a quit leaves Qt's quit flag set for the rest of the process.
    QTest::newRow("quits") << "quit";
}

// The file is written while the event loop keeps turning, behind the
// window-modal busy box. Closing or quitting meanwhile still ends with the
// whole file, and a closed window goes once the export is done.
void TestExport::writtenWhileLive()
{
    QFETCH(QString, meanwhile);

    QPointer<MainWindow> window =
        newWindow(StandInTheme::Cells, 2, PageSize(PageSize::Pixel, QSizeF(640, 480)));
    const QString folder = m_dir.filePath(QStringLiteral("live-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    // The name typed is "live", and the chosen heldpng suffix is added.
    const QString path = folder + QStringLiteral("/live.heldpng");

    // Turns with the event loop; it acts once the writer is holding.
    bool sawWrite = false;
    // Starts true so a write that was never seen also fails the check on the file.
    bool fileThere = true;
    QString boxText;
    bool boxWindowModal = false;
    QTimer events;
    events.setInterval(0);
    connect(&events, &QTimer::timeout, this, [&] {
        // Each turn of the loop tries to take started; nothing happens until the writer is
        // holding.
        if (!HeldWrite::started.tryAcquire())
            return;
        events.stop();
        sawWrite = true;
        fileThere = QFileInfo::exists(path);
        // Reads the visible box only, since hidden ones may linger.
        for (auto* box : window->findChildren<ProgressInformationDialog*>()) {
            if (!box->isVisible())
                continue;
            boxText = box->findChild<QLabel*>(QStringLiteral("lblInformation"))->text();
            boxWindowModal = box->windowModality() == Qt::WindowModal;
        }
        // The close or quit is requested while the writer is still held.
        if (meanwhile == QLatin1String("close"))
            window->close();
        else if (meanwhile == QLatin1String("quit"))
            Application::instance()->performQuit();
        // Lets the writer go only after acting, so the write finishes after the close or quit was
        // asked.
        HeldWrite::mayFinish.release();
    });

    PromptScript script;
    script.dialog(QDialog::Accepted, fillExport(QStringLiteral("heldpng"), QString()))
        .file(folder + QStringLiteral("/live"));
    // Started before the trigger, since trigger returns only once the export is over.
    events.start();
    trigger(window, "actionExport");
    events.stop();

    QVERIFY2(sawWrite, "no event was delivered while the file was written");
    // While the write is held, nothing exists yet under the final name.
    QVERIFY(!fileThere);
    QCOMPARE(boxText, QStringLiteral("Saving file...\nPlease, wait."));
    QVERIFY(boxWindowModal);
    QCOMPARE(script.asked.size(), 2);

    // Whole once the command returns.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("live.heldpng")});
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(640, 480));

    if (meanwhile.isEmpty()) {
        // When the user only waited, the window stays, with its busy box gone.
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->findChild<ProgressInformationDialog*>());
    } else {
        // After a close or a quit the window goes once the export has finished.
        QTRY_VERIFY(window.isNull());
    }
}

MONTAVIO_TEST_MAIN(TestExport)
#include "tst_export.moc"
