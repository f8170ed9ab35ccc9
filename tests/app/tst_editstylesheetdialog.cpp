/*
 * Drives a style sheet editing dialog against a target widget. The dialog loads the target's style
 * sheet into its plain text editor, copies the text back only when Apply is pressed, hides on
 * Close and drops a target that is destroyed. Each test starts with a target whose style sheet is
 * "background: red;" set on a shown dialog. The helpers reach the editor and the buttons by object
 * name and click them as a user would.
 */
#include "testmain.h"

#include "app/editstylesheetdialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

class TestEditStyleSheetDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void appliesOnlyOnApply();
    void closeHidesWithoutApplying();
    void sameTargetDoesNotReload();
    void targetDestroyedClosesEditor();
    void switchingTargets();
    void noTargetDoesNothing();

private:
    QPlainTextEdit* editor() const
    {
        return m_dialog->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"));
    }
    void click(QDialogButtonBox::StandardButton which)
    {
        auto* box = m_dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // A real mouse click, so the button's clicked signal runs as it does for a user.
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    }

    std::unique_ptr<EditStyleSheetDialog> m_dialog;
    std::unique_ptr<QWidget> m_target;
};

void TestEditStyleSheetDialog::init()
{
    m_target = std::make_unique<QWidget>();
    m_target->setStyleSheet(QStringLiteral("background: red;"));
    m_dialog = std::make_unique<EditStyleSheetDialog>();
    m_dialog->setWidget(m_target.get());
    m_dialog->show();
}

void TestEditStyleSheetDialog::cleanup()
{
    // The dialog goes first, so it is gone before its target is destroyed.
    m_dialog.reset();
    m_target.reset();
}

void TestEditStyleSheetDialog::appliesOnlyOnApply()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Edit style sheet"));
    QCOMPARE(editor()->toPlainText(), QStringLiteral("background: red;"));
    editor()->setPlainText(QStringLiteral("background: blue;"));
    // Typing alone changes nothing on the target; only Apply copies the text.
    QCOMPARE(m_target->styleSheet(), QStringLiteral("background: red;"));
    click(QDialogButtonBox::Apply);
    QCOMPARE(m_target->styleSheet(), QStringLiteral("background: blue;"));
    QVERIFY(m_dialog->isVisible());
}

void TestEditStyleSheetDialog::closeHidesWithoutApplying()
{
    editor()->setPlainText(QStringLiteral("background: blue;"));
    click(QDialogButtonBox::Close);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_target->styleSheet(), QStringLiteral("background: red;"));
}

void TestEditStyleSheetDialog::sameTargetDoesNotReload()
{
    editor()->setPlainText(QStringLiteral("half typed {"));
    // Setting the same target again must not reload its style sheet over unsaved text.
    m_dialog->setWidget(m_target.get());
    QCOMPARE(editor()->toPlainText(), QStringLiteral("half typed {"));
}

void TestEditStyleSheetDialog::targetDestroyedClosesEditor()
{
    m_target.reset();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->widget(), nullptr);
    m_dialog->show();
    // With the target gone, Apply must return without touching anything; the test passes if it
    // does not crash.
    click(QDialogButtonBox::Apply); // nothing left to apply to
}

void TestEditStyleSheetDialog::switchingTargets()
{
    QWidget other;
    other.setStyleSheet(QStringLiteral("color: green;"));
    m_dialog->setWidget(&other);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("color: green;"));
    // The old target no longer closes the editor.
    m_target.reset();
    QVERIFY(m_dialog->isVisible());
    editor()->setPlainText(QStringLiteral("color: white;"));
    click(QDialogButtonBox::Apply);
    QCOMPARE(other.styleSheet(), QStringLiteral("color: white;"));
    m_dialog->setWidget(nullptr); // before `other` goes
}

void TestEditStyleSheetDialog::noTargetDoesNothing()
{
    EditStyleSheetDialog dialog;
    dialog.show();
    // Without any target the editor starts empty, and Apply neither fails nor hides the dialog.
    QVERIFY(dialog.findChild<QPlainTextEdit*>()->toPlainText().isEmpty());
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Apply), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
}

MONTAVIO_TEST_MAIN(TestEditStyleSheetDialog)
#include "tst_editstylesheetdialog.moc"
