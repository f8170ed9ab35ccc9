#include "shadowswatcher.h"

#include "document/document.h"
#include "document/shadowproperties.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QLineF>

#include <cmath>

namespace {

// The Shadow page offers blur and distance up to 99 % of the page's shorter
// side. Larger values, from a collage file or a template script, show
// nothing more, while the effect's images grow with them without bound.
const double c_largestShareOfPage = 0.99;

// Far beyond any device the program paints on, and small enough that the
// effect's own integer geometry cannot overflow. Absurd transforms (a cell
// of 1e300 page units, a page without area fitted with an infinite scale)
// end up here instead of overflowing the conversion to int.
const double c_maxDevicePixels = 1 << 24;

double boundedDevicePixels(double value)
{
    return std::isnan(value) ? 0.0 : qBound(-c_maxDevicePixels, value, c_maxDevicePixels);
}

// The largest blur radius and distance the Shadow page offers, in page
// units. Without a page of some area (no document, a side of 0 or NaN)
// there is no room for a shadow.
double largestOnPage(const ShadowProperties* properties)
{
    const Document* document = properties->document();
    const QSizeF page = document ? document->pageSize().size() : QSizeF();
    if (!(page.width() > 0) || !(page.height() > 0))
        return 0;
    return c_largestShareOfPage * qMin(page.width(), page.height());
}

// value within [-largest, largest]: infinities go to the bound, NaN to 0.
double heldWithin(double value, double largest)
{
    return std::isnan(value) ? 0.0 : qBound(-largest, value, largest);
}

} // namespace

ShadowsWatcher::ShadowsWatcher(ShadowProperties* properties, QGraphicsItem* groupItem,
                               QObject* parent)
    : QObject(parent), m_properties(properties), m_groupItem(groupItem)
{
    connect(properties, &ShadowProperties::angleChanged, this, &ShadowsWatcher::update);
    connect(properties, &ShadowProperties::blurRadiusChanged, this, &ShadowsWatcher::update);
    connect(properties, &ShadowProperties::colorChanged, this, &ShadowsWatcher::update);
    connect(properties, &ShadowProperties::distanceChanged, this, &ShadowsWatcher::update);
    connect(properties, &ShadowProperties::enabledChanged, this, &ShadowsWatcher::update);
    connect(properties, &ShadowProperties::groupChanged, this, &ShadowsWatcher::setUseGroup);
    if (properties->group())
        addEffect(m_groupItem);
    update();
}

void ShadowsWatcher::insert(QGraphicsItem* item)
{
    if (m_items.contains(item))
        return;
    m_items.insert(item);
    if (!m_properties->group())
        addEffect(item);
}

void ShadowsWatcher::remove(QGraphicsItem* item)
{
    if (!m_items.contains(item))
        return;
    removeEffect(item);
    m_items.remove(item);
}

void ShadowsWatcher::update()
{
    m_dirty = true;
    emit needUpdate();
}

void ShadowsWatcher::check(const QTransform& t, Scene::RenderFlags)
{
    m_dirty = false;
    // Every path to an effect comes here: the stored values are kept as they
    // are, and what is drawn is held to the page.
    const double largest = largestOnPage(m_properties);
    const double distance = heldWithin(m_properties->distance(), largest);
    const double blurRadius = heldWithin(m_properties->blurRadius(), largest);
    const QPointF origin = t.map(QPointF(0, 0));
    const QPointF offset = t.map(QLineF::fromPolar(distance, m_properties->angle()).p2());
    const QPointF blur = t.map(QPointF(blurRadius, 0));

    const QPoint deviceOffset(qRound(boundedDevicePixels(offset.x() - origin.x())),
                              qRound(boundedDevicePixels(offset.y() - origin.y())));
    const int deviceBlur = int(boundedDevicePixels(QLineF(origin, blur).length()));
    const QColor color = m_properties->color();
    const bool enabled = m_properties->enabled();

    if (deviceOffset == m_deviceOffset && deviceBlur == m_deviceBlur && color == m_color
        && enabled == m_enabled)
        return;
    m_deviceOffset = deviceOffset;
    m_deviceBlur = deviceBlur;
    m_color = color;
    m_enabled = enabled;
    for (const auto& effect : qAsConst(m_effects))
        if (effect)
            push(effect);
}

void ShadowsWatcher::setUseGroup(bool group)
{
    if (group) {
        for (QGraphicsItem* item : qAsConst(m_items))
            removeEffect(item);
        addEffect(m_groupItem);
    } else {
        removeEffect(m_groupItem);
        for (QGraphicsItem* item : qAsConst(m_items))
            addEffect(item);
    }
    update();
}

void ShadowsWatcher::addEffect(QGraphicsItem* item)
{
    if (!item)
        return;
    auto effect = new QGraphicsDropShadowEffect;
    push(effect);
    // Replaces, and deletes, any earlier effect of the item.
    item->setGraphicsEffect(effect);
    m_effects.insert(item, effect);
}

void ShadowsWatcher::removeEffect(QGraphicsItem* item)
{
    const QPointer<QGraphicsDropShadowEffect> effect = m_effects.take(item);
    if (item && effect && item->graphicsEffect() == effect)
        item->setGraphicsEffect(nullptr);
}

void ShadowsWatcher::push(QGraphicsDropShadowEffect* effect) const
{
    effect->setEnabled(m_enabled);
    effect->setOffset(m_deviceOffset);
    effect->setBlurRadius(m_deviceBlur);
    effect->setColor(m_color);
}
