#pragma once

#include "scene.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTransform>

class QGraphicsDropShadowEffect;
class QGraphicsItem;
class ShadowProperties;

// Puts drop-shadow effects on photo items after a ShadowProperties: one per
// photo, or one on the group item in group mode. The effects are updated
// from the owning layer's paint, in device pixels, only on a real change so
// that Qt's effect caches survive ordinary repaints.
class ShadowsWatcher : public QObject
{
    Q_OBJECT
public:
    ShadowsWatcher(ShadowProperties* properties, QGraphicsItem* groupItem,
                   QObject* parent = nullptr);

    void insert(QGraphicsItem* item);
    void remove(QGraphicsItem* item);
    // From the owning layer's paint: the painter's transform and the scene's
    // effective flags.
    void check(const QTransform& deviceTransform, Scene::RenderFlags flags);

    bool isDirty() const { return m_dirty; }

signals:
    void needUpdate();

public slots:
    void update();

private slots:
    void setUseGroup(bool group);

private:
    void addEffect(QGraphicsItem* item);
    void removeEffect(QGraphicsItem* item);
    void push(QGraphicsDropShadowEffect* effect) const;

    bool m_dirty = true;
    ShadowProperties* m_properties;
    QSet<QGraphicsItem*> m_items;
    // Guarded: an effect dies with its item or when something else replaces it.
    QHash<QGraphicsItem*, QPointer<QGraphicsDropShadowEffect>> m_effects;
    QGraphicsItem* m_groupItem;
    QPoint m_deviceOffset;
    int m_deviceBlur = 0;
    QColor m_color;
    bool m_enabled = false;
};
