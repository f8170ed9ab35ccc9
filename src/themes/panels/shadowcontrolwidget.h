#pragma once

#include <QPointer>
#include <QWidget>

class LinearFunction;
class ShadowProperties;
namespace Ui {
class ShadowControlWidget;
}

// Side-panel page "Shadows": edits a ShadowProperties through bindings. The
// distance and blur sliders show percent of the shorter page side.
class ShadowControlWidget : public QWidget
{
    Q_OBJECT
public:
    ShadowControlWidget(ShadowProperties* shadow, QWidget* parent = nullptr);
    ~ShadowControlWidget() override;

    // Slider units per page unit: 100 / the shorter side of the shadow's
    // page; 1 when there is no page or it has no area.
    static double sliderScale(const ShadowProperties* shadow);

private:
    // (Re)binds the two page-relative sliders when the scale changes.
    void bindScaledSliders();

    Ui::ShadowControlWidget* m_ui;
    QPointer<ShadowProperties> m_shadow;
    double m_scale = 0;
    LinearFunction* m_radiusFunction = nullptr;
    LinearFunction* m_distanceFunction = nullptr;
};
