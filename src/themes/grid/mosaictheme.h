#pragma once

#include "mosaiccellindex.h"
#include "photogridtheme.h"

// The registered grid theme: the first photo fills the page, and every
// further photo cuts the cell with the longest side in two at a random point
// between 40 % and 60 % of that side. A photo that leaves hands its cells to
// random other photos, so no hole opens.
class MosaicTheme : public PhotoGridTheme
{
    Q_OBJECT
public:
    explicit MosaicTheme(Document* document);

    QList<QWidget*> createPropertiesWidgets(QWidget* parent) override;
    void sourceInserted(const QSharedPointer<ImageSource>& image) override;
    void sourceRemoved(const QSharedPointer<ImageSource>& image) override;

    using Theme::sourceInserted;
    using Theme::sourceRemoved;

private slots:
    // Something outside the theme's own layout steps changed a cell.
    void cellChanged();

private:
    // The index, brought up to date with the cells first.
    MosaicCellIndex& index();
    void watch(const PhotoGridItemProperties& cell);
    // After the theme changed the cell at position itself.
    void noteRect(int position);
    void notePhoto(int position);

    MosaicCellIndex m_index;
    bool m_indexValid = false;
    quint64 m_indexGeneration = 0;
    // While the theme itself edits cells, it keeps the index up to date.
    bool m_editing = false;
};
