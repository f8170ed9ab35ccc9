#pragma once

#include "documentpart.h"
#include "pagesize.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSizeF>
#include <QUrl>

class ImageList;
class QDataStream;
class QMimeData;
class QPainter;
class QRectF;
class Scene;
class Theme;
class UndoStack;

// One collage: its ordered photos, page size, layout theme and free dynamic
// properties. Reads and writes the whole collage file.
class Document : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(ImageList* imageList READ imageList CONSTANT)
    Q_PROPERTY(QByteArray themeId READ themeId WRITE setThemeId NOTIFY themeIdChanged)
    Q_PROPERTY(Theme* theme READ _theme NOTIFY themeChanged)
    Q_PROPERTY(PageSize pageSize READ pageSize WRITE setPageSize NOTIFY pageSizeChanged)
public:
    static constexpr quint16 RecordTag = 0xD306;
    static constexpr quint16 RecordVersion = 2;
    // Collage files keep Qt 4.8's stream format: big-endian, 64-bit doubles.
    static constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_8;

    explicit Document(bool withUndoStack = false, QObject* parent = nullptr);
    ~Document() override;

    ImageList* imageList() const;
    QByteArray themeId() const { return m_themeId; }
    Theme* theme() const { return m_theme; }
    Theme* _theme() const { return m_theme; }
    PageSize pageSize() const { return m_pageSize; }
    UndoStack* undoStack() const override;

    // Undoable theme change; the replaced theme stays alive for undo while
    // there is a stack.
    void setTheme(Theme* theme);
    void _setTheme(Theme* theme);
    void _setThemeId(const QByteArray& id);
    void _setPageSize(const PageSize& pageSize);

    // A document without undo stack sharing this one's image list and a
    // copy of its page size; for template previews.
    Document* cloneWithoutTheme(QObject* parent) const;

    // A new canvas showing this document.
    Scene* createScene(QObject* parent);
    // Renders the part of the page given in fractions of the page (a null
    // rectangle for the whole page) into target, in export quality.
    // lowResolutionPhotos, when given, gets the photos that had to come from
    // the copy shown on screen because their files no longer decode.
    void finalRenderContent(QPainter* painter, const QRectF& target,
                            const QRectF& normalizedSource,
                            QList<QUrl>* lowResolutionPhotos = nullptr);

    static QString fileFilter();
    bool mimeAcceptible(const QMimeData* data) const;
    bool addFromMime(const QMimeData* data);

public slots:
    void setThemeId(const QByteArray& id);
    void setPageSize(const PageSize& pageSize);

signals:
    void themeIdChanged(const QByteArray& id);
    void themeChanged(Theme* theme);
    void sizeChanged(const QSizeF& size);
    void pageSizeChanged(const PageSize& pageSize);

private:
    // A clone over another document's list.
    Document(ImageList* sharedList, QObject* parent);

    QPointer<ImageList> m_imageList;
    QByteArray m_themeId;
    Theme* m_theme = nullptr;
    QSharedPointer<UndoStack> m_undoStack;
    PageSize m_pageSize = PageSize(PageSize::Pixel, QSizeF(300, 300));
};

// The collage file: record 0xD306 with everything nested in it.
QDataStream& operator<<(QDataStream& stream, const Document& document);
QDataStream& operator>>(QDataStream& stream, Document& document);
