/*
 * Shows the checker's offer of a newer version. It shows header labels whose placeholders are
 * filled with application and version text, and the checker's release notes in a text browser. The
 * constructor keeps each label's design-time text as a template before filling it in, then shows
 * the dialog itself. Skip stores the offered version so that isVersionSkipped matches it later.
 * Install asks the checker to download before the dialog closes. The later button only closes it.
 */
#include "updatedialog.h"
#include "ui_updatedialog.h"

#include "releasenotesdocument.h"
#include "updatechecker.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// One key holds one skipped version, so skipping a newer one overwrites the earlier choice.
const QString c_skippedVersionKey = QStringLiteral("updater/skippedVersion");

} // namespace

UpdateDialog::UpdateDialog(const QPixmap& icon, UpdateChecker* checker, QWidget* parent)
    : QDialog(parent)
    , m_icon(icon)
    , m_checker(checker)
    , m_ui(new Ui::UpdateDialog)
{
    setModal(false);
    m_ui->setupUi(this);
    m_labels = {m_ui->labelHeader1, m_ui->labelHeader2};
    // The label texts are saved before updateLabels rewrites them, so the placeholders stay
    // available; m_texts lines up index by index with m_labels.
    for (QLabel* label : qAsConst(m_labels))
        m_texts.append(label->text());
    updateLabels();
    m_ui->labelIcon->setPixmap(m_icon);

    // Links stay inert and nothing the notes name is fetched.
    m_ui->textBrowser->setOpenLinks(false);
    m_ui->textBrowser->setOpenExternalLinks(false);
    auto* notes = new ReleaseNotesDocument(m_ui->textBrowser);
    m_ui->textBrowser->setDocument(notes);
    // The notes are set only after both link options are off.
    notes->setHtml(m_checker->releaseNotes());
    show();
}

UpdateDialog::~UpdateDialog()
{
    delete m_ui;
}

bool UpdateDialog::isVersionSkipped(const QString& version)
{
    const QSettings settings;
    // contains() guards against an absent key: that reads as an empty string and would match an
    // empty version. The comparison is exact, so skipping "1.2" does not skip "1.2.0".
    return settings.contains(c_skippedVersionKey) && settings.value(c_skippedVersionKey).toString() == version;
}

void UpdateDialog::updateLabels()
{
    // The versions come from the feed: escaped, so they show as plain text.
    const QString appName = QCoreApplication::applicationName().toHtmlEscaped();
    const QString oldVersion = QCoreApplication::applicationVersion().toHtmlEscaped();
    const QString newVersion = m_checker->newVersion().toHtmlEscaped();
    for (int i = 0; i < m_labels.size(); ++i) {
        QString text = m_texts.at(i);
        text.replace(QLatin1String("%appName"), appName);
        text.replace(QLatin1String("%oldVersion"), oldVersion);
        text.replace(QLatin1String("%newVersion"), newVersion);
        m_labels.at(i)->setText(text);
    }
}

void UpdateDialog::on_skipButton_clicked()
{
    // The stored version is what isVersionSkipped compares on the next check, even after a
    // restart.
    QSettings().setValue(c_skippedVersionKey, m_checker->newVersion());
    reject();
}

void UpdateDialog::on_latterButton_clicked()
{
    reject();
}

void UpdateDialog::on_installButton_clicked()
{
    // The checker carries out the download after this dialog has closed.
    m_checker->download();
    accept();
}
