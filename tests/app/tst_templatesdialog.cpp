/*
 * Checks how the template-picker dialog handles page sizes, using its public accessors and its
 * named child widgets. A PageSizeModel of presets feeds "pageSizeComboBox". Activating a row there
 * sets the dialog's current page size, and the templates model, the combo selection and the two
 * orientation tool buttons must all follow it. The tests cover the preset list itself and the
 * defaults of a dialog with no document. They also cover orientation turns, squares disabling
 * orientation, and the custom row, which opens a page-setup dialog whose answer PromptScript
 * scripts. The last test checks that picking an unchanged size again does not announce a second
 * change.
 */
#include "testmain.h"

#include "promptscript.h"

#include "app/pagesetupdialog.h"
#include "app/pagesizemodel.h"
#include "app/templatesdialog.h"
#include "document/document.h"
#include "themes/templates/templatesmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Shorthand for an inch-based PageSize, so expected values fit on one line; the name defaults to
// empty.
PageSize inches(qreal w, qreal h, const QString& name = QString())
{
    return PageSize(PageSize::Inch, QSizeF(w, h), name);
}

} // namespace

class TestTemplatesDialog : public QObject
{
    Q_OBJECT

private:
    // Looked up by object name on every call, so a null result means the widget was renamed in the
    // form.
    static QComboBox* combo(TemplatesDialog& d)
    {
        return d.findChild<QComboBox*>(QStringLiteral("pageSizeComboBox"));
    }
    static QToolButton* button(TemplatesDialog& d, const char* name)
    {
        return d.findChild<QToolButton*>(QLatin1String(name));
    }
    // Searches a fresh model with no parent, so it sees only the built-in presets and never rows
    // saved by a dialog; returns -1 when no row's display text matches.
    static int presetRow(const QString& text)
    {
        PageSizeModel model(nullptr);
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), Qt::DisplayRole).toString() == text)
                return row;
        }
        return -1;
    }
    // Emitting activated stands in for a user's choice, because QComboBox::setCurrentIndex alone
    // never emits that signal.
    static void pick(TemplatesDialog& d, int row) { emit combo(d)->activated(row); }

private slots:
    void presetsModel()
    {
        PageSizeModel model(nullptr);
        // 22 rows: 21 presets, then the custom row at index 21.
        QCOMPARE(model.rowCount(), 22);
        QCOMPARE(model.pageSize(13), PageSize(PageSize::Centimeter, QSizeF(21, 29.7), "A4"));
        QCOMPARE(model.data(model.index(21), Qt::DisplayRole).toString(),
                 QStringLiteral("Custom page..."));
        QCOMPARE(model.data(model.index(0), Qt::DecorationRole), QVariant());
        // Found with sides exchanged; unknown sizes land on the custom row.
        QCOMPARE(model.find(inches(6, 4, QStringLiteral("4\" x 6\" Postcard"))), 7);
        // Finding an unmatched size relabels the custom row, and that relabel must come as exactly
        // one dataChanged.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const PageSize odd = inches(7, 9);
        // 7 x 9 in matches no preset, so find falls back to row 21 and writes the size's screen
        // name into that row's label.
        QCOMPARE(model.find(odd), 21);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.data(model.index(21), Qt::DisplayRole).toString(),
                 QStringLiteral("Custom (%1) ...").arg(odd.screenName()));
    }

    // A dialog with no parent and no document starts on preset row 0 in portrait ("album" checked)
    // and passes that size on to its templates model.
    void newCollageStartsSmallAndPortrait()
    {
        TemplatesDialog dialog(nullptr, nullptr);
        QCOMPARE(dialog.currentPageSize(), PageSizeModel(nullptr).pageSize(0));
        QCOMPARE(combo(dialog)->currentIndex(), 0);
        QVERIFY(button(dialog, "albumToolButton")->isChecked());
        QVERIFY(!button(dialog, "landscapeToolButton")->isChecked());
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QCOMPARE(list->iconSize(), QSize(128, 128));
        QCOMPARE(dialog.templatesModel()->currentPageSize(), dialog.currentPageSize());
        // No template current: OK is off, and the OK handler refuses.
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        QVERIFY(!dialog.createCurrentTheme(nullptr));
        QCOMPARE(dialog.currentThemeName(), QString());
        // The slot is private, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&dialog, "on_buttonBox_accepted");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Each row builds the dialog from a document's page size, then either clicks the landscape
    // button or picks a preset by its text. "result" is the size expected afterwards, and
    // "buttonsEnabled" says whether the orientation buttons stay usable.
    void orientationAndPresets_data()
    {
        QTest::addColumn<PageSize>("start");
        QTest::addColumn<QString>("action"); // "turn", or a preset's text
        QTest::addColumn<PageSize>("result");
        QTest::addColumn<bool>("buttonsEnabled");

        QTest::newRow("turn a postcard") << inches(4, 6, "4\" x 6\" Postcard") << "turn"
                                         << inches(6, 4, "4\" x 6\" Postcard") << true;
        // A preset picked while the current size is landscape (6 x 4 in) comes in turned: A4's 21
        // x 29.7 cm becomes 29.7 x 21.
        QTest::newRow("A4 in landscape")
            << inches(6, 4) << "A4" << PageSize(PageSize::Centimeter, QSizeF(29.7, 21), "A4") << true;
        // A square has no orientation, so both orientation buttons end up disabled whichever way
        // the start was turned.
        QTest::newRow("square from landscape") << inches(6, 4) << "6 x 6 in" << inches(6, 6) << false;
        QTest::newRow("square from portrait") << inches(4, 6) << "6 x 6 in" << inches(6, 6) << false;
    }

    void orientationAndPresets()
    {
        QFETCH(PageSize, start);
        QFETCH(QString, action);
        QFETCH(PageSize, result);
        QFETCH(bool, buttonsEnabled);

        Document document;
        document.setPageSize(start);
        TemplatesDialog dialog(nullptr, &document);
        dialog.show();
        if (action == QLatin1String("turn")) {
            QTest::mouseClick(button(dialog, "landscapeToolButton"), Qt::LeftButton);
        } else {
            // The square preset's label is looked up through screenName rather than spelled out.
            const int row = presetRow(action == QLatin1String("6 x 6 in")
                                          ? inches(6, 6).screenName()
                                          : action);
            QVERIFY(row >= 0);
            pick(dialog, row);
        }
        QCOMPARE(dialog.currentPageSize(), result);
        // A turned size must still select its preset row, because find matches sizes with their
        // sides exchanged.
        QCOMPARE(combo(dialog)->currentIndex(), PageSizeModel(nullptr).find(result));
        QCOMPARE(button(dialog, "landscapeToolButton")->isEnabled(), buttonsEnabled);
        QCOMPARE(button(dialog, "albumToolButton")->isEnabled(), buttonsEnabled);
        QCOMPARE(dialog.templatesModel()->currentPageSize(), result);
    }

    // The dialog starts in portrait, yet after a square the postcard arrives as 6 x 4, turned to
    // landscape.
    void squareThenNextPresetComesLandscape()
    {
        TemplatesDialog dialog(nullptr, nullptr);
        pick(dialog, presetRow(inches(6, 6).screenName()));
        pick(dialog, presetRow(QStringLiteral("4\" x 6\" Postcard")));
        QCOMPARE(dialog.currentPageSize().size(), QSizeF(6, 4));
    }

    // A document size that matches no preset selects the custom row 21, and the row is labelled
    // with that size.
    void unmatchedSizeShowsTheCustomRow()
    {
        Document document;
        document.setPageSize(inches(7, 9));
        TemplatesDialog dialog(nullptr, &document);
        QCOMPARE(combo(dialog)->currentIndex(), 21);
        QCOMPARE(combo(dialog)->currentText(),
                 QStringLiteral("Custom (%1) ...").arg(inches(7, 9).screenName()));
    }

    // Picking the custom row opens a page-setup dialog. Each scoped PromptScript queues one answer
    // and is gone before the next block starts.
    void customRow()
    {
        TemplatesDialog dialog(nullptr, nullptr);
        const PageSize before = dialog.currentPageSize();
        {
            // Cancelled: the unchanged size's row comes back.
            PromptScript prompts;
            prompts.dialog(QDialog::Rejected);
            // The combo is put on the custom row first, as a user's click would leave it, so the
            // test can see the cancel move the selection back to row 0.
            combo(dialog)->setCurrentIndex(21);
            pick(dialog, 21);
            QCOMPARE(dialog.currentPageSize(), before);
            QCOMPARE(combo(dialog)->currentIndex(), 0);
        }
        {
            // Saved for quick access: a new row just above the custom one.
            PromptScript prompts;
            // The callback fills in the page-setup dialog before it is accepted: a 7 x 9 size and
            // the save box ticked.
            prompts.dialog(QDialog::Accepted, [](QDialog* d) {
                auto* setup = qobject_cast<PageSetupDialog*>(d);
                setup->setPageSize(QSizeF(7, 9));
                setup->findChild<QCheckBox*>(QStringLiteral("saveCheckBox"))->setChecked(true);
            });
            pick(dialog, 21);
            QCOMPARE(dialog.currentPageSize().size(), QSizeF(7, 9));
            // Saving adds one row (22 to 23) at index 21, which pushes the custom row down to 22.
            QCOMPARE(dialog.pageSizeModel()->rowCount(), 23);
            QCOMPARE(combo(dialog)->currentIndex(), 21);
            QCOMPARE(dialog.pageSizeModel()->pageSize(21).size(), QSizeF(7, 9));
        }
        // The saved row lives only as long as its dialog.
        QCOMPARE(TemplatesDialog(nullptr, nullptr).pageSizeModel()->rowCount(), 22);
    }

    // The second pick of the same row must not emit currentPageSizeChanged again, and the
    // templates model may report at most one update.
    void sameSizeTwiceRebuildsNothing()
    {
        TemplatesDialog dialog(nullptr, nullptr);
        QSignalSpy changed(&dialog, &TemplatesDialog::currentPageSizeChanged);
        QSignalSpy data(dialog.templatesModel(), &QAbstractItemModel::dataChanged);
        pick(dialog, 7);
        pick(dialog, 7);
        QCOMPARE(changed.count(), 1);
        QVERIFY(data.count() <= 1);
    }
};

// Supplies main for this class; the moc include below builds the meta-object for the Q_OBJECT
// class declared in this .cpp.
MONTAVIO_TEST_MAIN(TestTemplatesDialog)
#include "tst_templatesdialog.moc"
