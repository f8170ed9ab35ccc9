/*
 * Emits updated before the base class update, so linked items follow.
 */
#include "sharedtransform.h"

SharedTransform::SharedTransform(QObject* parent)
    : QGraphicsTransform(parent)
{
}

void SharedTransform::update()
{
    emit updated();
    QGraphicsTransform::update();
}
