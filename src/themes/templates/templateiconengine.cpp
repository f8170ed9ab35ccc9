/*
 * Paints a template preview by rendering a scene of the shared preview document straight into the
 * requested icon rectangle. The scene is created lazily on the first paint and released before the
 * document.
 */
#include "templateiconengine.h"

#include "document/document.h"
#include "document/scene/scene.h"

#include <QPainter>

TemplateIconEngine::TemplateIconEngine(const QSharedPointer<Document>& document,
                                       const QSharedPointer<Scene>& scene)
    : m_document(document)
    , m_scene(scene)
{
}

TemplateIconEngine::~TemplateIconEngine()
{
    // The scene refers to the document: it goes first.
    m_scene.reset();
    m_document.reset();
}

void TemplateIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    if (!m_document)
        return;
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                            | QPainter::SmoothPixmapTransform);
    // Clones taken after the first paint share this scene; one taken before creates its own.
    if (!m_scene)
        m_scene.reset(m_document->createScene(nullptr));
    // Source and target are the same rectangle, so the scene maps one to one onto the painter's
    // pixels.
    m_scene->setSceneRect(rect);
    m_scene->render(painter, rect, rect, Qt::KeepAspectRatio);
    painter->restore();
}

QIconEngine* TemplateIconEngine::clone() const
{
    return new TemplateIconEngine(m_document, m_scene);
}
