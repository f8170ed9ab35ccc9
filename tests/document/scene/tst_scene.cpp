/*
 * Tests Scene and the items it builds around a Document. The tests cover how DocumentItem fits the
 * page into the scene rectangle, how theme layers are created and replaced, when the page shadow
 * is drawn, and how Document::finalRenderContent maps a page, or part of one, onto a target. They
 * also cover how ShadowsWatcher turns ShadowProperties into QGraphicsDropShadowEffect values in
 * device pixels. LayerTheme makes each theme's scene layer a GraphicsBackgroundItem over its own
 * BackgroundProperties, with an optional decorate callback for extra items. Rendering tests fill
 * the target green first, so pixels the page leaves uncovered stay green, and compare colours per
 * channel with near(). Shadow tests use WatchedItem: one rectangle in a plain QGraphicsScene,
 * carrying the effect its watcher installed.
 */
#include "testmain.h"

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/shadowproperties.h"
#include "document/theme.h"
#include "document/scene/documentinneritem.h"
#include "document/scene/documentitem.h"
#include "document/scene/graphicsbackgrounditem.h"
#include "document/scene/scene.h"
#include "document/scene/shadowswatcher.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A theme whose layer is the background of its own BackgroundProperties,
// optionally with extra items on it.
class LayerTheme : public Theme
{
public:
    explicit LayerTheme(Document* document)
        : Theme(document), background(new BackgroundProperties(document, this))
    {
    }

    // Records what the scene had ready when it asked for the layer; viewlessSceneSettles checks
    // that the selection model was already set and the document item was not.
    SceneLayer* createSceneObject(QGraphicsItem* parent, Scene* scene) override
    {
        // Counts builds, so themeChanges can check that a theme set once is built once.
        ++built;
        sawSelectionModel = scene->selectionModel();
        sawDocumentItem = scene->documentItem() != nullptr;
        auto layer = new GraphicsBackgroundItem(background, parent);
        if (decorate)
            decorate(layer);
        return layer;
    }
    void save(QDataStream&) const override {}
    void load(QDataStream&) override {}

    BackgroundProperties* background;
    std::function<void(SceneLayer*)> decorate;
    int built = 0;
    QItemSelectionModel* sawSelectionModel = nullptr;
    // Starts true, so only a call that sees no document item turns it false.
    bool sawDocumentItem = true;
};

class Overlay : public QGraphicsObject
{
public:
    QRectF boundingRect() const override { return QRectF(0, 0, 10, 10); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// A page of the given size, measured in pixels.
PageSize pixels(qreal w, qreal h)
{
    return PageSize(PageSize::Pixel, QSizeF(w, h));
}

// Fills the target green first, so any pixel still green afterwards was not covered by the page.
// An empty source asks for the whole page.
QImage renderPage(Document& document, const QSize& size, const QRectF& source = QRectF())
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    document.finalRenderContent(&painter, QRectF(QPointF(0, 0), size), source);
    return image;
}

// Each channel, alpha included, may differ by up to tolerance.
bool near(const QColor& actual, const QColor& expected, int tolerance = 12)
{
    return qAbs(actual.red() - expected.red()) <= tolerance
           && qAbs(actual.green() - expected.green()) <= tolerance
           && qAbs(actual.blue() - expected.blue()) <= tolerance
           && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Counts the SceneLayer items among all the scene's items, children included.
int layerCount(const QGraphicsScene& scene)
{
    int count = 0;
    for (QGraphicsItem* item : scene.items())
        count += dynamic_cast<SceneLayer*>(item) != nullptr;
    return count;
}

// Images saved here can be looked at after the run; the folder is created if it is missing.
QString artifactPath(const QString& name)
{
    const QString folder = QStringLiteral(MONTAVIO_TEST_DATA "/../artifacts");
    QDir().mkpath(folder);
    return QDir(folder).absoluteFilePath(name);
}

// A photo item under a shadow watcher, with the effect the watcher gives it.
struct WatchedItem
{
    // The watcher gets no group item, so the single item gets its own effect; effect stays null if
    // the installed effect is not a drop shadow.
    explicit WatchedItem(ShadowProperties* shadow) : watcher(shadow, nullptr)
    {
        scene.addItem(item);
        watcher.insert(item);
        effect = qobject_cast<QGraphicsDropShadowEffect*>(item->graphicsEffect());
    }

    QGraphicsScene scene;
    // Built before the constructor body runs and added to the scene there; the scene then owns it
    // and deletes it.
    QGraphicsRectItem* item = new QGraphicsRectItem(0, 0, 10, 10); // the scene's
    // Declared after scene and item, so it is built after both and destroyed before the scene
    // deletes the item.
    ShadowsWatcher watcher;
    QGraphicsDropShadowEffect* effect = nullptr;
};

} // namespace

// Lets the Type enum travel through QTest data columns.
Q_DECLARE_METATYPE(BackgroundProperties::Type)

class TestScene : public QObject
{
    Q_OBJECT
private slots:
    void pageFit_data();
    void pageFit();
    void pageFollowsPageSize();
    void viewlessSceneSettles();
    void themeChanges();
    void shadowOnScreenOnly();
    void renderDocument_data();
    void renderDocument();
    void background_data();
    void background();
    void pictureBackground();
    void exportReportsPhotosFromLowerResolutionCopies();
    void pixmapCacheStaysOffWhileRendering();
    void lookAtPage();
    void shadowEffects();
    void shadowValuesPushedOnChange();
    void shadowValuesStayBounded_data();
    void shadowValuesStayBounded();
    void shadowsHeldToThePage_data();
    void shadowsHeldToThePage();
    void handlers();
    void rightButtonLeavesSelection();
};

void TestScene::pageFit_data()
{
    QTest::addColumn<QRectF>("sceneRect");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QRectF>("pageRect");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRectF>("bounds");

    // Worked: a 618 x 418 scene less a 9-unit margin leaves 600 x 400. The 300 x 200 page scales
    // by 2 to fill it exactly, and the bounding rectangle reaches 7 units past the page on each
    // side.
    QTest::newRow("wide page") << QRectF(0, 0, 618, 418) << QSizeF(300, 200)
                               << QRectF(9, 9, 600, 400) << 2.0 << QRectF(2, 2, 614, 414);
    // Here the height limits the fit: 400 / 300 = 4/3 gives a 400 x 400 page, centred across the
    // 800 width at x = 9 + (800 - 400) / 2 = 209.
    QTest::newRow("square page, wide scene") << QRectF(0, 0, 818, 418) << QSizeF(300, 300)
                                             << QRectF(209, 9, 400, 400) << 4.0 / 3
                                             << QRectF(202, 2, 414, 414);
    // With the scene rectangle away from the origin, the page starts at its corner plus 9, and 600
    // x 400 shrinks by 0.5 into 300 x 200.
    QTest::newRow("offset scene") << QRectF(-100, 50, 318, 218) << QSizeF(600, 400)
                                  << QRectF(-91, 59, 300, 200) << 0.5
                                  << QRectF(-98, 52, 314, 214);
}

void TestScene::pageFit()
{
    QFETCH(QRectF, sceneRect);
    QFETCH(QSizeF, page);
    QFETCH(QRectF, pageRect);
    QFETCH(qreal, scale);
    QFETCH(QRectF, bounds);

    Document document;
    document.setPageSize(PageSize(PageSize::Pixel, page));
    document.setTheme(new LayerTheme(&document));
    Scene scene(&document);
    scene.setSceneRect(sceneRect);

    DocumentItem* item = scene.documentItem();
    QCOMPARE(item->pageRect(), pageRect);
    QCOMPARE(item->innerItem()->scale(), scale);
    QCOMPARE(item->boundingRect(), bounds);
    // The layer keeps the page size in page units; only the inner item is scaled.
    QCOMPARE(item->sceneLayer()->size(), page);
}

void TestScene::pageFollowsPageSize()
{
    Document document;
    document.setPageSize(pixels(300, 200));
    document.setTheme(new LayerTheme(&document));
    Scene scene(&document);
    scene.setSceneRect(0, 0, 618, 418);

    document.setPageSize(pixels(600, 200));
    DocumentItem* item = scene.documentItem();
    // A 600 x 200 page fills the 600 width at scale 1, and its 200 height is centred in the 400
    // available, so y = 9 + 100 = 109.
    QCOMPARE(item->pageRect(), QRectF(9, 109, 600, 200));
    SceneLayer* layer = item->sceneLayer();
    QCOMPARE(layer->size(), QSizeF(600, 200));

    // Rounding noise leaves the layer alone.
    emit document.sizeChanged(QSizeF(600 * (1 + 1e-14), 200));
    QCOMPARE(layer->size().width(), 600.0);
}

void TestScene::viewlessSceneSettles()
{
    // Without a view the page follows Qt's growing rectangle of the items,
    // even when the theme's items stick out of the page.
    Document document;
    document.setPageSize(pixels(300, 200));
    auto theme = new LayerTheme(&document);
    theme->decorate = [](SceneLayer* layer) {
        // The rectangle reaches 60 units left of and 40 above the 300 x 200 page, so the items'
        // bounds are larger than the page.
        new QGraphicsRectItem(-60, -40, 420, 280, layer);
    };
    document.setTheme(theme);
    Scene scene(&document);
    // The theme's layer was built before the document item existed, but with the selection model
    // already set up over the document's image list.
    QVERIFY(!theme->sawDocumentItem);
    QCOMPARE(theme->sawSelectionModel, scene.selectionModel());
    QCOMPARE(scene.selectionModel()->model(), document.imageList());

    // Gives the scene a few rounds to react to its growing item bounds, then checks that twenty
    // more rounds change nothing.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QRectF settled = scene.documentItem()->pageRect();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(scene.documentItem()->pageRect(), settled);
    QVERIFY(settled.width() > 0);
    // The ratio 300 / 200: wherever the page settles, it keeps its shape.
    QCOMPARE(settled.width() / settled.height(), 1.5);
}

void TestScene::themeChanges()
{
    Document document;
    Scene scene(&document);
    DocumentItem* item = scene.documentItem();
    // With no theme there is no inner item, no layer and an empty page.
    QVERIFY(!item->innerItem());
    QVERIFY(!item->sceneLayer());
    QCOMPARE(item->pageRect(), QRectF(0, 0, 0, 0));

    scene.setSceneRect(0, 0, 618, 418);
    QSignalSpy spy(item, &DocumentItem::sceneLayerChanged);
    auto first = new LayerTheme(&document);
    document.setTheme(first);
    auto second = new LayerTheme(&document);
    document.setTheme(second);
    // One sceneLayerChanged per theme, and the first theme's layer is gone rather than left beside
    // the second one.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(layerCount(scene), 1);
    QCOMPARE(item->childItems().size(), 1);
    QCOMPARE(second->built, 1);
    // The page fills the 400 height of the 618 x 418 scene as a 400 x 400 square, centred at x = 9
    // + (600 - 400) / 2 = 109.
    QCOMPARE(item->pageRect(), QRectF(109, 9, 400, 400));

    // Without a theme only the shadow around the last page is left.
    document.setTheme(nullptr);
    QCOMPARE(layerCount(scene), 0);
    QVERIFY(!item->innerItem());
    QVERIFY(!item->sceneLayer());
    // The page rectangle stays as it was under the last theme.
    QCOMPARE(item->pageRect(), QRectF(109, 9, 400, 400));
}

void TestScene::shadowOnScreenOnly()
{
    Document document;
    document.setPageSize(pixels(300, 200));
    auto theme = new LayerTheme(&document);
    theme->background->setColor(QColor(250, 250, 240));
    document.setTheme(theme);
    Scene scene(&document);
    scene.setSceneRect(0, 0, 618, 418);

    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setBackgroundBrush(Qt::white);
    view.resize(618, 418);

    // Inside the shadow band left of the page, and beside its corner.
    const QPoint band(5, 200);
    const QPoint corner(6, 6);
    const QImage screen = view.grab().toImage();
    QVERIFY(screen.save(artifactPath(QStringLiteral("scene-screen-shadow.png"))));
    // The page starts at x = 9, so x = 5 lies in the shadow band; the view's background there is
    // white.
    QVERIFY(screen.pixelColor(band).lightness() < 240);
    QVERIFY(screen.pixelColor(corner).lightness() < 250);
    // The middle of the page shows the theme's colour.
    QVERIFY(near(screen.pixelColor(300, 200), QColor(250, 250, 240)));

    // No widget: nothing around the page.
    QImage image(618, 418, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Rendering the scene into a plain image draws no shadow around the page.
        scene.render(&painter, QRectF(0, 0, 618, 418), QRectF(0, 0, 618, 418));
    }
    QCOMPARE(image.pixelColor(band), QColor(Qt::white));

    // FinalRender leaves the shadow out even in a view.
    scene.setRenderFlag(Scene::FinalRender, true);
    QCOMPARE(view.grab().toImage().pixelColor(band), QColor(Qt::white));
}

void TestScene::renderDocument_data()
{
    QTest::addColumn<QRectF>("source");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::addColumn<QSize>("covered"); // by the page, from the top-left corner

    // Sources are fractions of the page: (0.5, 0, 0.5, 1) is its right half, drawn over the whole
    // 150 x 200 target.
    QTest::newRow("whole page") << QRectF() << QSize(300, 200) << QColor(Qt::red)
                                << QColor(Qt::blue) << QSize(300, 200);
    // A source without area counts as the whole page, wherever it sits.
    QTest::newRow("whole page, zero rect") << QRectF(0.3, 0.3, 0, 0) << QSize(150, 100)
                                           << QColor(Qt::red) << QColor(Qt::blue)
                                           << QSize(150, 100);
    QTest::newRow("right half") << QRectF(0.5, 0, 0.5, 1) << QSize(150, 200)
                                << QColor(Qt::blue) << QColor(Qt::blue) << QSize(150, 200);
    QTest::newRow("left half") << QRectF(0, 0, 0.5, 1) << QSize(150, 200) << QColor(Qt::red)
                               << QColor(Qt::red) << QSize(150, 200);
    // A size rounded from the page's: the page still fills it.
    QTest::newRow("a pixel wider") << QRectF() << QSize(301, 200) << QColor(Qt::red)
                                   << QColor(Qt::blue) << QSize(301, 200);
    QTest::newRow("a pixel taller") << QRectF() << QSize(300, 201) << QColor(Qt::red)
                                    << QColor(Qt::blue) << QSize(300, 201);
    // A target of another shape: the page keeps its own.
    QTest::newRow("wider shape") << QRectF() << QSize(330, 200) << QColor(Qt::red)
                                 << QColor(Qt::blue) << QSize(300, 200);
}

void TestScene::renderDocument()
{
    QFETCH(QRectF, source);
    QFETCH(QSize, size);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    QFETCH(QSize, covered);

    // Red page with a blue right half, in a scene with its own scale.
    Document document;
    document.setPageSize(pixels(300, 200));
    auto theme = new LayerTheme(&document);
    theme->background->setColor(Qt::red);
    theme->decorate = [](SceneLayer* layer) {
        auto half = new QGraphicsRectItem(150, 0, 150, 200, layer);
        half->setBrush(Qt::blue);
        half->setPen(Qt::NoPen);
    };
    document.setTheme(theme);

    const QImage image = renderPage(document, size, source);
    // Samples at mid-height, 2 pixels in from each side of the covered part.
    const int y = covered.height() / 2;
    QVERIFY(near(image.pixelColor(2, y), left));
    QVERIFY(near(image.pixelColor(covered.width() - 3, y), right));
    // The page fills its part exactly, to the last row and column; the rest
    // stays uncovered (green).
    QVERIFY(near(image.pixelColor(0, 0), left, 4));
    QVERIFY(near(image.pixelColor(covered.width() - 1, covered.height() - 1), right, 4));
    // Only a target of another shape leaves its last pixel green.
    if (covered != size)
        QCOMPARE(image.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::green));
}

void TestScene::background_data()
{
    QTest::addColumn<BackgroundProperties::Type>("type");
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");

    const QColor red(Qt::red), blue(Qt::blue), green(Qt::green), yellow(Qt::yellow);
    // Halfway between red and blue, which is what the gradient shows across its middle.
    const QColor mid(127, 0, 127);
    // None draws nothing, so the green fill shows through.
    QTest::newRow("none") << BackgroundProperties::None << 0.0 << green << green << green << green;
    QTest::newRow("colour") << BackgroundProperties::Color << 0.0 << yellow << yellow << yellow
                            << yellow;
    // At 0 degrees the gradient runs from the start colour at the top to the end colour at the
    // bottom; 90 turns it to run left to right, and 180 reverses it.
    QTest::newRow("gradient 0") << BackgroundProperties::Gradient << 0.0 << red << blue << mid
                                << mid;
    QTest::newRow("gradient 90") << BackgroundProperties::Gradient << 90.0 << mid << mid << red
                                 << blue;
    QTest::newRow("gradient 180") << BackgroundProperties::Gradient << 180.0 << blue << red << mid
                                  << mid;
}

void TestScene::background()
{
    QFETCH(BackgroundProperties::Type, type);
    QFETCH(qreal, angle);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);
    QFETCH(QColor, left);
    QFETCH(QColor, right);

    Document document;
    document.setPageSize(pixels(300, 200));
    auto theme = new LayerTheme(&document);
    theme->background->setType(type);
    theme->background->setColor(Qt::yellow);
    theme->background->setGradientAngle(angle);
    theme->background->setGradientStartColor(Qt::red);
    theme->background->setGradientEndColor(Qt::blue);
    document.setTheme(theme);

    const QImage image = renderPage(document, QSize(300, 200));
    // QVERIFY2 prints the colour actually found when a check fails.
    QVERIFY2(near(image.pixelColor(150, 0), top), qPrintable(image.pixelColor(150, 0).name()));
    QVERIFY2(near(image.pixelColor(150, 199), bottom),
             qPrintable(image.pixelColor(150, 199).name()));
    QVERIFY2(near(image.pixelColor(0, 100), left), qPrintable(image.pixelColor(0, 100).name()));
    QVERIFY2(near(image.pixelColor(299, 100), right),
             qPrintable(image.pixelColor(299, 100).name()));
}

void TestScene::pictureBackground()
{
    // A 2:1 picture, yellow left and magenta right, covering a 3:2 page:
    // cropped at the sides, the whole height shown.
    QTemporaryDir folder;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // Left half yellow, right half magenta.
    QPainter(&picture).fillRect(20, 0, 20, 20, Qt::magenta);
    const QString path = folder.filePath(QStringLiteral("back.png"));
    QVERIFY(picture.save(path));

    Document document;
    document.setPageSize(pixels(300, 200));
    auto theme = new LayerTheme(&document);
    theme->background->setType(BackgroundProperties::Picture);
    document.setTheme(theme);
    // A picture background without a URL draws nothing yet.
    QCOMPARE(renderPage(document, QSize(300, 200)).pixelColor(150, 100), QColor(Qt::green));

    Scene scene(&document);
    scene.setSceneRect(0, 0, 318, 218);
    // Lets pending repaints run before the spy is attached, so it counts only the change that the
    // URL brings.
    QCoreApplication::processEvents();
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    theme->background->setBackgroundUrl(QUrl::fromLocalFile(path));
    // The picture arrives later than the URL is set; waits up to five seconds for the repaint.
    QVERIFY(changed.wait(5000)); // the picture's arrival repaints the layer

    const QImage image = renderPage(document, QSize(300, 200));
    // Worked: scaled to the page's 200 height, the picture is 400 wide, and 50 are cut from each
    // side. The colours therefore meet at the page's middle, x = 150, so x = 140 is yellow and x =
    // 160 magenta.
    QVERIFY(near(image.pixelColor(1, 1), Qt::yellow));
    QVERIFY(near(image.pixelColor(140, 198), Qt::yellow));
    QVERIFY(near(image.pixelColor(160, 100), Qt::magenta));
    QVERIFY(near(image.pixelColor(298, 198), Qt::magenta));
}

void TestScene::exportReportsPhotosFromLowerResolutionCopies()
{
    // A picture on screen whose file is then gone: the export still shows
    // it, from the copy the screen has, and says which photo that was.
    QTemporaryDir folder;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QPainter(&picture).fillRect(150, 0, 150, 200, Qt::magenta);
    const QString path = folder.filePath(QStringLiteral("gone.png"));
    QVERIFY(picture.save(path));
    const QUrl url = QUrl::fromLocalFile(path);

    Document document;
    document.setPageSize(pixels(300, 200));
    auto theme = new LayerTheme(&document);
    theme->background->setType(BackgroundProperties::Picture);
    theme->background->setBackgroundUrl(url);
    document.setTheme(theme);
    // Setting the theme has already loaded the file into the shared cache.
    QCOMPARE(ImageSource::cache()->originalSize(url), QSize(300, 200));

    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    // Prefilled with a stray entry: the first render below leaves the list empty.
    QList<QUrl> lowResolution{QUrl(QStringLiteral("file:///left-over"))};
    const auto render = [&] {
        image.fill(Qt::green);
        QPainter painter(&image);
        document.finalRenderContent(&painter, QRectF(0, 0, 300, 200), QRectF(), &lowResolution);
    };
    render();
    // The file was still there, so nothing is reported.
    QVERIFY(lowResolution.isEmpty());
    QVERIFY(near(image.pixelColor(10, 100), Qt::yellow));

    QVERIFY(QFile::remove(path));
    // With the file removed, the export falls back on the copy already held and lists that photo's
    // URL.
    render();
    QCOMPARE(lowResolution, QList<QUrl>{url});
    QVERIFY(near(image.pixelColor(10, 100), Qt::yellow));
    QVERIFY(near(image.pixelColor(290, 100), Qt::magenta));
}

// A final rendering turns Qt's pixmap cache off while it runs; another
// window that makes photos meanwhile (its events run between the page's
// photos) must not turn it on again.
void TestScene::pixmapCacheStaysOffWhileRendering()
{
    QTemporaryDir folder;
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(path));

    Document document;
    document.setPageSize(pixels(120, 80));
    auto theme = new LayerTheme(&document);
    theme->background->setType(BackgroundProperties::Picture);
    theme->background->setBackgroundUrl(QUrl::fromLocalFile(path));
    document.setTheme(theme);
    // The program's room for the shadows' pixmaps, once photos are about.
    QCOMPARE(ImageSource::cache()->originalSize(QUrl::fromLocalFile(path)), QSize(120, 80));
    // The limit in kilobytes, as QPixmapCache counts it.
    QCOMPARE(QPixmapCache::cacheLimit(), 102400);

    QList<int> limits; // while rendering: before and after another window's photo is made
    // Runs from the render's own event processing, before and after another document's ImageSource
    // loads the photo.
    QTimer::singleShot(0, this, [&] {
        limits << QPixmapCache::cacheLimit();
        Document other;
        ImageSource photo(&other, nullptr);
        photo.setSource(QUrl::fromLocalFile(path));
        limits << QPixmapCache::cacheLimit();
    });
    const QImage image = renderPage(document, QSize(120, 80));
    QVERIFY(near(image.pixelColor(60, 40), Qt::yellow));
    // Zero both times: the other photo's load did not raise the limit in the middle of the render.
    QCOMPARE(limits, (QList<int>{0, 0}));
    // Restored once the render has finished.
    QCOMPARE(QPixmapCache::cacheLimit(), 102400);
}

void TestScene::lookAtPage()
{
    // Two pages to look at: a coloured one and a gradient one, side by side,
    // rendered for export.
    Document document;
    document.setPageSize(pixels(400, 300));
    auto theme = new LayerTheme(&document);
    theme->background->setColor(QColor(70, 130, 180));
    theme->decorate = [](SceneLayer* layer) {
        auto photo = new QGraphicsRectItem(0, 0, 160, 110, layer);
        photo->setBrush(QColor(250, 240, 220));
        photo->setPen(QPen(Qt::white, 8));
        photo->setPos(130, 90);
        photo->setTransformOriginPoint(80, 55);
        // A tilted frame around a transform origin at its centre, so the export includes a
        // rotated, antialiased item.
        photo->setRotation(-8);
    };
    document.setTheme(theme);

    QImage sheet(840, 320, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    document.finalRenderContent(&painter, QRectF(10, 10, 400, 300), QRectF());
    theme->background->setType(BackgroundProperties::Gradient);
    theme->background->setGradientStartColor(QColor(255, 200, 80));
    theme->background->setGradientEndColor(QColor(120, 20, 90));
    theme->background->setGradientAngle(180);
    // The same document, now with a gradient, drawn into the second 400 x 300 slot at x = 430.
    document.finalRenderContent(&painter, QRectF(430, 10, 400, 300), QRectF());
    painter.end();

    QVERIFY(sheet.save(artifactPath(QStringLiteral("scene-backgrounds.png"))));
    QVERIFY(near(sheet.pixelColor(15, 300), QColor(70, 130, 180)));
    // At 180 degrees the end colour is at the top and the start colour at the bottom; gradients
    // get a wider tolerance of 20.
    QVERIFY(near(sheet.pixelColor(630, 12), QColor(120, 20, 90), 20));
    QVERIFY(near(sheet.pixelColor(630, 307), QColor(255, 200, 80), 20));
    // The gap between the two slots keeps the sheet's grey.
    QCOMPARE(sheet.pixelColor(420, 150), QColor(200, 200, 200));
}

void TestScene::shadowEffects()
{
    Document document;
    ShadowProperties shadow(&document);
    QGraphicsScene scene;
    auto group = new QGraphicsRectItem(0, 0, 100, 100);
    auto a = new QGraphicsRectItem(0, 0, 10, 10, group);
    auto b = new QGraphicsRectItem(20, 0, 10, 10, group);
    scene.addItem(group);
    // group is the item that carries the one effect in group mode.
    ShadowsWatcher watcher(&shadow, group);
    QSignalSpy needUpdate(&watcher, &ShadowsWatcher::needUpdate);

    watcher.insert(a);
    watcher.insert(b);
    // Inserting a twice still leaves one effect each on a and b, and the two effects are distinct.
    watcher.insert(a);
    const auto effect = [](QGraphicsItem* item) {
        return qobject_cast<QGraphicsDropShadowEffect*>(item->graphicsEffect());
    };
    QVERIFY(effect(a) && effect(b) && effect(a) != effect(b));
    QVERIFY(!group->graphicsEffect());

    // Group mode moves the effect from each member to the group item, asks once for an update, and
    // marks the watcher dirty.
    shadow.setGroup(true);
    QVERIFY(!a->graphicsEffect() && !b->graphicsEffect());
    QVERIFY(effect(group));
    QCOMPARE(needUpdate.count(), 1);
    QVERIFY(watcher.isDirty());

    shadow.setGroup(false);
    QVERIFY(effect(a) && effect(b));
    QVERIFY(!group->graphicsEffect());

    watcher.remove(a);
    // Removing twice does no harm; a loses its effect while b keeps its own.
    watcher.remove(a);
    QVERIFY(!a->graphicsEffect());
    QVERIFY(effect(b));

    // An effect that dies with its item is not touched again.
    delete b;
    shadow.setBlurRadius(3);
    // check clears the dirty state without touching b's effect, which was deleted along with b.
    watcher.check(QTransform(), Scene::RenderFlags());
    QVERIFY(!watcher.isDirty());

    // Built in group mode: the group carries the only effect.
    shadow.setGroup(true);
    // Built while group mode is already on, so its group item a carries the effect.
    ShadowsWatcher grouped(&shadow, a);
    QVERIFY(effect(a));
}

void TestScene::shadowValuesPushedOnChange()
{
    Document document;
    ShadowProperties shadow(&document);
    shadow.setEnabled(true);
    shadow.setColor(QColor(10, 20, 30, 200));
    shadow.setBlurRadius(2.7);
    shadow.setDistance(3);
    shadow.setAngle(270);
    WatchedItem watched(&shadow);
    ShadowsWatcher& watcher = watched.watcher;
    QGraphicsDropShadowEffect* effect = watched.effect;

    // Page units to device pixels: scale 2, shifted.
    const QTransform device = QTransform::fromTranslate(40, 30).scale(2, 2);
    watcher.check(device, Scene::FinalRender);
    // Worked: distance 3 at 270 degrees points down and scales by 2 to (0, 6), while the
    // translation does not move the shadow. Blur 2.7 x 2 = 5.4 becomes 5 whole pixels.
    QCOMPARE(effect->offset(), QPointF(0, 6));
    QCOMPARE(effect->blurRadius(), 5.0);
    QCOMPARE(effect->color(), QColor(10, 20, 30, 200));
    QVERIFY(effect->isEnabled());

    // Same device values: nothing is pushed (the effect keeps a foreign value).
    effect->setBlurRadius(1);
    // The translation differs, but the scale of 2 gives the same device values, so the foreign
    // blur of 1 stays.
    watcher.check(QTransform::fromTranslate(7, 7).scale(2, 2), Scene::RenderFlags());
    QCOMPARE(effect->blurRadius(), 1.0);

    // A real change pushes every value; a new effect starts from the stored ones.
    shadow.setEnabled(false);
    // Disabling is a real change, so every value is pushed again, which restores blur 5.
    watcher.check(device, Scene::RenderFlags());
    QVERIFY(!effect->isEnabled());
    QCOMPARE(effect->blurRadius(), 5.0);
    auto second = new QGraphicsRectItem(0, 0, 10, 10);
    watched.scene.addItem(second);
    watcher.insert(second);
    auto secondEffect = qobject_cast<QGraphicsDropShadowEffect*>(second->graphicsEffect());
    // The new item's effect carries the stored values at once, without a check.
    QCOMPARE(secondEffect->offset(), QPointF(0, 6));
    QVERIFY(!secondEffect->isEnabled());
}

void TestScene::shadowValuesStayBounded_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("blur");
    QTest::addColumn<QTransform>("device");
    QTest::addColumn<QPoint>("offsetSigns"); // -1, 0 or 1; +-1 also means far out
    QTest::addColumn<int>("blurSign");       // 0: none, 1: far out

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QTransform scale2 = QTransform::fromScale(2, 2);
    // NaN and infinite inputs end up as a small offset and blur, under 100 pixels.
    QTest::newRow("NaN distance") << nan << 0.0 << 1.0 << scale2 << QPoint(0, 0) << 0;
    QTest::newRow("infinite angle") << 3.0 << inf << 1.0 << scale2 << QPoint(0, 0) << 0;
    // A cell of 1e300 page units scales its content by as much.
    QTest::newRow("huge scale") << 3.0 << 0.0 << 1.0 << QTransform::fromScale(1e300, 1e300) << QPoint(1, 0) << 1;
    // A page without area is fitted with an infinite scale.
    QTest::newRow("infinite scale") << 3.0 << 0.0 << 1.0 << QTransform::fromScale(inf, inf) << QPoint(0, 0) << 0;
    // A translation, however far, does not move the shadow.
    QTest::newRow("far translation") << 3.0 << 0.0 << 1.0 << QTransform::fromTranslate(1e300, -1e300) << QPoint(0, 0)
                                     << 0;
}

void TestScene::shadowValuesStayBounded()
{
    QFETCH(double, distance);
    QFETCH(double, angle);
    QFETCH(double, blur);
    QFETCH(QTransform, device);
    QFETCH(QPoint, offsetSigns);
    QFETCH(int, blurSign);

    Document document;
    ShadowProperties shadow(&document);
    shadow.setEnabled(true);
    shadow.setDistance(distance);
    shadow.setAngle(angle);
    shadow.setBlurRadius(blur);
    WatchedItem watched(&shadow);
    ShadowsWatcher& watcher = watched.watcher;
    QGraphicsDropShadowEffect* effect = watched.effect;
    watcher.check(device, Scene::RenderFlags());

    // Whole device pixels with room to spare in int, on the right side.
    const double room = std::numeric_limits<int>::max() / 4;
    // Values expected far out must reach at least 1e6 on the expected side.
    const double far = 1e6;
    // A sign of 0 asks for a value under 100, and 1 or -1 for one beyond far on that side; in
    // every case the value stays within room, a quarter of INT_MAX.
    const auto check = [&](double value, int sign) {
        QVERIFY2(std::abs(value) <= room, qPrintable(QString::number(value)));
        if (sign == 0)
            QVERIFY2(std::abs(value) < 100, qPrintable(QString::number(value)));
        else
            QVERIFY2(value * sign >= far, qPrintable(QString::number(value)));
    };
    check(effect->offset().x(), offsetSigns.x());
    check(effect->offset().y(), offsetSigns.y());
    check(effect->blurRadius(), blurSign);
    // The blur never goes negative.
    QVERIFY(effect->blurRadius() >= 0);
}

void TestScene::shadowsHeldToThePage_data()
{
    QTest::addColumn<PageSize>("page");
    QTest::addColumn<double>("scale"); // device pixels per page unit
    QTest::addColumn<double>("blur");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("angle");
    // What the effects get, in page units: at most 99 % of the shorter side.
    QTest::addColumn<double>("drawnBlur");
    QTest::addColumn<double>("drawnDistance");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 30 x 20 cm at 1200 px wide: 40 pixels a centimetre.
    const PageSize photoDrop(PageSize::Centimeter, QSizeF(30, 20));
    // Values within the page pass through: blur 5 and distance 3, at 40 pixels per centimetre.
    QTest::newRow("values the page offers") << photoDrop << 40.0 << 5.0 << 3.0 << 270.0 << 5.0 << 3.0;
    // The 20 cm short side allows at most 99 %, i.e. 19.8 cm, which passes unchanged.
    QTest::newRow("largest the page offers") << photoDrop << 40.0 << 19.8 << 19.8 << 300.0 << 19.8 << 19.8;
    // A 500 cm blur is cut to 19.8 cm, i.e. 792 device pixels; the distance of 0.5 stays.
    QTest::newRow("file: blur 500 cm") << photoDrop << 40.0 << 500.0 << 0.5 << 270.0 << 19.8 << 0.5;
    QTest::newRow("file: distance 500 cm") << photoDrop << 40.0 << 1.0 << 500.0 << 210.0 << 1.0 << 19.8;
    // Huge values are cut to the 19.8 limit, and the distance keeps its sign.
    QTest::newRow("script: 1e300 and -1e308") << photoDrop << 40.0 << 1e300 << -1e308 << 270.0 << 19.8 << -19.8;
    QTest::newRow("negative blur") << photoDrop << 40.0 << -500.0 << -3.0 << 270.0 << 19.8 << -3.0;
    QTest::newRow("infinities") << photoDrop << 40.0 << inf << -inf << 45.0 << 19.8 << -19.8;
    // NaN values draw as no blur and no offset.
    QTest::newRow("NaN") << photoDrop << 40.0 << nan << nan << 270.0 << 0.0 << 0.0;
    QTest::newRow("portrait page") << PageSize(PageSize::Centimeter, QSizeF(20, 30)) << 40.0 << 500.0
                                   << 500.0 << 0.0 << 19.8 << 19.8;
    // Worked: the shorter side, 640, gives a limit of 633.6 at scale 1.
    QTest::newRow("pixel page") << PageSize(PageSize::Pixel, QSizeF(640, 960)) << 1.0 << 1e6 << 1e6
                                << 0.0 << 633.6 << 633.6;
    const PageSize square = pixels(300, 300);
    // A 300 square allows 297 either way, so -1e308 becomes -297.
    QTest::newRow("distance -1e308") << square << 2.0 << 1.0 << -1e308 << 0.0 << 1.0 << -297.0;
    QTest::newRow("distance 1e308 upwards") << square << 2.0 << 0.0 << 1e308 << 90.0 << 0.0 << 297.0;
    QTest::newRow("infinite blur") << square << 2.0 << inf << 3.0 << 0.0 << 297.0 << 3.0;
    // A page of zero width allows nothing, so both values draw as 0.
    QTest::newRow("page without area") << pixels(0, 200) << 2.0 << 5.0 << 5.0 << 0.0 << 0.0 << 0.0;
}

// Whatever a file or a script stored, the effects get no more than the
// Shadow page offers, and the stored values stay as they were.
void TestScene::shadowsHeldToThePage()
{
    QFETCH(PageSize, page);
    QFETCH(double, scale);
    QFETCH(double, blur);
    QFETCH(double, distance);
    QFETCH(double, angle);
    QFETCH(double, drawnBlur);
    QFETCH(double, drawnDistance);

    Document document;
    document._setPageSize(page);
    ShadowProperties shadow(&document);
    shadow.setEnabled(true);
    shadow.setBlurRadius(blur);
    shadow.setDistance(distance);
    shadow.setAngle(angle);
    WatchedItem watched(&shadow);
    ShadowsWatcher& watcher = watched.watcher;
    QGraphicsDropShadowEffect* effect = watched.effect;
    // The translation of 17, 9 plays no part; only the scale turns page units into device pixels.
    watcher.check(QTransform::fromTranslate(17, 9).scale(scale, scale), Scene::FinalRender);

    // The blur is truncated to whole pixels, e.g. 19.8 x 40 = 792.
    QCOMPARE(effect->blurRadius(), std::trunc(drawnBlur * scale));
    const QPointF drawnOffset = QLineF::fromPolar(drawnDistance * scale, angle).p2();
    // The offset is the polar point for the drawn distance at the angle, rounded on each axis.
    QCOMPARE(effect->offset(), QPointF(qRound(drawnOffset.x()), qRound(drawnOffset.y())));
    // NaN never equals itself, so two NaNs count as the same here.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    QVERIFY(same(shadow.blurRadius(), blur));
    QVERIFY(same(shadow.distance(), distance));
}

void TestScene::handlers()
{
    Document document;
    Scene scene(&document);
    QPointer<Overlay> first = new Overlay;
    QGraphicsRectItem owner(0, 0, 10, 10);

    // The overlay is added to the scene, and owner becomes the controlled object.
    scene.setHandlers(first, &owner);
    QCOMPARE(first->scene(), &scene);
    QCOMPARE(scene.controledObject(), &owner);

    // The same overlay again stays installed.
    scene.setHandlers(first, &owner);
    QVERIFY(first);
    QCOMPARE(scene.handlers(), first.data());
    QCOMPARE(first->scene(), &scene);

    QPointer<Overlay> second = new Overlay;
    // Installing another overlay deletes the previous one.
    scene.setHandlers(second, &owner);
    QVERIFY(!first);
    QCOMPARE(second->scene(), &scene);

    // Null clears both the overlay, which is deleted, and the controlled object.
    scene.setHandlers(nullptr, nullptr);
    QVERIFY(!second);
    QVERIFY(!scene.handlers());
    QVERIFY(!scene.controledObject());

    // The scene deletes the overlay it still holds.
    QPointer<Overlay> kept = new Overlay;
    {
        Scene other(&document);
        other.setHandlers(kept, &owner);
    }
    QVERIFY(!kept);
}

void TestScene::rightButtonLeavesSelection()
{
    Document document;
    Scene scene(&document);
    auto a = scene.addRect(0, 0, 50, 50);
    auto b = scene.addRect(100, 0, 50, 50);
    a->setFlag(QGraphicsItem::ItemIsSelectable);
    b->setFlag(QGraphicsItem::ItemIsSelectable);
    a->setSelected(true);

    // Sends a press and a release straight to the scene at a scene point; the release carries no
    // held buttons.
    const auto press = [&](Qt::MouseButton button, const QPointF& at) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setScenePos(at);
        event.setButton(button);
        event.setButtons(button);
        QCoreApplication::sendEvent(&scene, &event);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(at);
        release.setButton(button);
        QCoreApplication::sendEvent(&scene, &release);
    };
    // A right press on b neither selects b nor clears a.
    press(Qt::RightButton, QPointF(125, 25));
    QVERIFY(a->isSelected());
    QVERIFY(!b->isSelected());
    // A right press on empty space also keeps the selection.
    press(Qt::RightButton, QPointF(300, 300));
    QVERIFY(a->isSelected());

    // A left press on b selects b alone.
    press(Qt::LeftButton, QPointF(125, 25));
    QVERIFY(!a->isSelected());
    QVERIFY(b->isSelected());
}

MONTAVIO_TEST_MAIN(TestScene)
#include "tst_scene.moc"
