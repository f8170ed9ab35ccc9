/*
 * Drives a QGraphicsScene with mouse events built the way a view would build them, so tests can
 * press, move, release, click or replay a short script at scene points. SceneMouse keeps the held
 * buttons, the last press point and the previous event's point between calls and puts them into
 * every event, so a drag sees consistent last and button-down positions.
 */
#pragma once

// Scene mouse events for canvas tests, sent straight to a real scene.

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtTest>

// Scene mouse events as a view would send them; screen and scene positions
// coincide.
class SceneMouse
{
public:
    explicit SceneMouse(QGraphicsScene* scene) : m_scene(scene) {}

    void press(const QPointF& p, Qt::MouseButton button = Qt::LeftButton)
    {
        // Buttons accumulate, so a second press while one is held reports both in buttons().
        m_buttons |= button;
        // Later moves and the release report this point as where the button went down.
        m_down = p;
        send(QEvent::GraphicsSceneMousePress, p, button);
    }
    void move(const QPointF& p) { send(QEvent::GraphicsSceneMouseMove, p, Qt::NoButton); }
    void release(const QPointF& p, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons &= ~button;
        send(QEvent::GraphicsSceneMouseRelease, p, button);
    }

    void click(const QPointF& p)
    {
        press(p);
        release(p);
    }

    // Plays "P x,y", "M x,y" and "R x,y" steps separated by spaces.
    void play(const QString& steps)
    {
        // Each step is a letter and a point with no space inside, e.g. "P10,20 M40,20 R40,20"
        // presses at (10,20), drags and releases at (40,20).
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList xy = step.mid(1).split(QLatin1Char(','));
            const QPointF p(xy.at(0).toDouble(), xy.at(1).toDouble());
            switch (step.at(0).toLatin1()) {
            case 'P': press(p); break;
            case 'M': move(p); break;
            case 'R': release(p); break;
            // QFAIL returns from play, so steps after an unknown letter are not sent.
            default: QFAIL("bad step");
            }
        }
    }

private:
    void send(QEvent::Type type, const QPointF& p, Qt::MouseButton button)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(p);
        // Screen positions are the scene positions rounded to whole pixels.
        event.setScreenPos(p.toPoint());
        event.setLastScenePos(m_last);
        event.setLastScreenPos(m_last.toPoint());
        event.setButtonDownScenePos(Qt::LeftButton, m_down);
        event.setButtonDownScreenPos(Qt::LeftButton, m_down.toPoint());
        event.setButton(button);
        event.setButtons(m_buttons);
        event.setAccepted(false);
        QCoreApplication::sendEvent(m_scene, &event);
        // Stored only after sending, so the handler sees the previous event's point as the last
        // one; before any event it is (0, 0).
        m_last = p;
    }

    QGraphicsScene* m_scene;
    Qt::MouseButtons m_buttons;
    QPointF m_down;
    QPointF m_last;
};
