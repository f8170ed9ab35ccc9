#pragma once

#include <QDialog>

class QItemSelection;
class QModelIndex;
class QTimer;
namespace Ui {
class WelcomeDialog;
}

// The start window: new collage, open collage, the maker's site, the recent
// collages, the interface language and whether it shows at start. The
// application makes it once and shows it again when asked.
class WelcomeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WelcomeDialog(QWidget* parent = nullptr);
    ~WelcomeDialog() override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void updateRecents();
    void on_newButton_clicked();
    void openFile(const QString& path);
    void on_checkBox_clicked(bool checked);
    void on_listView_activated(const QModelIndex& index);
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void openSelected();
    void on_openButton_3_clicked();
    void on_openButton_2_clicked();
    void initLanguageBox();
    void onLanguageChanged();
    void _adjustSize();

private:
    void updateVersion();
    void scheduleAdjustSize();
    QString automaticText() const;

    Ui::WelcomeDialog* ui;
    // One pending fit at a time, however many changes ask for it.
    QTimer* m_adjustTimer;
};
