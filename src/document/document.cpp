#include "document.h"
#include "imagelist.h"
#include "propertyundocommand.h"
#include "scene/scene.h"
#include "shadowproperties.h"
#include "streamreading.h"
#include "theme.h"
#include "undostack.h"

#include <QDataStream>
#include <QHash>
#include <QMimeData>
#include <QVariant>

namespace {

// A property name and value take at least a length and a variant header.
constexpr qint64 MinPropertyBytes = 4 + 5;

// The shadow record has no angle field and stored files rely on its layout,
// so the angle travels as an extra entry of the property hash, which older
// readers keep as a plain dynamic property.
const char ShadowAngleKey[] = "Montavio.ShadowAngle";

ShadowProperties* themeShadow(const Theme* theme)
{
    return theme ? theme->findChild<ShadowProperties*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

} // namespace

Document::Document(bool withUndoStack, QObject* parent)
    : QObject(parent), DocumentPart(this), m_imageList(new ImageList(this))
{
    if (withUndoStack)
        m_undoStack.reset(new UndoStack);
}

Document::Document(ImageList* sharedList, QObject* parent)
    : QObject(parent), DocumentPart(this), m_imageList(sharedList)
{
}

Document::~Document()
{
    // The stack's commands point into the document's children.
    m_undoStack.reset();
}

ImageList* Document::imageList() const
{
    return m_imageList.data();
}

UndoStack* Document::undoStack() const
{
    return m_undoStack.data();
}

void Document::setTheme(Theme* theme)
{
    if (theme == m_theme)
        return;
    pushOrSet(undoStack(), tr("Changing theme"), this, theme, &Document::_setTheme,
              &Document::_theme, -1);
}

void Document::_setTheme(Theme* theme)
{
    if (theme == m_theme)
        return;
    // With a stack, recorded steps may install the old theme again.
    if (!m_undoStack && m_theme)
        m_theme->deleteLater();
    m_theme = theme;
    m_themeId = theme ? theme->property("Theme.Id").toByteArray() : QByteArray();
    emit themeChanged(theme);
    emit themeIdChanged(m_themeId);
}

void Document::setThemeId(const QByteArray& id)
{
    if (id == m_themeId)
        return;
    pushOrSet(undoStack(), tr("Changing theme"), this, id, &Document::_setThemeId,
              &Document::themeId, -1);
}

void Document::_setThemeId(const QByteArray& id)
{
    if (id == m_themeId)
        return;
    m_themeId = id;
    emit themeIdChanged(id);

    // In a replay the step's own theme command installs the theme; a theme
    // built here would only be thrown away.
    if (m_undoStack && m_undoStack->isReplaying())
        return;
    const Theme::Registry& registry = Theme::factories();
    if (registry.contains(id))
        setTheme(registry.value(id).factory->construct(this));
    else
        setTheme(nullptr);
}

void Document::setPageSize(const PageSize& pageSize)
{
    if (!pageSize.hasFiniteSize())
        return;
    // An unchanged size records no step.
    if (pageSize == m_pageSize)
        return;
    pushOrSet(undoStack(), tr("Changing page size"), this, pageSize, &Document::_setPageSize,
              &Document::pageSize, -1);
}

void Document::_setPageSize(const PageSize& pageSize)
{
    if (pageSize == m_pageSize)
        return;
    m_pageSize = pageSize;
    emit pageSizeChanged(pageSize);
    emit sizeChanged(pageSize.size());
}

Document* Document::cloneWithoutTheme(QObject* parent) const
{
    auto clone = new Document(m_imageList.data(), parent);
    clone->m_pageSize = m_pageSize;
    return clone;
}

Scene* Document::createScene(QObject* parent)
{
    return new Scene(this, parent);
}

void Document::finalRenderContent(QPainter* painter, const QRectF& target,
                                  const QRectF& normalizedSource,
                                  QList<QUrl>* lowResolutionPhotos)
{
    QScopedPointer<Scene> scene(createScene(nullptr));
    scene->setRenderFlag(Scene::FinalRender, true);
    scene->renderDocument(painter, target, normalizedSource, lowResolutionPhotos);
}

QString Document::fileFilter()
{
    return tr("Collage (*.bvc)");
}

bool Document::mimeAcceptible(const QMimeData* data) const
{
    return data && data->hasUrls();
}

bool Document::addFromMime(const QMimeData* data)
{
    ImageList* list = imageList();
    if (!list || !data)
        return false;
    return list->insertImages(list->rowCount(), data->urls(), true);
}

QDataStream& operator<<(QDataStream& stream, const Document& document)
{
    stream << qint16(Document::RecordTag) << quint16(Document::RecordVersion)
           << document.pageSize();
    if (document.imageList())
        stream << *document.imageList();
    stream << document.themeId();

    // Qt's hash encoding, written in the properties' own order so that the
    // same document always gives the same bytes.
    QList<QByteArray> names = document.dynamicPropertyNames();
    names.removeAll(ShadowAngleKey);
    const ShadowProperties* shadow = themeShadow(document.theme());
    stream << quint32(names.size() + (shadow ? 1 : 0));
    for (const QByteArray& name : names)
        stream << name << document.property(name.constData());
    if (shadow)
        stream << QByteArray(ShadowAngleKey) << QVariant(shadow->angle());

    if (document.theme())
        document.theme()->save(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Document& document)
{
    qint16 tag = 0;
    quint16 version = 0;
    PageSize pageSize;
    stream >> tag >> version >> pageSize;
    if (quint16(tag) != Document::RecordTag || version > Document::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    document.setPageSize(pageSize);

    ImageList* list = document.imageList();
    if (list)
        stream >> *list;
    QByteArray themeId;
    stream >> themeId;
    document.setThemeId(themeId);

    QVariant shadowAngle;
    if (version >= 2) {
        quint32 count = 0;
        stream >> count;
        if (stream.status() == QDataStream::Ok
            && checkStreamCount(stream, count, MinPropertyBytes)) {
            for (quint32 i = 0; i < count; ++i) {
                QByteArray name;
                QVariant value;
                stream >> name;
                readStreamVariant(stream, value);
                if (stream.status() != QDataStream::Ok)
                    break;
                // A stored name never replaces a declared property such as
                // the page size or the theme id.
                if (document.metaObject()->indexOfProperty(name.constData()) >= 0)
                    continue;
                if (name == ShadowAngleKey) {
                    shadowAngle = value;
                    continue;
                }
                document.setProperty(name.constData(), value);
            }
        }
    }

    if (document.theme())
        document.theme()->load(stream);
    if (ShadowProperties* shadow = themeShadow(document.theme());
        shadow && shadowAngle.type() == QVariant::Double)
        shadow->restoreAngle(shadowAngle.toDouble());
    return stream;
}

#include "moc_document.cpp"
