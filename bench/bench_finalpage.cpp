// Final rendering of a whole page by layout: an A4 page at 300 dpi with the
// same photos as Mosaic cells and on a Photo Drop page, both with frames and
// shadows as the templates set them, rendered in turns so that both see the
// same load. Time and peak memory, on one pool thread and on all of them.
// Makes its own photo-like 12-megapixel photos in a temporary folder; they
// are in the image cache first, as after opening a collage.
//
//   bench_finalpage [photos, default 100] [runs per figure, default 3]

#include "photolikeimage.h"

#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/randomsource.h"
#include "document/shadowproperties.h"
#include "document/theme.h"
#include "themes/builtinthemes.h"
#include "themes/grid/photogridtheme.h"
#include "themes/photodrop/photodroptheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

#include "benchsupport.h"

namespace {

const QSize Page(3508, 2480);

// A collage as a template leaves it: frames and shadows on.
Document* makeCollage(const QByteArray& themeId, const QList<QUrl>& urls)
{
    RandomSource::seed(5);
    auto document = new Document;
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

struct Figures
{
    double seconds = 0;
    double peakMiB = 0;
};

Figures renderOnce(Document* document)
{
    QImage page(Page, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    bench::resetPeakMemory();
    const qint64 before = bench::memoryKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    {
        QPainter painter(&page);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        document->finalRenderContent(&painter, QRectF(QPointF(), Page), QRectF());
    }
    Figures figures;
    figures.seconds = timer.nsecsElapsed() / 1e9;
    figures.peakMiB = (bench::memoryKiB("VmHWM") - before) / 1024.0;
    if (qEnvironmentVariableIsSet("BENCH_PAGE_FOLDER")) {
        const QByteArray id = document->themeId();
        page.save(qEnvironmentVariable("BENCH_PAGE_FOLDER") + QLatin1Char('/')
                  + QString::fromLatin1(id.mid(id.lastIndexOf('.') + 1)) + QStringLiteral(".jpg"));
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // The image cache returns large buffers to the system when they are
    // freed, so the resident size shows what a rendering holds.
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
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
            const Figures m = renderOnce(mosaic.data());
            const Figures d = renderOnce(drop.data());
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
    std::printf("\nLoad average after: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
