/*
 * Qt Test cases that drive a PageSetupDialog through its child widgets, found by object name, and
 * check both what the widgets show and the PageSize read back from the dialog through a PageSize
 * reference. Each test builds a dialog from a starting PageSize, then changes values directly or
 * sends simulated mouse and key events. Data-driven tests take their rows from the matching _data
 * function. Tests that click or type show the dialog first.
 */
#include "testmain.h"

#include "app/pagesetupdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

class TestPageSetupDialog : public QObject
{
    Q_OBJECT

private:
    // Looks up a descendant by object name and type; the assert stops a renamed or retyped widget
    // at the lookup instead of at a later null dereference, though Q_ASSERT is compiled out in
    // release builds.
    template <class T>
    static T* child(QDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }

    // Selecting all first makes the typed text replace the current value rather than being
    // inserted into it; Enter then ends the edit.
    static void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Enter);
    }

private slots:
    // The dpi box is expected to start at 300 when the page size gives none, and the disabled name
    // field shows the short description of the same size without its name.
    void opensOnTheGivenSize()
    {
        PageSetupDialog dialog(PageSize(PageSize::Inch, QSizeF(4, 6), QStringLiteral("Postcard")),
                               nullptr);
        QCOMPARE(child<QComboBox>(dialog, "unitsCombo")->currentText(), QStringLiteral("Inches"));
        auto* width = child<QDoubleSpinBox>(dialog, "widthEdit");
        QCOMPARE(width->text(), QStringLiteral("4.00 in"));
        QCOMPARE(child<QDoubleSpinBox>(dialog, "heightEdit")->text(), QStringLiteral("6.00 in"));
        QCOMPARE(child<QSpinBox>(dialog, "dpiBox")->value(), 300);
        QVERIFY(child<QRadioButton>(dialog, "portraitButton")->isChecked());
        auto* name = child<QLineEdit>(dialog, "nameEdit");
        QVERIFY(!name->isEnabled());
        QCOMPARE(name->text(), PageSize(PageSize::Inch, QSizeF(4, 6)).shortDescription());
        // A preset's name is not carried over.
        QCOMPARE(static_cast<PageSize&>(dialog).name(), QString());
    }

    // Unit columns hold combo-box indices: 0 shows px, 1 shows in and 2 shows cm. For example,
    // 2400 px at 300 dpi is 8 in, which is 8 × 2.54 = 20.32 cm; 21 cm / 2.54 ≈ 8.2677, shown as
    // "8.27 in".
    void unitConversions_data()
    {
        QTest::addColumn<int>("fromUnits");
        QTest::addColumn<QSizeF>("from");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("toUnits");
        QTest::addColumn<QSizeF>("to");
        QTest::addColumn<QString>("widthText");

        QTest::newRow("inches to pixels") << 1 << QSizeF(4, 6) << 300 << 0 << QSizeF(1200, 1800)
                                          << QStringLiteral("1200 px");
        QTest::newRow("at 150 dpi") << 1 << QSizeF(4, 6) << 150 << 0 << QSizeF(600, 900)
                                    << QStringLiteral("600 px");
        QTest::newRow("pixels to centimetres") << 0 << QSizeF(2400, 3000) << 300 << 2
                                               << QSizeF(20.32, 25.4) << QStringLiteral("20.32 cm");
        QTest::newRow("half inches to pixels") << 1 << QSizeF(2.5, 3.5) << 300 << 0
                                               << QSizeF(750, 1050) << QStringLiteral("750 px");
        QTest::newRow("centimetres to inches") << 2 << QSizeF(21, 29.7) << 300 << 1
                                               << QSizeF(21 / 2.54, 29.7 / 2.54)
                                               << QStringLiteral("8.27 in");
    }

    void unitConversions()
    {
        QFETCH(int, fromUnits);
        QFETCH(QSizeF, from);
        QFETCH(int, dpi);
        QFETCH(int, toUnits);
        QFETCH(QSizeF, to);
        QFETCH(QString, widthText);

        PageSetupDialog dialog(PageSize(PageSize::Units(fromUnits), from), nullptr);
        // The dpi is set before the units change because converting between pixels and inches or
        // centimetres depends on it.
        child<QSpinBox>(dialog, "dpiBox")->setValue(dpi);
        QCOMPARE(dialog.dpi(), dpi);
        child<QComboBox>(dialog, "unitsCombo")->setCurrentIndex(toUnits);
        const PageSize& result = dialog;
        QCOMPARE(int(result.units()), toUnits);
        // A fuzzy compare is used because results divided by 2.54 are not exact in floating point.
        QVERIFY(qFuzzyCompare(result.size().width(), to.width()));
        QVERIFY(qFuzzyCompare(result.size().height(), to.height()));
        QCOMPARE(child<QDoubleSpinBox>(dialog, "widthEdit")->text(), widthText);
    }

    void orientation_data()
    {
        QTest::addColumn<QSizeF>("start");
        // The "width:<n>" form types n into the width box instead of clicking a button.
        QTest::addColumn<QString>("action"); // "landscape", "portrait" or "width:<n>"
        QTest::addColumn<QSizeF>("result");
        QTest::addColumn<bool>("landscapeChecked");

        QTest::newRow("landscape button") << QSizeF(4, 6) << "landscape" << QSizeF(6, 4) << true;
        QTest::newRow("typed width turns it") << QSizeF(4, 6) << "width:7" << QSizeF(7, 6) << true;
        // A square counts as landscape and keeps whatever orientation it has.
        QTest::newRow("square stays as it was") << QSizeF(5, 5) << "width:5" << QSizeF(5, 5) << true;
        QTest::newRow("square: other orientation changes no size")
            << QSizeF(5, 5) << "portrait" << QSizeF(5, 5) << false;
        QTest::newRow("wide to portrait") << QSizeF(6, 4) << "portrait" << QSizeF(4, 6) << false;
    }

    void orientation()
    {
        QFETCH(QSizeF, start);
        QFETCH(QString, action);
        QFETCH(QSizeF, result);
        QFETCH(bool, landscapeChecked);

        PageSetupDialog dialog(PageSize(PageSize::Inch, start), nullptr);
        // The dialog is shown so that simulated mouse clicks and keyboard focus reach its widgets.
        dialog.show();
        // For "width:7", mid(6) drops the six-character "width:" prefix and types "7"; a 7 by 6
        // size is wider than tall, so the landscape button becomes checked.
        if (action == QLatin1String("landscape"))
            QTest::mouseClick(child<QRadioButton>(dialog, "landscapeButton"), Qt::LeftButton);
        else if (action == QLatin1String("portrait"))
            QTest::mouseClick(child<QRadioButton>(dialog, "portraitButton"), Qt::LeftButton);
        else
            typeInto(child<QDoubleSpinBox>(dialog, "widthEdit"), action.mid(6));
        QCOMPARE(static_cast<PageSize&>(dialog).size(), result);
        QCOMPARE(child<QRadioButton>(dialog, "landscapeButton")->isChecked(), landscapeChecked);
    }

    void presetName()
    {
        PageSetupDialog dialog(PageSize(PageSize::Inch, QSizeF(4, 6), QStringLiteral("Old")),
                               nullptr);
        dialog.show();
        auto* save = child<QCheckBox>(dialog, "saveCheckBox");
        auto* name = child<QLineEdit>(dialog, "nameEdit");
        // The first click checks the save box and enables the name field; the second click
        // unchecks it, and the typed name is still kept.
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(dialog.needSave());
        QVERIFY(name->isEnabled());
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Mine"));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(!dialog.needSave());
        QCOMPARE(static_cast<PageSize&>(dialog).name(), QStringLiteral("Mine"));
        // An edited name is no longer replaced by the size's description.
        child<QDoubleSpinBox>(dialog, "widthEdit")->setValue(5);
        // After the name has been edited, a width change must not overwrite it with a size
        // description.
        QCOMPARE(name->text(), QStringLiteral("Mine"));
    }
};

// The .moc include that follows is needed because this Q_OBJECT class is declared in a .cpp file.
MONTAVIO_TEST_MAIN(TestPageSetupDialog)
#include "tst_pagesetupdialog.moc"
