/*
 * Keeps a grid page's ordered cell list with a pointer set for membership, plus the spacing stored
 * relative to half the minimum item size, and the shadow, frame, background and rotation settings,
 * and reads and writes them all as one record. With an undo stack, property setters go through
 * pushOrSet, and insertions and removals become ItemsChanged commands; without one, the underscore
 * methods run at once. _insertItem and _removeItem update m_cells, m_cellSet and m_cellsGeneration
 * together and emit in every case, so scene layers follow. Drops exchange or replace photos inside
 * one undo macro, and rearrange shuffles the cells' rectangles and tilts among the cells.
 */
#include "photogridtheme.h"
#include "itemschanged.h"
#include "photogridsceneitem.h"

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagesource.h"
#include "document/propertyundocommand.h"
#include "document/randomsource.h"
#include "document/rotationrestriction.h"
#include "document/shadowproperties.h"
#include "document/streamreading.h"
#include "document/transformedimagesource.h"
#include "document/undostack.h"

#include <QDataStream>
#include <QSet>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Smallest cell record: tag, version, tilt, four doubles of the rectangle,
// then the photo record (tag, version, nine doubles of the crop, the row).
constexpr qint64 MinCellRecordBytes = 2 + 2 + 8 + 4 * 8 + 2 + 2 + 9 * 8 + 4;

// The relative border that gives border b at minimum item size m; 0 where
// the page or the smallest cell has no size.
double relativeBorder(double b, double m)
{
    const double half = 0.5 * m;
    // The negated test also catches NaN. For example, b = 5 and m = 100 give 5 / 50 = 0.1, while m
    // = 0 gives 0.
    if (!(half > 0) || !std::isfinite(half))
        return 0;
    const double relative = b / half;
    return std::isfinite(relative) ? relative : 0;
}

} // namespace

PhotoGridTheme::PhotoGridTheme(Document* document)
    : Theme(document),
      m_shadows(new ShadowProperties(document, this)),
      m_frames(new FrameProperties(document, this)),
      m_background(new BackgroundProperties(document, this)),
      m_rotationRestrictions(new RotationRestriction(document, this))
{
    qRegisterMetaType<PhotoGridItemPropertiesSharedPointer>("PhotoGridItemPropertiesSharedPointer");
    const QSizeF page = document ? document->pageSize().size() : QSizeF();
    // Starts at the shorter page side, so a 210 by 297 page gives 210.
    m_minimumItemSize = qMin(page.width(), page.height());
    // border() depends on both values, so a change to either one announces borderChanged.
    connect(this, &PhotoGridTheme::borderRelativeChanged, this, &PhotoGridTheme::borderChanged);
    connect(this, &PhotoGridTheme::minimumItemSizeChanged, this, &PhotoGridTheme::borderChanged);
}

PhotoGridTheme::~PhotoGridTheme() = default;

SceneLayer* PhotoGridTheme::createSceneObject(QGraphicsItem* parent, Scene* scene)
{
    return new PhotoGridSceneItem(this, scene, parent);
}

int PhotoGridTheme::cellIndex(const PhotoGridItemPropertiesSharedPointer& cell) const
{
    // Layouts take cells from the front and undo takes the newest first.
    if (!m_cells.isEmpty() && m_cells.last() == cell)
        return m_cells.size() - 1;
    // indexOf gives -1 for a cell that is not in the list.
    return m_cells.indexOf(cell);
}

double PhotoGridTheme::border() const
{
    // Minimum item size 200 and relative 0.1 give 0.5 × 200 × 0.1 = 10. An infinite minimum size,
    // as after resetMinItemSize, makes the product infinite or NaN, so 0 is returned.
    const double value = 0.5 * m_minimumItemSize * m_borderRelative;
    return std::isfinite(value) ? value : 0.0;
}

QObject* PhotoGridTheme::shadowsObject() const
{
    return m_shadows;
}

QObject* PhotoGridTheme::framesObject() const
{
    return m_frames;
}

QObject* PhotoGridTheme::backgroundObject() const
{
    return m_background;
}

QObject* PhotoGridTheme::rotationRestrictionsObject() const
{
    return m_rotationRestrictions;
}

void PhotoGridTheme::setBorderRelative(qreal borderRelative)
{
    pushOrSet(undoStack(), tr("Changing spacing"), this, double(borderRelative),
              &PhotoGridTheme::_setBorderRelative, &PhotoGridTheme::borderRelative, 18);
}

void PhotoGridTheme::setBorder(qreal border)
{
    // The value is converted against the current minimum item size, so a later change of that size
    // changes border() while the relative value stays.
    setBorderRelative(relativeBorder(border, m_minimumItemSize));
}

void PhotoGridTheme::setMinimumItemSize(const double& size)
{
    pushOrSet(undoStack(), tr("Changing minimum image size"), this, size,
              &PhotoGridTheme::_setMinimumItemSize, &PhotoGridTheme::minimumItemSize, -1);
}

void PhotoGridTheme::resetMinItemSize()
{
    // Infinity is the starting value for updateMinItemSize, which only ever lowers it: with 300
    // stored, 250 is taken and 400 is not.
    setMinimumItemSize(std::numeric_limits<double>::infinity());
}

void PhotoGridTheme::updateMinItemSize(const double& size)
{
    setMinimumItemSize(m_minimumItemSize > size ? size : m_minimumItemSize);
}

void PhotoGridTheme::_setBorderRelative(const double& value)
{
    // NaN becomes 1 and anything else is held to [0, 1]; comparing the clamped value suppresses
    // repeated signals.
    const double clamped = std::isnan(value) ? 1.0 : qBound(0.0, value, 1.0);
    if (clamped == m_borderRelative)
        return;
    m_borderRelative = clamped;
    emit borderRelativeChanged(m_borderRelative);
}

void PhotoGridTheme::_setMinimumItemSize(const double& size)
{
    // No range is applied here, so infinity is stored as given.
    if (size == m_minimumItemSize)
        return;
    m_minimumItemSize = size;
    emit minimumItemSizeChanged(m_minimumItemSize);
}

PhotoGridItemPropertiesSharedPointer PhotoGridTheme::createItem(
    const QSharedPointer<ImageSource>& image)
{
    PhotoGridItemPropertiesSharedPointer cell(
        new PhotoGridItemProperties(image, document(), m_rotationRestrictions, nullptr));
    insertItem(cell);
    return cell;
}

void PhotoGridTheme::insertItem(const PhotoGridItemPropertiesSharedPointer& cell)
{
    // Without an undo stack the cell is inserted at once, at the end of the list.
    if (UndoStack* stack = undoStack())
        stack->push(new ItemsChanged(this, cell, true));
    else
        _insertItem(cell);
}

void PhotoGridTheme::removeItem(const PhotoGridItemPropertiesSharedPointer& cell)
{
    if (UndoStack* stack = undoStack())
        stack->push(new ItemsChanged(this, cell, false));
    else
        _removeItem(cell);
}

void PhotoGridTheme::_insertItem(const PhotoGridItemPropertiesSharedPointer& cell, int position)
{
    // A cell already in the set is not added again, yet itemInserted still fires. A negative or
    // too large position appends.
    if (!m_cellSet.contains(cell.data())) {
        if (position < 0 || position > m_cells.size())
            position = m_cells.size();
        m_cells.insert(position, cell);
        m_cellSet.insert(cell.data());
        // The generation counter rises on each real change to the list.
        ++m_cellsGeneration;
    }
    emit itemInserted(cell);
}

void PhotoGridTheme::_removeItem(const PhotoGridItemPropertiesSharedPointer& cell)
{
    if (m_cellSet.remove(cell.data())) {
        // The set held the cell, so cellIndex finds a real index; the last cell is checked first.
        m_cells.removeAt(cellIndex(cell));
        ++m_cellsGeneration;
    }
    emit itemRemoved(cell);
}

void PhotoGridTheme::removeAllItems()
{
    // The loop runs over a copy because, without an undo stack, removeItem changes m_cells at
    // once.
    const QList<PhotoGridItemPropertiesSharedPointer> cells = m_cells;
    for (const PhotoGridItemPropertiesSharedPointer& cell : cells)
        removeItem(cell);
}

bool PhotoGridTheme::dropItem(PhotoGridItemProperties* a, PhotoGridItemProperties* b)
{
    // A missing cell, or two cells sharing one source object, gives false before any macro is
    // opened.
    if (!a || !b || a->source() == b->source())
        return false;
    UndoStack* stack = undoStack();
    if (stack)
        stack->beginMacro(tr("Exchanging images"));
    // Both setSource calls sit in one macro, so a single undo restores both cells.
    const QSharedPointer<TransformedImageSource> kept = a->source();
    a->setSource(b->source());
    b->setSource(kept);
    if (stack)
        stack->endMacro();
    return true;
}

bool PhotoGridTheme::dropSource(const QSharedPointer<ImageSource>& image,
                                PhotoGridItemProperties* target)
{
    // Refused when the target already shows the dropped image, and when it has no source to
    // change.
    if (!target || !target->source() || target->source()->image() == image)
        return false;
    UndoStack* stack = undoStack();
    if (stack)
        stack->beginMacro(tr("Placing image"));

    const QSharedPointer<TransformedImageSource> old = target->source();
    const QSharedPointer<ImageSource> oldImage = old->image();
    const QTransform oldCrop = old->transform();

    QTransform crop;
    bool oldShownElsewhere = false;
    QList<PhotoGridItemProperties*> holders;
    // One pass over all cells notes whether another cell shows the old photo and collects the
    // other cells showing the dropped one. The crop copied is that of the last such cell in list
    // order; when none shows it, the crop stays the identity transform.
    for (const PhotoGridItemPropertiesSharedPointer& cell : qAsConst(m_cells)) {
        const QSharedPointer<ImageSource> shown = cell->source()->image();
        if (cell.data() != target && shown == oldImage)
            oldShownElsewhere = true;
        if (shown == image) {
            crop = cell->source()->transform();
            if (cell.data() != target)
                holders.append(cell.data());
        }
    }
    // With nobody else showing the old photo, one holder of the dropped
    // photo takes it over. Without any holder (the cells leave photos out)
    // the old photo simply leaves the page.
    if (!oldShownElsewhere && !holders.isEmpty()) {
        // The holder is chosen at random; if next() returns 4 with three holders, 4 % 3 = 1 picks
        // the second.
        PhotoGridItemProperties* holder = holders.at(RandomSource::next() % holders.size());
        holder->source()->setImage(oldImage);
        holder->source()->setTransform(oldCrop);
    }
    // The target keeps its source object; only that object's image and crop change.
    old->setImage(image);
    old->setTransform(crop);

    if (stack)
        stack->endMacro();
    return true;
}

void PhotoGridTheme::rearrange()
{
    if (m_cells.isEmpty())
        return;
    UndoStack* stack = undoStack();
    if (stack)
        stack->beginMacro(tr("Rearrange"));
    const int n = m_cells.size();
    // With a single cell there is nothing to shuffle, yet the outer macro still opens and closes.
    if (n > 1) {
        if (stack)
            stack->beginMacro(tr("Rearrange"));
        struct Slot
        {
            QRectF rect;
            double angle = 0;
            bool used = false;
        };
        QVector<Slot> places(n);
        int remaining = n;
        for (int i = 0; i < n; ++i) {
            // Scripts only: its own unseeded generator, apart from the layouts'.
            int k = std::rand() % remaining;
            int chosen = 0;
            // Each cell takes the k-th free slot. With n = 3 and slot 0 taken, k = 1 passes the
            // used slot 0 and the free slot 1, then stops at slot 2.
            while (places[chosen].used || k > 0) {
                if (!places[chosen].used)
                    --k;
                ++chosen;
            }
            // Cell i's rectangle and tilt go into the chosen slot. Slot j is then given to cell j,
            // so the cells trade places.
            places[chosen].rect = m_cells.at(i)->rect();
            places[chosen].angle = m_cells.at(i)->angle();
            places[chosen].used = true;
            --remaining;
        }
        const QList<PhotoGridItemPropertiesSharedPointer> cells = m_cells;
        for (int j = 0; j < n; ++j) {
            cells.at(j)->setRect(places[j].rect);
            // Tilts move in degrees and are turned back into relative values, so the restriction
            // in force decides each stored value.
            cells.at(j)->setAngle(places[j].angle);
        }
        if (stack)
            stack->endMacro();
    }
    if (stack)
        stack->endMacro();
}

void PhotoGridTheme::save(QDataStream& stream) const
{
    // load reads the fields back in this same order: tag, version, relative spacing, shadows,
    // frames, background, minimum size, restrictions, count, then the cells.
    stream << qint16(RecordTag) << quint16(RecordVersion) << m_borderRelative << *m_shadows
           << *m_frames << *m_background << m_minimumItemSize << *m_rotationRestrictions
           << qint32(m_cells.size());
    for (const PhotoGridItemPropertiesSharedPointer& cell : m_cells)
        stream << *cell;
}

void PhotoGridTheme::load(QDataStream& stream)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    if (quint16(tag) != RecordTag || version > RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    double border = 0;
    stream >> border;
    // A stored 10 with a current minimum item size of 200 becomes 0.1. The stored minimum size is
    // read only afterwards.
    if (version < 2)
        // Older files store the spacing in page units, measured against the
        // layout this theme has just built.
        border = relativeBorder(border, m_minimumItemSize);
    if (stream.status() != QDataStream::Ok)
        return;
    if (!std::isfinite(border)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // Stored directly, without the clamp of _setBorderRelative and without any signal.
    m_borderRelative = border;

    stream >> *m_shadows >> *m_frames >> *m_background;
    double minimumItemSize = 0;
    stream >> minimumItemSize;
    if (stream.status() != QDataStream::Ok)
        return;
    // Infinity is accepted, as resetMinItemSize stores it; only NaN is refused.
    if (std::isnan(minimumItemSize)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    m_minimumItemSize = minimumItemSize;

    if (version >= 3) {
        stream >> *m_rotationRestrictions;
    } else {
        // Older records hold one on/off flag: on means zero 0 and variation 180, off means
        // variation 0.
        bool rotation = false;
        stream >> rotation;
        if (stream.status() != QDataStream::Ok)
            return;
        m_rotationRestrictions->setZero(0);
        m_rotationRestrictions->setVariation(rotation ? 180 : 0);
    }

    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return;
    // The list is emptied only after the header has been read, and no itemRemoved is emitted. A
    // count below 1 leaves the page with no cells.
    m_cells.clear();
    m_cellSet.clear();
    ++m_cellsGeneration;
    // checkStreamCount receives the count together with MinCellRecordBytes, the smallest size a
    // cell record can take.
    if (count < 1 || !checkStreamCount(stream, quint64(count), MinCellRecordBytes))
        return;
    for (qint32 i = 0; i < count; ++i) {
        PhotoGridItemPropertiesSharedPointer cell(new PhotoGridItemProperties(
            QSharedPointer<ImageSource>(), document(), m_rotationRestrictions, nullptr));
        stream >> *cell;
        // Each cell is appended before its status is checked, so a cell cut short still ends up in
        // the list, and no itemInserted is emitted for it.
        m_cells.append(cell);
        m_cellSet.insert(cell.data());
        if (stream.status() != QDataStream::Ok)
            return;
    }
}
