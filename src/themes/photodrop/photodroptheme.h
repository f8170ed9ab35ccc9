#pragma once

#include "document/theme.h"
#include "temporaryitemdata.h"

#include <QHash>
#include <QItemSelection>
#include <QSharedPointer>

class BackgroundProperties;
class FrameProperties;
class ItemTransform;
class PhotoDropItemProperties;
class PhotoDropItemPropertiesList;
class RotationRestriction;
class ShadowProperties;

// The free-form theme: photos dropped at random on the page like prints on
// a table, spread on request. Row order of the image list is stacking
// order, bottom first.
class PhotoDropTheme : public Theme
{
    Q_OBJECT
    Q_PROPERTY(QObject* shadows READ shadowsObject CONSTANT)
    Q_PROPERTY(QObject* frames READ framesObject CONSTANT)
    Q_PROPERTY(QObject* background READ backgroundObject CONSTANT)
    Q_PROPERTY(QObject* rotationRestrictions READ rotationRestrictionsObject CONSTANT)
public:
    static constexpr quint16 BlockTag = 0xD304;
    static constexpr quint16 BlockVersion = 2;
    static constexpr quint16 ListTag = 0xD303;
    static constexpr quint16 ListVersion = 1;
    static constexpr quint16 RecordTag = 0xD311;
    static constexpr quint16 RecordVersion = 1;
    // Passes of one Arrange, counted from 0.
    static constexpr int LastArrangePass = 500;

    explicit PhotoDropTheme(Document* document);
    ~PhotoDropTheme() override;

    SceneLayer* createSceneObject(QGraphicsItem* parent, Scene* scene) override;
    QList<QWidget*> createPropertiesWidgets(QWidget* parent) override;
    void save(QDataStream& stream) const override;
    void load(QDataStream& stream) override;
    using Theme::sourceInserted;
    void sourceInserted(int row, const QSharedPointer<ImageSource>& source) override;
    void sourcesRemoved(int first, int count) override;
    void sourcesRemoved() override;
    void sourcesMoved(int first, int last, int destination) override;
    void setDocument(Document* document) override;

    PhotoDropItemPropertiesList* itemList() const { return m_items; }
    ShadowProperties* shadows() const { return m_shadows; }
    FrameProperties* frames() const { return m_frames; }
    BackgroundProperties* background() const { return m_background; }
    RotationRestriction* rotationRestrictions() const { return m_rotationRestrictions; }
    QObject* shadowsObject() const;
    QObject* framesObject() const;
    QObject* backgroundObject() const;
    QObject* rotationRestrictionsObject() const;

    // Whether a selected photo has an unselected photo overlapping it above
    // (front) or below (back).
    bool canMoveFront(const QItemSelection& selection) const;
    bool canMoveBack(const QItemSelection& selection) const;

    // Arrange in steps, for tests and benchmarks.
    TemporaryItemDataVector createTempData() const;
    // False when the relaxation broke down; the data must then not be used.
    bool arrangeTempData(TemporaryItemDataVector& data, int lastPass) const;
    void applyTempData(const TemporaryItemDataVector& data);
    // The photo shrunk by the frame fraction plus an even border: with
    // frames on, the canvas item's bounding rectangle.
    QRectF itemBoundingRect(int row) const;

public slots:
    void rearrange();
    void randomize();
    void bringToFront(const QItemSelection& selection);
    void bringForward(const QItemSelection& selection);
    void sendBackward(const QItemSelection& selection);
    void sendToBack(const QItemSelection& selection);

protected slots:
    void sourceDestroyed(QObject* object);

protected:
    void randomDrop(ItemTransform* transform, const QSizeF& size);

private:
    // Whether photo row overlaps the outline of photo shapeRow.
    bool overlaps(int row, int shapeRow) const;
    bool canMove(const QItemSelection& selection, bool front) const;
    // The four stacking commands: towards the front or the back, past the
    // nearest overlapping photo (one step) or the farthest.
    void restack(const QItemSelection& selection, bool front, bool oneStep,
                 const QString& text);
    // The selected rows, ascending.
    QList<int> workList(const QItemSelection& selection) const;

    PhotoDropItemPropertiesList* m_items;
    QHash<QObject*, QSharedPointer<PhotoDropItemProperties>> m_records;
    ShadowProperties* m_shadows;
    FrameProperties* m_frames;
    BackgroundProperties* m_background;
    RotationRestriction* m_rotationRestrictions;
};
