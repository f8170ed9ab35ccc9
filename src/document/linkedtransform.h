#pragma once

#include <QGraphicsTransform>
#include <QPointer>

class SharedTransform;

// Shows a SharedTransform on a graphics item; the identity once the source
// is gone.
class LinkedTransform : public QGraphicsTransform
{
    Q_OBJECT
public:
    explicit LinkedTransform(SharedTransform* source, QObject* parent = nullptr);

    void applyTo(QMatrix4x4* matrix) const override;

private:
    QPointer<SharedTransform> m_source;
};
