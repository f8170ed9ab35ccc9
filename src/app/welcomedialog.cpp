/*
 * Runs the start window. It lists the application's recent collages and rebuilds that list
 * whenever the application reports a change. A file can be opened from the list, with a button or
 * with the Return key, and the window also offers a new collage, the site, the show-at-start
 * setting and the interface language. Texts that change after a language switch or a rebuild ask
 * for a delayed fit to size through one single-shot timer. The application does each open; the
 * dialog closes on success and stays open otherwise.
 */
#include "welcomedialog.h"
#include "ui_welcomedialog.h"

#include "application.h"

#include "platform/browser.h"
#include "platform/webaddresses.h"

#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>

namespace {
// Settings key for the show-at-start check box; a missing value counts as true.
const char* const c_showAtStartKey = "show_welcome_screen";
const int c_adjustDelay = 100; // ms; lets the new texts lay out first
} // namespace

WelcomeDialog::WelcomeDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::WelcomeDialog)
{
    ui->setupUi(this);
    m_adjustTimer = new QTimer(this);
    m_adjustTimer->setObjectName(QStringLiteral("adjustTimer"));
    // The timer is single-shot with a fixed interval, so each start restarts the wait, and a burst
    // of requests ends in a single adjustSize.
    m_adjustTimer->setSingleShot(true);
    m_adjustTimer->setInterval(c_adjustDelay);
    connect(m_adjustTimer, &QTimer::timeout, this, &WelcomeDialog::_adjustSize);
    // Turns off the macOS focus ring around the list.
    ui->listView->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The filter catches Return on the list; see eventFilter.
    ui->listView->installEventFilter(this);
    updateVersion();

    Application* app = Application::instance();
    connect(app, &Application::recentFilesChanged, this, &WelcomeDialog::updateRecents);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &WelcomeDialog::openSelected);

    ui->checkBox->setChecked(QSettings().value(QLatin1String(c_showAtStartKey), true).toBool());

    updateRecents();
    initLanguageBox();
    scheduleAdjustSize();
}

WelcomeDialog::~WelcomeDialog()
{
    delete ui;
}

void WelcomeDialog::updateVersion()
{
    // The label's form text holds an arg placeholder that this fills with the application version.
    // retranslateUi restores that placeholder text, which is why changeEvent calls this again.
    ui->versionLabel->setText(ui->versionLabel->text().arg(QCoreApplication::applicationVersion()));
}

void WelcomeDialog::scheduleAdjustSize()
{
    m_adjustTimer->start();
}

void WelcomeDialog::_adjustSize()
{
    adjustSize();
}

void WelcomeDialog::updateRecents()
{
    // Each call builds a fresh model, parented to the dialog.
    auto* model = new QStandardItemModel(0, 1, this);
    QFileIconProvider icons;
    for (const QString& path : Application::instance()->recentFiles()) {
        const QFileInfo info(path);
        // A file that is gone keeps its row, with a plain file icon so the
        // names stay aligned.
        const QIcon icon = info.exists() ? icons.icon(info) : icons.icon(QFileIconProvider::File);
        auto* item = new QStandardItem(icon, info.fileName());
        item->setToolTip(info.absoluteFilePath());
        // The absolute path stored under Qt::UserRole is what opening reads back.
        item->setData(info.absoluteFilePath(), Qt::UserRole);
        model->appendRow(item);
    }
    if (QAbstractItemModel* old = ui->listView->model())
        old->deleteLater();
    ui->listView->setModel(model);
    // setModel gives the view a new selection model, so the connection must be made again on every
    // rebuild.
    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WelcomeDialog::selectionChanged);
    // A new model starts with nothing selected, so this call disables Open.
    selectionChanged(ui->listView->selectionModel()->selection(), QItemSelection());
}

void WelcomeDialog::selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    ui->buttonBox->button(QDialogButtonBox::Open)->setEnabled(!selected.isEmpty());
}

void WelcomeDialog::on_listView_activated(const QModelIndex& index)
{
    openFile(index.data(Qt::UserRole).toString());
}

void WelcomeDialog::openSelected()
{
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        openFile(rows.first().data(Qt::UserRole).toString());
}

void WelcomeDialog::openFile(const QString& path)
{
    // The dialog is hidden while the application opens the file. It is accepted on success and
    // shown again only if opening fails.
    hide();
    if (Application::instance()->openFile(path))
        accept();
    else
        show();
}

void WelcomeDialog::on_openButton_3_clicked()
{
    // The dialog closes only when the application reports that a file was opened.
    if (Application::instance()->openFile())
        accept();
}

void WelcomeDialog::on_newButton_clicked()
{
    // The dialog closes only when a collage was created.
    if (Application::instance()->createCollage())
        accept();
}

void WelcomeDialog::showEvent(QShowEvent* event)
{
    // No maker's site configured: no button that would open nothing.
    ui->openButton_2->setVisible(!WebAddresses::site().isEmpty());
    QDialog::showEvent(event);
}

void WelcomeDialog::on_openButton_2_clicked()
{
    Browser::open(WebAddresses::siteHomePage(QStringLiteral("app-welcome")));
}

void WelcomeDialog::on_checkBox_clicked(bool checked)
{
    // The setting is stored as soon as the box is clicked, not when the dialog closes.
    QSettings().setValue(QLatin1String(c_showAtStartKey), checked);
}

QString WelcomeDialog::automaticText() const
{
    QString text = tr("Automatic");
    const QString detected = Application::instance()->detectLocalizationLanguage();
    if (!detected.isEmpty())
        text += QStringLiteral(" (") + QLocale(detected).nativeLanguageName() + QLatin1Char(')');
    return text;
}

void WelcomeDialog::initLanguageBox()
{
    Application* app = Application::instance();
    const QStringList codes = app->property("languageList").toStringList();
    // With fewer than two languages there is no choice to offer, so the label and the box stay
    // hidden and the box stays empty.
    if (codes.size() < 2) {
        ui->languageLabel->hide();
        ui->languageComboBox->hide();
        return;
    }
    QComboBox* box = ui->languageComboBox;
    // Row 0 is the automatic choice, with an empty code as its data.
    box->addItem(automaticText(), QString(QLatin1String("")));
    for (const QString& code : codes)
        box->addItem(QLocale(code).nativeLanguageName(), code);
    const int current = box->findData(app->configuredLanguage());
    // A configured language that is not in the list leaves row 0, the automatic entry, selected.
    if (current >= 0)
        box->setCurrentIndex(current);
    // The signal is connected only after the box is filled and set, so building the box never
    // triggers a language change.
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &WelcomeDialog::onLanguageChanged);
}

void WelcomeDialog::onLanguageChanged()
{
    // Hands over the row's code, which is empty for the automatic entry.
    Application::instance()->changeLanguage(ui->languageComboBox->currentData().toString(), true);
}

bool WelcomeDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return on a row opens it here and goes no further: passed on, it would
    // press the Open button as well and open the same file a second time.
    if (watched == ui->listView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = ui->listView->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            on_listView_activated(current);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WelcomeDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Reloads the form's texts, which also resets the version label to its placeholder;
        // updateVersion therefore runs right after.
        ui->retranslateUi(this);
        updateVersion();
        // The automatic entry names its language in the new language's words.
        if (ui->languageComboBox->count() > 0)
            ui->languageComboBox->setItemText(0, automaticText());
        // New texts may need a different size, and the timer lets them lay out first.
        scheduleAdjustSize();
    }
    QDialog::changeEvent(event);
}
