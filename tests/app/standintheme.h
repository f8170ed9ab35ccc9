/*
 * StandInTheme gives each scene a StandInLayer. That layer stacks a background item, a pen-less
 * rectangle holding one StandInPhotoItem per image-list row, and a ShadowsWatcher over those
 * photos. The photos sit on a near-square grid. Cells crops each photo to fill 84% of its cell.
 * Scatter draws each photo whole in a box 5% larger than its cell, shifted and rotated according
 * to its index. The theme's frame, background and shadow properties are shared by every item, and
 * save and load keep nothing.
 */
#pragma once

// A stand-in layout theme for rendering tests: the photos as scattered,
// tilted prints or as cropped cells of a grid, each with a frame and a drop
// shadow, over the theme's background. It draws through the same pieces the
// real themes use (image sources, background layer, shadow watcher).

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/shadowproperties.h"
#include "document/theme.h"
#include "document/scene/graphicsbackgrounditem.h"
#include "document/scene/scene.h"
#include "document/scene/scenelayer.h"
#include "document/scene/shadowswatcher.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QPainter>
#include <QtMath>

class StandInPhotoItem : public QGraphicsItem
{
public:
    // The frame pointer is not owned; it belongs to the theme, and every photo reads the same one.
    StandInPhotoItem(const QSharedPointer<ImageSource>& source, const QSizeF& box,
                     FrameProperties* frame, bool cover, QGraphicsItem* parent)
        : QGraphicsItem(parent), m_source(source), m_box(box), m_frame(frame), m_cover(cover)
    {
    }

    QRectF boundingRect() const override
    {
        // The frame width scales with the shorter side of the box. A frame size of 0.1 on a
        // 200×100 box gives 0.1*100/2 = 5, so the bounds grow by 5 on each side to 210×110.
        const double f = frameWidth();
        return QRectF(-m_box.width() / 2 - f, -m_box.height() / 2 - f, m_box.width() + 2 * f,
                      m_box.height() + 2 * f);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const auto* scene = qobject_cast<Scene*>(this->scene());
        // Outside a Scene the source gets no render flags.
        const int flags = scene ? int(scene->renderFlags()) : 0;
        // The frame colour fills the whole bounds, and the photo is painted over the inner box,
        // which leaves a border as wide as the frame.
        if (m_frame->enabled())
            painter->fillRect(boundingRect(), m_frame->color());
        const QRectF inner(-m_box.width() / 2, -m_box.height() / 2, m_box.width(), m_box.height());
        // Cover expands the photo past the box so it fills the box; otherwise the photo is drawn
        // whole inside the box.
        m_source->paint(painter, flags, inner,
                        m_cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    }

private:
    double frameWidth() const
    {
        return m_frame->enabled() ? m_frame->size() * qMin(m_box.width(), m_box.height()) / 2 : 0;
    }

    QSharedPointer<ImageSource> m_source;
    QSizeF m_box;
    FrameProperties* m_frame;
    bool m_cover;
};

class StandInTheme;

class StandInLayer : public SceneLayer
{
public:
    StandInLayer(StandInTheme* theme, Document* document, QGraphicsItem* parent);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const auto* scene = qobject_cast<Scene*>(this->scene());
        // The layer paints nothing itself; each paint passes the current transform and flags to
        // the watcher.
        m_shadows->check(painter->worldTransform(),
                         scene ? scene->renderFlags() : Scene::RenderFlags());
    }

private:
    ShadowsWatcher* m_shadows;
};

class StandInTheme : public Theme
{
public:
    enum Layout { Scatter, Cells };

    explicit StandInTheme(Document* document, Layout layout = Scatter)
        : Theme(document)
        , layout(layout)
        , background(new BackgroundProperties(document, this))
        , frame(new FrameProperties(document, this))
        , shadow(new ShadowProperties(document, this))
    {
        init();
    }

    SceneLayer* createSceneObject(QGraphicsItem* parent, Scene*) override
    {
        return new StandInLayer(this, document(), parent);
    }
    void save(QDataStream&) const override {}
    void load(QDataStream&) override {}

    Layout layout;
    BackgroundProperties* background;
    FrameProperties* frame;
    ShadowProperties* shadow;
};

inline StandInLayer::StandInLayer(StandInTheme* theme, Document* document, QGraphicsItem* parent)
    : SceneLayer(document, parent)
{
    new GraphicsBackgroundItem(theme->background, this);
    // The rectangle covers the layer and groups the photos for the shadow watcher.
    auto* photos = new QGraphicsRectItem(QRectF(QPointF(0, 0), size()), this);
    photos->setPen(Qt::NoPen);
    m_shadows = new ShadowsWatcher(theme->shadow, photos, this);
    connect(m_shadows, &ShadowsWatcher::needUpdate, this, [this] { update(); });

    const ImageList* list = document->imageList();
    const int count = list->rowCount();
    // For 5 photos, ceil(sqrt 5) = 3 columns and (5+2)/3 = 2 rows; for 0 photos, 1 column and 1
    // row, with no items.
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(count)))));
    const int rows = qMax(1, (count + columns - 1) / columns);
    const QSizeF cell(size().width() / columns, size().height() / rows);
    for (int i = 0; i < count; ++i) {
        // With 3 columns, index 4 lands in column 1, row 1, centred at (1.5 w, 1.5 h).
        const QPointF centre((i % columns + 0.5) * cell.width(), (i / columns + 0.5) * cell.height());
        QGraphicsItem* item;
        if (theme->layout == StandInTheme::Cells) {
            item = new StandInPhotoItem(list->at(i), cell * 0.84, theme->frame, true, photos);
            item->setPos(centre);
        } else {
            // Prints a little larger than their cells, tilted and overlapping.
            item = new StandInPhotoItem(list->at(i), cell * 1.05, theme->frame, false, photos);
            // The x offset cycles through -8%, 0 and +8% of the cell width; the y offset
            // alternates between 6% up and 6% down.
            item->setPos(centre + QPointF((i % 3 - 1) * cell.width() * 0.08,
                                          (i % 2 ? 1 : -1) * cell.height() * 0.06));
            // The tilt stays in -25..24 degrees: index 0 gives -25, 1 gives 12, and 2 gives
            // 74%50-25 = -1.
            item->setRotation((i * 37 % 50) - 25);
        }
        // Only photos registered here receive shadows.
        m_shadows->insert(item);
    }
}
