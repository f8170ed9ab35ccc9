#pragma once

#include <QFlags>
#include <QGraphicsScene>
#include <QList>
#include <QUrl>

class Document;
class DocumentItem;
class QItemSelectionModel;

// The canvas of one document: the page item, the photo selection shared with
// the photo list, the render flags every painter reads, and at most one
// overlay item ("handlers") installed by an edited item.
class Scene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum RenderFlag {
        FinalRender = 0x1, // export and print
        FastRender = 0x2   // a mouse action runs; never stored
    };
    Q_DECLARE_FLAGS(RenderFlags, RenderFlag)
    Q_FLAG(RenderFlags)

    explicit Scene(Document* document, QObject* parent = nullptr);
    ~Scene() override;

    void setRenderFlag(RenderFlag flag, bool on = true);
    // The stored flags, plus FastRender while a mouse action holds a lock.
    RenderFlags renderFlags() const;

    void lockFastRender();
    void unlockFastRender();

    // Replaces the overlay; the scene owns it and deletes the one it replaces.
    void setHandlers(QGraphicsItem* handlers, QGraphicsItem* controlled);
    QGraphicsItem* handlers() const { return m_handlers; }
    QGraphicsItem* controledObject() const { return m_controledObject; }

    QItemSelectionModel* selectionModel() const { return m_selectionModel; }
    DocumentItem* documentItem() const { return m_documentItem; }

    // Renders the part of the page given in fractions of the page (x and y
    // from its top-left corner, width and height in page sizes) into target.
    // A source with both sides 0 is the whole page. A final rendering
    // prepares all its photos in parallel first; lowResolutionPhotos, when
    // given, gets the photos whose files no longer decode and that were
    // rendered from the copy shown on screen.
    void renderDocument(QPainter* painter, const QRectF& target, const QRectF& normalizedSource,
                        QList<QUrl>* lowResolutionPhotos = nullptr);

signals:
    void fastDrawChanged(bool fast);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The scene rectangle of a part of the page given in fractions of it.
    QRectF pagePart(const QRectF& normalizedSource) const;

    Document* m_document;
    QItemSelectionModel* m_selectionModel = nullptr;
    QGraphicsItem* m_handlers = nullptr;
    QGraphicsItem* m_controledObject = nullptr;
    DocumentItem* m_documentItem = nullptr;
    int m_fastRenderLocks = 0;
    RenderFlags m_storedFlags;
    bool m_tearingDown = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Scene::RenderFlags)
