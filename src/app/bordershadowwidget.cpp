/*
 * Lays a frame over another widget that lets clicks through, takes no focus and paints an
 * inner-shadow image. It is made as that widget's sibling and stacked above it, and an event
 * filter on the widget copies each resize and move so the frame keeps the same geometry.
 */
#include "bordershadowwidget.h"

#include <QEvent>
#include <QMoveEvent>
#include <QResizeEvent>

BorderShadowWidget::BorderShadowWidget(QWidget* widget) : QFrame(widget->parentWidget())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("border-image: url(:/innerShadow.png) 15; border: 15"));
    widget->installEventFilter(this);
    setGeometry(widget->geometry());
    widget->stackUnder(this);
}

bool BorderShadowWidget::eventFilter(QObject* object, QEvent* event)
{
    // Only installed on the decorated widget.
    if (event->type() == QEvent::Resize)
        resize(static_cast<QResizeEvent*>(event)->size());
    else if (event->type() == QEvent::Move)
        move(static_cast<QMoveEvent*>(event)->pos());
    return QFrame::eventFilter(object, event);
}
