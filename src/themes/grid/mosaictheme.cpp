#include "mosaictheme.h"
#include "photogridcontrolwidget.h"

#include "themes/panels/backgroundcontrolwidget.h"
#include "themes/panels/framecontrolwidget.h"
#include "themes/panels/shadowcontrolwidget.h"

#include "document/document.h"
#include "document/imagesource.h"
#include "document/randomsource.h"
#include "document/transformedimagesource.h"
#include "document/undostack.h"

#include <QSet>
#include <QVector>

#include <algorithm>

MosaicTheme::MosaicTheme(Document* document) : PhotoGridTheme(document)
{
    init();
}

QList<QWidget*> MosaicTheme::createPropertiesWidgets(QWidget* parent)
{
    // Built background first, as the grid pages always were; shown Arrange,
    // shadows, frames, background.
    auto background = new BackgroundControlWidget(this->background(), parent);
    auto frames = new FrameControlWidget(this->frames(), parent);
    auto shadows = new ShadowControlWidget(this->shadows(), parent);
    return {new PhotoGridControlWidget(this, parent), shadows, frames, background};
}

void MosaicTheme::sourceInserted(const QSharedPointer<ImageSource>& image)
{
    // A replayed step brings its own cells back.
    UndoStack* stack = undoStack();
    if (stack && stack->isReplaying())
        return;

    // A second cell showing an already shown photo takes the new one.
    if (PhotoGridItemProperties* doubled = firstDoubledCell()) {
        doubled->source()->setImage(image);
        return;
    }

    const int before = cells().size();
    const PhotoGridItemPropertiesSharedPointer cell = createItem(image);
    cell->setAngleRelative((RandomSource::next() % 1000) / 1000.0 * 2 - 1.0);

    if (before == 0) {
        const QSizeF page = document() ? document()->pageSize().size() : QSizeF();
        const QRectF whole(0, 0, page.width(), page.height());
        cell->setRect(whole);
        resetMinItemSize();
        updateMinItemSize(qMin(whole.width(), whole.height()));
        return;
    }

    PhotoGridItemProperties* best = nullptr;
    double bestSide = -1.0;
    for (const PhotoGridItemPropertiesSharedPointer& candidate : cells()) {
        const QRectF r = candidate->rect();
        const double side = qMax(r.width(), r.height());
        if (side > bestSide) {
            best = candidate.data();
            bestSide = side;
        }
    }
    if (!best)
        return;

    // 0.6 - 0.4 in double precision, as the cut has always been computed.
    const double f = (RandomSource::next() % 1000) / 1000.0 * 0.19999999999999996 + 0.4;
    QRectF first = best->rect();
    QRectF second = first;
    if (first.width() > first.height()) {
        const double c = f * first.width();
        second.setLeft(first.x() + c);
        first.setWidth(c);
        updateMinItemSize(qMin(second.width(), c));
    } else {
        const double c = f * first.height();
        second.setTop(first.y() + c);
        first.setHeight(c);
        updateMinItemSize(qMin(second.height(), c));
    }
    cell->setRect(second);
    best->setRect(first);
}

PhotoGridItemProperties* MosaicTheme::firstDoubledCell() const
{
    // Most of the time no photo is doubled: a sorted copy tells that
    // without building a set on every insertion.
    QVector<const ImageSource*> photos;
    photos.reserve(cells().size());
    for (const PhotoGridItemPropertiesSharedPointer& cell : cells())
        photos.append(cell->source()->image().data());
    std::sort(photos.begin(), photos.end());
    if (std::adjacent_find(photos.begin(), photos.end()) == photos.end())
        return nullptr;

    QSet<const ImageSource*> seen;
    for (const PhotoGridItemPropertiesSharedPointer& cell : cells()) {
        const ImageSource* shown = cell->source()->image().data();
        if (seen.contains(shown))
            return cell.data();
        seen.insert(shown);
    }
    return nullptr;
}

void MosaicTheme::sourceRemoved(const QSharedPointer<ImageSource>& image)
{
    QList<PhotoGridItemProperties*> affected;
    // A photo shown by several other cells stands here that many times, and
    // so is that much more likely to be drawn.
    QVector<const PhotoGridItemProperties*> others;
    for (const PhotoGridItemPropertiesSharedPointer& cell : cells()) {
        if (cell->source()->image() == image)
            affected.append(cell.data());
        else
            others.append(cell.data());
    }
    if (others.isEmpty()) {
        removeAllItems();
        return;
    }
    for (PhotoGridItemProperties* cell : qAsConst(affected)) {
        const QSharedPointer<ImageSource> replacement =
            others.at(RandomSource::next() % others.size())->source()->image();
        cell->source()->setImage(replacement);
        cell->source()->setTransform(QTransform());
    }
}
