/*
 * Runs the photo-drop theme as a document part. It owns the shadow, frame, background and
 * rotation-restriction settings and a list of per-photo records that follows the document's image
 * list through sourceInserted, sourcesRemoved and sourcesMoved. New records get a random placement
 * sized so the photos share the page area, and records are cached per source so a photo inserted
 * again keeps its placement. Settings and record transforms are written and read as tagged,
 * versioned blocks. Arranging copies each placement into temporary data, relaxes it within the
 * page rect and writes it back, as one undo command when a stack exists.
 */
#include "photodroptheme.h"

#include "photodropitemproperties.h"
#include "photodropitempropertieslist.h"
#include "photodroprelaxation.h"
#include "photodropsceneitem.h"
#include "photodropthemearrangecommand.h"
#include "photodropthemepropertieswidget.h"

#include "themes/panels/backgroundcontrolwidget.h"
#include "themes/panels/framecontrolwidget.h"
#include "themes/panels/shadowcontrolwidget.h"

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/itemtransform.h"
#include "document/randomsource.h"
#include "document/rotationrestriction.h"
#include "document/shadowproperties.h"
#include "document/undostack.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>

namespace {

// One of 1000 steps in [0, 1).
double draw()
{
    return (RandomSource::next() % 1000) / 1000.0;
}

// Reads a signed tag and a version. A stream error returns false and keeps the stream's own
// status, while a wrong tag or a version newer than newestVersion marks the stream corrupt. Older
// versions pass, and the version read is left for the caller to branch on.
bool readHeader(QDataStream& stream, quint16 expectedTag, quint16 newestVersion,
                quint16* version)
{
    qint16 tag = 0;
    stream >> tag >> *version;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (quint16(tag) != expectedTag || *version > newestVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

} // namespace

PhotoDropTheme::PhotoDropTheme(Document* document)
    : Theme(document),
      m_items(new PhotoDropItemPropertiesList(document, this)),
      m_shadows(new ShadowProperties(nullptr, this)),
      m_frames(new FrameProperties(document, this)),
      m_background(new BackgroundProperties(document, this)),
      m_rotationRestrictions(new RotationRestriction(document, this))
{
    if (document) {
        const QSizeF page = document->pageSize().size();
        // The blur is 3% of the page's shorter side and the offset is 30% of the blur, straight
        // down. Example: a 1000 × 800 page gives a blur of 24 and an offset of (0, 7.2).
        const double blur = 0.03 * std::min(page.width(), page.height());
        // Without a document yet, the shadow stores these directly: no step.
        m_shadows->setBlurRadius(blur);
        m_shadows->setOffset(QPointF(0, 0.3 * blur));
        m_shadows->setDocument(document);
    }
    init();
}

PhotoDropTheme::~PhotoDropTheme()
{
    // Cuts every connection from cached sources and records to this theme before its members go.
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        disconnect(it.value().data(), nullptr, this, nullptr);
        disconnect(it.key(), nullptr, this, nullptr);
    }
}

QObject* PhotoDropTheme::shadowsObject() const
{
    return m_shadows;
}

QObject* PhotoDropTheme::framesObject() const
{
    return m_frames;
}

QObject* PhotoDropTheme::backgroundObject() const
{
    return m_background;
}

QObject* PhotoDropTheme::rotationRestrictionsObject() const
{
    return m_rotationRestrictions;
}

SceneLayer* PhotoDropTheme::createSceneObject(QGraphicsItem* parent, Scene* scene)
{
    return new PhotoDropSceneItem(this, scene, parent);
}

QList<QWidget*> PhotoDropTheme::createPropertiesWidgets(QWidget* parent)
{
    return {new PhotoDropThemePropertiesWidget(this, parent),
            new ShadowControlWidget(m_shadows, parent), new FrameControlWidget(m_frames, parent),
            new BackgroundControlWidget(m_background, parent)};
}

void PhotoDropTheme::save(QDataStream& stream) const
{
    stream << qint16(BlockTag) << quint16(BlockVersion) << *m_shadows << *m_frames
           << *m_background << *m_rotationRestrictions;
    const int count = m_items->rowCount();
    stream << qint16(ListTag) << quint16(ListVersion) << qint32(count);
    const ImageList* images = document() ? document()->imageList() : nullptr;
    // Records are written from the last row to the first, each with its transform and its photo's
    // row in the image list; an invalid index from find, or no image list, gives -1.
    for (int row = count - 1; row >= 0; --row) {
        const QSharedPointer<PhotoDropItemProperties> record = m_items->at(row);
        const int photoRow = images ? images->find(record->source()).row() : -1;
        stream << qint16(RecordTag) << quint16(RecordVersion) << *record->transform()
               << qint32(photoRow);
    }
}

void PhotoDropTheme::load(QDataStream& stream)
{
    quint16 version = 0;
    if (!readHeader(stream, BlockTag, BlockVersion, &version))
        return;
    stream >> *m_shadows >> *m_frames >> *m_background;
    // Version 1 blocks have no rotation restrictions, so those get a zero of 0 and a variation of
    // 180.
    if (version >= 2) {
        stream >> *m_rotationRestrictions;
    } else {
        m_rotationRestrictions->setZero(0);
        m_rotationRestrictions->setVariation(180);
    }

    quint16 listVersion = 0;
    if (!readHeader(stream, ListTag, ListVersion, &listVersion))
        return;
    qint32 count = 0;
    stream >> count;
    // A count below 1 leaves every record as it is.
    if (stream.status() != QDataStream::Ok || count < 1)
        return;
    // The records were made while the photos were read; a file naming
    // more of them is damaged.
    if (count > m_items->rowCount()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    const ImageList* images = document() ? document()->imageList() : nullptr;
    const int photoCount = images ? images->rowCount() : 0;
    // Reads in the same last-to-first order that save writes, so the records and rows pair up as
    // they were saved.
    for (int row = count - 1; row >= 0; --row) {
        // A damaged record does not stop the list: the status tells.
        quint16 recordVersion = 0;
        qint16 tag = 0;
        stream >> tag >> recordVersion;
        if (quint16(tag) != RecordTag || recordVersion > RecordVersion) {
            stream.setStatus(QDataStream::ReadCorruptData);
            continue;
        }
        const QSharedPointer<PhotoDropItemProperties> record = m_items->at(row);
        qint32 photoRow = -1;
        stream >> *record->transform() >> photoRow;
        if (stream.status() != QDataStream::Ok)
            continue;
        // -1 is written for a photo missing from the list: keep the one the
        // record has.
        if (photoRow == -1)
            continue;
        if (photoRow < 0 || photoRow >= photoCount) {
            stream.setStatus(QDataStream::ReadCorruptData);
            continue;
        }
        // The record at this row takes the photo that the file names by its row in the image list.
        record->_setSource(images->at(photoRow));
    }
}

void PhotoDropTheme::sourceInserted(int row, const QSharedPointer<ImageSource>& source)
{
    // A source inserted again while it still exists gets back its cached record, and so its
    // earlier placement; only new records are placed at random.
    QSharedPointer<PhotoDropItemProperties> record = m_records.value(source.data());
    if (!record) {
        record.reset(new PhotoDropItemProperties(document(), m_rotationRestrictions));
        const QString name = source ? source->objectName() : QString();
        record->setObjectName(name);
        record->transform()->setObjectName(name);
        // A null source gets a fresh, uncached record each time, with an empty name and size.
        if (source) {
            m_records.insert(source.data(), record);
            connect(source.data(), &QObject::destroyed, this, &PhotoDropTheme::sourceDestroyed);
        }
        record->setSource(source);
        // A file being read inserts photos not decoded yet: their header
        // tells the size without decoding them here.
        randomDrop(record->transform(),
                   PhotoDropItemProperties::normalizedSize(
                       source ? QSizeF(source->sizeWithoutDecoding()) : QSizeF()));
        record->setDocument(document());
    }
    m_items->insert(row, record);
}

void PhotoDropTheme::sourcesRemoved(int first, int count)
{
    m_items->removeRows(first, count);
}

void PhotoDropTheme::sourcesRemoved()
{
    m_items->clear();
}

void PhotoDropTheme::sourcesMoved(int first, int last, int destination)
{
    m_items->moveRows(first, last, destination);
}

void PhotoDropTheme::setDocument(Document* document)
{
    DocumentPart::setDocument(document);
    m_items->setDocument(document);
    m_shadows->setDocument(document);
    m_frames->setDocument(document);
    m_background->setDocument(document);
}

void PhotoDropTheme::sourceDestroyed(QObject* object)
{
    // The destroyed object is used only as a map key and is never dereferenced.
    m_records.remove(object);
}

void PhotoDropTheme::randomDrop(ItemTransform* transform, const QSizeF& size)
{
    if (!document())
        return;
    const QSizeF page = document()->pageSize().size();
    const QSizeF fit = size.scaled(page, Qt::KeepAspectRatio);
    const double fitArea = fit.width() * fit.height();
    const QRectF rect(-size.width() / 2, -size.height() / 2, size.width(), size.height());

    ItemTransform placed(nullptr, m_rotationRestrictions);
    // The relative rotation is drawn from -1 up to 0.998 in steps of 0.002.
    placed.setRotationRelative(2 * draw() - 1);

    const QRectF turned = placed.transform().mapRect(rect);
    const int count = document()->imageList() ? document()->imageList()->rowCount() : 0;
    // The zoom gives the turned photo an equal share of the page-fitted area among the photos in
    // the list plus one, and dividing by placed.zoom() makes it an absolute zoom. Example: a
    // fitted area of 500000, three photos and a turned rect of area 2 at zoom 1 give sqrt(500000 /
    // 8) = 250.
    double zoom = std::sqrt(fitArea / ((count + 1) * turned.width() * turned.height()))
        / placed.zoom();
    // A page without area: keep the photo at its own size.
    if (!std::isfinite(zoom) || zoom <= 0)
        zoom = 1;
    placed.setZoom(zoom);

    const QRectF box = placed.transform().mapRect(rect);
    const double fy = draw();
    const double fx = draw();
    // Offsetting by the box's own top and left puts the turned, zoomed bounds between the page
    // edges whenever they fit. Example: a page width of 1000, a box from -125 to 125 and fx 0.5
    // give x = 125 + 375 = 500, the centre.
    const double y = -box.top() + (page.height() - box.height()) * fy;
    const double x = -box.left() + (page.width() - box.width()) * fx;

    // Only the result is copied into the record's transform; placed is a scratch transform with no
    // document.
    transform->setPosition(QPointF(x, y));
    transform->setZoom(placed.zoom());
    transform->setRotationRelative(placed.rotationRelative());
}

QRectF PhotoDropTheme::itemBoundingRect(int row) const
{
    const QSizeF size = m_items->at(row)->untransformedSize();
    // frame is a fraction of the photo size: the photo shrinks by it on each axis, and a uniform
    // border of half the frame on the shorter side is added around it. Example: 100 × 50 with
    // frame 0.1 gives inner 90 × 45 and a border of 2.5, so a 95 × 50 rect centred on the origin.
    const double frame = m_frames->size();
    const double innerWidth = size.width() * (1 - frame);
    const double innerHeight = size.height() * (1 - frame);
    const double border = std::min(size.width() * frame, size.height() * frame) / 2;
    return QRectF(-innerWidth / 2 - border, -innerHeight / 2 - border, innerWidth + 2 * border,
                  innerHeight + 2 * border);
}

TemporaryItemDataVector PhotoDropTheme::createTempData() const
{
    // One entry per record, each a snapshot of the transform plus the framed bounds, all sharing
    // the theme's rotation restrictions.
    TemporaryItemDataVector data(m_items->rowCount());
    for (int row = data.size() - 1; row >= 0; --row) {
        const ItemTransform* transform = m_items->at(row)->transform();
        TemporaryItemData& item = data[row];
        item.restriction = m_rotationRestrictions;
        item.position = transform->position();
        item.zoom = transform->zoom();
        item.rotationRelative = transform->rotationRelative();
        item.rect = itemBoundingRect(row);
    }
    return data;
}

bool PhotoDropTheme::arrangeTempData(TemporaryItemDataVector& data, int lastPass) const
{
    const QSizeF page = document() ? document()->pageSize().size() : QSizeF();
    // The relaxation works in page coordinates with the page corner at the origin; without a
    // document the page rect is empty.
    return PhotoDropRelaxation(QRectF(QPointF(0, 0), page)).run(data, lastPass);
}

void PhotoDropTheme::applyTempData(const TemporaryItemDataVector& data)
{
    // Only rows present in both the data and the list are applied.
    const int count = std::min(data.size(), m_items->rowCount());
    if (UndoStack* stack = undoStack()) {
        // All transform changes go into one command, so the whole arrangement is a single undo
        // step.
        auto* command = new PhotoDropThemeArrangeCommand(QObject::tr("Arranging items"));
        for (int row = count - 1; row >= 0; --row) {
            const QSharedPointer<PhotoDropItemProperties> record = m_items->at(row);
            const TemporaryItemData& item = data.at(row);
            command->insert(record.data(),
                            record->transform()->newCommand(item.position, item.zoom,
                                                            item.rotationRelative, command));
        }
        stack->push(command);
        return;
    }
    for (int row = count - 1; row >= 0; --row) {
        ItemTransform* transform = m_items->at(row)->transform();
        const TemporaryItemData& item = data.at(row);
        // Without an undo stack, the values are set with signals blocked, and the earlier blocking
        // state is restored afterwards.
        const bool blocked = transform->blockSignals(true);
        transform->setPosition(item.position);
        transform->setZoom(item.zoom);
        transform->setRotationRelative(item.rotationRelative);
        transform->blockSignals(blocked);
    }
}

void PhotoDropTheme::rearrange()
{
    if (m_items->rowCount() == 0)
        return;
    TemporaryItemDataVector data = createTempData();
    // A pass that broke down leaves the layout as it was.
    if (!arrangeTempData(data, LastArrangePass))
        return;
    applyTempData(data);
}

void PhotoDropTheme::randomize()
{
    if (m_items->rowCount() == 0)
        return;
    // The macro groups the random drops and the arrange command pushed by rearrange into one step,
    // and it is closed even when rearrange changes nothing.
    UndoStack* stack = undoStack();
    if (stack)
        stack->beginMacro(tr("Randomizing"));
    // Each record gets a random drop first, then rearrange relaxes that random layout.
    for (int row = m_items->rowCount() - 1; row >= 0; --row) {
        const QSharedPointer<PhotoDropItemProperties> record = m_items->at(row);
        randomDrop(record->transform(), record->untransformedSize());
    }
    rearrange();
    if (stack)
        stack->endMacro();
}
