#include "aboutdialog.h"
#include "ui_aboutdialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QUrlQuery>

namespace {
// The release this box belongs to, as the maker's site expects it.
const char releaseVersion[] = "0.9.3";
} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    // With an empty domain, m_homePage stays an invalid QUrl, so the maker's line shows the plain
    // name without a link.
    const QString domain = QCoreApplication::organizationDomain();
    if (!domain.isEmpty())
        m_homePage = QUrl(QStringLiteral("https://") + domain + QLatin1Char('/'));
    updateOrganization();

    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);
    // No buttons of its own: the window's close button dismisses it.
    ui->buttonBox->hide();
    // The size hint is taken after the button box is hidden, so the hidden box adds no space to
    // the fixed size.
    const QSize hint = sizeHint();
    setFixedSize(qMax(minimumWidth(), hint.width()), qMax(minimumHeight(), hint.height()));
    setModal(false);
    updateInfo();
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

void AboutDialog::updateInfo()
{
    const QString name = QCoreApplication::applicationName();
    setWindowTitle(tr("About %1").arg(name));
    // The name is escaped so that a < or & in it is shown as text instead of being read as markup.
    ui->txtName->setText(QStringLiteral("%1").arg(name.toHtmlEscaped()));
    ui->txtVersion->setText(tr("Version %1").arg(QCoreApplication::applicationVersion()));
}

void AboutDialog::retranslateUi()
{
    ui->retranslateUi(this);
    // The texts filled from the application follow the new language too.
    updateInfo();
    updateOrganization();
}

void AboutDialog::setHomePage(const QUrl& homePage)
{
    m_homePage = homePage;
    updateOrganization();
}

QUrl AboutDialog::organizationLink() const
{
    if (!m_homePage.isValid())
        return QUrl();
    QUrl link = m_homePage;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bv_product"), QStringLiteral("montavio"));
    query.addQueryItem(QStringLiteral("bv_version"), QString::fromLatin1(releaseVersion));
    query.addQueryItem(QStringLiteral("bv_source"), QStringLiteral("app-about"));
    // setQuery replaces any query the home page already carried with these three items.
    link.setQuery(query);
    return link;
}

void AboutDialog::updateOrganization()
{
    const QString organization = QCoreApplication::organizationName().toHtmlEscaped();
    const QUrl link = organizationLink();
    const QString named = link.isValid()
        ? QStringLiteral("<a href=\"%1\">%2</a>")
              .arg(QString::fromUtf8(link.toEncoded()).toHtmlEscaped(), organization)
        : organization;
    ui->txtOrganization->setText(tr("Made by %1").arg(named));
}

void AboutDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
