#pragma once

#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

class Scene;

// Base of the canvas items edited with the mouse. Turns hover, press, move
// and release into actions that the subclass carries out through the hooks,
// starts drags, and keeps the scene drawing fast while an action runs.
class EditableGraphicsObject : public QGraphicsObject
{
public:
    // Low half-byte: the item itself; next half-byte: the photo inside it.
    enum MouseAction {
        NoAction = 0,
        Move = 3,
        Rotate = 8,
        RotateScale = 12,
        InnerMove = 48,
        InnerRotate = 128,
        InnerRotateScale = 192,
        PressSelect = 256,
        Drag = 257
    };

    explicit EditableGraphicsObject(QGraphicsItem* parent = nullptr);
    ~EditableGraphicsObject() override;

    // The cursor of a turning action depends on where the pointer is.
    static bool isLiveCursor(MouseAction action) { return action & 0x88; }

    MouseAction currentAction() const { return m_currentAction; }
    MouseAction runningAction() const { return m_runningAction; }

    virtual MouseAction actionAt(const QPointF& itemPos) const;
    virtual void actionStart(const MouseAction& action);
    virtual void actionProgress(const MouseAction& action);
    virtual void actionEnd(const MouseAction& action);
    virtual void mouseClick();
    virtual QPointF centerPoint() const;
    virtual bool doDrag(QWidget* widget);

protected:
    // For actionProgress: keeps the base from overwriting lastPos after it.
    void setLastPos(const QPointF& pos);
    void setCurrentAction(MouseAction action);
    void updateCursor();

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

    QPointF pressPos;
    QPointF lastPos;
    QPointF currentPos;

private:
    void holdFastRenderLock();
    void releaseFastRenderLock();

    QPoint m_pressScreenPos;
    QElapsedTimer m_pressTime;
    MouseAction m_currentAction = NoAction;
    MouseAction m_runningAction = NoAction;
    bool m_lastPosSet = false;
    // The scene whose fast-render lock this item holds; null when it holds none.
    QPointer<Scene> m_fastRenderLock;
};
