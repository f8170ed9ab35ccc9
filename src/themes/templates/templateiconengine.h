#pragma once

#include <QIconEngine>
#include <QSharedPointer>

class Document;
class Scene;

// Paints a template's preview document, live, at whatever size is asked.
// The scene is made on the first paint and shared by clones.
class TemplateIconEngine : public QIconEngine
{
public:
    explicit TemplateIconEngine(const QSharedPointer<Document>& document,
                                const QSharedPointer<Scene>& scene = {});
    ~TemplateIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    QSharedPointer<Document> m_document;
    QSharedPointer<Scene> m_scene;
};
