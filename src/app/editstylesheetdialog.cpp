/*
 * Lets one target widget's style sheet be edited as plain text. setWidget loads the target's
 * current sheet into the editor. Only the Apply button writes the text back. The dialog closes
 * when the target is destroyed.
 */
#include "editstylesheetdialog.h"
#include "ui_editstylesheetdialog.h"

EditStyleSheetDialog::EditStyleSheetDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::EditStyleSheetDialog)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &EditStyleSheetDialog::clicked);
}

EditStyleSheetDialog::~EditStyleSheetDialog()
{
    delete ui;
}

void EditStyleSheetDialog::setWidget(QWidget* widget)
{
    if (widget == m_target)
        return;
    // Drops every connection from the old target to this dialog, so the old target's later
    // destruction no longer closes it.
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = widget;
    if (m_target) {
        connect(m_target, &QObject::destroyed, this, &QWidget::close);
        readStyleSheet();
    }
}

void EditStyleSheetDialog::writeStyleSheet()
{
    if (m_target)
        m_target->setStyleSheet(ui->plainTextEdit->toPlainText());
}

void EditStyleSheetDialog::readStyleSheet()
{
    if (m_target)
        ui->plainTextEdit->setPlainText(m_target->styleSheet());
}

void EditStyleSheetDialog::clicked(QAbstractButton* button)
{
    if (ui->buttonBox->buttonRole(button) == QDialogButtonBox::ApplyRole)
        writeStyleSheet();
}
