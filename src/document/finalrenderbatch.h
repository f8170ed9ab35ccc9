#pragma once

#include "imagecache.h"

#include <QFuture>
#include <QList>
#include <QUrl>
#include <QVector>

#include <functional>

class QPainter;

// The photos of one final rendering, prepared together: while the page is
// painted a first time (drawing nothing) it collects what each photo will
// need, then decodes and renders them in parallel on the global thread
// pool, and hands the pixels out while the page is painted for real. The
// real pass asks for the photos in the order they were collected, so the
// pool works a few photos ahead of it and each photo's pixels are let go
// once the page has moved past it: memory follows the pool, not the page.
// Installed on the image cache for its lifetime; GUI thread only.
class FinalRenderBatch
{
public:
    explicit FinalRenderBatch(ImageCache* cache);
    ~FinalRenderBatch();
    FinalRenderBatch(const FinalRenderBatch&) = delete;
    FinalRenderBatch& operator=(const FinalRenderBatch&) = delete;

    // The whole sequence: paint(p, true) on a blank device with painter's
    // geometry, transform and clip, collecting; then prepare(); then
    // paint(painter, false) for real.
    void paintTwice(QPainter* painter, const std::function<void(QPainter*, bool)>& paint);

    bool isCollecting() const { return m_collecting; }
    void add(const ImageCache::FinalRequest& request);
    // Stops collecting and starts rendering what was collected. The calling
    // thread keeps processing events whenever it waits, so the window stays
    // responsive.
    void prepare();
    // The pixels of request, when a prepared photo covers them, waiting for
    // them when they are still being rendered. A photo painted again under
    // a whole-pixel move (inside a graphics effect) still matches; a photo
    // collected before the one taken last is no longer kept.
    bool take(const ImageCache::FinalRequest& request, QImage* image);

    void noteLowResolution(const QUrl& url);
    // The photos rendered from a lower-resolution copy because their file
    // no longer decodes, in the order they were met.
    QList<QUrl> lowResolutionPhotos() const { return m_lowResolution; }

private:
    struct Prepared
    {
        enum State { Waiting, Rendering, Ready, Released };
        ImageCache::FinalRequest request;
        State state = Waiting;
        QFuture<ImageCache::FinalImage> future; // while Rendering
        QImage image;                           // when Ready
    };

    // Starts entries up to m_window beyond first on the pool.
    void startAhead(int first);
    // Makes entry index Ready, rendering it now or waiting for the pool.
    void finish(int index);

    ImageCache* m_cache;
    FinalRenderBatch* m_previous;
    bool m_collecting = true;
    QList<ImageCache::FinalRequest> m_requests;
    QVector<Prepared> m_prepared;
    int m_next = 0;   // the first entry not started
    int m_window = 0; // entries rendered ahead on the pool; 0 renders all at once
    QList<QUrl> m_lowResolution;
};
