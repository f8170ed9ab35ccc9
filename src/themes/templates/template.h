#pragma once

#include "document/pagesize.h"

#include <QIcon>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class Document;
class Theme;

// A named recipe that builds a tuned layout theme for a document, with a live
// preview of itself on a private preview document.
class Template : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(PageSize currentPageSize READ currentPageSize WRITE setCurrentPageSize NOTIFY
                   currentPageSizeChanged)
public:
    Template(const QString& name, Document* document, QObject* parent);
    ~Template() override;

    // A document without undo stack for previews: a clone sharing the
    // photos of document when it has any, else five placeholder photos.
    static Document* createPreviewDocument(QObject* parent, Document* document);

    // A new theme for document, tuned; the caller owns it. Null when the
    // theme cannot be built.
    virtual Theme* construct(Document* document) const = 0;

    // The preview, built on first use and after each page-size change.
    QIcon icon() const;
    QString name() const { return m_name; }
    PageSize currentPageSize() const { return m_currentPageSize; }
    QSharedPointer<Document> previewDocument() const { return m_preview; }

public slots:
    void setName(const QString& name);
    void setCurrentPageSize(const PageSize& size);

signals:
    void nameChanged(const QString& name);
    void currentPageSizeChanged(const PageSize& size);

private:
    QSharedPointer<Document> m_preview;
    QString m_name;
    mutable QIcon m_icon;
    PageSize m_currentPageSize;
};
