// Opening a collage of N photos of 12 MP through the application's own road
// (file read, photos decoded, window built and painted once), against
// decoding the same files whole in parallel on all cores. Each figure comes
// from a fresh process, so nothing is cached and the peak memory is its own.
//
//   bench_open [--dir FOLDER] [--sizes 10,100,1000]
//
// FOLDER keeps the photos and collages between runs (a temporary folder by
// default); a run of another build can open the very same files. The photos
// are a dozen generated files linked under many names: the cache knows a
// photo by its address.

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/resources.h"
#include "document/document.h"
#include "document/imagelist.h"
#include "document/pagesize.h"
#include "themes/builtinthemes.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include "benchsupport.h"

namespace {

// Every generated photo is 4000 x 3000, the 12 MP of the header.
const QSize PhotoSize(4000, 3000);
// linkedPhotos maps name i to source i % 12, so a collage of 1000 photos points at each generated
// file about 83 times.
constexpr int DistinctPhotos = 12;

// Each row pairs the short name used in file names and in the table with the theme identifier
// written into the collage.
const char* const Layouts[][2] = {
    {"photodrop", "com.brevantis.collage.theme.photodrop"},
    {"mosaic", "com.brevantis.collage.theme.mosaic"},
};

// Smooth shapes and fine grain, so the files weigh and decode like photos.
void writePhoto(const QString& path, int seed)
{
    // Each channel is a wave of amplitude 100 around 127 plus grain of 0 to 23, so values stay
    // between 27 and 250. The frequencies grow with seed, so the twelve files differ.
    QImage image(PhotoSize, QImage::Format_RGB32);
    // A fixed seed per file gives each file its own grain, and a rerun writes the same pixels.
    QRandomGenerator random(quint32(seed + 1));
    const double fx = 0.001 + 0.0004 * seed;
    const double fy = 0.0013 + 0.0003 * seed;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            const int r = int(127 + 100 * std::sin(x * fx + seed)) + grain;
            const int g = int(127 + 100 * std::sin(y * fy + x * fx * 0.5)) + grain;
            const int b = int(127 + 100 * std::cos((x + y) * fy * 0.7)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    image.save(path, "JPEG", 88);
}

// Names p0 to p(n-1) are placed in folder n<n>. A name that already exists is kept, so runs with
// --dir reuse it. A new name becomes a hard link to src(i % 12).jpg, and if linking fails the file
// is copied instead.
QStringList linkedPhotos(const QDir& dir, int n)
{
    const QString folder = QStringLiteral("n%1").arg(n);
    dir.mkpath(folder);
    QStringList paths;
    for (int i = 0; i < n; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i));
        if (!QFileInfo::exists(path)) {
            const QString source = dir.filePath(QStringLiteral("src%1.jpg").arg(i % DistinctPhotos));
            if (::link(QFile::encodeName(source).constData(), QFile::encodeName(path).constData()) != 0)
                QFile::copy(source, path);
        }
        paths << path;
    }
    return paths;
}

// The collage as a user would have saved it: the photos inserted into a
// document of the layout.
bool writeCollage(const QString& path, const QByteArray& themeId, const QStringList& photos)
{
    QList<QUrl> urls;
    for (const QString& photo : photos)
        urls << QUrl::fromLocalFile(photo);
    QList<qint32> rotations;
    for (int i = 0; i < urls.size(); ++i)
        rotations << 0;
    // Read as a file would be, so writing decodes nothing.
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        out.setVersion(Document::StreamVersion);
        out << qint16(ImageList::RecordTag) << quint16(ImageList::RecordVersion) << urls << rotations;
    }
    // The 16 x 12 inch page has the 4:3 shape of the photos.
    Document document(true, nullptr);
    document.setPageSize(PageSize(PageSize::Inch, QSizeF(16, 12)));
    QDataStream in(record);
    in.setVersion(Document::StreamVersion);
    in >> *document.imageList();
    // The theme is set after the photos are read. An identifier that names no theme returns false
    // before the output file is opened, so that failure leaves no file behind.
    document.setThemeId(themeId);
    if (!document.theme())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(Document::StreamVersion);
    out << document;
    // Success is judged by the stream status after the whole document has been written.
    return out.status() == QDataStream::Ok;
}

// Child: open one collage, print "milliseconds peak-KiB".
int childOpen(const QString& collage)
{
    // The time covers openFile, one pass of the event loop and a grab of the window, which paints
    // it once. Exit codes 2 and 3 mark a failed open and a missing window. VmHWM is the process's
    // peak resident memory.
    QElapsedTimer timer;
    timer.start();
    Application* app = Application::instance();
    if (!app->openFile(collage))
        return 2;
    MainWindow* window = app->windowForPath(QDir::toNativeSeparators(collage));
    if (!window)
        return 3;
    QCoreApplication::processEvents();
    window->grab();
    std::printf("%.1f %lld\n", timer.nsecsElapsed() / 1e6, (long long)bench::memoryKiB("VmHWM"));
    return 0;
}

// Child: decode every photo of folder n<N> whole, in parallel.
int childDecode(const QString& dir, int n)
{
    // The files already exist here, so this call only lists their names, and it runs before the
    // timer starts. blockingMap decodes on the global pool, whose size main set from --threads.
    // Each image is dropped when its call ends, so the peak reflects the decodes running at once.
    const QStringList paths = linkedPhotos(QDir(dir), n);
    QElapsedTimer timer;
    timer.start();
    QtConcurrent::blockingMap(paths, [](const QString& path) {
        QImageReader reader(path);
        reader.setAutoTransform(false);
        const QImage image = reader.read();
        if (image.isNull())
            std::fprintf(stderr, "cannot decode %s\n", qPrintable(path));
    });
    std::printf("%.1f %lld\n", timer.nsecsElapsed() / 1e6, (long long)bench::memoryKiB("VmHWM"));
    return 0;
}

// The value -1 in either field means the child failed, timed out or exited nonzero; the table then
// prints -1.
struct Figure
{
    double ms = -1;
    double peakMiB = -1;
};

// Reruns this executable with the given arguments plus --threads and passes the child's stderr
// through. It waits up to 30 minutes (30 * 60 * 1000 ms). Only the last stdout line is parsed as
// "ms KiB", and dividing by 1024 gives MiB, so 2097152 KiB becomes 2048 MiB.
Figure runChild(const QStringList& arguments, int threads)
{
    QProcess child;
    QStringList all = arguments;
    all << QStringLiteral("--threads") << QString::number(threads);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), all);
    Figure figure;
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0)
        return figure;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    figure.ms = parts.value(0).toDouble();
    figure.peakMiB = parts.value(1).toDouble() / 1024;
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    // Settings and caches of the program stay out of the user's home.
    QTemporaryDir home;
    // These variables are set before the Application is constructed so that it sees them. Children
    // started by runChild inherit them, find the variable set, and share this home. A variable
    // already set by the caller leaves the environment as it is.
    if (qEnvironmentVariableIsEmpty("MONTAVIO_BENCH_HOME")) {
        qputenv("MONTAVIO_BENCH_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    }
    initMontavioResources();
    Application app(argc, argv);
    registerBuiltinThemes();

    // --threads and its value are removed wherever they appear, so the child checks below find
    // --open or --decode in first place. The qMin keeps the erase in range when --threads comes
    // last with no value.
    QStringList args = app.arguments().mid(1);
    const int threadsAt = args.indexOf(QStringLiteral("--threads"));
    if (threadsAt >= 0) {
        // A missing or non-numeric value reads as 0, and qMax turns it into one thread.
        QThreadPool::globalInstance()->setMaxThreadCount(qMax(1, args.value(threadsAt + 1).toInt()));
        args.erase(args.begin() + threadsAt, args.begin() + qMin(args.size(), threadsAt + 2));
    }
    if (args.value(0) == QLatin1String("--open"))
        return childOpen(args.value(1));
    if (args.value(0) == QLatin1String("--decode"))
        return childDecode(args.value(1), args.value(2).toInt());

    QTemporaryDir temporary;
    QString folder = temporary.path();
    QList<int> sizes{10, 100, 1000};
    // Any size that is below 1 or not a number becomes 1, so "--sizes 10,x" gives 10 and 1.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir"))
            folder = args.value(++i);
        else if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& n : args.value(++i).split(QLatin1Char(',')))
                sizes << qMax(1, n.toInt());
        }
    }
    QDir dir(folder);
    dir.mkpath(QStringLiteral("."));

    QElapsedTimer setup;
    setup.start();
    // Only the source photos missing from the folder are generated, in parallel on the pool; a
    // second run with the same --dir skips them all.
    QList<int> seeds;
    for (int i = 0; i < DistinctPhotos; ++i) {
        if (!QFileInfo::exists(dir.filePath(QStringLiteral("src%1.jpg").arg(i))))
            seeds << i;
    }
    QtConcurrent::blockingMap(seeds, [&dir](int i) {
        writePhoto(dir.filePath(QStringLiteral("src%1.jpg").arg(i)), i);
    });
    for (int n : qAsConst(sizes)) {
        const QStringList photos = linkedPhotos(dir, n);
        for (const auto& layout : Layouts) {
            const QString path = dir.filePath(QStringLiteral("%1-%2.bvc").arg(QLatin1String(layout[0])).arg(n));
            // An existing collage is reused as it is. Failing to write one ends the program with
            // status 1 before any measuring starts.
            if (!QFileInfo::exists(path) && !writeCollage(path, layout[1], photos)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }

    const int cores = QThread::idealThreadCount();
    std::printf("Opening a collage of N photos of %dx%d (%d distinct JPEG files), %d cores\n",
                PhotoSize.width(), PhotoSize.height(), DistinctPhotos, cores);
    std::printf("files ready in %.1f s in %s; load average before: %s\n",
                setup.nsecsElapsed() / 1e9, qPrintable(folder), qPrintable(bench::loadAverage()));
    std::printf("open: read, decode, window built and painted; decode: the files whole in parallel\n"
                "on all cores; ratio = open / decode. Target: ratio <= 1.0 at N = 100 and 1000 on\n"
                "all cores; peak memory no higher than before.\n\n");
    std::printf("%-10s %5s %7s %10s %10s %7s %9s %10s %12s\n", "layout", "N", "threads", "open ms",
                "decode ms", "ratio", "target", "peak MiB", "decode MiB");
    for (int n : qAsConst(sizes)) {
        // Decoding is measured once per N on all cores. That figure is the ratio's denominator for
        // both layouts and both thread counts.
        const Figure decode = runChild({QStringLiteral("--decode"), folder, QString::number(n)}, cores);
        for (const auto& layout : Layouts) {
            const QString path = dir.filePath(QStringLiteral("%1-%2.bvc").arg(QLatin1String(layout[0])).arg(n));
            // When cores is 1, both entries are 1 and the same open is measured twice.
            for (int threads : {1, cores}) {
                const Figure open = runChild({QStringLiteral("--open"), path}, threads);
                // Open 800 ms against decode 1000 ms gives 0.80. If either child failed, the ratio
                // is -1.
                const double ratio = decode.ms > 0 && open.ms > 0 ? open.ms / decode.ms : -1;
                // The target is shown only for N of 100 or more on all cores, matching the target
                // line printed above.
                const bool targeted = n >= 100 && threads == cores;
                std::printf("%-10s %5d %7d %10.0f %10.0f %7.2f %9s %10.0f %12.0f\n", layout[0], n,
                            threads, open.ms, decode.ms, ratio, targeted ? "<= 1.00" : "-",
                            open.peakMiB, decode.peakMiB);
                // Each row is flushed as soon as it is measured, since one child can take minutes.
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nload average after: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
