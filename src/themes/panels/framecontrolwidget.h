#pragma once

#include <QWidget>

class FrameProperties;
namespace Ui {
class FrameControlWidget;
}

// Side-panel page "Frames": edits a FrameProperties through bindings; the
// width slider shows the frame size in percent.
class FrameControlWidget : public QWidget
{
    Q_OBJECT
public:
    FrameControlWidget(FrameProperties* frame, QWidget* parent = nullptr);
    ~FrameControlWidget() override;

private:
    Ui::FrameControlWidget* m_ui;
};
