// Template chooser figures: opening the chooser for a document of many
// real-size photos until every preview is painted, and a page-size change
// that repaints them all. Makes its own photos in a temporary folder.
//
//   bench_templates [photos, default 50]

#include "app/resources.h"
#include "app/templatesdialog.h"
#include "document/document.h"
#include "document/imagelist.h"
#include "themes/builtinthemes.h"
#include "themes/templates/templatesmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include "benchsupport.h"

namespace {

// The previews draw from the image cache's small copies, never from the files.
constexpr double TargetMs = 300;

QImage makePhoto(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv(seed * 47 % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 90));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, w / 100));
    for (int i = 0; i < 40; ++i)
        p.drawLine(i * w / 40, 0, w - i * w / 40, h);
    return image;
}

// Paints every preview once at the chooser's icon size, as the list view does.
double paintAll(TemplatesModel* model)
{
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QIcon icon = model->data(model->index(row), Qt::DecorationRole).value<QIcon>();
        const QPixmap pixmap = icon.pixmap(128, 128);
        Q_UNUSED(pixmap);
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    initMontavioResources();
    registerBuiltinThemes();
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 50;

    QTemporaryDir dir;
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        makePhoto(i % 2 ? 4000 : 3000, i % 2 ? 3000 : 4000, i).save(path, "JPEG", 85);
        urls << QUrl::fromLocalFile(path);
    }
    Document document(true);
    document.setPageSize(PageSize(PageSize::Inch, QSizeF(8, 10)));
    QElapsedTimer load;
    load.start();
    document.imageList()->insertImages(0, urls, false);
    std::printf("photos: %d real-size (12 MP), loaded into the cache in %.0f ms\n", count,
                load.nsecsElapsed() / 1e6);

    QElapsedTimer open;
    open.start();
    TemplatesDialog dialog(nullptr, &document);
    const double built = open.nsecsElapsed() / 1e6;
    const double painted = paintAll(dialog.templatesModel());
    std::printf("open chooser: %.1f ms to build, %.1f ms to paint %d previews, %.1f ms in all"
                "   target <= 300 ms on 8 cores: %s\n",
                built, painted, dialog.templatesModel()->rowCount(), built + painted,
                built + painted <= TargetMs ? "met" : "MISSED");

    QElapsedTimer change;
    change.start();
    dialog.setCurrentPageSize(PageSize(PageSize::Inch, QSizeF(10, 8)));
    paintAll(dialog.templatesModel());
    const double changed = change.nsecsElapsed() / 1e6;
    std::printf("page-size change: %.1f ms until every preview is repainted"
                "   target <= 300 ms on 8 cores: %s\n",
                changed, changed <= TargetMs ? "met" : "MISSED");
    return 0;
}
