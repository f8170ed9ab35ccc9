#pragma once

#include "documentpart.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class ImageSource;
class QDataStream;
class QGraphicsItem;
class QModelIndex;
class QSizeF;
class QWidget;
class Scene;
class SceneLayer;

// A layout theme: decides where the photos of a document go and how they
// look. The base turns the image list's model signals and page-size changes
// into the source hooks below; concrete themes override the hooks.
class Theme : public QObject, public DocumentPart
{
    Q_OBJECT
    Q_PROPERTY(QObject* document READ documentObject CONSTANT)
public:
    class BaseFactory
    {
    public:
        BaseFactory(const QByteArray& id, const QIcon& icon, const QString& name)
            : id(id), icon(icon), name(name)
        {
        }
        virtual Theme* construct(Document* document) = 0;
        virtual ~BaseFactory() = default;

        QByteArray id;
        QIcon icon;
        QString name;

    protected:
        // Marks a freshly built theme with the factory's identity.
        Theme* stamp(Theme* theme) const;
    };

    template <class ThemeClass>
    class Factory : public BaseFactory
    {
    public:
        using BaseFactory::BaseFactory;
        Theme* construct(Document* document) override
        {
            return stamp(new ThemeClass(document));
        }
    };

    struct ThemeInfo
    {
        QByteArray id;
        QIcon icon;
        QString name;
        QSharedPointer<BaseFactory> factory;
        QString templatesFolder;
    };

    // The registered themes by identifier. Iterates in registration order,
    // so lists built from it do not depend on hashing.
    class Registry
    {
    public:
        using const_iterator = QList<ThemeInfo>::const_iterator;

        bool contains(const QByteArray& id) const { return indexOf(id) >= 0; }
        ThemeInfo value(const QByteArray& id) const { return m_entries.value(indexOf(id)); }
        QList<QByteArray> keys() const;
        const_iterator begin() const { return m_entries.constBegin(); }
        const_iterator end() const { return m_entries.constEnd(); }

        // The first entry of an identifier stays; later ones are ignored.
        void insert(const ThemeInfo& info);

    private:
        int indexOf(const QByteArray& id) const;
        QList<ThemeInfo> m_entries;
    };

    explicit Theme(Document* document);
    ~Theme() override;

    static Registry& factories();

    template <class ThemeClass>
    static void registerTheme(const QByteArray& id, const QIcon& icon, const QString& name,
                              const QString& templatesFolder)
    {
        if (factories().contains(id))
            return;
        // Checked here so a refused registration builds no factory.
        ThemeInfo info;
        info.id = id;
        info.icon = icon;
        info.name = name;
        info.factory = QSharedPointer<BaseFactory>(new Factory<ThemeClass>(id, icon, name));
        info.templatesFolder = templatesFolder;
        factories().insert(info);
    }

    virtual SceneLayer* createSceneObject(QGraphicsItem* parent, Scene* scene) = 0;
    virtual QList<QWidget*> createPropertiesWidgets(QWidget* parent);
    virtual void save(QDataStream& stream) const = 0;
    virtual void load(QDataStream& stream) = 0;

    virtual void sourceInserted(const QSharedPointer<ImageSource>& source);
    virtual void sourceRemoved(const QSharedPointer<ImageSource>& source);
    virtual void sourceInserted(int row, const QSharedPointer<ImageSource>& source);
    virtual void sourceRemoved(int row, const QSharedPointer<ImageSource>& source);
    virtual void sourcesInserted(int first, int count);
    virtual void sourcesRemoved(int first, int count);
    virtual void sourcesRemoved();
    virtual void sourcesMoved(int first, int last, int destination);

    QObject* documentObject() const;

public slots:
    // A complete new layout, as one undo step when there is a stack.
    void resetLayout();

protected:
    // Lays out the document's current photos; ends every concrete
    // theme's constructor.
    void init();

protected slots:
    void imageRowsInserted(const QModelIndex& parent, int start, int end);
    void imageRowsAboutToBeRemoved(const QModelIndex& parent, int start, int end);
    void imageRowsMoved(const QModelIndex& parent, int start, int end,
                        const QModelIndex& destination, int destinationRow);
    void imageModelReset();

private:
    int imageCount() const;
    QSharedPointer<ImageSource> imageAt(int row) const;
};
