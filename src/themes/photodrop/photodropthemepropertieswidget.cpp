/*
 * Builds the Arrange page from its generated form and wires its two buttons straight to the
 * theme's rearrange and randomize slots; the widget adds no logic of its own.
 */
#include "photodropthemepropertieswidget.h"
#include "ui_photodropthemepropertieswidget.h"

#include "photodroptheme.h"

PhotoDropThemePropertiesWidget::PhotoDropThemePropertiesWidget(PhotoDropTheme* theme,
                                                               QWidget* parent)
    : QWidget(parent), m_theme(theme), ui(new Ui::PhotoDropThemePropertiesWidget)
{
    ui->setupUi(this);
    connect(ui->arrangeButton, &QPushButton::clicked, theme, &PhotoDropTheme::rearrange);
    connect(ui->randomizeButton, &QPushButton::clicked, theme, &PhotoDropTheme::randomize);
}

PhotoDropThemePropertiesWidget::~PhotoDropThemePropertiesWidget()
{
    // ui is a plain heap object rather than a QObject child, so nothing else frees it.
    delete ui;
}
