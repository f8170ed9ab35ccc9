/*
 * Declares the Arrange page, which keeps a pointer to the theme it drives without deleting it, and
 * owns its generated form.
 */
#pragma once

#include <QWidget>

class PhotoDropTheme;

namespace Ui {
class PhotoDropThemePropertiesWidget;
}

// The "Arrange" side-panel page: Arrange and Randomize.
class PhotoDropThemePropertiesWidget : public QWidget
{
    Q_OBJECT
public:
    PhotoDropThemePropertiesWidget(PhotoDropTheme* theme, QWidget* parent = nullptr);
    ~PhotoDropThemePropertiesWidget() override;

private:
    PhotoDropTheme* m_theme;
    Ui::PhotoDropThemePropertiesWidget* ui;
};
