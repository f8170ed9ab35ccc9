#pragma once

#include "documentpart.h"
#include "sharedtransform.h"
#include "undostack.h"

#include <QPointF>
#include <QTransform>

class QDataStream;
class RotationRestriction;
class ItemTransformUndoCommand;

// The undoable placement of one photo on the page: position, zoom and a
// rotation relative to the theme's restriction.
class ItemTransform : public SharedTransform, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(QPointF position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
public:
    static constexpr quint16 RecordTag = 0xD312;
    static constexpr quint16 RecordVersion = 2;

    explicit ItemTransform(Document* document = nullptr,
                           RotationRestriction* restriction = nullptr, QObject* parent = nullptr);

    QPointF position() const { return m_position; }
    double zoom() const { return m_zoom; }
    double rotationRelative() const { return m_rotationRelative; }
    // The absolute angle in degrees.
    double rotation() const;
    RotationRestriction* restriction() const { return m_restriction; }

    // Without a restriction the range is the full turn around 0.
    double rotationToAbsolute(const double& relative) const;
    double rotationToRelative(const double& angle) const;

    // The item is turned about its origin, then scaled, then moved. Safe to
    // call from worker threads while nothing changes the transform.
    void applyTo(QMatrix4x4* matrix) const override;
    QTransform transform() const;

    // A command from the current values to the given ones, as a child of
    // parent; neither pushed nor run, and the rotation is not clamped.
    ItemTransformUndoCommand* newCommand(const QPointF& position, const double& zoom,
                                         const double& rotationRelative, UndoCommand* parent);

    void notifyChanged(bool position, bool rotation, bool zoom);

signals:
    void positionChanged(const QPointF& position);
    void zoomChanged(qreal zoom);
    void rotationChanged();
    void rotationRelativeChanged(qreal rotationRelative);

public slots:
    void setPosition(const QPointF& position);
    void setZoom(qreal zoom);
    void setRotation(qreal degrees);
    void setRotationRelative(qreal rotationRelative);

private:
    friend class ItemTransformUndoCommand;
    friend QDataStream& operator<<(QDataStream& stream, const ItemTransform& transform);
    friend QDataStream& operator>>(QDataStream& stream, ItemTransform& transform);

    void change(const QPointF& position, double zoom, double rotationRelative);

    QPointF m_position;
    double m_zoom = 1;
    double m_rotationRelative = 0;
    RotationRestriction* const m_restriction;
};

// Position, zoom and relative rotation of one ItemTransform in one step.
class ItemTransformUndoCommand : public UndoCommand
{
public:
    static constexpr int Id = 6;

    ItemTransformUndoCommand(ItemTransform* target, const QPointF& position, double zoom,
                             double rotationRelative, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand* other) override;

    ItemTransform* target() const { return m_target; }

private:
    void apply(const QPointF& position, double zoom, double rotationRelative);
    void updateText();

    QPointF m_newPosition;
    QPointF m_oldPosition;
    double m_newZoom;
    double m_oldZoom;
    double m_newRotation;
    double m_oldRotation;
    ItemTransform* m_target;
};

QDataStream& operator<<(QDataStream& stream, const ItemTransform& transform);
QDataStream& operator>>(QDataStream& stream, ItemTransform& transform);
