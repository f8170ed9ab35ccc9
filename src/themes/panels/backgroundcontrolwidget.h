#pragma once

#include <QPointer>
#include <QWidget>

class BackgroundProperties;
class ButtonGroup;
class ExpandedWidget;
namespace Ui {
class BackgroundControlWidget;
}

// Side-panel page "Background": the type buttons choose what fills the page
// and open that type's section of settings.
class BackgroundControlWidget : public QWidget
{
    Q_OBJECT
public:
    BackgroundControlWidget(BackgroundProperties* background, QWidget* parent = nullptr);
    ~BackgroundControlWidget() override;

private slots:
    // Asks for a picture; the background type stays as it is.
    void on_bgImageBrowseButton_clicked();

private:
    ButtonGroup* m_group;
    QPointer<BackgroundProperties> m_background;
    ExpandedWidget* m_solidSection = nullptr;
    ExpandedWidget* m_gradientSection = nullptr;
    ExpandedWidget* m_pictureSection = nullptr;
    Ui::BackgroundControlWidget* m_ui;
};
