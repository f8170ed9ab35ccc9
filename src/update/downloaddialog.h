#pragma once

#include <QDialog>

class QAbstractButton;
class UpdateChecker;
namespace Ui {
class DownloadDialog;
}

// Shows the installer's download and then offers to quit and install.
class DownloadDialog : public QDialog
{
    Q_OBJECT
public:
    // Milliseconds between "Exit and install" and the install itself.
    static const int InstallDelayMs = 500;

    DownloadDialog(const QPixmap& icon, UpdateChecker* checker, QWidget* parent = nullptr);
    ~DownloadDialog() override;

private slots:
    void progressChanged(int done, int total);
    void updaterStateChanged();
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    UpdateChecker* m_checker;
    Ui::DownloadDialog* m_ui;
};
