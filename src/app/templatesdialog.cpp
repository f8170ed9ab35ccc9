/*
 * Lets the user choose a page size and a template, keeping the page-size combo box, the two
 * orientation buttons and the template previews in step. Every size change ends in
 * setCurrentPageSize, which updates the controls, hands the size to the templates model and emits
 * currentPageSizeChanged. Without a document, the previews come from a preview document that the
 * dialog creates. The chosen template is read back through the list view's current row.
 */
#include "templatesdialog.h"
#include "ui_templatesdialog.h"

#include "pagesetupdialog.h"
#include "pagesizemodel.h"

#include "document/document.h"
#include "document/theme.h"
#include "platform/prompt.h"
#include "themes/templates/template.h"
#include "themes/templates/templatesmodel.h"

#include <QPushButton>

namespace {

bool isLandscape(const QSizeF& size)
{
    // Square sizes count as landscape, which matches the value 1 that m_orientation takes for
    // them.
    return size.width() >= size.height();
}

} // namespace

TemplatesDialog::TemplatesDialog(QWidget* parent, Document* document)
    : QDialog(parent)
    , m_pageSizes(new PageSizeModel(this))
    , m_ui(new Ui::TemplatesDialog)
{
    m_ui->setupUi(this);
    // Without a document, the preview document is parented to this dialog, so it lives as long as
    // the dialog does.
    Document* previewSource = document ? document : Template::createPreviewDocument(this, nullptr);
    m_templates = new TemplatesModel(previewSource, this);
    m_ui->pageSizeComboBox->setModel(m_pageSizes);
    if (!document)
        previewSource->setPageSize(m_pageSizes->pageSize(0));
    // This must come after the templates model exists, because setCurrentPageSize passes the size
    // on to that model.
    setCurrentPageSize(previewSource->pageSize());

    m_ui->listView->setModel(m_templates);
    on_iconSizeSlider_valueChanged(m_ui->iconSizeSlider->value());
    connect(m_ui->listView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TemplatesDialog::currentIndexChanged);
    // OK is enabled only while a template is current; currentIndexChanged keeps it that way
    // afterwards.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(m_ui->listView->currentIndex().isValid());
}

TemplatesDialog::~TemplatesDialog() = default;

int TemplatesDialog::currentRow() const
{
    const QModelIndex index = m_ui->listView->currentIndex();
    return index.isValid() ? index.row() : -1;
}

Theme* TemplatesDialog::createCurrentTheme(Document* document) const
{
    const QSharedPointer<Template> chosen = m_templates->templateAt(currentRow());
    // Returns null when templateAt yields no template for the row.
    return chosen ? chosen->construct(document) : nullptr;
}

QString TemplatesDialog::currentThemeName() const
{
    const QSharedPointer<Template> chosen = m_templates->templateAt(currentRow());
    return chosen ? chosen->name() : QString();
}

bool TemplatesDialog::canCreateCurrentTheme() const
{
    const QSharedPointer<Template> chosen = m_templates->templateAt(currentRow());
    // The template's themeId is matched, as UTF-8 bytes, against the keys of the registered theme
    // factories.
    return chosen && Theme::factories().contains(chosen->property("themeId").toString().toUtf8());
}

void TemplatesDialog::setCurrentPageSize(const PageSize& size)
{
    // An equal size stops here, so setting the same size again emits nothing and touches no
    // control.
    if (size == m_currentPageSize)
        return;
    m_currentPageSize = size;
    const QSizeF s = size.size();
    // 0 means portrait and 1 means landscape or square: 210 x 297 gives 0, and 297 x 210 gives 1.
    m_orientation = s.height() > s.width() ? 0 : 1;
    m_ui->pageSizeComboBox->setCurrentIndex(m_pageSizes->find(size));
    // A square has no orientation to swap, so both buttons are disabled and the landscape one
    // stays checked.
    const bool square = s.width() == s.height();
    m_ui->albumToolButton->setEnabled(!square);
    m_ui->landscapeToolButton->setEnabled(!square);
    m_ui->albumToolButton->setChecked(s.height() > s.width());
    m_ui->landscapeToolButton->setChecked(s.height() <= s.width());
    m_templates->setCurrentPageSize(size);
    emit currentPageSizeChanged(size);
}

void TemplatesDialog::swapCurrentPageOrientation()
{
    // Keeps the units and the name and transposes the size, so 210 x 297 becomes 297 x 210.
    setCurrentPageSize(PageSize(m_currentPageSize.units(), m_currentPageSize.size().transposed(),
                                m_currentPageSize.name()));
}

void TemplatesDialog::on_pageSizeComboBox_activated(int row)
{
    PageSize chosen = m_pageSizes->pageSize(row);
    // A row without units is the entry that opens the page-setup dialog.
    if (chosen.units() != PageSize::NoUnit) {
        // Keeps the orientation already chosen. With m_orientation at 1, a 210 x 297 row is not
        // landscape (0 differs from 1), so it is applied as 297 x 210. Squares and the initial -1
        // skip this step.
        if (m_orientation != -1 && int(isLandscape(chosen.size())) != m_orientation
            && chosen.size().width() != chosen.size().height())
            chosen = PageSize(chosen.units(), chosen.size().transposed(), chosen.name());
        setCurrentPageSize(chosen);
        return;
    }

    PageSetupDialog setup(m_currentPageSize, this);
    const PageSize& result = setup;
    if (Prompt::exec(&setup) == QDialog::Accepted && result.units() != PageSize::NoUnit) {
        const PageSize made = result;
        if (setup.needSave()) {
            // A size to keep is inserted before the model's last row, and that row becomes
            // selected.
            const int at = m_pageSizes->rowCount() - 1;
            m_pageSizes->insert(at, made);
            m_ui->pageSizeComboBox->setCurrentIndex(at);
        } else {
            // Otherwise the new size only replaces the model's custom size.
            m_pageSizes->setCustomPageSize(made);
        }
        setCurrentPageSize(made);
        return;
    }
    // When the dialog is cancelled or the size has no units, the combo box goes back to the row of
    // the size still in force.
    m_ui->pageSizeComboBox->setCurrentIndex(m_pageSizes->find(m_currentPageSize));
}

void TemplatesDialog::on_iconSizeSlider_valueChanged(int value)
{
    m_ui->listView->setIconSize(QSize(value, value));
}

void TemplatesDialog::currentIndexChanged(const QModelIndex& current, const QModelIndex&)
{
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(current.isValid());
}

void TemplatesDialog::on_buttonBox_accepted()
{
    // Pressing OK with no current template rejects the dialog instead of accepting it.
    if (m_ui->listView->currentIndex().isValid())
        accept();
    else
        reject();
}
