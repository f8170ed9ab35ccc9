// Mosaic layout figures: photos laid out one by one (each its own undo step)
// and in one batch (one insertion of many rows, as opening or adding files
// does), and the rebuild after a page-size change. Photos are never decoded:
// the layout needs only their identity.
//
//   bench_mosaic [runs, default 5]

#include "document/document.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/randomsource.h"
#include "document/undostack.h"
#include "themes/grid/mosaictheme.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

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

void readList(Document& document, const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    in >> *document.imageList();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Figures
{
    double oneByOne;
    double batch;
    double rebuild;
};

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
            stack->beginMacro(QStringLiteral("Adding"));
            theme->sourceInserted(image);
            stack->endMacro();
        }
        f.oneByOne = timer.nsecsElapsed() / 1e6;
    }
    {
        Document document(true);
        document._setPageSize(PageSize(PageSize::Pixel, QSizeF(3000, 2000)));
        new MosaicTheme(&document);
        timer.start();
        readList(document, bytes);
        f.batch = timer.nsecsElapsed() / 1e6;

        timer.start();
        document.setPageSize(PageSize(PageSize::Pixel, QSizeF(2000, 3000)));
        f.rebuild = timer.nsecsElapsed() / 1e6;
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    RandomSource::seed(1);
    std::printf("Mosaic layout, median of %d runs (ms)\n", runs);
    std::printf("%8s %14s %10s %18s\n", "photos", "one by one", "batch", "page-size rebuild");
    for (int count : {100, 500}) {
        QList<double> one, batch, rebuild;
        for (int r = 0; r < runs; ++r) {
            const Figures f = measure(count);
            one << f.oneByOne;
            batch << f.batch;
            rebuild << f.rebuild;
        }
        std::printf("%8d %14.2f %10.2f %18.2f\n", count, median(one), median(batch),
                    median(rebuild));
    }
    return 0;
}
