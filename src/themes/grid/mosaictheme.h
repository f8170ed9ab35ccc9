#pragma once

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

private:
    // The first cell, in set order, whose photo an earlier cell shows.
    PhotoGridItemProperties* firstDoubledCell() const;
};
