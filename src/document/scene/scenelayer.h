#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QSizeF>

class Document;
class QAction;

// Base of every layer a theme puts on the page: a page-sized item that
// follows the document's page size.
class SceneLayer : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit SceneLayer(Document* document, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    // The layer's commands for the window's Edit menu.
    virtual QList<QAction*> actionListEdit() const;

    QSizeF size() const { return m_size; }

private slots:
    void sizeChanged(const QSizeF& size);

private:
    QSizeF m_size;
};
