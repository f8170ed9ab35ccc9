/*
 * Paints the page background according to the properties' type. Every property change, and every
 * state change of the picture, only schedules a repaint, and paint then reads the current values.
 */
#include "graphicsbackgrounditem.h"

#include "document/backgroundproperties.h"
#include "document/imagesource.h"
#include "scene.h"

#include <QLinearGradient>
#include <QPainter>

GraphicsBackgroundItem::GraphicsBackgroundItem(BackgroundProperties* properties,
                                               QGraphicsItem* parent)
    : SceneLayer(properties->document(), parent), m_properties(properties)
{
    connect(properties, &BackgroundProperties::colorChanged, this,
            &GraphicsBackgroundItem::queueUpdate);
    connect(properties, &BackgroundProperties::gradientEndColorChanged, this,
            &GraphicsBackgroundItem::queueUpdate);
    connect(properties, &BackgroundProperties::gradientStartColorChanged, this,
            &GraphicsBackgroundItem::queueUpdate);
    connect(properties, &BackgroundProperties::gradientAngleChanget, this,
            &GraphicsBackgroundItem::queueUpdate);
    connect(properties, &BackgroundProperties::typeChanged, this,
            &GraphicsBackgroundItem::queueUpdate);
    connect(properties->image(), &ImageSource::stateChanged, this,
            &GraphicsBackgroundItem::queueUpdate);
}

void GraphicsBackgroundItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The layer's bounds are the page, at the document's page size.
    const QRectF page = boundingRect();
    switch (m_properties->type()) {
    case BackgroundProperties::Color:
        painter->fillRect(page, m_properties->color());
        break;
    case BackgroundProperties::Gradient: {
        // Along the page's downward direction turned by minus the angle, over
        // the whole page: the box of the turned page gives the two ends.
        QTransform turn;
        turn.rotate(m_properties->gradientAngle());
        const QRectF turned = turn.mapRect(page);
        const QTransform back = turn.inverted();
        // At angle 0 the turned box is the page itself, giving a top-to-bottom gradient. At 90 on
        // a 300×200 page, the turned box's height of 300 maps back to a left-to-right line, so the
        // gradient spans the whole width.
        QLinearGradient gradient(back.map(turned.topLeft()), back.map(turned.bottomLeft()));
        gradient.setColorAt(0, m_properties->gradientStartColor());
        gradient.setColorAt(1, m_properties->gradientEndColor());
        painter->fillRect(page, QBrush(gradient));
        break;
    }
    case BackgroundProperties::Picture: {
        const auto owner = qobject_cast<Scene*>(scene());
        // Without a Scene there are no render flags, which means neither fast nor final drawing.
        const int flags = owner ? int(owner->renderFlags()) : 0;
        // Expanding keeps the picture's proportions while filling the page, so one side may reach
        // past it.
        m_properties->image()->paint(painter, flags, page, Qt::KeepAspectRatioByExpanding);
        break;
    }
    // Other types paint nothing, and whatever is below the layer shows through.
    default:
        break;
    }
}

void GraphicsBackgroundItem::queueUpdate()
{
    update();
}
