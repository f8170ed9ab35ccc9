#pragma once

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

// The named property or method of an object's class; a null object or name,
// or a name the class lacks, gives Qt's invalid property or method.
QMetaProperty objectPropery(QObject* object, const char* name);
QMetaMethod objectMethod(QObject* object, const char* signature);

// Keeps a property of a model object ("document") and a property of a control
// ("view") equal in both directions. Lives as long as its parent; goes quiet
// once either side is destroyed.
class Binding : public QObject
{
    Q_OBJECT
public:
    Binding(QObject* document, const char* documentProperty, QObject* view,
            const char* viewProperty, QObject* parent);

protected slots:
    void documentValueChanged();
    void viewValueChanged();

private:
    QPointer<QObject> m_document;
    QPointer<QObject> m_view;
    QMetaProperty m_documentProperty;
    QMetaProperty m_viewProperty;
    bool m_updatingView = false;
    bool m_updatingDocument = false;
};
