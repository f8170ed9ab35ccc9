#pragma once

#include "photogriditemproperties.h"

#include "document/theme.h"

#include <QList>
#include <QSet>

class BackgroundProperties;
class FrameProperties;
class RotationRestriction;
class ShadowProperties;

// Base of the cell-based themes: the page's cells, the spacing between them,
// the smallest cell side cut so far and the theme's style objects. Where the
// cells come from is the concrete theme's business.
//
// The cells keep the order in which they joined ("set order"): every walk
// over them, and so every layout choice and the file, follows it.
class PhotoGridTheme : public Theme
{
    Q_OBJECT
    Q_PROPERTY(qreal border READ border WRITE setBorder NOTIFY borderChanged)
    Q_PROPERTY(qreal borderRelative READ borderRelative WRITE setBorderRelative NOTIFY
                   borderRelativeChanged)
    Q_PROPERTY(qreal minimumItemSize READ minimumItemSize NOTIFY minimumItemSizeChanged)
    Q_PROPERTY(QObject* shadows READ shadowsObject CONSTANT)
    Q_PROPERTY(QObject* frames READ framesObject CONSTANT)
    Q_PROPERTY(QObject* background READ backgroundObject CONSTANT)
    Q_PROPERTY(QObject* rotationRestrictions READ rotationRestrictionsObject CONSTANT)
public:
    static constexpr quint16 RecordTag = 0xD324;
    static constexpr quint16 RecordVersion = 3;

    explicit PhotoGridTheme(Document* document);
    ~PhotoGridTheme() override;

    SceneLayer* createSceneObject(QGraphicsItem* parent, Scene* scene) override;
    void save(QDataStream& stream) const override;
    void load(QDataStream& stream) override;

    const QList<PhotoGridItemPropertiesSharedPointer>& cells() const { return m_cells; }
    // Position of the cell in set order, or -1.
    int cellIndex(const PhotoGridItemPropertiesSharedPointer& cell) const;
    // Changes whenever a cell joins or leaves the set or the set is read.
    quint64 cellsGeneration() const { return m_cellsGeneration; }

    double borderRelative() const { return m_borderRelative; }
    double minimumItemSize() const { return m_minimumItemSize; }
    // The spacing in page units: half the smallest cell side times the
    // relative border; 0 while no cell has been cut.
    double border() const;

    ShadowProperties* shadows() const { return m_shadows; }
    FrameProperties* frames() const { return m_frames; }
    BackgroundProperties* background() const { return m_background; }
    RotationRestriction* rotationRestrictions() const { return m_rotationRestrictions; }

    void setMinimumItemSize(const double& size);
    void resetMinItemSize();
    void updateMinItemSize(const double& size);

    PhotoGridItemPropertiesSharedPointer createItem(const QSharedPointer<ImageSource>& image);
    void insertItem(const PhotoGridItemPropertiesSharedPointer& cell);
    void removeItem(const PhotoGridItemPropertiesSharedPointer& cell);
    void removeAllItems();

    // The canvas's drops: one cell onto another exchanges their photos and
    // crops; a photo from the list onto a cell places it there. Both answer
    // whether anything changed.
    bool dropItem(PhotoGridItemProperties* a, PhotoGridItemProperties* b);
    bool dropSource(const QSharedPointer<ImageSource>& image, PhotoGridItemProperties* target);

    // Direct setters: no undo record.
    void _setBorderRelative(const double& value);
    void _setMinimumItemSize(const double& size);
    // position -1 appends.
    void _insertItem(const PhotoGridItemPropertiesSharedPointer& cell, int position = -1);
    void _removeItem(const PhotoGridItemPropertiesSharedPointer& cell);

public slots:
    void setBorder(qreal border);
    // Exchanges rectangles and tilts of the cells at random; for scripts.
    void rearrange();
    void setBorderRelative(qreal borderRelative);

signals:
    void borderChanged();
    void borderRelativeChanged(qreal borderRelative);
    void minimumItemSizeChanged(qreal minimumItemSize);
    void itemRemoved(PhotoGridItemPropertiesSharedPointer cell);
    void itemInserted(PhotoGridItemPropertiesSharedPointer cell);

private:
    QObject* shadowsObject() const;
    QObject* framesObject() const;
    QObject* backgroundObject() const;
    QObject* rotationRestrictionsObject() const;

    QList<PhotoGridItemPropertiesSharedPointer> m_cells;
    QSet<const PhotoGridItemProperties*> m_cellSet;
    quint64 m_cellsGeneration = 0;
    double m_borderRelative = 0;
    ShadowProperties* m_shadows;
    FrameProperties* m_frames;
    BackgroundProperties* m_background;
    RotationRestriction* m_rotationRestrictions;
    double m_minimumItemSize;
};
