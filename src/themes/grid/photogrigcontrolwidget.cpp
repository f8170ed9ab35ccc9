/*
 * Builds the grid theme's arrangement page, where the slider edits the theme's relative spacing
 * through a scaling function and the button resets the layout.
 */
#include "photogrigcontrolwidget.h"
#include "photogridtheme.h"
#include "ui_photogrigcontrolwidget.h"

#include "themes/panels/binding.h"
#include "themes/panels/lineralfunction.h"

PhotoGrigControlWidget::PhotoGrigControlWidget(PhotoGridTheme* theme, QWidget* parent)
    : QWidget(parent), ui(new Ui::PhotoGrigControlWidget)
{
    ui->setupUi(this);
    // The slider shows the spacing in hundredths.
    auto* percent = new LineralFunction(100, 0, this);
    // Each binding copies its model side into its view side when made, so the theme's spacing
    // reaches the function before the slider reads its output.
    new Binding(theme, "borderRelative", percent, "input", this);
    new Binding(percent, "output", ui->borederSlider, "value", this);
    // The theme is the receiver, so this connection ends when the theme is destroyed.
    connect(ui->pushButton, &QPushButton::clicked, theme, &Theme::resetLayout);
}

PhotoGrigControlWidget::~PhotoGrigControlWidget()
{
    delete ui;
}
