// Final rendering of a whole page by layout: an A4 page at 300 dpi with the
// same photos as Mosaic cells and on a Photo Drop page, both with frames and
// shadows as the templates set them, rendered in turns so that both see the
// same load. Time and peak memory, on one pool thread and on all of them.
// Makes its own photo-like 12-megapixel photos in a temporary folder; they
// are in the image cache first, as after opening a collage.
// Then the same pages exported to PNG through a document window's Export
// command, with the longest pause of the event loop while the page renders
// and while the file is written.
//
//   bench_finalpage [photos, default 100] [runs per figure, default 3]

#include "photolikeimage.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/progressinformationdialog.h"
#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/randomsource.h"
#include "document/shadowproperties.h"
#include "document/theme.h"
#include "platform/menubarstandin.h"
#include "platform/prompt.h"
#include "themes/builtinthemes.h"
#include "themes/grid/photogridtheme.h"
#include "themes/photodrop/photodroptheme.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

#include "benchsupport.h"

namespace {

const QSize Page(3508, 2480);

// A collage as a template leaves it: frames and shadows on. A window's
// document has an undo stack.
Document* makeCollage(const QByteArray& themeId, const QList<QUrl>& urls, bool forWindow = false)
{
    RandomSource::seed(5);
    auto document = new Document(forWindow);
    document->_setPageSize(PageSize(PageSize::Pixel, QSizeF(Page)));
    document->imageList()->insertImages(0, urls, false);
    Theme* theme = Theme::factories().value(themeId).factory->construct(document);
    document->_setTheme(theme);
    ShadowProperties* shadow = nullptr;
    FrameProperties* frame = nullptr;
    if (auto drop = qobject_cast<PhotoDropTheme*>(theme)) {
        shadow = drop->shadows();
        frame = drop->frames();
    } else if (auto grid = qobject_cast<PhotoGridTheme*>(theme)) {
        shadow = grid->shadows();
        frame = grid->frames();
        grid->setBorderRelative(0.1);
    }
    shadow->setEnabled(true);
    shadow->setBlurRadius(8);
    shadow->setDistance(6);
    frame->setEnabled(true);
    frame->setSize(0.06);
    return document;
}

bench::Measured renderOnce(Document* document)
{
    QImage page(Page, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    const bench::Measured figures = bench::measure([&] {
        QPainter painter(&page);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        document->finalRenderContent(&painter, QRectF(QPointF(), Page), QRectF());
    });
    if (qEnvironmentVariableIsSet("BENCH_PAGE_FOLDER")) {
        const QByteArray id = document->themeId();
        page.save(qEnvironmentVariable("BENCH_PAGE_FOLDER") + QLatin1Char('/')
                  + QString::fromLatin1(id.mid(id.lastIndexOf('.') + 1)) + QStringLiteral(".jpg"));
    }
    return figures;
}

// The longest pauses of the event loop, told apart by the busy box: the
// page renders until the box "Saving file..." shows, then the file is
// written. A pause across that moment counts to both sides.
class PauseMeter : public QObject
{
public:
    PauseMeter()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(5);
        connect(&m_ticks, &QTimer::timeout, this, &PauseMeter::tick);
        qApp->installEventFilter(this);
        m_clock.start();
        m_ticks.start();
    }

    void finish()
    {
        tick();
        m_ticks.stop();
        qApp->removeEventFilter(this);
    }

    double renderMs() const { return m_render / 1e6; }
    double writeMs() const { return m_write / 1e6; }
    double writingSeconds() const { return m_writeFrom < 0 ? 0 : (m_last - m_writeFrom) / 1e9; }
    double seconds() const { return m_last / 1e9; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_writeFrom < 0) {
            auto* box = qobject_cast<ProgressInformationDialog*>(watched);
            auto* text = box ? box->findChild<QLabel*>(QStringLiteral("lblInformation")) : nullptr;
            if (text && text->text().startsWith(QLatin1String("Saving file")))
                m_writeFrom = m_clock.nsecsElapsed();
        }
        return false;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_writeFrom < 0 || m_writeFrom > now) {
            m_render = std::max(m_render, now - m_last);
        } else if (m_writeFrom <= m_last) {
            m_write = std::max(m_write, now - m_last);
        } else {
            m_render = std::max(m_render, m_writeFrom - m_last);
            m_write = std::max(m_write, now - m_writeFrom);
        }
        m_last = now;
    }

    QTimer m_ticks;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_writeFrom = -1;
    qint64 m_render = 0;
    qint64 m_write = 0;
};

struct ExportFigures
{
    double renderPauseMs = 0;
    double writePauseMs = 0;
    double seconds = 0;
    double writingSeconds = 0;
    bool written = false;
};

// One export of the document to a PNG file, as a person does it: the
// export dialog accepted as proposed (the page's own size), a file name
// given.
ExportFigures exportThroughWindow(Document* document, const QString& path)
{
    MainWindow* window = Application::instance()->createWindowForDocument(document);
    QCoreApplication::processEvents();
    QFile::remove(path);
    bool failed = false;
    Prompt::setHandler([&](const Prompt::Request& request) {
        Prompt::Answer answer;
        if (request.kind == Prompt::Request::Dialog) {
            if (auto* format = request.dialog->findChild<QComboBox*>(QStringLiteral("formatComboBox")))
                format->setCurrentText(QStringLiteral("png"));
            answer.dialogResult = QDialog::Accepted;
        } else if (request.kind == Prompt::Request::SaveFile) {
            answer.files = QStringList(path);
        } else {
            failed = true;
            answer.button = QMessageBox::Ok;
        }
        return answer;
    });
    PauseMeter meter;
    window->findChild<QAction*>(QStringLiteral("actionExport"))->trigger();
    meter.finish();
    Prompt::setHandler({});
    delete window;

    ExportFigures figures;
    figures.renderPauseMs = meter.renderMs();
    figures.writePauseMs = meter.writeMs();
    figures.seconds = meter.seconds();
    figures.writingSeconds = meter.writingSeconds();
    figures.written = !failed && QImage(path).size() == Page;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // The image cache returns large buffers to the system when they are
    // freed, so the resident size shows what a rendering holds.
    bench::useOffscreenUnlessSet();
    // Settings of the program stay out of the user's home.
    QTemporaryDir home;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.path()));
    Application app(argc, argv);
    app.menuBarStandIn()->setSuspended(true);
    registerBuiltinThemes();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int count = argc > 1 ? qMax(2, QByteArray(argv[1]).toInt()) : 100;
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;
    const int allThreads = QThread::idealThreadCount();

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    std::printf("Load average before: %s; %d cores; %d runs per figure\n",
                qPrintable(bench::loadAverage()), allThreads, runs);
    std::printf("Writing %d photo-like photos of 4000x3000...\n", count);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << dir.filePath(QStringLiteral("12mp-%1.jpg").arg(i));
    QtConcurrent::blockingMap(paths, [&paths](const QString& path) {
        PhotoLikeImage::make(4000, 3000, paths.indexOf(path)).save(path, "JPG", 90);
    });
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        file.readAll();
    }
    ImageSource::cache()->concurrentAppendImages(urls).waitForFinished();

    const QByteArray mosaicId = "com.brevantis.collage.theme.mosaic";
    const QByteArray dropId = "com.brevantis.collage.theme.photodrop";
    QScopedPointer<Document> mosaic(makeCollage(mosaicId, urls));
    QScopedPointer<Document> drop(makeCollage(dropId, urls));

    std::printf("\nA4 page at 300 dpi (%dx%d), %d photos of 12 MP, frames and shadows on\n",
                Page.width(), Page.height(), count);
    for (int threads : {1, allThreads}) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        // Once each to warm up, then in turns.
        renderOnce(mosaic.data());
        renderOnce(drop.data());
        QList<double> mosaicTimes, dropTimes, ratios;
        double mosaicPeak = 0, dropPeak = 0;
        for (int run = 0; run < runs; ++run) {
            const bench::Measured m = renderOnce(mosaic.data());
            const bench::Measured d = renderOnce(drop.data());
            mosaicTimes << m.seconds;
            dropTimes << d.seconds;
            ratios << m.seconds / d.seconds;
            mosaicPeak = std::max(mosaicPeak, m.peakMiB);
            dropPeak = std::max(dropPeak, d.peakMiB);
        }
        std::printf("  %d thread(s): Mosaic %.2f s, Photo Drop %.2f s\n", threads,
                    bench::median(mosaicTimes), bench::median(dropTimes));
        std::printf("     Mosaic / Photo Drop time: %.2f   (target <= 1.3)\n", bench::median(ratios));
        std::printf("     peak memory above the start: Mosaic %.0f MiB, Photo Drop %.0f MiB,"
                    " ratio %.2f   (target <= 1.1)\n",
                    mosaicPeak, dropPeak, dropPeak > 0 ? mosaicPeak / dropPeak : 0.0);
    }

    // Exports after all the renderings above, which then run as they
    // always did: one thread count after the other, nothing in between.
    for (int threads : {1, allThreads}) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        std::printf("  %d thread(s): export to PNG through the window, longest pause of the event"
                    " loop:\n", threads);
        for (const QByteArray& id : {mosaicId, dropId}) {
            ExportFigures worst;
            QList<double> times, writing;
            for (int run = 0; run < runs; ++run) {
                const ExportFigures e = exportThroughWindow(makeCollage(id, urls, true),
                                                            dir.filePath(QStringLiteral("export.png")));
                if (!e.written)
                    std::printf("       (the export failed)\n");
                worst.renderPauseMs = std::max(worst.renderPauseMs, e.renderPauseMs);
                worst.writePauseMs = std::max(worst.writePauseMs, e.writePauseMs);
                times << e.seconds;
                writing << e.writingSeconds;
            }
            std::printf("       %-11s %4.0f ms   (target <= 250 ms): rendering %.0f ms,"
                        " writing %.0f ms; export %.2f s, of it writing %.2f s\n",
                        id == mosaicId ? "Mosaic:" : "Photo Drop:",
                        std::max(worst.renderPauseMs, worst.writePauseMs), worst.renderPauseMs,
                        worst.writePauseMs, bench::median(times), bench::median(writing));
        }
    }
    std::printf("\nLoad average after: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
