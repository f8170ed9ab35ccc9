#include "progressinformationdialog.h"
#include "ui_progressinformationdialog.h"

ProgressInformationDialog::ProgressInformationDialog(const QString& title, const QString& text,
                                                     QWidget* parent)
    : QDialog(parent), ui(new Ui::ProgressInformationDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    // Paths and other outside text are shown as they are, never as markup.
    ui->lblInformation->setTextFormat(Qt::PlainText);
    ui->lblInformation->setText(text);
    setAttribute(Qt::WA_MacSmallSize);
    // A long text wraps: the box keeps its width and grows downwards, so no
    // line is cut off.
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

ProgressInformationDialog::~ProgressInformationDialog()
{
    delete ui;
}

void ProgressInformationDialog::accept()
{
}

void ProgressInformationDialog::reject()
{
}
