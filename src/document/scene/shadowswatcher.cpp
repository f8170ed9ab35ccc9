#include "shadowswatcher.h"

#include "document/shadowproperties.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QLineF>

#include <cmath>

namespace {

// Far beyond any device the program paints on, and small enough that the
// effect's own integer geometry cannot overflow. Absurd or non-finite shadow
// values or transforms (damaged data, a script, a page without area) end up
// here instead of overflowing the conversion to int.
const double c_maxDevicePixels = 1 << 24;

double boundedDevicePixels(double value)
{
    return std::isnan(value) ? 0.0 : qBound(-c_maxDevicePixels, value, c_maxDevicePixels);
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
    const QPointF origin = t.map(QPointF(0, 0));
    const QPointF offset = t.map(m_properties->offset());
    const QPointF blur = t.map(QPointF(m_properties->blurRadius(), 0));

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
