#pragma once

#include <QGraphicsObject>
#include <QRectF>

class Document;
class DocumentInnerItem;
class Scene;
class SceneLayer;
class Theme;

// The page as the scene shows it: fitted into the scene rectangle with a
// margin, a soft shadow around it on screen, and the theme's layer inside a
// page-sized child that clips it.
class DocumentItem : public QGraphicsObject
{
    Q_OBJECT
public:
    DocumentItem(Document* document, Scene* scene);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

    // The page in scene coordinates as last fitted.
    QRectF pageRect() const { return m_pageRect; }
    qreal shadowSize() const { return m_shadowSize; }
    DocumentInnerItem* innerItem() const { return m_innerItem; }
    // Null while the document has no theme.
    SceneLayer* sceneLayer() const { return m_sceneLayer; }

signals:
    void sceneLayerChanged();

public slots:
    void sceneRectChanged(const QRectF& rect);
    void documentSizeChanged(const QSizeF& size);
    void themeChanged(Theme* theme);
    void innerItemGeometryChanged();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void resizeDocumentToScreen(const QSizeF& pageSize, const QRectF& sceneRect);
    QRectF currentSceneRect() const;

    Document* m_document;
    DocumentInnerItem* m_innerItem = nullptr;
    Scene* m_scene;
    QRectF m_pageRect;
    qreal m_shadowSize = 7.0;
    SceneLayer* m_sceneLayer = nullptr;
};
