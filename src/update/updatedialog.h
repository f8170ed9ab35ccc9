#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>

class QLabel;
class UpdateChecker;
namespace Ui {
class UpdateDialog;
}

// Offers a newer version with its release notes: skip it, be reminded
// later, or download and install it.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    UpdateDialog(const QPixmap& icon, UpdateChecker* checker, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    // True when the user chose to skip exactly this version.
    static bool isVersionSkipped(const QString& version);

private slots:
    void on_skipButton_clicked();
    void on_latterButton_clicked();
    void on_installButton_clicked();

private:
    void updateLabels();

    QStringList m_texts;
    QList<QLabel*> m_labels;
    QPixmap m_icon;
    UpdateChecker* m_checker;
    Ui::UpdateDialog* m_ui;
};
