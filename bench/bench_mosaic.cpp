// Mosaic layout figures: photos laid out one by one (each its own undo step)
// and in one batch (one insertion of many rows, as opening or adding files
// does), the rebuild after a page-size change, and reading a collage that
// names 16,000 photos. Photos are never decoded: the layout needs only their
// identity. The layout runs on the GUI thread alone; it is timed with the
// global pool at one thread and at all cores all the same.
//
//   bench_mosaic [runs, default 5]

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/randomsource.h"
#include "document/undostack.h"
#include "themes/builtinthemes.h"
#include "themes/grid/mosaictheme.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include "benchsupport.h"

namespace {

// Theme identifier that collage() sets on its document; readCollage later checks document.theme()
// to see whether reading the saved stream restored a layout.
const QByteArray MosaicId = "com.brevantis.collage.theme.mosaic";

// Writes the record in the order the image list reads it: tag, record version, the URL list, then
// a rotation list of the same length with a zero for each photo.
QByteArray listRecord(int count)
{
    QList<QUrl> urls;
    QList<qint32> rotations;
    for (int i = 0; i < count; ++i) {
        urls << QUrl::fromLocalFile(QString("/photos/p%1.jpg").arg(i));
        rotations << 0;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    out << quint16(ImageList::RecordTag) << quint16(ImageList::RecordVersion) << urls << rotations;
    return bytes;
}

// The stream version must match the one listRecord wrote with, or the URL and rotation lists would
// be read in a different format.
void readList(Document& document, const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    in >> *document.imageList();
}

// Milliseconds for one measure() call: the summed per-photo inserts, the single batch read, and
// the rebuild that follows that batch.
struct Figures
{
    double oneByOne;
    double batch;
    double rebuild;
};

// Each case gets a fresh document, so work from one case cannot slow the next. The record and the
// ImageSource objects are built before the timer starts, so only the theme's work and the undo
// bookkeeping are timed.
Figures measure(int count)
{
    Figures f{0, 0, 0};
    QElapsedTimer timer;
    const QByteArray bytes = listRecord(count);

    {
        // One by one: the theme's work for each photo in its own step.
        Document document(true);
        document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
        auto* theme = new MosaicTheme(&document);
        QList<QSharedPointer<ImageSource>> photos;
        for (int i = 0; i < count; ++i) {
            QSharedPointer<ImageSource> image(new ImageSource(&document));
            image->_setSource(QUrl::fromLocalFile(QString("/photos/q%1.jpg").arg(i)));
            photos << image;
        }
        UndoStack* stack = document.undoStack();
        timer.start();
        for (const auto& image : photos) {
            // One macro per photo makes each insert its own undo step, and opening and closing the
            // macro is part of the time.
            stack->beginMacro(QStringLiteral("Adding"));
            theme->sourceInserted(image);
            stack->endMacro();
        }
        f.oneByOne = timer.nsecsElapsed() / 1e6;
    }
    {
        Document document(true);
        document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
        // The theme is created before the record is read, so the read reaches it as one insertion
        // of many rows. Its pointer is not kept because nothing below calls the theme directly.
        new MosaicTheme(&document);
        timer.start();
        readList(document, bytes);
        f.batch = timer.nsecsElapsed() / 1e6;

        timer.start();
        // Swapping 3000 x 2000 for 2000 x 3000 changes the page while every photo from the batch
        // read is still laid out, which forces the rebuild being timed.
        document.setPageSize(PageSize(PageSize::Pixel, QSizeF(2000, 3000)));
        f.rebuild = timer.nsecsElapsed() / 1e6;
    }
    return f;
}

// A Mosaic collage naming count photos, as saved.
QByteArray collage(int count)
{
    Document document(false);
    document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
    // The theme is set before the list is read, so the stream written by out << document carries
    // both the layout and the photos.
    document.setThemeId(MosaicId);
    readList(document, listRecord(count));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Document::StreamVersion);
    out << document;
    return bytes;
}

double readCollage(const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    // The timer starts before the Document is built, so construction counts toward the figure. A
    // failed status or a missing theme is only printed, and that time still enters the median.
    Document document(true);
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    in >> document;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (in.status() != QDataStream::Ok || !document.theme())
        std::printf("reading the collage failed\n");
    return ms;
}

// For example, 4.0 ms after 2.0 ms gives 2.0x. The result is 0 for the first count or when the
// previous figure is zero, which avoids dividing by zero.
double growth(const QList<double>& figures, int i)
{
    return i > 0 && figures.at(i - 1) > 0 ? figures.at(i) / figures.at(i - 1) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    registerBuiltinThemes();
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const int cores = QThread::idealThreadCount();
    QThreadPool* pool = QThreadPool::globalInstance();
    // Seeded once with a fixed value before any measurement, so the random source starts from the
    // same state on every invocation.
    RandomSource::seed(1);
    std::printf("Mosaic layout, median of %d runs (ms), page 3000 x 2000; 1 thread / %d threads"
                "\n",
                runs, cores);
    std::printf("%6s %21s %21s %21s\n", "photos", "one by one", "batch", "page-size rebuild");
    const QList<int> counts{10, 100, 1000, 5000};
    // Index 0 holds medians at one pool thread and index 1 at all cores. Each list gains one entry
    // per count, so entry c matches counts.at(c).
    QList<double> one[2], batch[2], rebuild[2];
    for (int c = 0; c < counts.size(); ++c) {
        for (int t = 0; t < 2; ++t) {
            // Only the global pool's size changes between t = 0 and t = 1; measure() itself runs
            // on this thread in both cases.
            pool->setMaxThreadCount(t == 0 ? 1 : cores);
            QList<double> o, b, r;
            for (int run = 0; run < runs; ++run) {
                const Figures f = measure(counts.at(c));
                o << f.oneByOne;
                b << f.batch;
                r << f.rebuild;
            }
            one[t] << bench::median(o);
            batch[t] << bench::median(b);
            rebuild[t] << bench::median(r);
        }
        std::printf("%6d %9.2f / %9.2f %9.2f / %9.2f %9.2f / %9.2f\n", counts.at(c), one[0].at(c),
                    one[1].at(c), batch[0].at(c), batch[1].at(c), rebuild[0].at(c),
                    rebuild[1].at(c));
    }
    // The counts rise 10x, 10x, then 5x. From 1000 to 5000, a linear cost shows about 5x and a
    // quadratic one about 25x.
    std::printf("growth over the previous n (1 thread; one by one, batch, rebuild):");
    for (int c = 1; c < counts.size(); ++c)
        std::printf(" n=%d: %.1fx %.1fx %.1fx;", counts.at(c), growth(one[0], c),
                    growth(batch[0], c), growth(rebuild[0], c));
    std::printf("\ntarget at 5000: one by one <= 1000 ms in total, batch <= 50 ms, "
                "rebuild <= 100 ms\n");

    // The 16000-photo collage is built once, then read runs times at each thread setting, each
    // time into a fresh document.
    const QByteArray bytes = collage(16000);
    QList<double> read[2];
    for (int t = 0; t < 2; ++t) {
        pool->setMaxThreadCount(t == 0 ? 1 : cores);
        for (int run = 0; run < runs; ++run)
            read[t] << readCollage(bytes);
    }
    std::printf("read a collage naming 16000 photos (%d KB): %.1f / %.1f ms; target <= 500 ms\n",
                int(bytes.size() / 1024), bench::median(read[0]), bench::median(read[1]));
    return 0;
}
