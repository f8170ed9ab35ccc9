/*
 * Builds the shadow page and binds it to a ShadowProperties: on/off, colour and grouping directly,
 * the angle through a 90-degree offset, and blur radius and distance through functions scaled to
 * the page, which are rebuilt when the page size changes.
 */
#include "shadowcontrolwidget.h"
#include "ui_shadowcontrolwidget.h"

#include "binding.h"
#include "expandedwidget.h"
#include "linearfunction.h"

#include "document/document.h"
#include "document/shadowproperties.h"

#include <cmath>

ShadowControlWidget::ShadowControlWidget(ShadowProperties* shadow, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::ShadowControlWidget), m_shadow(shadow)
{
    m_ui->setupUi(this);
    new Binding(shadow, "enabled", m_ui->checkBox_2, "checked", this);

    // The dial's zero points the other way round from the shadow's angle.
    auto angle = new LinearFunction(1, 90, 0, 360, 0, 360, this);
    // The shadow's angle is the dial's value + 90, wrapped into 0..360: dial 300 gives 390,
    // written as 30, and an angle of 90 puts the dial at 0.
    new Binding(shadow, "angle", angle, "output", this);
    new Binding(angle, "input", m_ui->angleDial, "value", this);

    // m_scale starts at 0, so this first call builds the slider bindings for any nonzero scale.
    bindScaledSliders();
    new Binding(shadow, "color", m_ui->shadowColorButton, "color", this);
    new Binding(shadow, "group", m_ui->checkBox, "checked", this);

    auto section = new ExpandedWidget(m_ui->frame);
    m_ui->verticalLayout->addWidget(section);
    connect(m_ui->checkBox_2, &QCheckBox::toggled, section, &ExpandedWidget::setExpanded);
    section->setExpanded(m_ui->checkBox_2->isChecked());

    // The sliders are relative to the page: follow it when it is resized.
    if (shadow && shadow->document())
        connect(shadow->document(), &Document::pageSizeChanged, this,
                &ShadowControlWidget::bindScaledSliders);
}

ShadowControlWidget::~ShadowControlWidget()
{
    delete m_ui;
}

double ShadowControlWidget::sliderScale(const ShadowProperties* shadow)
{
    if (!shadow || !shadow->document())
        return 1;
    const QSizeF size = shadow->document()->pageSize().size();
    // A 200 × 300 page gives side 200 and scale 0.5, so a distance of 40 page units shows as 20 on
    // the slider.
    const double side = qMin(size.width(), size.height());
    const double scale = 100 / side;
    // A NaN or empty page fails side > 0 and falls back to 1.
    return side > 0 && std::isfinite(scale) ? scale : 1;
}

void ShadowControlWidget::bindScaledSliders()
{
    const double scale = sliderScale(m_shadow);
    // A resize that keeps the shorter side keeps the existing bindings.
    if (scale == m_scale)
        return;
    m_scale = scale;
    // The bindings are children of their function and go with it.
    delete m_radiusFunction;
    delete m_distanceFunction;

    m_radiusFunction = new LinearFunction(scale, 0, this);
    new Binding(m_shadow, "blurRadius", m_radiusFunction, "input", m_radiusFunction);
    new Binding(m_radiusFunction, "output", m_ui->radiusSlider, "value", m_radiusFunction);

    m_distanceFunction = new LinearFunction(scale, 0, this);
    new Binding(m_shadow, "distance", m_distanceFunction, "input", m_distanceFunction);
    new Binding(m_distanceFunction, "output", m_ui->distanceSlider, "value", m_distanceFunction);
}
