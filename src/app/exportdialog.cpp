/*
 * Keeps three linked values, width, height and resolution, and recomputes the other two whenever
 * one field is typed in, then writes them back through toControls. The resolution is in dpi, or a
 * scale factor for a page in pixels. The constructor fills the format list from the image writer
 * and selects the first stored preference it offers. Accepting the dialog moves the current format
 * to the front of the stored list.
 */
#include "exportdialog.h"
#include "ui_exportdialog.h"

#include <QImageWriter>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {

const QString c_preferedFormatList = QStringLiteral("preferedExportFormats");

// Pixel counts are kept within the int range; what cannot be a size reads as 0.
double clampedPixels(double value)
{
    if (std::isnan(value))
        return 0;
    const double limit = std::numeric_limits<int>::max();
    return qBound(-limit, value, limit);
}

int roundedPixels(double value)
{
    return int(std::round(clampedPixels(value)));
}

// A derived side is cut to whole pixels, but a value that is a whole number
// up to rounding noise (899.9999999 for an exact 900) counts as that number.
int truncatedPixels(double value)
{
    value = clampedPixels(value);
    const double nearest = std::round(value);
    // The tolerance is relative. For 899.9999999 the gap to 900 is 1e-7, under 1e-9 * 900 = 9e-7,
    // so 900 is returned. For 899.6, 899 is returned.
    if (std::fabs(value - nearest) <= 1e-9 * qMax(1.0, std::fabs(value)))
        return int(nearest);
    return int(std::trunc(value));
}

} // namespace

ExportDialog::ExportDialog(const PageSize& pageSize, QWidget* parent)
    : QDialog(parent)
    , m_pageSize(pageSize)
    , m_resolutionMode(pageSize.units() != PageSize::Pixel)
    , ui(new Ui::ExportDialog)
{
    ui->setupUi(this);
    // Saving only on accept means a cancelled dialog leaves the stored list as it was.
    connect(this, &QDialog::accepted, this, &ExportDialog::saveFormatPreferenceList);

    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    for (const QByteArray& format : formats)
        ui->formatComboBox->addItem(QString::fromLatin1(format));

    const QStringList preferred = preferedFormatList();
    for (const QString& format : preferred) {
        // Matches exact, case-sensitive display text; a preferred format the writer does not offer
        // is skipped.
        const int index = ui->formatComboBox->findData(format, Qt::DisplayRole,
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            ui->formatComboBox->setCurrentIndex(index);
            break;
        }
    }

    // A physical page starts at 300 dpi; a page in pixels starts at scale 1, its own size.
    if (m_resolutionMode) {
        m_resolution = 300;
        const QSizeF size = m_pageSize.pixelSizeForDpi(m_resolution);
        m_width = roundedPixels(size.width());
        m_height = roundedPixels(size.height());
    } else {
        ui->resolutionLabel->setText(tr("Scale:"));
        ui->dpiLabel->setText(QStringLiteral("%"));
        m_resolution = 1;
        m_width = roundedPixels(m_pageSize.size().width());
        m_height = roundedPixels(m_pageSize.size().height());
    }
    toControls();
}

ExportDialog::~ExportDialog()
{
    delete ui;
}

QString ExportDialog::format() const
{
    return ui->formatComboBox->currentText();
}

QStringList ExportDialog::preferedFormatList()
{
    return QSettings()
        .value(c_preferedFormatList, QStringList{QStringLiteral("png"), QStringLiteral("jpg")})
        .toStringList();
}

void ExportDialog::saveFormatPreferenceList()
{
    QStringList list = preferedFormatList();
    const QString current = format();
    // Already first: nothing is written. Otherwise the format is removed wherever it stood and put
    // at the head, so it appears only once.
    if (list.value(0) == current)
        return;
    list.removeAll(current);
    list.prepend(current);
    QSettings().setValue(c_preferedFormatList, list);
}

void ExportDialog::on_widthEdit_textEdited(const QString& text)
{
    // Text that is not a number reads as 0.
    m_width = text.toInt();
    const QSizeF page = m_pageSize.size();
    if (m_resolutionMode) {
        m_resolution = m_pageSize.dpiForWidth(m_width);
        m_height = truncatedPixels(m_pageSize.pixelSizeForDpi(m_resolution).height());
    } else {
        // For a page of 800x600 pixels, a typed width of 400 gives a scale of 0.5 and a height of
        // 300.
        m_resolution = m_width / page.width();
        m_height = truncatedPixels(m_resolution * page.height());
    }
    toControls(ui->widthEdit);
}

void ExportDialog::on_heightEdit_textEdited(const QString& text)
{
    m_height = text.toInt();
    const QSizeF page = m_pageSize.size();
    if (m_resolutionMode) {
        m_resolution = m_pageSize.dpiForHeight(m_height);
        m_width = truncatedPixels(m_pageSize.pixelSizeForDpi(m_resolution).width());
    } else {
        m_resolution = m_height / page.height();
        m_width = truncatedPixels(m_resolution * page.width());
    }
    toControls(ui->heightEdit);
}

void ExportDialog::on_dpiLineEdit_textEdited(const QString& text)
{
    const double value = text.toDouble();
    if (m_resolutionMode) {
        m_resolution = value;
        const QSizeF size = m_pageSize.pixelSizeForDpi(m_resolution);
        m_width = roundedPixels(size.width());
        m_height = roundedPixels(size.height());
    } else {
        // The field shows percent: 150 becomes the factor 1.5.
        m_resolution = value / 100;
        m_width = roundedPixels(m_resolution * m_pageSize.size().width());
        m_height = roundedPixels(m_resolution * m_pageSize.size().height());
    }
    toControls(ui->dpiLineEdit);
}

void ExportDialog::toControls(const QLineEdit* edited)
{
    // The field being typed in keeps its text as typed.
    const auto set = [edited](QLineEdit* edit, const QString& text) {
        // A focused field is also left alone, so the text being typed there is not replaced.
        if (edit != edited && !edit->hasFocus())
            edit->setText(text);
    };
    set(ui->dpiLineEdit, QString::number(m_resolutionMode ? m_resolution : m_resolution * 100, 'g', 6));
    set(ui->widthEdit, QString::number(m_width));
    set(ui->heightEdit, QString::number(m_height));
}
