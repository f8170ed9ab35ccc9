#pragma once

#include "imagecache.h"

#include <QList>
#include <QUrl>

#include <functional>

class QPainter;

// The photos of one final rendering, prepared together: while the page is
// painted a first time (drawing nothing) it collects what each photo will
// need, then decodes and renders them all in parallel on the global thread
// pool, and hands the pixels out while the page is painted for real.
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
    // Renders what was collected and stops collecting. The calling thread
    // keeps processing events meanwhile, so the window stays responsive.
    void prepare();
    // The pixels of request, when a prepared photo covers them. A photo
    // painted again under a whole-pixel move (inside a graphics effect)
    // still matches.
    bool take(const ImageCache::FinalRequest& request, QImage* image) const;

    void noteLowResolution(const QUrl& url);
    // The photos rendered from a lower-resolution copy because their file
    // no longer decodes, in the order they were met.
    QList<QUrl> lowResolutionPhotos() const { return m_lowResolution; }

private:
    struct Prepared
    {
        ImageCache::FinalRequest request;
        QImage image;
    };

    ImageCache* m_cache;
    FinalRenderBatch* m_previous;
    bool m_collecting = true;
    QList<ImageCache::FinalRequest> m_requests;
    QList<Prepared> m_prepared;
    QList<QUrl> m_lowResolution;
};
