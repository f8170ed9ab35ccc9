#pragma once

#include <QGraphicsTransform>

// A model transform that announces its changes, so that items showing it
// (through a LinkedTransform) follow.
class SharedTransform : public QGraphicsTransform
{
    Q_OBJECT
public:
    explicit SharedTransform(QObject* parent = nullptr);

signals:
    void updated();

public slots:
    void update();
};
