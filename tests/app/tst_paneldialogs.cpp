#include "app/application.h"
#define MONTAVIO_TEST_APPLICATION Application
#include "testmain.h"

#include "app/mainwindow.h"
#include "app/pagelistitem.h"
#include "document/document.h"
#include "platform/menubarstandin.h"
#include "themes/panels/backgroundcontrolwidget.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace {

// Relative luminance and contrast ratio as the web's accessibility
// guidelines define them.
double luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Contrast of the text drawn in `area` of `image`: the background is the
// commonest colour there, the text the pixel that stands out most from it.
double textContrast(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrast(it.key(), background));
    return best;
}

} // namespace

// Dialogs opened from the dark side panel wear the ordinary colours, not the
// panel's: every label in them stands out from the dialog behind it.
class TestPanelDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void backgroundPageDialogs_data();
    void backgroundPageDialogs();
};

void TestPanelDialogs::initTestCase()
{
    Application::instance()->menuBarStandIn()->setSuspended(true);
}

void TestPanelDialogs::cleanup()
{
    for (MainWindow* window : Application::instance()->documentWindows())
        delete window;
}

void TestPanelDialogs::backgroundPageDialogs_data()
{
    QTest::addColumn<QString>("type");   // the type button that opens the section
    QTest::addColumn<QString>("opener"); // the button in it that opens a dialog

    QTest::newRow("background image") << "imageButton" << "bgImageBrowseButton";
    QTest::newRow("background color") << "solidButton" << "bgColorColorButton";
}

void TestPanelDialogs::backgroundPageDialogs()
{
    QFETCH(QString, type);
    QFETCH(QString, opener);

    auto* document = new Document(true, nullptr);
    document->setThemeId("com.brevantis.collage.theme.photodrop");
    MainWindow* window = Application::instance()->createWindowForDocument(document);
    window->resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The user's road: the Theme tab, the Background header, the type, the button.
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("rightPanelTab"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    auto* page = window->findChild<BackgroundControlWidget*>();
    QVERIFY(page);
    PageListItem* item = nullptr;
    for (QObject* o = page; o && !item; o = o->parent())
        item = qobject_cast<PageListItem*>(o);
    QVERIFY(item);
    auto* header = item->findChild<QToolButton*>(QStringLiteral("headerButton"));
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    auto shown = [](QWidget* w) { return w->visibleRegion().contains(w->rect().center()); };
    auto* typeButton = page->findChild<QToolButton*>(type);
    QTRY_VERIFY(shown(typeButton));
    QTest::mouseClick(typeButton, Qt::LeftButton, {}, typeButton->rect().center());
    auto* button = page->findChild<QWidget*>(opener);
    QTRY_VERIFY(shown(button));

    // Normal text needs 4.5:1 by the guidelines' AA level; the fault drew
    // white labels on the dialog's light grey, about 1.1:1.
    QStringList unreadable;
    int labels = 0;
    bool opened = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || opened)
            return;
        opened = true;
        const QImage shot = dialog->grab().toImage();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty())
                continue;
            ++labels;
            const QRect area(label->mapTo(dialog, QPoint(0, 0)), label->size());
            const double ratio = textContrast(shot, area & shot.rect());
            if (ratio < 4.5)
                unreadable << QStringLiteral("\"%1\" %2:1").arg(label->text()).arg(ratio, 0, 'f', 2);
        }
        dialog->reject();
    });
    poll.start(50);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    poll.stop();

    QVERIFY(opened);
    QVERIFY(labels >= 3);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
}

MONTAVIO_TEST_MAIN(TestPanelDialogs)
#include "tst_paneldialogs.moc"
