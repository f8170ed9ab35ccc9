/*
 * Ties a FrameProperties to its page through two-way bindings: check box to enabled, colour button
 * to colour, and the slider to size through a scaling function; the check box also opens and
 * closes the settings section.
 */
#include "framecontrolwidget.h"
#include "ui_framecontrolwidget.h"

#include "binding.h"
#include "expandedwidget.h"
#include "linearfunction.h"

#include "document/frameproperties.h"

FrameControlWidget::FrameControlWidget(FrameProperties* frame, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::FrameControlWidget)
{
    m_ui->setupUi(this);
    new Binding(frame, "enabled", m_ui->enabledCheckBox, "checked", this);

    // Maps size 0..1 to slider 0..100: a size of 0.25 shows as 25, and the slider at 25 writes
    // back 0.25.
    auto percent = new LinearFunction(100, 0, 0, 1, 0, 100, this);
    new Binding(frame, "size", percent, "input", this);
    new Binding(percent, "output", m_ui->frameWidthSlider, "value", this);
    new Binding(frame, "color", m_ui->frameColorButton, "color", this);

    auto section = new ExpandedWidget(m_ui->innerWidget);
    m_ui->verticalLayout->addWidget(section);
    connect(m_ui->enabledCheckBox, &QCheckBox::toggled, section, &ExpandedWidget::setExpanded);
    // toggled fires only on later changes, so the start state is set here.
    section->setExpanded(m_ui->enabledCheckBox->isChecked());
}

FrameControlWidget::~FrameControlWidget()
{
    delete m_ui;
}
