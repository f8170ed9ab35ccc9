#pragma once

#include "document/pagesize.h"

#include <QDialog>
#include <QScopedPointer>

class Document;
class PageSizeModel;
class QModelIndex;
class TemplatesModel;
class Theme;
namespace Ui {
class TemplatesDialog;
}

// Picks a page size and a template, with live previews of every template,
// for a new collage or for a document's theme change.
class TemplatesDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(PageSize currentPageSize READ currentPageSize WRITE setCurrentPageSize NOTIFY
                   currentPageSizeChanged)
public:
    // document may be null: a new collage, previewed on placeholder photos.
    TemplatesDialog(QWidget* parent, Document* document);
    ~TemplatesDialog() override;

    PageSize currentPageSize() const { return m_currentPageSize; }
    // The current template's tuned theme for document; null without one.
    Theme* createCurrentTheme(Document* document) const;
    QString currentThemeName() const;
    // The current template names a registered theme, so it builds one.
    bool canCreateCurrentTheme() const;

    PageSizeModel* pageSizeModel() const { return m_pageSizes; }
    TemplatesModel* templatesModel() const { return m_templates; }

public slots:
    void setCurrentPageSize(const PageSize& size);

signals:
    void currentPageSizeChanged(const PageSize& size);

private slots:
    void swapCurrentPageOrientation();
    void on_pageSizeComboBox_activated(int row);
    void on_iconSizeSlider_valueChanged(int value);
    void currentIndexChanged(const QModelIndex& current, const QModelIndex& previous);
    void on_buttonBox_accepted();

private:
    int currentRow() const;

    PageSizeModel* m_pageSizes;
    PageSize m_currentPageSize;
    TemplatesModel* m_templates = nullptr;
    int m_orientation = -1;
    QScopedPointer<Ui::TemplatesDialog> m_ui;
};
