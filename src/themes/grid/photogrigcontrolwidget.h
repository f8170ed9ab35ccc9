#pragma once

#include <QWidget>

class PhotoGridTheme;
namespace Ui {
class PhotoGrigControlWidget;
}

// The grid theme's "Arrange" page: the spacing slider and "Rearrange".
class PhotoGrigControlWidget : public QWidget
{
    Q_OBJECT
public:
    PhotoGrigControlWidget(PhotoGridTheme* theme, QWidget* parent = nullptr);
    ~PhotoGrigControlWidget() override;

private:
    Ui::PhotoGrigControlWidget* ui;
};
