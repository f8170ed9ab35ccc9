#include "testmain.h"

#include "referencerender.h"

#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagelist.h"
#include "document/itemtransform.h"
#include "document/randomsource.h"
#include "document/rotationrestriction.h"
#include "document/scene/scene.h"
#include "document/shadowproperties.h"
#include "themes/grid/photogridtheme.h"
#include "themes/photodrop/photodropitemproperties.h"
#include "themes/photodrop/photodropitempropertieslist.h"
#include "themes/photodrop/photodroptheme.h"

#include <QPainter>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QThreadPool>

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

} // namespace

class TestFinalRender : public QObject
{
    Q_OBJECT
private slots:
    void photosAsOnScreen_data();
    void photosAsOnScreen();
    void changedPhotoAsOnScreen_data();
    void changedPhotoAsOnScreen();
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

MONTAVIO_TEST_MAIN(TestFinalRender)
#include "tst_finalrender.moc"
