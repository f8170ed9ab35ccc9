#pragma once

#include "scenelayer.h"

class BackgroundProperties;

// The layer that fills the page with a BackgroundProperties: nothing, a
// colour, a turned linear gradient or a picture covering the page.
class GraphicsBackgroundItem : public SceneLayer
{
    Q_OBJECT
public:
    explicit GraphicsBackgroundItem(BackgroundProperties* properties,
                                    QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

private slots:
    void queueUpdate();

private:
    BackgroundProperties* m_properties;
};
