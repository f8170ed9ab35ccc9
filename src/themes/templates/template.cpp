/*
 * Builds a template's preview document and its icon. The preview is made once in the constructor
 * and owned through a shared pointer; the icon is built lazily by icon(), which installs a theme
 * from the template's own construct() on the preview. A page-size change resizes the preview and
 * drops the cached icon, so the next icon() rebuilds the theme.
 */
#include "template.h"

#include "templateiconengine.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/theme.h"

#include <QUrl>

Template::Template(const QString& name, Document* document, QObject* parent)
    : QObject(parent)
    , m_preview(createPreviewDocument(nullptr, document), &QObject::deleteLater)
    , m_name(name)
{
    m_preview->setPageSize(m_currentPageSize);
}

Template::~Template() = default;

Document* Template::createPreviewDocument(QObject* parent, Document* document)
{
    Document* preview = nullptr;
    // Only a document that has photos is cloned; a null or empty one gives a fresh document
    // instead.
    if (document && document->imageList()->rowCount() > 0)
        preview = document->cloneWithoutTheme(parent);
    else
        preview = new Document(false, parent);
    // Tested on the result rather than per branch, so any preview still empty gets five copies of
    // the bundled placeholder image.
    if (preview->imageList()->rowCount() == 0) {
        const QUrl placeholder = QUrl::fromLocalFile(QStringLiteral(":/imageTemplate.png"));
        QList<QUrl> placeholders;
        for (int i = 0; i < 5; ++i)
            placeholders.append(placeholder);
        preview->imageList()->insertImages(0, placeholders, false);
    }
    return preview;
}

QIcon Template::icon() const
{
    if (!m_icon.isNull())
        return m_icon;
    // Without an undo stack the preview drops its previous theme at once.
    m_preview->setTheme(construct(m_preview.data()));
    m_icon = QIcon(new TemplateIconEngine(m_preview));
    return m_icon;
}

void Template::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged(name);
}

void Template::setCurrentPageSize(const PageSize& size)
{
    // Sizes that fail hasFiniteSize reach neither the preview nor the cache, and no signal is
    // sent.
    if (!size.hasFiniteSize())
        return;
    if (size == m_currentPageSize)
        return;
    // Clearing the cache makes the next icon() build a fresh theme and icon engine at the new
    // size.
    m_icon = QIcon();
    m_currentPageSize = size;
    m_preview->setPageSize(size);
    emit currentPageSizeChanged(size);
}
