/*
 * Tests the shadow, frame and background style pages. Each page is built over a properties object
 * of a Document and writes to it through the document's undo stack. Page sets up a document of a
 * chosen pixel size and clears the stack, so steps() lists only what the widget under test pushed.
 * Tests check each step's text, undo the steps, and watch the widgets follow the model back.
 * Helpers find the ExpandedWidget sections that pages wrap around form widgets, compute a slider
 * handle's rectangle for a real drag, and mark translated texts, while PromptScript answers the
 * file chooser.
 */
#include "testmain.h"

#include "app/promptscript.h"

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/frameproperties.h"
#include "document/pagesize.h"
#include "document/shadowproperties.h"
#include "document/undostack.h"
#include "platform/imagefiles.h"
#include "themes/panels/backgroundcontrolwidget.h"
#include "themes/panels/colorbutton.h"
#include "themes/panels/expandedwidget.h"
#include "themes/panels/framecontrolwidget.h"
#include "themes/panels/shadowcontrolwidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDial>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>

namespace {

// The collapsible section a page wrapped around one of its form's widgets.
ExpandedWidget* sectionOf(QWidget* page, const char* inner)
{
    // Returns null when the named widget is missing or its parent is not an ExpandedWidget.
    QWidget* widget = page->findChild<QWidget*>(QLatin1String(inner));
    return widget ? qobject_cast<ExpandedWidget*>(widget->parentWidget()) : nullptr;
}

// Looks up a child by type and object name and ends the run with qFatal when none matches, so
// callers never get null.
template <class T>
T* child(QWidget* page, const char* name)
{
    T* found = page->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Fills the style option by hand from the slider's range, position, value, steps, direction and
// orientation, so the style reports the handle rectangle where it is drawn now. Pressing its
// center puts the slider down, as radiusDragIsOneStep checks.
QRect sliderHandle(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                           slider);
}

// Sends the event straight to the widget, with the left button as the cause and buttons as the
// held state. Moves pass Qt::LeftButton so the drag continues; the release passes no buttons.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A document with an undo stack and a page of the given size in pixels.
struct Page
{
    // The clear after setting the size empties the stack, so the page-size step made here never
    // shows in steps() and cannot be undone by a test.
    explicit Page(const QSizeF& size = QSizeF(300, 300)) : document(true)
    {
        document.setPageSize(PageSize(PageSize::Pixel, size));
        document.undoStack()->clear();
    }
    UndoStack* stack() { return document.undoStack(); }
    // Texts of every step on the stack in index order. Tests compare the whole list, so an extra
    // or missing step fails.
    QStringList steps()
    {
        QStringList texts;
        for (int i = 0; i < stack()->count(); ++i)
            texts << stack()->text(i);
        return texts;
    }

    Document document;
};

// Marks every text of one context, so a test sees which texts are translated.
class MarkingTranslator : public QTranslator
{
public:
    // Wraps each text of the given context in brackets. For any other context it returns an empty
    // string, which leaves that text untranslated. isEmpty is overridden to false because this
    // translator loads no file.
    explicit MarkingTranslator(const char* context) : m_context(context) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, m_context) != 0)
            return QString();
        return QStringLiteral("[") + QString::fromUtf8(source) + QStringLiteral("]");
    }

private:
    // Compared by content with qstrcmp; the pointed-to text has to outlive the translator, as the
    // string literal passed in does.
    const char* m_context;
};

} // namespace

class TestStylePages : public QObject
{
    Q_OBJECT
private slots:
    void shadowsOffStartShut();
    void radiusDragIsOneStep();
    void shadowScale_data();
    void shadowScale();
    void shadowScaleFollowsPage();
    void shadowAngleColorAndGroup();
    void framePage_data();
    void framePage();
    void backgroundTypes_data();
    void backgroundTypes();
    void backgroundTypeClick();
    void backgroundTypeTips_data();
    void backgroundTypeTips();
    void backgroundPicture_data();
    void backgroundPicture();
    void backgroundColorsAndAngle();
};

void TestStylePages::shadowsOffStartShut()
{
    Page page;
    ShadowProperties shadow(&page.document);
    ShadowControlWidget widget(&shadow);
    QCOMPARE(widget.windowTitle(), QStringLiteral("Shadows"));
    // checkBox_2 is the enable box, and frame is the form widget inside the section it controls.
    auto box = child<QCheckBox>(&widget, "checkBox_2");
    ExpandedWidget* section = sectionOf(&widget, "frame");
    QVERIFY(section);
    QVERIFY(!box->isChecked());
    QVERIFY(!section->isExpanded());
    QCOMPARE(section->sizeHint().height(), 0);
    // Building the page pushed no steps.
    QCOMPARE(page.stack()->count(), 0);

    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Clicking the box enables shadows in one step. Because the widget is shown, the section then
    // opens by animation.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QVERIFY(shadow.enabled());
    QCOMPARE(page.steps(), QStringList{"Enabling shadows"});
    QVERIFY(section->isExpanded());
    QCOMPARE(section->animation()->state(), QAbstractAnimation::Running);
    QTRY_COMPARE(section->expandPhase(), 1.0f);

    // An undo unticks the box through the binding, and the section follows.
    page.stack()->undo();
    QVERIFY(!box->isChecked());
    QVERIFY(!section->isExpanded());
}

void TestStylePages::radiusDragIsOneStep()
{
    Page page;
    ShadowProperties shadow(&page.document);
    shadow.setEnabled(true);
    // Radius 9 on the 300 by 300 page shows as 3, that is 9 as a percent of 300.
    shadow.setBlurRadius(9);
    // Clears the setup steps so only the drag is counted.
    page.stack()->clear();
    ShadowControlWidget widget(&shadow);
    widget.resize(300, 250);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto slider = child<QSlider>(&widget, "radiusSlider");
    // Waits until layout gives the slider real width, so moves of 10 to 60 pixels change its
    // value.
    QTRY_VERIFY(slider->isVisible() && slider->width() > 50);
    QCOMPARE(slider->value(), 3);

    const QPoint start = sliderHandle(slider).center();
    sendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton);
    QVERIFY(slider->isSliderDown());
    QList<int> seen;
    // Samples the value after each move. The first sample must already exceed 3 and the last be
    // larger still, proving the value changed during the drag.
    for (int dx : {10, 25, 40, 60}) {
        sendMouse(slider, QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
        seen << slider->value();
    }
    sendMouse(slider, QEvent::MouseButtonRelease, start + QPoint(60, 0), Qt::NoButton);
    QVERIFY2(seen.first() > 3 && seen.first() < seen.last(), "the drag moved the slider");

    // The drag changed the value several times yet left a single step. The stored radius is 3 per
    // slider unit, since 1 percent of 300 is 3.
    QCOMPARE(page.steps(), QStringList{"Changing shadow blur radius"});
    QCOMPARE(shadow.blurRadius(), 3.0 * slider->value());
    // One undo takes back the whole drag, and the slider follows the model back to 3.
    page.stack()->undo();
    QCOMPARE(shadow.blurRadius(), 9.0);
    QCOMPARE(slider->value(), 3);
}

void TestStylePages::shadowScale_data()
{
    // The sliders show a length as a whole percent of the page's shorter side, held within 0 to
    // 99. set is a slider value to write back, where a negative value skips the write, and stored
    // is the model value expected after it.
    QTest::addColumn<QSizeF>("pageSize");
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("set");
    QTest::addColumn<double>("stored");

    // 9 of 300 is 3 percent; writing 10 stores 10 percent of 300, which is 30.
    QTest::newRow("300 square") << QSizeF(300, 300) << 9.0 << 3 << 10 << 30.0;
    // The 200 side counts: 10 is 5 percent, and writing 20 stores 20 percent of 200, which is 40.
    QTest::newRow("shorter side counts") << QSizeF(1000, 200) << 10.0 << 5 << 20 << 40.0;
    // 298 is about 99.3 percent and shows as 99. The next rows show values far outside the range
    // held at 99 or 0, with the model left unchanged.
    QTest::newRow("above 99 %") << QSizeF(300, 300) << 298.0 << 99 << -1 << 298.0;
    // Past the int range, as a collage file or a script may hold.
    QTest::newRow("far above") << QSizeF(300, 300) << 1e300 << 99 << -1 << 1e300;
    QTest::newRow("infinite") << QSizeF(300, 300) << qInf() << 99 << -1 << qInf();
    QTest::newRow("far below") << QSizeF(300, 300) << -1e308 << 0 << -1 << -1e308;
    // A page without area has no percent: the sliders show page units.
    QTest::newRow("empty page") << QSizeF(0, 0) << 7.0 << 7 << 12 << 12.0;
    // A negative size is handled like an empty page.
    QTest::newRow("no size") << QSizeF(-1, -1) << 7.0 << 7 << 12 << 12.0;
}

// Both page-relative sliders use the same scale.
void TestStylePages::shadowScale()
{
    QFETCH(QSizeF, pageSize);
    QFETCH(double, radius);
    QFETCH(int, shown);
    QFETCH(int, set);
    QFETCH(double, stored);

    Page page(pageSize);
    ShadowProperties shadow(&page.document);
    shadow.setBlurRadius(radius);
    shadow.setDistance(radius);
    page.stack()->clear();
    ShadowControlWidget widget(&shadow);
    for (const char* name : {"radiusSlider", "distanceSlider"}) {
        auto slider = child<QSlider>(&widget, name);
        // Both sliders show the same number, since the radius and distance got the same value.
        QCOMPARE(slider->value(), shown);
    }
    // Showing a clamped value leaves the model alone.
    QCOMPARE(page.stack()->count(), 0);
    QCOMPARE(shadow.blurRadius(), radius);

    // Rows with a negative set only check the display.
    if (set < 0)
        return;
    child<QSlider>(&widget, "radiusSlider")->setValue(set);
    child<QSlider>(&widget, "distanceSlider")->setValue(set);
    QVERIFY(qFuzzyCompare(shadow.blurRadius(), stored));
    QVERIFY(qFuzzyCompare(shadow.distance(), stored));
    // Each slider write is its own step, in the order written.
    QCOMPARE(page.steps(),
             (QStringList{"Changing shadow blur radius", "Changing shadow distance"}));
}

void TestStylePages::shadowScaleFollowsPage()
{
    Page page;
    ShadowProperties shadow(&page.document);
    shadow.setBlurRadius(9);
    shadow.setDistance(30);
    ShadowControlWidget widget(&shadow);
    auto radius = child<QSlider>(&widget, "radiusSlider");
    auto distance = child<QSlider>(&widget, "distanceSlider");
    QCOMPARE(radius->value(), 3);
    QCOMPARE(distance->value(), 10);

    // On 150 by 600 the shorter side is 150, so 9 shows as 6 percent and 30 as 20. Writing 4 then
    // stores 4 percent of 150, which is 6.
    page.document.setPageSize(PageSize(PageSize::Pixel, QSizeF(150, 600)));
    QCOMPARE(radius->value(), 6);
    QCOMPARE(distance->value(), 20);
    radius->setValue(4);
    QVERIFY(qFuzzyCompare(shadow.blurRadius(), 6.0));

    // A zero width leaves no area, so the slider shows the stored 6 in page units.
    page.document.setPageSize(PageSize(PageSize::Pixel, QSizeF(0, 600)));
    QCOMPARE(radius->value(), 6);
    // Undoing the page changes brings the old scale back.
    page.stack()->undo();
    page.stack()->undo();
    page.stack()->undo();
    // The three undos take back the zero-width size, the radius write and the 150 by 600 size,
    // which restores the 300 by 300 page.
    QCOMPARE(page.document.pageSize().size(), QSizeF(300, 300));
    QCOMPARE(radius->value(), 3);
    QCOMPARE(distance->value(), 10);
}

void TestStylePages::shadowAngleColorAndGroup()
{
    Page page;
    ShadowProperties shadow(&page.document);
    shadow.setAngle(270);
    shadow.setColor(QColor(10, 20, 30));
    page.stack()->clear();
    ShadowControlWidget widget(&shadow);
    auto dial = child<QDial>(&widget, "angleDial");
    auto color = child<ColorButton>(&widget, "shadowColorButton");
    auto group = child<QCheckBox>(&widget, "checkBox");
    // The dial is offset 90 from the model: a stored 270 shows as 180. Dial 10 stores 100, and
    // dial 300 stores 390, which wraps to 30.
    QCOMPARE(dial->value(), 180);
    QCOMPARE(color->color(), QColor(10, 20, 30));
    QVERIFY(!group->isChecked());

    dial->setValue(10);
    QCOMPARE(shadow.angle(), 100.0);
    dial->setValue(300);
    QCOMPARE(shadow.angle(), 30.0);
    color->setColor(Qt::red);
    QCOMPARE(shadow.color(), QColor(Qt::red));
    // Ticking this box sets the model's group flag, recorded as the Changing single shadow step.
    QTest::mouseClick(group, Qt::LeftButton, {}, group->rect().center());
    QVERIFY(shadow.group());
    QCOMPARE(page.steps(), (QStringList{"Changing shadow angle", "Changing shadow color",
                                        "Changing single shadow"}));
    // Undoing the three steps restores the dial, the color button and the box through the model.
    page.stack()->undo();
    page.stack()->undo();
    page.stack()->undo();
    QCOMPARE(dial->value(), 180);
    QCOMPARE(color->color(), QColor(10, 20, 30));
    QVERIFY(!group->isChecked());
}

// The frame size is a fraction of the photo shown as a whole percent, held at 99 at most. A
// disabled frame still shows its size in the slider.
void TestStylePages::framePage_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("shown");

    QTest::newRow("default") << true << 0.08 << 8;
    QTest::newRow("whole photo held at 99") << true << 1.0 << 99;
    QTest::newRow("disabled") << false << 0.3 << 30;
}

void TestStylePages::framePage()
{
    QFETCH(bool, enabled);
    QFETCH(double, size);
    QFETCH(int, shown);

    Page page;
    FrameProperties frame(&page.document);
    frame.setEnabled(enabled);
    frame.setSize(size);
    frame.setColor(QColor(1, 2, 3));
    page.stack()->clear();
    FrameControlWidget widget(&frame);
    QCOMPARE(widget.windowTitle(), QStringLiteral("Frames"));
    auto box = child<QCheckBox>(&widget, "enabledCheckBox");
    auto slider = child<QSlider>(&widget, "frameWidthSlider");
    QCOMPARE(box->isChecked(), enabled);
    // The section around innerWidget is open only while frames are enabled.
    QCOMPARE(sectionOf(&widget, "innerWidget")->isExpanded(), enabled);
    QCOMPARE(slider->value(), shown);
    QCOMPARE(child<ColorButton>(&widget, "frameColorButton")->color(), QColor(1, 2, 3));
    QCOMPARE(frame.size(), size);

    // Slider 50 stores 0.5, the percent divided by 100.
    slider->setValue(50);
    QCOMPARE(frame.size(), 0.5);
    // click() toggles the box without mouse events, and the section follows the new state.
    box->click();
    QCOMPARE(frame.enabled(), !enabled);
    QCOMPARE(sectionOf(&widget, "innerWidget")->isExpanded(), !enabled);
    // The second step's text depends on which way the box was toggled.
    QCOMPARE(page.steps(), (QStringList{"Changing frame size",
                                        enabled ? "Disabling frames" : "Enabling frames"}));
    page.stack()->undo();
    page.stack()->undo();
    QCOMPARE(slider->value(), shown);
    QCOMPARE(box->isChecked(), enabled);
}

// Each row names the one type button that must be checked and the form widget whose section must
// be open; None opens no section.
void TestStylePages::backgroundTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("open");

    QTest::newRow("none") << int(BackgroundProperties::None) << "transparentButton" << "";
    QTest::newRow("colour") << int(BackgroundProperties::Color) << "solidButton" << "solidWidget";
    QTest::newRow("gradient") << int(BackgroundProperties::Gradient) << "gradientButton"
                              << "gradientWidget";
    QTest::newRow("picture") << int(BackgroundProperties::Picture) << "imageButton"
                             << "imageWidget";
}

// The page opens with the current type's button checked and only its section open.
void TestStylePages::backgroundTypes()
{
    QFETCH(int, type);
    QFETCH(QString, checked);
    QFETCH(QString, open);

    Page page;
    BackgroundProperties background(&page.document);
    background.setType(BackgroundProperties::Type(type));
    page.stack()->clear();
    BackgroundControlWidget widget(&background);
    QCOMPARE(widget.windowTitle(), QStringLiteral("Background"));
    QCOMPARE(widget.property("title").toString(), QStringLiteral("Background"));
    // A type button is checked exactly when it is the row's button.
    for (const char* name : {"transparentButton", "solidButton", "gradientButton", "imageButton"})
        QCOMPARE(child<QToolButton>(&widget, name)->isChecked(), checked == QLatin1String(name));
    for (const char* name : {"solidWidget", "gradientWidget", "imageWidget"})
        QCOMPARE(sectionOf(&widget, name)->isExpanded(), open == QLatin1String(name));
    // The form's own group gave its buttons up to the page's.
    QVERIFY(child<QButtonGroup>(&widget, "typeButtonGroup")->buttons().isEmpty());
    // Showing the current type pushed no step.
    QCOMPARE(page.stack()->count(), 0);
}

void TestStylePages::backgroundTypeClick()
{
    Page page;
    BackgroundProperties background(&page.document);
    background.setType(BackgroundProperties::Gradient);
    page.stack()->clear();
    BackgroundControlWidget widget(&background);
    widget.show();
    // Shown and exposed, so the section changes animate to their end phases.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    ExpandedWidget* solid = sectionOf(&widget, "solidWidget");
    ExpandedWidget* gradient = sectionOf(&widget, "gradientWidget");
    auto solidButton = child<QToolButton>(&widget, "solidButton");
    auto gradientButton = child<QToolButton>(&widget, "gradientButton");

    // One click changes the type in one step, moves the check to the solid button, and swaps which
    // section is open.
    QTest::mouseClick(solidButton, Qt::LeftButton, {}, solidButton->rect().center());
    QCOMPARE(background.type(), BackgroundProperties::Color);
    QCOMPARE(page.steps(), QStringList{"Changing background type"});
    QVERIFY(solidButton->isChecked() && !gradientButton->isChecked());
    QVERIFY(solid->isExpanded() && !gradient->isExpanded());
    QTRY_VERIFY(solid->expandPhase() == 1.0f && gradient->expandPhase() == 0.0f);

    // Undo brings back the gradient type, and the buttons and sections follow from the model.
    page.stack()->undo();
    QCOMPARE(background.type(), BackgroundProperties::Gradient);
    QVERIFY(gradientButton->isChecked() && !solidButton->isChecked());
    QVERIFY(gradient->isExpanded() && !solid->isExpanded());
}

void TestStylePages::backgroundTypeTips_data()
{
    // Tips are given as written in the source, before the translator brackets them.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");

    QTest::newRow("transparent") << "transparentButton" << "Transparent";
    QTest::newRow("solid") << "solidButton" << "Solid color";
    QTest::newRow("gradient") << "gradientButton" << "Gradient";
    QTest::newRow("picture") << "imageButton" << "Picture";
}

// The type buttons show only icons; resting the mouse on one names its
// type, in the interface language.
void TestStylePages::backgroundTypeTips()
{
    QFETCH(QString, button);
    QFETCH(QString, tip);

    Page page;
    BackgroundProperties background(&page.document);
    // Installed only while the widget is built. The tip still shows brackets after removal, so the
    // text was translated at construction and kept.
    MarkingTranslator translator("BackgroundControlWidget");
    QCoreApplication::installTranslator(&translator);
    BackgroundControlWidget widget(&background);
    QCoreApplication::removeTranslator(&translator);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    auto* typeButton = child<QToolButton>(&widget, qPrintable(button));
    // The button itself shows no text; its type is named only by the tip.
    QVERIFY(typeButton->text().isEmpty());
    const QPoint at = typeButton->rect().center();
    QTest::mouseMove(typeButton, at);
    // A ToolTip help event is sent directly so the tip appears without waiting for a hover delay.
    QHelpEvent help(QEvent::ToolTip, at, typeButton->mapToGlobal(at));
    QApplication::sendEvent(typeButton, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("[") + tip + QStringLiteral("]"));
    // Hides the tip so it does not carry into the next row.
    QToolTip::hideText();
}

void TestStylePages::backgroundPicture_data()
{
    // An empty answer is a cancelled chooser.
    QTest::addColumn<QString>("chosen");
    QTest::newRow("chosen") << "/tmp/montavio-backdrop.jpg";
    QTest::newRow("cancelled") << "";
}

// The chooser asks through the prompt with the image folder and filter; a
// picture changes the picture only, never the type.
void TestStylePages::backgroundPicture()
{
    QFETCH(QString, chosen);

    Page page;
    BackgroundProperties background(&page.document);
    const QUrl before = background.image()->source();
    BackgroundControlWidget widget(&background);
    // Scripted before the click, so the browse button's file request receives chosen.
    PromptScript prompts;
    prompts.file(chosen);
    auto browse = child<QPushButton>(&widget, "bgImageBrowseButton");
    QTest::mouseClick(browse, Qt::LeftButton, {}, browse->rect().center());

    QCOMPARE(prompts.asked.size(), 1);
    const Prompt::Request& r = prompts.asked.first();
    // The request is an open-file request with the widget as parent, a fixed title, and the image
    // folder and filter from ImageFiles.
    QCOMPARE(int(r.kind), int(Prompt::Request::OpenFile));
    QCOMPARE(r.parent, &widget);
    QCOMPARE(r.title, QStringLiteral("Select background image"));
    QCOMPARE(r.folder, ImageFiles::folder());
    QCOMPARE(r.filter, ImageFiles::filter());

    // The type stays Color, the default here, whether or not a picture was chosen; the image
    // section therefore stays shut.
    QCOMPARE(background.type(), BackgroundProperties::Color);
    QVERIFY(child<QToolButton>(&widget, "solidButton")->isChecked());
    QVERIFY(!sectionOf(&widget, "imageWidget")->isExpanded());
    // Cancelling leaves the source as it was and pushes no step.
    if (chosen.isEmpty()) {
        QCOMPARE(background.image()->source(), before);
        QCOMPARE(page.stack()->count(), 0);
        return;
    }
    QCOMPARE(background.image()->source(), QUrl::fromLocalFile(chosen));
    QCOMPARE(page.steps(), QStringList{"Changing background image"});
    // One undo puts the earlier source back.
    page.stack()->undo();
    QCOMPARE(background.image()->source(), before);
}

void TestStylePages::backgroundColorsAndAngle()
{
    Page page;
    BackgroundProperties background(&page.document);
    background.setGradientAngle(400);
    page.stack()->clear();
    BackgroundControlWidget widget(&background);
    auto dial = child<QDial>(&widget, "dialAngle");
    // Shown wrapped into the dial's turn; showing it does not write it back.
    QCOMPARE(dial->value(), 40);
    QCOMPARE(background.gradientAngle(), 400.0);
    // The default gradient runs from white to black.
    QCOMPARE(child<ColorButton>(&widget, "bgGradientFirstColorButton")->color(),
             QColor(Qt::white));
    QCOMPARE(child<ColorButton>(&widget, "bgGradientEndColorButton")->color(), QColor(Qt::black));

    // Each write is its own step in the order made, and the solid color and both gradient colors
    // each have their own step text.
    dial->setValue(90);
    child<ColorButton>(&widget, "bgColorColorButton")->setColor(Qt::red);
    child<ColorButton>(&widget, "bgGradientFirstColorButton")->setColor(Qt::green);
    child<ColorButton>(&widget, "bgGradientEndColorButton")->setColor(Qt::blue);
    QCOMPARE(background.gradientAngle(), 90.0);
    QCOMPARE(background.color(), QColor(Qt::red));
    QCOMPARE(background.gradientStartColor(), QColor(Qt::green));
    QCOMPARE(background.gradientEndColor(), QColor(Qt::blue));
    QCOMPARE(page.steps(),
             (QStringList{"Changing background gradient angle", "Changing background color",
                          "Changing background gradient color 1",
                          "Changing background gradient color 2"}));
}

MONTAVIO_TEST_MAIN(TestStylePages)
#include "tst_stylepages.moc"
