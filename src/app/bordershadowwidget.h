#pragma once

#include <QFrame>

// An inner shadow laid over a widget (the canvas view): follows the widget's
// geometry and lets every mouse event through to it.
class BorderShadowWidget : public QFrame
{
    Q_OBJECT
public:
    explicit BorderShadowWidget(QWidget* widget);

    bool eventFilter(QObject* object, QEvent* event) override;
};
