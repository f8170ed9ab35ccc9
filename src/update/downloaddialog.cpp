/*
 * Shows an UpdateChecker's download and install in a non-modal dialog that keeps no state of its
 * own. Progress fills the bar and the megabyte label, while each state change or declined install
 * rebuilds the buttons from m_checker->state(). Rejecting the dialog aborts the download, Apply
 * schedules install() after InstallDelayMs, and the checker's exitRequest quits the application.
 */
#include "downloaddialog.h"
#include "ui_downloaddialog.h"

#include "updatechecker.h"

#include "platform/attention.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

DownloadDialog::DownloadDialog(const QPixmap& icon, UpdateChecker* checker, QWidget* parent)
    : QDialog(parent)
    , m_checker(checker)
    , m_ui(new Ui::DownloadDialog)
{
    setModal(false);
    m_ui->setupUi(this);
    m_ui->icon->setPixmap(icon);

    connect(m_checker, &UpdateChecker::progressChanged, this, &DownloadDialog::progressChanged);
    // abortDownload() acts only while Downloading, so Cancel in the Restart state just hides the
    // dialog.
    connect(this, &QDialog::rejected, m_checker, &UpdateChecker::abortDownload);
    connect(m_checker, &UpdateChecker::stateChanged, this, &DownloadDialog::updaterStateChanged);
    // The program could not end yet (a document was not closed): offer the
    // install again.
    connect(m_checker, &UpdateChecker::installCancelled, this, &DownloadDialog::updaterStateChanged);
    connect(m_checker, &UpdateChecker::exitRequest, qApp, &QCoreApplication::quit);

    m_ui->buttonBox->button(QDialogButtonBox::Apply)->setText(tr("Exit and install"));
    updaterStateChanged();
    setWindowTitle(tr("Updating %1").arg(QCoreApplication::applicationName()));
    show();
}

DownloadDialog::~DownloadDialog()
{
    delete m_ui;
}

void DownloadDialog::progressChanged(int done, int total)
{
    // A total of 0 (size unknown) leaves minimum and maximum both 0, which QProgressBar shows as a
    // busy bar.
    m_ui->progressBar->setMaximum(total);
    m_ui->progressBar->setValue(done);
    // Bytes become MB with one decimal: 5242880 of 15728640 reads "5.0 MB of 15.0 MB".
    const double mb = 1048576.0;
    m_ui->progressLabel->setText(
        tr("%1 MB of %2 MB").arg(done / mb, 0, 'f', 1).arg(total / mb, 0, 'f', 1));
}

void DownloadDialog::updaterStateChanged()
{
    QPushButton* cancel = m_ui->buttonBox->button(QDialogButtonBox::Cancel);
    QPushButton* apply = m_ui->buttonBox->button(QDialogButtonBox::Apply);
    switch (m_checker->state()) {
    case UpdateChecker::Downloading:
        m_ui->statusLabel->setText(tr("Downloading update..."));
        cancel->setEnabled(true);
        cancel->show();
        apply->hide();
        m_ui->progressLabel->clear();
        break;
    case UpdateChecker::Restart:
        m_ui->statusLabel->setText(tr("Ready to install..."));
        // This also re-enables Cancel, which on_buttonBox_clicked disabled, when a declined
        // install leaves the state at Restart.
        cancel->setEnabled(true);
        cancel->show();
        apply->show();
        m_ui->progressLabel->clear();
        Attention::request(this);
        break;
    // Any other state closes the dialog, such as UpdateFound after an abort, Error, or Idle after
    // the hand-over.
    default:
        close();
        break;
    }
}

void DownloadDialog::on_buttonBox_clicked(QAbstractButton* button)
{
    if (m_ui->buttonBox->buttonRole(button) != QDialogButtonBox::ApplyRole)
        return;
    m_ui->progressLabel->clear();
    m_ui->statusLabel->setText(tr("Installing..."));
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(false);
    button->hide();
    // Cancel stays disabled during the delay, and the event loop can paint the new text before
    // install() starts its blocking tool runs.
    QTimer::singleShot(InstallDelayMs, m_checker, &UpdateChecker::install);
}
