#pragma once

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QPointer>

class QPropertyAnimation;

// A collapsible section: wraps one widget and slides it open and shut, the
// section's height following the animated phase (0 shut ... 1 open).
class ExpandedWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandChanged)
    Q_PROPERTY(float expandPhase READ expandPhase WRITE setExpandPhase NOTIFY expandPhaseChanged)
    Q_PROPERTY(bool opacityAnimationEnabled READ isOpacityAnimationEnabled WRITE
                   enableOpacityAnimatioin)
public:
    ExpandedWidget(QWidget* inner, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    float expandPhase() const { return m_expandPhase; }
    bool isOpacityAnimationEnabled() const { return m_opacityEffect != nullptr; }
    QWidget* innerWidget() const { return m_inner; }
    QPropertyAnimation* animation() const { return m_animation; }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* object, QEvent* e) override;
    QSize sizeHint() const override;

public slots:
    void setExpanded(bool expanded);
    void setExpandPhase(float phase);
    void enableOpacityAnimatioin(bool on);

signals:
    void expandChanged(bool expanded);
    void expandPhaseChanged(float phase);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QSize innerSizeHint() const;
    void updateInnerGeometry(const QSize& size, double phase);

    bool m_expanded = false;
    // Guarded: the wrapped page may be destroyed by its owner first.
    QPointer<QWidget> m_inner;
    QPropertyAnimation* m_animation;
    float m_expandPhase = 0;
    QPointer<QGraphicsOpacityEffect> m_opacityEffect;
};
