/*
 * Edits a page size in place: the dialog's own PageSize part holds the working units, size and
 * name, and every setter rewrites it through assign. Widgets reach the setters through the Binding
 * objects made in the constructor. Size and orientation keep each other consistent: a new size
 * picks the orientation from its longer side, and a new orientation reorders the sides. A unit
 * change converts the numbers with unitFactor at the current dpi.
 */
#include "pagesetupdialog.h"
#include "ui_pagesetupdialog.h"

#include "themes/panels/binding.h"
#include "themes/panels/buttongroup.h"

#include <QSignalBlocker>

namespace {

// Factor from one unit to another at dpi; 0 when either has no conversion.
double unitFactor(int from, int to, double dpi)
{
    // perInch gives how many of each unit make one inch, so the factor is t / f. For example,
    // inches to centimetres is 2.54 / 1, so 4 in becomes 10.16 cm; pixels to inches at 300 dpi is
    // 1 / 300, so 600 px becomes 2 in.
    static const double inch = 1.0, cm = 2.54;
    auto perInch = [&](int units) -> double {
        switch (units) {
        case PageSize::Pixel: return dpi;
        case PageSize::Inch: return inch;
        case PageSize::Centimeter: return cm;
        default: return 0;
        }
    };
    const double f = perInch(from), t = perInch(to);
    return f > 0 && t > 0 ? t / f : 0;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSize& size, QWidget* parent)
    : QDialog(parent)
    , PageSize(size)
    , m_ui(new Ui::PageSetupDialog)
    , m_unitNames({tr("Pixels"), tr("Inches"), tr("Centimeters")})
    , m_suffixes({tr(" px"), tr(" in"), tr(" cm")})
    , m_decimals({0, 2, 2})
    , m_orientationGroup(new ButtonGroup(this))
    , m_orientation(size.size().height() > size.size().width() ? 0 : 1)
{
    m_ui->setupUi(this);
    m_ui->unitsCombo->addItems(m_unitNames);
    updateSizeControl(m_ui->widthEdit, units());
    updateSizeControl(m_ui->heightEdit, units());
    m_orientationGroup->addButton(m_ui->portraitButton, 0);
    m_orientationGroup->addButton(m_ui->landscapeButton, 1);

    new Binding(this, "units", m_ui->unitsCombo, "currentIndex", this);
    new Binding(this, "dpi", m_ui->dpiBox, "value", this);
    new Binding(this, "pageWidth", m_ui->widthEdit, "value", this);
    new Binding(this, "pageHeight", m_ui->heightEdit, "value", this);
    new Binding(this, "pageOrientation", m_orientationGroup, "currentId", this);

    // A preset's name is not carried into a hand-made size.
    assign(units(), PageSize::size(), QString());
    updateNameText();
}

PageSetupDialog::~PageSetupDialog() = default;

bool PageSetupDialog::needSave() const
{
    return m_ui->saveCheckBox->isChecked();
}

void PageSetupDialog::assign(PageSize::Units units, const QSizeF& size, const QString& name)
{
    static_cast<PageSize&>(*this) = PageSize(units, size, name);
}

void PageSetupDialog::setPageOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    // The orientation is stored before the sides are reordered, so when setPageSize calls back
    // here with the same value it returns at once.
    m_orientation = orientation;
    emit pageOrienationChanged(orientation);
    const QSizeF s = PageSize::size();
    // For example, a 4 x 6 page turned to landscape gets setPageSize(6, 4).
    const qreal shorter = qMin(s.width(), s.height()), longer = qMax(s.width(), s.height());
    if (orientation == 0)
        setPageSize(QSizeF(shorter, longer));
    else if (orientation == 1)
        setPageSize(QSizeF(longer, shorter));
    updateNameText();
}

void PageSetupDialog::setUnits(int newUnits)
{
    if (newUnits == int(units()))
        return;
    const double factor = unitFactor(units(), newUnits, m_dpi);
    // The boxes take the new decimals first, so the converted numbers are
    // not rounded to the old unit's precision on the way in.
    updateSizeControl(m_ui->widthEdit, PageSize::Units(newUnits));
    updateSizeControl(m_ui->heightEdit, PageSize::Units(newUnits));
    // When either unit has no factor, the numbers are kept and only relabelled.
    if (factor > 0)
        setPageSize(PageSize::size() * factor);
    // setPageSize stored the converted size under the old units; this relabels it with the new
    // units and keeps the name.
    assign(PageSize::Units(newUnits), PageSize::size(), name());
    emit unitsChanged(newUnits);
    updateNameText();
}

void PageSetupDialog::setPageSize(const QSizeF& newSize)
{
    const QSizeF old = PageSize::size();
    // Sizes equal within qFuzzyCompare's tolerance count as no change and emit nothing.
    if (qFuzzyCompare(old.width(), newSize.width()) && qFuzzyCompare(old.height(), newSize.height()))
        return;
    assign(units(), newSize, name());
    emit pageSizeChanged(newSize);
    // The per-side signals use exact comparison and fire only for the side that moved.
    if (old.width() != newSize.width())
        emit pageWidthChanged(newSize.width());
    if (old.height() != newSize.height())
        emit pageHeightChanged(newSize.height());
    // A square page keeps its orientation. A 600 x 400 size sets orientation 1, and the
    // setPageSize that follows finds the sides already in order and returns early.
    if (newSize.width() != newSize.height())
        setPageOrientation(newSize.width() > newSize.height() ? 1 : 0);
    updateNameText();
}

void PageSetupDialog::setPageWidth(qreal width)
{
    setPageSize(QSizeF(width, PageSize::size().height()));
}

void PageSetupDialog::setPageHeight(qreal height)
{
    setPageSize(QSizeF(PageSize::size().width(), height));
}

void PageSetupDialog::setDpi(int dpi)
{
    if (dpi == m_dpi)
        return;
    m_dpi = dpi;
    emit dpiChanged(dpi);
}

void PageSetupDialog::on_nameEdit_textEdited(const QString& text)
{
    // textEdited fires only for the user's typing, so text written by updateNameText never reaches
    // here.
    assign(units(), PageSize::size(), text);
}

void PageSetupDialog::updateSizeControl(QDoubleSpinBox* box, PageSize::Units units)
{
    const int index = int(units);
    // A unit with no entry in the suffix list leaves the box unchanged.
    if (index < 0 || index >= m_suffixes.size())
        return;
    // Changing the decimals rounds the shown value; that is not an edit.
    const QSignalBlocker blocker(box);
    box->setSuffix(m_suffixes.at(index));
    box->setDecimals(m_decimals.at(index));
}

void PageSetupDialog::updateNameText()
{
    // isModified is set by the user's edits, so a name typed by hand is never overwritten by the
    // generated description.
    if (!m_ui->nameEdit->isModified())
        m_ui->nameEdit->setText(shortDescription());
}
