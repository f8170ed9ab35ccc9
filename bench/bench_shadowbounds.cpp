// Final rendering of a 30 x 20 cm Photo Drop page with three photos at
// 1200 px wide, under the largest shadow the Shadow page offers (blur and
// distance at 99 % of the shorter side), under a collage file's blur of
// 500 cm, and under a script's blur of 1e300 and distance of -1e308. Time
// and peak memory of each. Run one case per process to see its whole
// footprint with /usr/bin/time -v.
//
//   bench_shadowbounds [legal|file|script|all, default all] [runs, default 3]
//
// BENCH_PAGE_FOLDER, when set, gets the rendered pages as PNG.

#include "photolikeimage.h"

#include "document/document.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/randomsource.h"
#include "document/theme.h"
#include "themes/builtinthemes.h"
#include "themes/templates/jstemplate.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QScriptProgram>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cstdio>

#include "benchsupport.h"

namespace {

const PageSize Page(PageSize::Centimeter, QSizeF(30, 20));
const QSize Output(1200, 800);

// A page laid out by a template whose script sets the shadow.
Document* makeCollage(const QList<QUrl>& urls, const QString& blur, const QString& distance)
{
    RandomSource::seed(5);
    auto document = new Document;
    document->_setPageSize(Page);
    document->imageList()->insertImages(0, urls, false);
    const QString source = QStringLiteral("function tune(theme) {"
                                          "  theme.shadows.enabled = true;"
                                          "  theme.shadows.blurRadius = %1;"
                                          "  theme.shadows.distance = %2;"
                                          "  theme.randomize();"
                                          "}")
                               .arg(blur, distance);
    JSTemplate script(QScriptProgram(source), "com.brevantis.collage.theme.photodrop", document,
                      nullptr);
    document->_setTheme(script.construct(document));
    return document;
}

// The same collage once written to a collage file and read back.
Document* throughFile(Document* written)
{
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    QDataStream out(&file);
    out.setVersion(Document::StreamVersion);
    out << *written;
    file.seek(0);
    auto read = new Document;
    QDataStream in(&file);
    in.setVersion(Document::StreamVersion);
    in >> *read;
    if (in.status() != QDataStream::Ok)
        std::fprintf(stderr, "the collage file did not read back\n");
    delete written;
    return read;
}

bench::Measured renderOnce(Document* document, const char* name)
{
    QImage page(Output, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    const bench::Measured figures = bench::measure([&] {
        QPainter painter(&page);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        document->finalRenderContent(&painter, QRectF(QPointF(), Output), QRectF());
    });
    if (qEnvironmentVariableIsSet("BENCH_PAGE_FOLDER"))
        page.save(qEnvironmentVariable("BENCH_PAGE_FOLDER") + QStringLiteral("/shadow-%1.png")
                                                                  .arg(QLatin1String(name)));
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    registerBuiltinThemes();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray("all");
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    std::printf("Load average before: %s; %d runs per figure\n", qPrintable(bench::loadAverage()),
                runs);
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        PhotoLikeImage::make(2000, 1500, i).save(path, "JPG", 90);
        urls << QUrl::fromLocalFile(path);
    }
    ImageSource::cache()->concurrentAppendImages(urls).waitForFinished();

    struct Case
    {
        const char* name;
        const char* label;
        QString blur, distance;
        bool file;
    };
    const QList<Case> cases{
        {"legal", "largest on the Shadow page (blur and distance 19.8 cm)", "19.8", "19.8", false},
        {"file", "collage file, blur 500 cm, distance 0.18 cm", "500", "0.18", true},
        {"script", "script, blur 1e300, distance -1e308", "1e300", "-1e308", false},
    };
    std::printf("\n30 x 20 cm Photo Drop page, 3 photos, final rendering at %dx%d\n",
                Output.width(), Output.height());
    struct Measured
    {
        const Case* c;
        QSharedPointer<Document> document;
        QList<double> times;
        double peak = 0;
    };
    QList<Measured> measured;
    for (const Case& c : cases) {
        if (only != "all" && only != c.name)
            continue;
        Document* document = makeCollage(urls, c.blur, c.distance);
        measured.append({&c, QSharedPointer<Document>(c.file ? throughFile(document) : document),
                         {}, 0});
    }
    // In turns, so that every case sees the same load.
    for (int run = 0; run < runs; ++run) {
        for (Measured& m : measured) {
            const bench::Measured f = renderOnce(m.document.data(), m.c->name);
            m.times << f.seconds;
            m.peak = std::max(m.peak, f.peakMiB);
        }
    }
    // Hostile values are to cost no more than the largest legal shadow.
    const Measured* legal = nullptr;
    for (const Measured& m : qAsConst(measured))
        legal = qstrcmp(m.c->name, "legal") == 0 ? &m : legal;
    for (const Measured& m : qAsConst(measured)) {
        std::printf("  %-60s %7.3f s, peak memory above the start %6.0f MiB\n", m.c->label,
                    bench::median(m.times), m.peak);
        if (legal && &m != legal)
            std::printf("  %-60s time x%.2f, memory x%.2f   (target <= 1 each, within noise)\n",
                        "  against the largest legal:",
                        bench::median(m.times) / bench::median(legal->times),
                        legal->peak > 0 ? m.peak / legal->peak : 0.0);
    }
    std::printf("\nLoad average after: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
