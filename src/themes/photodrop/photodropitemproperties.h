#pragma once

#include "document/documentpart.h"

#include <QObject>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSharedPointer>
#include <QSizeF>

class ImageSource;
class ItemTransform;
class RotationRestriction;

// One photo of a Photo Drop page: the photo and its undoable placement.
class PhotoDropItemProperties : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(ItemTransform* transform READ transform CONSTANT)
public:
    PhotoDropItemProperties(Document* document, RotationRestriction* restriction,
                            QObject* parent = nullptr);

    // Longer side 1. A size without area (an undecodable file) gives a unit
    // square, so the geometry never divides by zero.
    static QSizeF normalizedSize(const QSizeF& size);

    ItemTransform* transform() const { return m_transform; }
    QSharedPointer<ImageSource> source() const { return m_source; }

    QSizeF untransformedSize() const;
    QRectF untransformedRect() const;
    // The outline on the page; closed (five points).
    QPolygonF transformedPlygon() const;
    QPainterPath transforedShape() const;
    bool intersectsTransformedShape(const QPainterPath& pageShape) const;

    void setDocument(Document* document) override;

    // Direct assignment, as the file reader needs: no signal.
    void _setSource(const QSharedPointer<ImageSource>& source) { m_source = source; }

public slots:
    void setSource(QSharedPointer<ImageSource> source);

signals:
    void sourceChanged(ImageSource* source);

private:
    ItemTransform* m_transform;
    QSharedPointer<ImageSource> m_source;
};
