/*
 * Builds the background page. The type buttons form a group whose current id is bound to the
 * background's type, and each checked button opens its own collapsible section of settings. The
 * colour buttons and the angle dial are bound straight to the background's properties, and a
 * picture chosen with the browse button is written as a local file URL.
 */
#include "backgroundcontrolwidget.h"
#include "ui_backgroundcontrolwidget.h"

#include "binding.h"
#include "buttongroup.h"
#include "expandedwidget.h"
#include "linearfunction.h"

#include "document/backgroundproperties.h"
#include "platform/imagefiles.h"
#include "platform/prompt.h"

#include <QUrl>

BackgroundControlWidget::BackgroundControlWidget(BackgroundProperties* background,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_group(new ButtonGroup(this))
    , m_background(background)
    , m_ui(new Ui::BackgroundControlWidget)
{
    m_ui->setupUi(this);

    // The angle reaches the dial through this function: the first binding writes the background's
    // angle into the function's output, and the second keeps the function's input and the dial's
    // value equal.
    auto angle = new LinearFunction(1, 0, 0, 360, 0, 360, this);
    new Binding(background, "gradientAngle", angle, "output", this);
    new Binding(angle, "input", m_ui->dialAngle, "value", this);

    // Each section takes the form's widget as its child and starts shut; the sections are added to
    // the layout in solid, gradient, picture order.
    m_solidSection = new ExpandedWidget(m_ui->solidWidget);
    m_gradientSection = new ExpandedWidget(m_ui->gradientWidget);
    m_pictureSection = new ExpandedWidget(m_ui->imageWidget);
    for (ExpandedWidget* section : {m_solidSection, m_gradientSection, m_pictureSection})
        m_ui->verticalLayout->addWidget(section);

    // The button ids are the background types, so a click sets the group's current id and the
    // binding writes that type; the transparent button opens no section.
    m_group->addButton(m_ui->transparentButton, BackgroundProperties::None);
    m_group->addButton(m_ui->solidButton, BackgroundProperties::Color);
    m_group->addButton(m_ui->gradientButton, BackgroundProperties::Gradient);
    m_group->addButton(m_ui->imageButton, BackgroundProperties::Picture);
    // These connections are made before the type binding, so the button it checks on construction
    // already opens its section, with no animation while the page is hidden; in the exclusive
    // group, checking another button unchecks this one and shuts its section.
    connect(m_ui->solidButton, &QAbstractButton::toggled, m_solidSection,
            &ExpandedWidget::setExpanded);
    connect(m_ui->gradientButton, &QAbstractButton::toggled, m_gradientSection,
            &ExpandedWidget::setExpanded);
    connect(m_ui->imageButton, &QAbstractButton::toggled, m_pictureSection,
            &ExpandedWidget::setExpanded);
    // Checks the current type's button, which opens its section.
    new Binding(background, "type", m_group, "currentId", this);

    // Each colour button notifies on a change, so a colour chosen in its dialog is written back to
    // the background.
    new Binding(background, "color", m_ui->bgColorColorButton, "color", this);
    new Binding(background, "gradientStartColor", m_ui->bgGradientFirstColorButton, "color",
                this);
    new Binding(background, "gradientEndColor", m_ui->bgGradientEndColorButton, "color", this);
}

BackgroundControlWidget::~BackgroundControlWidget()
{
    delete m_ui;
}

void BackgroundControlWidget::on_bgImageBrowseButton_clicked()
{
    const QString path = Prompt::openFileName(this, tr("Select background image"),
                                              ImageFiles::folder(), ImageFiles::filter());
    // The guarded pointer is null if the background was destroyed while the dialog was open, and
    // then nothing is written.
    if (path.isEmpty() || !m_background)
        return;
    m_background->setBackgroundUrl(QUrl::fromLocalFile(path));
}
