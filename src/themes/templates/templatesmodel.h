/*
 * Declares the list model of templates. It builds its templates once, from the scripts of all
 * registered themes, and keeps a single page size that it forwards to each of them.
 */
#pragma once

#include "document/pagesize.h"

#include <QAbstractListModel>
#include <QList>
#include <QSharedPointer>

class Document;
class Template;

// Every template of every registered theme, with names and live previews,
// all at one page size.
class TemplatesModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(PageSize currentPageSize READ currentPageSize WRITE setCurrentPageSize NOTIFY
                   currentPageSizeChanged)
public:
    TemplatesModel(Document* document, QObject* parent);
    ~TemplatesModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    PageSize currentPageSize() const { return m_currentPageSize; }
    QSharedPointer<Template> templateAt(int row) const;

public slots:
    void setCurrentPageSize(const PageSize& size);

signals:
    void currentPageSizeChanged(const PageSize& size);

private:
    // Filled only in the constructor, in the order JSTemplate::templates returns; no shown code
    // adds or removes rows later.
    QList<QSharedPointer<Template>> m_templates;
    // Starts default-constructed; setting an equal value does nothing and emits nothing.
    PageSize m_currentPageSize;
};
