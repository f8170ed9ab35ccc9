#pragma once

#include <QWidget>

class PhotoGridTheme;
namespace Ui {
class PhotoGridControlWidget;
}

// The grid theme's "Arrange" page: the spacing slider and "Rearrange".
class PhotoGridControlWidget : public QWidget
{
    Q_OBJECT
public:
    PhotoGridControlWidget(PhotoGridTheme* theme, QWidget* parent = nullptr);
    ~PhotoGridControlWidget() override;

private:
    Ui::PhotoGridControlWidget* ui;
};
