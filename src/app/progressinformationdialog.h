#pragma once

#include <QDialog>

namespace Ui {
class ProgressInformationDialog;
}

// The busy box: icon, title, one line of text and a busy bar. The user cannot
// dismiss it; whoever opened it destroys it when the work is done.
class ProgressInformationDialog : public QDialog
{
    Q_OBJECT
public:
    ProgressInformationDialog(const QString& title, const QString& text, QWidget* parent = nullptr);
    ~ProgressInformationDialog() override;

public slots:
    // Escape and the close button end up here; both do nothing.
    void accept() override;
    void reject() override;

private:
    Ui::ProgressInformationDialog* ui;
};
