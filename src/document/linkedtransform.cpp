/*
 * Passes a shared transform's matrix to a graphics item and refreshes the item whenever the source
 * reports an update.
 */
#include "linkedtransform.h"
#include "sharedtransform.h"

LinkedTransform::LinkedTransform(SharedTransform* source, QObject* parent)
    : QGraphicsTransform(parent), m_source(source)
{
    if (source)
        connect(source, &SharedTransform::updated, this, &LinkedTransform::update);
}

void LinkedTransform::applyTo(QMatrix4x4* matrix) const
{
    if (m_source)
        m_source->applyTo(matrix);
}
