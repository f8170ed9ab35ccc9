/*
 * Renders a page's photos ahead of the real paint: a first pass on a blank device collects
 * requests, prepare turns them into entries, and take hands out their pixels. Entries move from
 * Waiting to Rendering (on the pool) to Ready and, in windowed mode, to Released once the page has
 * passed them. m_next and m_window decide which entries are started. Construction installs the
 * batch on the cache and destruction restores the one it replaced, so batches nest.
 */
#include "finalrenderbatch.h"
#include "blankpaintdevice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// Both must be affine; the tolerance scales with a's linear entries, e.g. m11 = m22 = 2 and no
// shear gives 4e-9.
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
    // Written as a negation so that NaN offsets also fail, and huge offsets fail before the
    // conversion to int.
    if (!(std::fabs(dx) < 1e9 && std::fabs(dy) < 1e9))
        return false;
    const double rx = std::round(dx);
    const double ry = std::round(dy);
    // Each offset must be within 1e-6 of a whole number: dx = 3.0000004 gives a move of 3, while
    // dx = 2.5 gives no match.
    if (std::fabs(dx - rx) > 1e-6 || std::fabs(dy - ry) > 1e-6)
        return false;
    *move = QPoint(int(rx), int(ry));
    return true;
}

bool sameRequest(const ImageCache::FinalRequest& a, const ImageCache::FinalRequest& b)
{
    return a.url == b.url && a.photoSize == b.photoSize && a.toDevice == b.toDevice
           && a.rect == b.rect && a.part == b.part;
}

// Whether what a shows of its photo includes what b shows.
bool showsAllOf(const ImageCache::FinalRequest& a, const ImageCache::FinalRequest& b)
{
    // A null part shows the whole photo.
    if (a.part.isNull())
        return true;
    const QSizeF size(b.photoSize);
    // The photo is centred on the origin: a photoSize of 400x300 gives (-200, -150, 400, 300), and
    // b's part is clipped to it before the test.
    const QRectF whole(QPointF(-size.width() / 2, -size.height() / 2), size);
    const QRectF wanted = b.part.isNull() ? whole : b.part & whole;
    return (a.part & whole).contains(wanted);
}

} // namespace

FinalRenderBatch::FinalRenderBatch(ImageCache* cache)
    : m_cache(cache), m_previous(cache->finalRenderBatch())
{
    m_cache->setFinalRenderBatch(this);
}

FinalRenderBatch::~FinalRenderBatch()
{
    // Photos the page did not ask for may still be rendering.
    for (Prepared& prepared : m_prepared) {
        if (prepared.state == Prepared::Rendering)
            prepared.future.waitForFinished();
    }
    m_cache->setFinalRenderBatch(m_previous);
}

void FinalRenderBatch::paintTwice(QPainter* painter,
                                  const std::function<void(QPainter*, bool)>& paint)
{
    // The probe pass runs only while collecting and only with a real device, whose size and
    // resolution the blank device copies so requests match the real pass.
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
    // Runs even when the probe pass was skipped, which ends collecting either way.
    prepare();
    paint(painter, false);
}

void FinalRenderBatch::add(const ImageCache::FinalRequest& request)
{
    // Identical requests are kept once, so one prepared entry serves all of them.
    for (const ImageCache::FinalRequest& known : m_requests) {
        if (sameRequest(known, request))
            return;
    }
    m_requests.append(request);
}

void FinalRenderBatch::prepare()
{
    m_collecting = false;
    for (const ImageCache::FinalRequest& request : qAsConst(m_requests))
        m_prepared.append(Prepared{request, Prepared::Waiting, {}, {}});
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    // With 8 pool threads, 5 requests render one by one here, while 12 requests get a window of 16
    // and all start on the pool at once.
    if (m_requests.size() < threads) {
        // Too few photos to keep the pool busy: one after another, each
        // split over the pool, before the page is painted.
        for (int i = 0; i < m_prepared.size(); ++i) {
            finish(i);
            // Up to 50 ms of events between photos keeps the window live during the serial pass.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // Every entry is Ready, and m_window stays 0, so take never releases any of them.
        m_next = m_prepared.size();
    } else {
        // One photo per pool thread, a few ahead of the page.
        m_window = 2 * threads;
        startAhead(0);
    }
    m_requests.clear();
}

void FinalRenderBatch::startAhead(int first)
{
    ImageCache* cache = m_cache;
    // Starts entries from m_next up to first + m_window - 1; e.g. first = 3 with a window of 16
    // stops before index 19.
    while (m_next < m_prepared.size() && m_next < first + m_window) {
        Prepared& prepared = m_prepared[m_next++];
        // An entry already finished by take while still Waiting is not started again.
        if (prepared.state != Prepared::Waiting)
            continue;
        // A pool thread must not wait for the pool: it renders its rows
        // itself.
        prepared.future = QtConcurrent::run(
            [cache](const ImageCache::FinalRequest& request) {
                return cache->renderFinal(request, false);
            },
            prepared.request);
        prepared.state = Prepared::Rendering;
    }
}

void FinalRenderBatch::finish(int index)
{
    Prepared& prepared = m_prepared[index];
    ImageCache::FinalImage result;
    // A Waiting entry renders now on this thread, passing true, where the pool task passes false.
    if (prepared.state == Prepared::Waiting) {
        result = m_cache->renderFinal(prepared.request, true);
    } else if (prepared.state == Prepared::Rendering) {
        if (!prepared.future.isFinished()) {
            QFutureWatcher<ImageCache::FinalImage> watcher;
            QEventLoop loop;
            QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
            watcher.setFuture(prepared.future);
            // Checked again after setFuture so the loop does not start for a future that ended in
            // between.
            if (!prepared.future.isFinished())
                loop.exec();
        }
        result = prepared.future.result();
        // Dropping the future leaves the pixels held only by image.
        prepared.future = QFuture<ImageCache::FinalImage>();
    } else {
        // Ready and Released entries need no work.
        return;
    }
    if (result.lowResolution)
        noteLowResolution(prepared.request.url);
    prepared.image = result.image;
    prepared.state = Prepared::Ready;
}

bool FinalRenderBatch::take(const ImageCache::FinalRequest& request, QImage* image)
{
    for (int i = 0; i < m_prepared.size(); ++i) {
        Prepared& prepared = m_prepared[i];
        // A match needs the same URL and photo size; the transforms may differ by a whole-pixel
        // move.
        if (prepared.state == Prepared::Released || prepared.request.url != request.url
            || prepared.request.photoSize != request.photoSize)
            continue;
        QPoint move;
        if (!wholePixelMove(prepared.request.toDevice, request.toDevice, &move))
            continue;
        // The wanted rectangle is moved back into the prepared entry's device space: prepared rect
        // (100,100,200,200), move (10,0) and request rect (120,120,50,50) give (110,120,50,50),
        // copied from (10,20) in the image.
        const QRect wanted = request.rect.translated(-move);
        if (!prepared.request.rect.contains(wanted) || !showsAllOf(prepared.request, request))
            continue;
        finish(i);
        // A failed render still counts as taken and hands out a null image.
        if (prepared.image.isNull())
            *image = QImage();
        else
            *image = wanted == prepared.request.rect
                         ? prepared.image
                         : prepared.image.copy(wanted.translated(-prepared.request.rect.topLeft()));
        if (m_window > 0) {
            // The page has moved past the photos collected before this one.
            for (int j = 0; j < i; ++j) {
                // Only Ready entries are released; earlier entries still Rendering stay until the
                // destructor waits for them.
                if (m_prepared[j].state == Prepared::Ready) {
                    m_prepared[j].image = QImage();
                    m_prepared[j].state = Prepared::Released;
                }
            }
            // Photos skipped over are rendered only if they are asked for.
            m_next = std::max(m_next, i + 1);
            startAhead(i + 1);
        }
        return true;
    }
    // No prepared entry covers the request.
    return false;
}

void FinalRenderBatch::noteLowResolution(const QUrl& url)
{
    // Each URL is listed once, at its first appearance.
    if (!m_lowResolution.contains(url))
        m_lowResolution.append(url);
}
