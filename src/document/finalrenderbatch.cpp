#include "finalrenderbatch.h"
#include "blankpaintdevice.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>

namespace {

bool sameLinearPart(const QTransform& a, const QTransform& b)
{
    const double tolerance = 1e-9 * (std::fabs(a.m11()) + std::fabs(a.m12())
                                     + std::fabs(a.m21()) + std::fabs(a.m22()));
    return a.isAffine() && b.isAffine() && std::fabs(a.m11() - b.m11()) <= tolerance
           && std::fabs(a.m12() - b.m12()) <= tolerance
           && std::fabs(a.m21() - b.m21()) <= tolerance
           && std::fabs(a.m22() - b.m22()) <= tolerance;
}

// The whole-pixel move from a to b, if that is all that differs.
bool wholePixelMove(const QTransform& a, const QTransform& b, QPoint* move)
{
    if (!sameLinearPart(a, b))
        return false;
    const double dx = b.dx() - a.dx();
    const double dy = b.dy() - a.dy();
    if (!(std::fabs(dx) < 1e9 && std::fabs(dy) < 1e9))
        return false;
    const double rx = std::round(dx);
    const double ry = std::round(dy);
    if (std::fabs(dx - rx) > 1e-6 || std::fabs(dy - ry) > 1e-6)
        return false;
    *move = QPoint(int(rx), int(ry));
    return true;
}

bool sameRequest(const ImageCache::FinalRequest& a, const ImageCache::FinalRequest& b)
{
    return a.url == b.url && a.photoSize == b.photoSize && a.toDevice == b.toDevice
           && a.rect == b.rect;
}

} // namespace

FinalRenderBatch::FinalRenderBatch(ImageCache* cache)
    : m_cache(cache), m_previous(cache->finalRenderBatch())
{
    m_cache->setFinalRenderBatch(this);
}

FinalRenderBatch::~FinalRenderBatch()
{
    m_cache->setFinalRenderBatch(m_previous);
}

void FinalRenderBatch::paintTwice(QPainter* painter,
                                  const std::function<void(QPainter*, bool)>& paint)
{
    if (m_collecting && painter->device()) {
        BlankPaintDevice blank(painter->device());
        QPainter probe(&blank);
        probe.setRenderHints(painter->renderHints());
        probe.setWindow(painter->window());
        probe.setViewport(painter->viewport());
        probe.setViewTransformEnabled(painter->viewTransformEnabled());
        probe.setWorldTransform(painter->worldTransform());
        if (painter->hasClipping())
            probe.setClipPath(painter->clipPath());
        paint(&probe, true);
    }
    prepare();
    paint(painter, false);
}

void FinalRenderBatch::add(const ImageCache::FinalRequest& request)
{
    for (const ImageCache::FinalRequest& known : m_requests) {
        if (sameRequest(known, request))
            return;
    }
    m_requests.append(request);
}

void FinalRenderBatch::prepare()
{
    m_collecting = false;
    if (m_requests.isEmpty())
        return;
    QList<ImageCache::FinalImage> results;
    if (m_requests.size() < QThreadPool::globalInstance()->maxThreadCount()) {
        // Too few photos to keep the pool busy: one after another, each
        // split over the pool.
        for (const ImageCache::FinalRequest& request : qAsConst(m_requests)) {
            results.append(m_cache->renderFinal(request, true));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    } else {
        // One photo per pool thread; a pool thread must not wait for the
        // pool, so each renders its rows itself.
        ImageCache* cache = m_cache;
        const std::function<ImageCache::FinalImage(const ImageCache::FinalRequest&)> render =
            [cache](const ImageCache::FinalRequest& request) {
                return cache->renderFinal(request, false);
            };
        QFuture<ImageCache::FinalImage> future = QtConcurrent::mapped(m_requests, render);
        while (!future.isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (!future.isFinished())
                QThread::msleep(5);
        }
        results = future.results();
    }
    for (int i = 0; i < m_requests.size(); ++i) {
        const ImageCache::FinalImage& result = results.at(i);
        if (result.lowResolution)
            noteLowResolution(m_requests.at(i).url);
        m_prepared.append(Prepared{m_requests.at(i), result.image});
    }
    m_requests.clear();
}

bool FinalRenderBatch::take(const ImageCache::FinalRequest& request, QImage* image) const
{
    for (const Prepared& prepared : m_prepared) {
        if (prepared.request.url != request.url || prepared.request.photoSize != request.photoSize)
            continue;
        QPoint move;
        if (!wholePixelMove(prepared.request.toDevice, request.toDevice, &move))
            continue;
        const QRect wanted = request.rect.translated(-move);
        if (!prepared.request.rect.contains(wanted))
            continue;
        if (prepared.image.isNull()) {
            *image = QImage();
            return true;
        }
        *image = wanted == prepared.request.rect
                     ? prepared.image
                     : prepared.image.copy(wanted.translated(-prepared.request.rect.topLeft()));
        return true;
    }
    return false;
}

void FinalRenderBatch::noteLowResolution(const QUrl& url)
{
    if (!m_lowResolution.contains(url))
        m_lowResolution.append(url);
}
