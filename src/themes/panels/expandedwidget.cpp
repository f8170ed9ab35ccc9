/*
 * Slides one wrapped widget in and out of view. The frame's height hint is the wrapped widget's
 * height scaled by the expand phase, and the widget sits above the top edge by the part of it not
 * yet opened. setExpanded moves the phase through a property animation while visible, or sets it
 * at once while hidden. Each phase change refreshes the geometry and, when enabled, the opacity,
 * and layout requests and resizes re-place the wrapped widget.
 */
#include "expandedwidget.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include <algorithm>

ExpandedWidget::ExpandedWidget(QWidget* inner, QWidget* parent)
    : QFrame(parent)
    , m_inner(inner)
    , m_animation(new QPropertyAnimation(this, "expandPhase", this))
    , m_expandPhase(-1)
{
    // The frame becomes the parent of the wrapped widget, which is therefore clipped to the frame.
    if (m_inner)
        m_inner->setParent(this);
    // The phase starts at -1, so setting 0 here passes the equality check and runs the geometry
    // update.
    setExpandPhase(0);
    if (m_inner)
        m_inner->installEventFilter(this);
}

void ExpandedWidget::setExpandPhase(float phase)
{
    if (phase == m_expandPhase)
        return;
    m_expandPhase = phase;
    updateGeometry();
    // Invisible through the first half of the opening, fading in over the second.
    if (m_opacityEffect)
        m_opacityEffect->setOpacity(std::max(0.0, (double(phase) - 0.5) * 2));
    emit expandPhaseChanged(phase);
}

void ExpandedWidget::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    const float target = expanded ? 1.0f : 0.0f;
    m_animation->stop();
    if (isVisible()) {
        // Starts from the current phase, so a reversal continues from there.
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        setExpandPhase(target);
    }
    emit expandChanged(expanded);
}

void ExpandedWidget::enableOpacityAnimatioin(bool on)
{
    if (on == isOpacityAnimationEnabled())
        return;
    if (on) {
        // A new effect starts fully opaque until the phase next changes.
        m_opacityEffect = new QGraphicsOpacityEffect(this);
        if (m_inner)
            m_inner->setGraphicsEffect(m_opacityEffect);
    } else {
        QGraphicsOpacityEffect* effect = m_opacityEffect;
        m_opacityEffect = nullptr;
        // The widget releases the effect it held.
        if (m_inner)
            m_inner->setGraphicsEffect(nullptr);
        else
            delete effect;
    }
}

QSize ExpandedWidget::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSize inner = m_inner ? m_inner->sizeHint() : QSize(0, 0);
    // Only the height is scaled: margins 4 and 4 around a 100-high widget at phase 0.5 give (4 +
    // 100 + 4) × 0.5 = 54.
    const float height = float(m.top() + inner.height() + m.bottom()) * m_expandPhase;
    return QSize(inner.width() + m.left() + m.right(), int(height));
}

QSize ExpandedWidget::innerSizeHint() const
{
    const QMargins m = contentsMargins();
    const int width = this->width() - m.left() - m.right();
    if (!m_inner)
        return QSize(width, 0);
    // A widget without height-for-width answers −1, so its plain size hint is used instead.
    int height = m_inner->heightForWidth(width);
    if (height < 0)
        height = m_inner->sizeHint().height();
    return QSize(width, height);
}

void ExpandedWidget::updateInnerGeometry(const QSize&, double phase)
{
    if (m_inner) {
        const QMargins m = contentsMargins();
        const int h = innerSizeHint().height();
        // The widget is shifted up by the unopened part of its height: with h = 100 at phase 0.25
        // its top sits at the top margin minus 75, and at phase 1 it rests on the margin.
        m_inner->setGeometry(m.left(), int(m.top() + h * (phase - 1)), contentsRect().width(), h);
    }
    updateGeometry();
}

bool ExpandedWidget::event(QEvent* e)
{
    if (e->type() == QEvent::LayoutRequest)
        updateInnerGeometry(size(), m_expandPhase);
    return QFrame::event(e);
}

bool ExpandedWidget::eventFilter(QObject* object, QEvent* e)
{
    // The wrapped widget's own layout changes reach the frame only through this filter.
    if (object == m_inner && e->type() == QEvent::LayoutRequest)
        updateInnerGeometry(size(), m_expandPhase);
    return QFrame::eventFilter(object, e);
}

void ExpandedWidget::resizeEvent(QResizeEvent* e)
{
    updateInnerGeometry(e->size(), m_expandPhase);
    QFrame::resizeEvent(e);
}
