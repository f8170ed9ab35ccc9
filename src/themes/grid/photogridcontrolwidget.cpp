/*
 * Builds the grid theme's Arrange page from its generated form. Bindings tie the theme's
 * borderRelative to the spacing slider through a scale of 100, and the Rearrange button is wired
 * to the theme's resetLayout.
 */
#include "photogridcontrolwidget.h"
#include "photogridtheme.h"
#include "ui_photogridcontrolwidget.h"

#include "themes/panels/binding.h"
#include "themes/panels/linearfunction.h"

PhotoGridControlWidget::PhotoGridControlWidget(PhotoGridTheme* theme, QWidget* parent)
    : QWidget(parent), ui(new Ui::PhotoGridControlWidget)
{
    ui->setupUi(this);
    // The slider shows the spacing in hundredths.
    auto* percent = new LinearFunction(100, 0, this);
    // Two bindings chain the theme property through the LinearFunction's input and output to the
    // slider's value.
    new Binding(theme, "borderRelative", percent, "input", this);
    new Binding(percent, "output", ui->borderSlider, "value", this);
    connect(ui->pushButton, &QPushButton::clicked, theme, &Theme::resetLayout);
}

PhotoGridControlWidget::~PhotoGridControlWidget()
{
    // ui is a plain pointer created in the constructor, so it is deleted here.
    delete ui;
}
