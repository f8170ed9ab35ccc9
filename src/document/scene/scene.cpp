#include "scene.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/finalrenderbatch.h"
#include "document/imagesource.h"
#include "documentitem.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QPixmapCache>
#include <QGraphicsSceneMouseEvent>
#include <QItemSelectionModel>

#include <algorithm>
#include <cmath>

namespace {

// Callers size their target from the page and round it to whole pixels, so
// its shape misses the page's by up to a pixel. Kept exactly, the page would
// leave a half-covered row or column along one edge; it is stretched over the
// whole target instead. A target of a really different shape keeps the
// page's proportions.
Qt::AspectRatioMode aspectRatioMode(const QPainter* painter, const QRectF& target,
                                    const QSizeF& source)
{
    if (source.isEmpty() || target.isEmpty())
        return Qt::KeepAspectRatio;
    // Measured in device pixels, where the rounding happened.
    const QTransform toDevice = painter->isActive() ? painter->deviceTransform() : QTransform();
    const double pixelsPerUnitX = std::hypot(toDevice.m11(), toDevice.m12());
    const double pixelsPerUnitY = std::hypot(toDevice.m21(), toDevice.m22());
    // The page scaled to the target's width misses its height by so much,
    // and scaled to its height misses its width by so much.
    const double heightMiss =
        std::abs(target.width() * source.height() / source.width() - target.height())
        * pixelsPerUnitY;
    const double widthMiss =
        std::abs(target.height() * source.width() / source.height() - target.width())
        * pixelsPerUnitX;
    return std::min(heightMiss, widthMiss) <= 1 ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio;
}

} // namespace

Scene::Scene(Document* document, QObject* parent) : QGraphicsScene(parent), m_document(document)
{
    m_selectionModel = new QItemSelectionModel(document->imageList(), this);
    // The page item builds the theme's layer at once; the layer may ask for
    // the selection model and the render flags, not yet for documentItem().
    auto page = new DocumentItem(document, this);
    m_documentItem = page;
    addItem(page);
}

Scene::~Scene()
{
    // Items are torn down while the scene is still whole: their destructors
    // give back fast-render locks and clear the overlay through this object.
    m_tearingDown = true;
    setHandlers(nullptr, nullptr);
    clear();
    m_documentItem = nullptr;
}

void Scene::setRenderFlag(RenderFlag flag, bool on)
{
    m_storedFlags.setFlag(flag, on);
}

Scene::RenderFlags Scene::renderFlags() const
{
    RenderFlags flags = m_storedFlags;
    if (m_fastRenderLocks > 0)
        flags |= FastRender;
    return flags;
}

void Scene::lockFastRender()
{
    if (++m_fastRenderLocks == 1 && !m_tearingDown)
        emit fastDrawChanged(true);
}

void Scene::unlockFastRender()
{
    if (m_fastRenderLocks <= 0)
        return;
    // Nobody is left to repaint while the scene is being destroyed.
    if (--m_fastRenderLocks == 0 && !m_tearingDown)
        emit fastDrawChanged(false);
}

void Scene::setHandlers(QGraphicsItem* handlers, QGraphicsItem* controlled)
{
    // The overlay passed again is still in use: keep it.
    if (m_handlers && m_handlers != handlers) {
        QGraphicsItem* old = m_handlers;
        const QRectF area = old->sceneBoundingRect();
        m_handlers = nullptr;
        m_controledObject = nullptr;
        if (old->scene() == this)
            removeItem(old);
        delete old;
        invalidate(area, QGraphicsScene::AllLayers);
    }
    m_handlers = handlers;
    m_controledObject = controlled;
    if (m_handlers && m_handlers->scene() != this)
        addItem(m_handlers);
}

QRectF Scene::pagePart(const QRectF& normalizedSource) const
{
    QRectF part = normalizedSource;
    if (part.width() == 0 && part.height() == 0)
        part = QRectF(0, 0, 1, 1);
    const QRectF page = m_documentItem ? m_documentItem->pageRect() : QRectF();
    return QRectF(page.x() + part.x() * page.width(), page.y() + part.y() * page.height(),
                  page.width() * part.width(), page.height() * part.height());
}

void Scene::renderDocument(QPainter* painter, const QRectF& target, const QRectF& normalizedSource,
                           QList<QUrl>* lowResolutionPhotos)
{
    if (lowResolutionPhotos)
        lowResolutionPhotos->clear();
    const QRectF source = pagePart(normalizedSource);
    const Qt::AspectRatioMode mode = aspectRatioMode(painter, target, source.size());
    if (!(renderFlags() & FinalRender) || !painter->device()) {
        render(painter, target, source, mode);
        return;
    }

    // Made first: the image cache sets the pixmap cache's limit when it is.
    FinalRenderBatch batch(ImageSource::cache());
    // Graphics effects keep the source pixmaps they drew in Qt's pixmap
    // cache; a throw-away rendering would fill it with pixmaps nobody asks
    // for again, and hold up to the whole cache at its peak.
    const int pixmapCacheLimit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(0);
    batch.paintTwice(painter, [&](QPainter* p, bool collecting) {
        if (!collecting) {
            render(p, target, source, mode);
            return;
        }
        // The pass that collects the photos paints none, so it runs on a
        // twin scene of its own: nothing it leaves behind (the source
        // pixmaps graphics effects cache, item caches) can stand in for the
        // real pass, while every item paints through the same effects and
        // copies, so it asks for the same pixels there.
        Scene probe(m_document);
        probe.setRenderFlag(FinalRender);
        probe.render(p, target, probe.pagePart(normalizedSource), mode);
    });
    QPixmapCache::setCacheLimit(pixmapCacheLimit);
    if (lowResolutionPhotos)
        *lowResolutionPhotos = batch.lowResolutionPhotos();
}

void Scene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Only the left button edits; other presses reach no item and leave the
    // selection as it is.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QGraphicsScene::mousePressEvent(event);
}
