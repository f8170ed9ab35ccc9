#pragma once

#include <QDialog>
#include <QUrl>

namespace Ui {
class AboutDialog;
}

// The About box: icon, program name, version and the maker's line with a link
// to its home page. Built once, shown again on every request; closed with its
// window's close button.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Title, name and version from the application object.
    void updateInfo();
    void retranslateUi();

    // The maker's home page the organisation line links to. Defaults to the
    // organisation's web domain; the link carries this box's query.
    void setHomePage(const QUrl& homePage);
    QUrl homePage() const { return m_homePage; }
    QUrl organizationLink() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateOrganization();

    Ui::AboutDialog* ui;
    QUrl m_homePage;
};
