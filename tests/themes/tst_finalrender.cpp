#include "testmain.h"

#include "collagestream.h"
#include "referencerender.h"

#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagelist.h"
#include "document/itemtransform.h"
#include "document/randomsource.h"
#include "document/rotationrestriction.h"
#include "document/scene/documentitem.h"
#include "document/scene/scene.h"
#include "document/scene/scenelayer.h"
#include "document/shadowproperties.h"
#include "themes/grid/photogridtheme.h"
#include "themes/photodrop/photodropitemproperties.h"
#include "themes/photodrop/photodropitempropertieslist.h"
#include "themes/photodrop/photodroptheme.h"
#include "themes/templates/jstemplate.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>

namespace {

const QByteArray PhotoDropId = "com.brevantis.collage.theme.photodrop";
const QByteArray MosaicId = "com.brevantis.collage.theme.mosaic";
const QSize Page(400, 300);

// Three one-colour photos of different shapes, in files of their own.
struct Photo
{
    QColor colour;
    QSize size;
};
const Photo Photos[] = {{QColor(220, 30, 30), QSize(400, 300)},
                        {QColor(30, 200, 40), QSize(300, 400)},
                        {QColor(40, 60, 230), QSize(360, 360)}};

QList<QUrl> writePhotos(const QTemporaryDir& folder)
{
    QList<QUrl> urls;
    int i = 0;
    for (const Photo& photo : Photos) {
        QImage image(photo.size, QImage::Format_RGB32);
        image.fill(photo.colour);
        const QString path = folder.filePath(QStringLiteral("photo%1.png").arg(i++));
        image.save(path);
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

bool near(QRgb pixel, const QColor& colour, int tolerance = 24)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance
           && qAbs(qGreen(pixel) - colour.green()) <= tolerance
           && qAbs(qBlue(pixel) - colour.blue()) <= tolerance && qAlpha(pixel) == 255;
}

// A document as a template leaves it: a theme with the given style, the
// photos placed apart.
struct Collage
{
    Collage(const QByteArray& themeId, const QList<QUrl>& urls, bool shadows, bool frames,
            bool tilted)
    {
        RandomSource::seed(11);
        document._setPageSize(PageSize(PageSize::Pixel, QSizeF(Page)));
        document.imageList()->insertImages(0, urls, false);
        Theme* theme = Theme::factories().value(themeId).factory->construct(&document);
        document._setTheme(theme);
        ShadowProperties* shadow = nullptr;
        FrameProperties* frame = nullptr;
        if (auto drop = qobject_cast<PhotoDropTheme*>(theme)) {
            shadow = drop->shadows();
            frame = drop->frames();
            for (int row = 0; row < urls.size(); ++row) {
                ItemTransform* t = drop->itemList()->at(row)->transform();
                t->setPosition(QPointF(Page.width() * (row + 0.5) / urls.size(), 150));
                t->setZoom(100);
                t->setRotation(tilted ? 9.0 - 7 * row : 0);
            }
        } else if (auto grid = qobject_cast<PhotoGridTheme*>(theme)) {
            shadow = grid->shadows();
            frame = grid->frames();
            grid->setBorderRelative(0.1);
            grid->rotationRestrictions()->setVariation(20);
            int row = 0;
            for (const PhotoGridItemPropertiesSharedPointer& cell : grid->cells())
                cell->setAngle(tilted ? 6.0 - 5 * row++ : 0);
        }
        shadow->setEnabled(shadows);
        shadow->setBlurRadius(4);
        shadow->setDistance(5);
        shadow->setColor(QColor(0, 0, 0, 160));
        frame->setEnabled(frames);
        frame->setSize(0.1);
        frame->setColor(Qt::white);
    }

    QImage render(const QSize& size, bool final, QList<QUrl>* lowResolution = nullptr)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        if (final) {
            document.finalRenderContent(&painter, QRectF(QPointF(), size), QRectF(),
                                        lowResolution);
        } else {
            QScopedPointer<Scene> scene(document.createScene(nullptr));
            scene->renderDocument(&painter, QRectF(QPointF(), size), QRectF());
        }
        return image;
    }

    Document document;
};

// A 30 x 20 cm page rendered at 1200 x 800: 40 pixels a centimetre. The
// Shadow page offers blur and distance up to 19.8 cm there, 792 pixels.
const PageSize ShadowPage(PageSize::Centimeter, QSizeF(30, 20));
const QSize ShadowOutput(1200, 800);
const double PixelsPerCm = 40;

ShadowProperties* shadowsOf(Theme* theme)
{
    if (auto drop = qobject_cast<PhotoDropTheme*>(theme))
        return drop->shadows();
    if (auto grid = qobject_cast<PhotoGridTheme*>(theme))
        return grid->shadows();
    return nullptr;
}

// A collage on ShadowPage whose theme a template script built, shadows set
// by the script.
void buildByScript(Document& document, const QByteArray& themeId, const QList<QUrl>& urls,
                   bool group, double blur, double distance)
{
    RandomSource::seed(11);
    document._setPageSize(ShadowPage);
    document.imageList()->insertImages(0, urls, false);
    const QString source =
        QStringLiteral("function tune(theme) {"
                       "  theme.shadows.enabled = true;"
                       "  theme.shadows.color = 0xA0000000;"
                       "  theme.shadows.group = %1;"
                       "  theme.shadows.angle = 300;"
                       "  theme.shadows.blurRadius = %2;"
                       "  theme.shadows.distance = %3;"
                       "}")
            .arg(group ? "true" : "false")
            .arg(blur, 0, 'g', 17)
            .arg(distance, 0, 'g', 17);
    JSTemplate script((QScriptProgram(source)), themeId, nullptr, nullptr);
    document._setTheme(script.construct(&document));
}

// What the shadow effects of a final rendering at ShadowOutput get, in
// device pixels, and the rectangle each effect asks an image for.
struct DeviceShadow
{
    double blur;
    QPointF offset;
    QRectF rect;
    bool operator==(const DeviceShadow& o) const
    {
        return blur == o.blur && offset == o.offset && rect == o.rect;
    }
};

// Without painting anything: the theme's layer brings its effects up to
// date for the transform it is painted under, as in the final rendering.
QList<DeviceShadow> deviceShadows(Document& document)
{
    QScopedPointer<Scene> scene(document.createScene(nullptr));
    scene->setRenderFlag(Scene::FinalRender, true);
    SceneLayer* layer = scene->documentItem()->sceneLayer();
    const QTransform toOutput = QTransform::fromScale(PixelsPerCm, PixelsPerCm);
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&blank);
    painter.setTransform(toOutput);
    layer->paint(&painter, nullptr, nullptr);
    QList<DeviceShadow> shadows;
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
        auto effect = qobject_cast<QGraphicsDropShadowEffect*>(item->graphicsEffect());
        if (!effect || !effect->isEnabled())
            continue;
        const QRectF source = item->boundingRect() | item->childrenBoundingRect();
        const QRectF onOutput = toOutput.mapRect(layer->mapRectFromItem(item, source));
        shadows << DeviceShadow{effect->blurRadius(), effect->offset(),
                                effect->boundingRectFor(onOutput)};
    }
    return shadows;
}

QImage renderFinal(Document& document, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    document.finalRenderContent(&painter, QRectF(QPointF(), size), QRectF());
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, qAbs(qRed(p[x]) - qRed(q[x])),
                                qAbs(qGreen(p[x]) - qGreen(q[x])),
                                qAbs(qBlue(p[x]) - qBlue(q[x])),
                                qAbs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

} // namespace

class TestFinalRender : public QObject
{
    Q_OBJECT
private slots:
    void photosAsOnScreen_data();
    void photosAsOnScreen();
    void changedPhotoAsOnScreen_data();
    void changedPhotoAsOnScreen();
    void hostileShadowsAsTheLargest_data();
    void hostileShadowsAsTheLargest();
};

void TestFinalRender::photosAsOnScreen_data()
{
    QTest::addColumn<QByteArray>("theme");
    QTest::addColumn<bool>("shadows");
    QTest::addColumn<bool>("frames");
    QTest::addColumn<bool>("tilted");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("poolThreads");
    // With fewer pool threads than photos the photos are rendered while the
    // page is painted; with more, all of them before.
    const int allThreads = QThreadPool::globalInstance()->maxThreadCount();
    for (const QByteArray& theme : {PhotoDropId, MosaicId}) {
        for (int style = 0; style < 8; ++style) {
            const bool shadows = style & 1, frames = style & 2, tilted = style & 4;
            for (const QSize& size : {Page, QSize(1000, 750)}) {
                const int threads = size == Page ? qMax(allThreads, 4) : 2;
                QTest::addRow("%s shadows %d frames %d tilted %d %dx%d pool %d",
                              theme.mid(theme.lastIndexOf('.') + 1).constData(), shadows, frames,
                              tilted, size.width(), size.height(), threads)
                    << theme << shadows << frames << tilted << size << threads;
            }
        }
    }
}

void TestFinalRender::photosAsOnScreen()
{
    QFETCH(QByteArray, theme);
    QFETCH(bool, shadows);
    QFETCH(bool, frames);
    QFETCH(bool, tilted);
    QFETCH(QSize, size);
    QFETCH(int, poolThreads);
    QTemporaryDir folder;
    Collage collage(theme, writePhotos(folder), shadows, frames, tilted);
    const QImage screen = collage.render(size, false);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(poolThreads);
    const QImage final = collage.render(size, true);
    pool->setMaxThreadCount(threads);

    // Each photo shows its colour in the final rendering wherever the screen
    // shows it (but for a rim of resampling differences).
    for (const Photo& photo : Photos) {
        qint64 onScreen = 0, kept = 0;
        for (int y = 0; y < size.height(); ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
            const QRgb* f = reinterpret_cast<const QRgb*>(final.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                if (near(s[x], photo.colour)) {
                    ++onScreen;
                    kept += near(f[x], photo.colour);
                }
            }
        }
        QVERIFY2(onScreen > size.width() * size.height() / 50, qPrintable(photo.colour.name()));
        QVERIFY2(kept >= onScreen * 97 / 100,
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                .arg(photo.colour.name()).arg(kept).arg(onScreen)));
    }
    // The rest agrees as well: frames, shadows and background. The screen
    // clips unturned cells to whole pixels where the export blends the
    // partial ones, so edges may differ by up to a pixel row.
    const double psnr = ReferenceRender::psnr(screen, final);
    QVERIFY2(psnr >= 25, qPrintable(QString::number(psnr)));
}

void TestFinalRender::changedPhotoAsOnScreen_data()
{
    QTest::addColumn<QByteArray>("theme");
    QTest::addColumn<bool>("turned");
    for (const QByteArray& theme : {PhotoDropId, MosaicId}) {
        const QByteArray name = theme.mid(theme.lastIndexOf('.') + 1);
        QTest::addRow("%s, turned by an editor", name.constData()) << theme << true;
        QTest::addRow("%s, made smaller by an editor", name.constData()) << theme << false;
    }
}

// A photo file changed on disk after the collage was made: the screen keeps
// the picture it has, and the export shows that same picture, never the new
// file stretched onto the old size, and names the photo.
void TestFinalRender::changedPhotoAsOnScreen()
{
    QFETCH(QByteArray, theme);
    QFETCH(bool, turned);
    QTemporaryDir folder;
    QList<QUrl> urls = writePhotos(folder);
    // Two colours side by side, so that a stretched or turned picture shows.
    QImage twoTone(600, 300, QImage::Format_RGB32);
    twoTone.fill(QColor(240, 200, 20));
    QPainter(&twoTone).fillRect(0, 0, 200, 300, QColor(150, 20, 160));
    const QString path = folder.filePath(QStringLiteral("twotone.png"));
    QVERIFY(twoTone.save(path));
    urls[0] = QUrl::fromLocalFile(path);

    Collage collage(theme, urls, true, true, true);
    const QImage screen = collage.render(Page, false);
    const QImage now = turned ? twoTone.transformed(QTransform().rotate(90))
                              : twoTone.scaled(300, 150);
    QVERIFY(now.save(path));

    QList<QUrl> lowResolution;
    const QImage final = collage.render(Page, true, &lowResolution);
    QCOMPARE(collage.render(Page, false), screen);
    // Both come from the same copy: they differ only where the screen clips
    // to whole pixels (a distorted photo stays below 25 dB).
    const double psnr = ReferenceRender::psnr(screen, final);
    QVERIFY2(psnr >= 35, qPrintable(QString::number(psnr)));
    QCOMPARE(lowResolution, QList<QUrl>{urls.at(0)});
}

void TestFinalRender::hostileShadowsAsTheLargest_data()
{
    QTest::addColumn<QByteArray>("theme");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("fromFile"); // else from a template script
    QTest::addColumn<double>("blur");
    QTest::addColumn<double>("distance");
    // The largest the Shadow page offers, with the stored distance's sign.
    QTest::addColumn<double>("drawnBlur");
    QTest::addColumn<double>("drawnDistance");

    QTest::newRow("Photo Drop, file, blur 500 cm")
        << PhotoDropId << false << true << 500.0 << 0.6 << 19.8 << 0.6;
    QTest::newRow("Photo Drop single shadow, file, distance -500 cm")
        << PhotoDropId << true << true << 500.0 << -500.0 << 19.8 << -19.8;
    QTest::newRow("Photo Drop, script, 1e300 and -1e308")
        << PhotoDropId << false << false << 1e300 << -1e308 << 19.8 << -19.8;
    QTest::newRow("Mosaic, file, blur and distance 500 cm")
        << MosaicId << false << true << 500.0 << 500.0 << 19.8 << 19.8;
    QTest::newRow("Mosaic single shadow, script, 1e300 and -1e308")
        << MosaicId << true << false << 1e300 << -1e308 << 19.8 << -19.8;
}

// A shadow beyond what the Shadow page offers, from a collage file or a
// template script, renders as the largest one it offers, at its cost, and
// the stored values stay as they were.
void TestFinalRender::hostileShadowsAsTheLargest()
{
    QFETCH(QByteArray, theme);
    QFETCH(bool, group);
    QFETCH(bool, fromFile);
    QFETCH(double, blur);
    QFETCH(double, distance);
    QFETCH(double, drawnBlur);
    QFETCH(double, drawnDistance);

    QTemporaryDir folder;
    const QList<QUrl> urls = writePhotos(folder);
    Document hostile, largest;
    if (fromFile) {
        // Written by the program, then read from the file as when opened.
        Document written;
        buildByScript(written, theme, urls, group, blur, distance);
        QFile file(folder.filePath(QStringLiteral("hostile.bvc")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(collageBytes(written));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QCOMPARE(readCollageBytes(stored, hostile), QDataStream::Ok);
        QCOMPARE(readCollageBytes(stored, largest), QDataStream::Ok);
        // Files keep their bytes.
        QCOMPARE(collageBytes(hostile), stored);
        shadowsOf(largest.theme())->setBlurRadius(drawnBlur);
        shadowsOf(largest.theme())->setDistance(drawnDistance);
    } else {
        buildByScript(hostile, theme, urls, group, blur, distance);
        buildByScript(largest, theme, urls, group, drawnBlur, drawnDistance);
    }
    QCOMPARE(shadowsOf(hostile.theme())->blurRadius(), blur);
    QCOMPARE(shadowsOf(hostile.theme())->distance(), distance);

    // Checked before rendering, so that a shadow out of bounds fails here
    // rather than asking for gigabytes.
    const QList<DeviceShadow> shadows = deviceShadows(hostile);
    QCOMPARE(shadows.size(), group ? 1 : urls.size());
    const double room = 0.99 * qMin(ShadowOutput.width(), ShadowOutput.height());
    for (const DeviceShadow& shadow : shadows) {
        QVERIFY2(shadow.blur <= room && qAbs(shadow.offset.x()) <= room
                     && qAbs(shadow.offset.y()) <= room,
                 qPrintable(QStringLiteral("blur %1, offset %2, %3")
                                .arg(shadow.blur)
                                .arg(shadow.offset.x())
                                .arg(shadow.offset.y())));
    }
    QVERIFY(shadows == deviceShadows(largest));

    const QImage page = renderFinal(hostile, ShadowOutput);
    const QImage expected = renderFinal(largest, ShadowOutput);
    const int difference = largestDifference(page, expected);
    QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
}

MONTAVIO_TEST_MAIN(TestFinalRender)
#include "tst_finalrender.moc"
