#pragma once

#include "document/pagesize.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

class QLineEdit;
namespace Ui {
class ExportDialog;
}

// Chooses the image format and the pixel size of an export. A page measured
// in inches or centimetres is sized through a resolution in dots per inch,
// a page in pixels through a scale in percent. Remembers the formats used,
// the last one first.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ExportDialog(const PageSize& pageSize, QWidget* parent = nullptr);
    ~ExportDialog() override;

    QString format() const;
    int imageWidth() const { return m_width; }
    int imageHeight() const { return m_height; }
    QSize imageSize() const { return QSize(m_width, m_height); }
    // The chosen resolution in dots per inch; 0 for a page in pixels,
    // which has no physical size.
    double dotsPerInch() const { return m_resolutionMode ? m_resolution : 0; }

    // The stored format names, the last used first.
    static QStringList preferedFormatList();

private slots:
    void on_widthEdit_textEdited(const QString& text);
    void on_heightEdit_textEdited(const QString& text);
    void on_dpiLineEdit_textEdited(const QString& text);
    void saveFormatPreferenceList();

private:
    // Writes the values into the line edits, except the one being edited.
    void toControls(const QLineEdit* edited = nullptr);

    PageSize m_pageSize;
    bool m_resolutionMode;
    double m_resolution = 1; // dots per inch, or the scale as a factor
    int m_width = -1;
    int m_height = -1;
    Ui::ExportDialog* ui;
};
