/*
 * Declares a dialog that is both a QDialog and the PageSize it edits. It exposes orientation,
 * units, size, width, height and dpi as Qt properties, each with a getter, a slot setter and a
 * change signal, so the constructor's Binding objects can join them to widgets by name. The
 * setters call one another to keep the values consistent.
 */
#pragma once

#include "document/pagesize.h"

#include <QDialog>
#include <QScopedPointer>
#include <QSizeF>
#include <QStringList>

class ButtonGroup;
class QDoubleSpinBox;
namespace Ui {
class PageSetupDialog;
}

// Sets a page size by hand. The dialog is itself the page size it edits:
// after acceptance its PageSize part is the result.
class PageSetupDialog : public QDialog, public PageSize
{
    Q_OBJECT
    Q_PROPERTY(int pageOrientation READ pageOrientation WRITE setPageOrientation NOTIFY
                   pageOrienationChanged)
    Q_PROPERTY(int units READ pageUnits WRITE setUnits NOTIFY unitsChanged)
    Q_PROPERTY(QSizeF pageSize READ pageSize WRITE setPageSize NOTIFY pageSizeChanged)
    Q_PROPERTY(qreal pageWidth READ pageWidth WRITE setPageWidth NOTIFY pageWidthChanged)
    Q_PROPERTY(qreal pageHeight READ pageHeight WRITE setPageHeight NOTIFY pageHeightChanged)
    Q_PROPERTY(int dpi READ dpi WRITE setDpi NOTIFY dpiChanged)
public:
    // Starts from a copy of size, but the constructor drops its name.
    PageSetupDialog(const PageSize& size, QWidget* parent);
    ~PageSetupDialog() override;

    int pageOrientation() const { return m_orientation; }
    // Units as an int, matching the combo box's currentIndex.
    int pageUnits() const { return int(units()); }
    QSizeF pageSize() const { return PageSize::size(); }
    qreal pageWidth() const { return PageSize::size().width(); }
    qreal pageHeight() const { return PageSize::size().height(); }
    int dpi() const { return m_dpi; }

    // "Save for quick access" is checked.
    bool needSave() const;

public slots:
    void setPageOrientation(int orientation);
    void setUnits(int units);
    void setPageSize(const QSizeF& size);
    void setPageWidth(qreal width);
    void setPageHeight(qreal height);
    void setDpi(int dpi);

signals:
    void pageOrienationChanged(int orientation);
    void unitsChanged(int units);
    void pageSizeChanged(const QSizeF& size);
    void pageWidthChanged(qreal width);
    void pageHeightChanged(qreal height);
    void dpiChanged(int dpi);

private slots:
    void on_nameEdit_textEdited(const QString& text);

private:
    void updateSizeControl(QDoubleSpinBox* box, PageSize::Units units);
    void updateNameText();
    void assign(PageSize::Units units, const QSizeF& size, const QString& name);

    QScopedPointer<Ui::PageSetupDialog> m_ui;
    // These three lists are in the order pixels, inches, centimetres and are looked up by the int
    // value of a Units.
    QStringList m_unitNames;
    QStringList m_suffixes;
    QList<int> m_decimals;
    ButtonGroup* m_orientationGroup;
    // 0 is portrait and 1 is landscape, matching the orientation button ids.
    int m_orientation = 0;
    // Read only when converting to or from pixels.
    int m_dpi = 300;
};
