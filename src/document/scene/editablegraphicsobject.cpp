/*
 * Turns hover, press, move and release into the subclass's actions. Hover sets the current action
 * from actionAt and picks the cursor. A press records where and when it happened and calls
 * actionStart. The first move promotes the current action to the running one. From there a move
 * may start a drag, or it calls actionProgress while this item holds the scene's fast-render lock.
 * Release calls actionEnd, or mouseClick if nothing ran, then gives the lock back and clears the
 * press state.
 */
#include "editablegraphicsobject.h"

#include "editcursors.h"
#include "scene.h"

#include "platform/windowhold.h"

#include <QApplication>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

EditableGraphicsObject::EditableGraphicsObject(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    // Hover events are needed so the cursor can show the action before any press.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

EditableGraphicsObject::~EditableGraphicsObject()
{
    // Giving the lock back lowers the scene's count, so the scene does not stay in fast drawing
    // after the item is gone.
    if (m_fastRenderLock) {
        // A dying item takes no more of the scene's signals: the subclass
        // part that would receive them is already gone.
        QObject::disconnect(m_fastRenderLock, nullptr, this, nullptr);
        releaseFastRenderLock();
    }
}

// With the default hooks every position is NoAction, so presses and moves fall through to the base
// item's selection and moving.
EditableGraphicsObject::MouseAction EditableGraphicsObject::actionAt(const QPointF&) const
{
    return NoAction;
}

void EditableGraphicsObject::actionStart(const MouseAction&) {}

void EditableGraphicsObject::actionProgress(const MouseAction&) {}

void EditableGraphicsObject::actionEnd(const MouseAction&) {}

void EditableGraphicsObject::mouseClick() {}

QPointF EditableGraphicsObject::centerPoint() const
{
    return QPointF(0, 0);
}

bool EditableGraphicsObject::doDrag(QWidget*)
{
    return false;
}

void EditableGraphicsObject::setLastPos(const QPointF& pos)
{
    lastPos = pos;
    // The flag is read after actionProgress returns, so the base keeps the subclass's lastPos
    // instead of overwriting it.
    m_lastPosSet = true;
}

void EditableGraphicsObject::setCurrentAction(MouseAction action)
{
    if (action != m_currentAction) {
        m_currentAction = action;
        updateCursor();
    } else if (isLiveCursor(action)) {
        updateCursor();
    }
}

void EditableGraphicsObject::updateCursor()
{
    // The running action wins over the hovered one, so the cursor stays the same for a whole
    // action even if the pointer leaves the region that started it.
    const MouseAction action = m_runningAction != NoAction ? m_runningAction : m_currentAction;
    const QTransform toScene = sceneTransform();
    // The line runs from the pivot to the pointer in scene coordinates; the rotate cursors turn
    // with its angle.
    const QLineF radius(toScene.map(centerPoint()), toScene.map(currentPos));
    switch (action) {
    case Move:
    case InnerMove:
        setCursor(panCursor());
        break;
    case Rotate:
    case InnerRotate:
        setCursor(rotateCursor(radius));
        break;
    case RotateScale:
    case InnerRotateScale:
        setCursor(rotateScaleCursor(radius));
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void EditableGraphicsObject::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Ignored, so the press can reach other items.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    currentPos = event->pos();
    setCurrentAction(actionAt(currentPos));

    m_pressScreenPos = event->screenPos();
    pressPos = event->pos();
    lastPos = event->pos();
    m_pressTime.start();

    const bool wasSelected = isSelected();
    QGraphicsObject::mousePressEvent(event);
    // A press that only selected a previously unselected item runs as PressSelect. Its moves then
    // go to actionProgress instead of the base move, and its release goes to actionEnd rather than
    // mouseClick.
    if (m_currentAction == NoAction && !wasSelected && isSelected())
        m_runningAction = PressSelect;

    actionStart(m_currentAction);
}

void EditableGraphicsObject::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const MouseAction old = m_runningAction;
    // Only the first move after a press turns the hovered action into the running one; later moves
    // keep it.
    if (old == NoAction)
        m_runningAction = m_currentAction;

    currentPos = event->pos();
    if (isLiveCursor(old))
        updateCursor();

    if (old == NoAction || old == PressSelect) {
        // The distance is the Manhattan length in screen pixels: with a drag distance of 10,
        // moving 6 right and 5 down gives 11 and counts as far.
        const bool far = (event->screenPos() - m_pressScreenPos).manhattanLength()
                         >= QApplication::startDragDistance();
        const bool late = m_pressTime.isValid()
                          && m_pressTime.elapsed() >= QApplication::startDragTime();
        // A drag starts only from a point inside the item's shape, and only before any other
        // action has run.
        if (contains(currentPos) && (far || late)) {
            const MouseAction remembered = m_runningAction;
            m_runningAction = Drag;
            releaseFastRenderLock();
            update();
            // The drag runs its own event loop, in which anything, this item
            // included, may be deleted; the window showing it only once the
            // drag is over.
            QPointer<EditableGraphicsObject> alive(this);
            const WindowHold inUse(event->widget());
            const bool dragged = doDrag(event->widget());
            if (!alive)
                return;
            // After a finished drag nothing more runs until release, which then calls mouseClick.
            if (dragged) {
                m_runningAction = NoAction;
                return;
            }
            // No drag took place: the remembered action carries on as an ordinary move.
            m_runningAction = remembered;
        }
    }

    if (m_runningAction == NoAction) {
        QGraphicsObject::mouseMoveEvent(event);
    } else {
        // Without a call to setLastPos, lastPos becomes this move's position, so the next
        // actionProgress sees the previous pointer position.
        m_lastPosSet = false;
        holdFastRenderLock();
        actionProgress(m_runningAction);
        if (!m_lastPosSet)
            lastPos = mapFromScene(event->scenePos());
    }

    // Only the hovered action is refreshed here; the running one stays until release.
    setCurrentAction(actionAt(mapFromScene(event->scenePos())));
}

void EditableGraphicsObject::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A press and release with no move in between counts as a click, even over an action region.
    if (m_runningAction == NoAction)
        mouseClick();
    else
        actionEnd(m_runningAction);

    releaseFastRenderLock();
    update();

    m_runningAction = NoAction;
    m_pressScreenPos = QPoint();
    pressPos = QPointF();
    // An invalid timer makes the "late" test false until the next press.
    m_pressTime.invalidate();
    lastPos = QPointF();

    QGraphicsObject::mouseReleaseEvent(event);
}

void EditableGraphicsObject::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    currentPos = mapFromScene(event->scenePos());
    setCurrentAction(actionAt(currentPos));
}

void EditableGraphicsObject::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    currentPos = mapFromScene(event->scenePos());
    setCurrentAction(actionAt(currentPos));
}

void EditableGraphicsObject::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    currentPos = mapFromScene(event->scenePos());
    setCurrentAction(NoAction);
}

void EditableGraphicsObject::holdFastRenderLock()
{
    // Outside a scene, current is null and the item just gives back its lock.
    Scene* current = qobject_cast<Scene*>(scene());
    // At most one lock per item, so repeated moves do not raise the scene's count.
    if (current == m_fastRenderLock)
        return;
    // Take the new lock before letting go of the old one.
    if (current)
        current->lockFastRender();
    releaseFastRenderLock();
    m_fastRenderLock = current;
}

void EditableGraphicsObject::releaseFastRenderLock()
{
    if (Scene* held = m_fastRenderLock) {
        // The member is cleared before the call, so a nested release during unlockFastRender finds
        // nothing to give back a second time.
        m_fastRenderLock = nullptr;
        held->unlockFastRender();
    }
}
