#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

namespace Ui {
class EditStyleSheetDialog;
}

// Developer tool: edits a widget's style sheet as plain text and applies it on
// Apply. Closes when its widget is destroyed.
class EditStyleSheetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EditStyleSheetDialog(QWidget* parent = nullptr);
    ~EditStyleSheetDialog() override;

    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_target; }

private slots:
    void writeStyleSheet();
    void readStyleSheet();
    void clicked(QAbstractButton* button);

private:
    QPointer<QWidget> m_target;
    Ui::EditStyleSheetDialog* ui;
};
