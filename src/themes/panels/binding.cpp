#include "binding.h"

#include <QMetaObject>
#include <QVariant>

#include <cmath>
#include <limits>

QMetaProperty objectPropery(QObject* object, const char* name)
{
    if (!object || !name)
        return QMetaProperty();
    const QMetaObject* meta = object->metaObject();
    return meta->property(meta->indexOfProperty(name));
}

QMetaMethod objectMethod(QObject* object, const char* signature)
{
    if (!object || !signature)
        return QMetaMethod();
    const QMetaObject* meta = object->metaObject();
    return meta->method(meta->indexOfMethod(signature));
}

namespace {

// The value converted for the target property; invalid when it cannot be, so
// nothing is written rather than a cleared default.
QVariant convertedFor(const QMetaProperty& target, QVariant value)
{
    if (!value.isValid() || !target.isValid())
        return QVariant();
    // Enum properties take their integer value.
    const int type = target.isEnumType() ? int(QMetaType::Int) : target.userType();
    if (type == QMetaType::QVariant || value.userType() == type)
        return value;
    // Qt's own conversion overflows past the int range: a blur of 1e300 would
    // show as 0, not as the slider's end. No number at all is not shown.
    if (type == QMetaType::Int && value.userType() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QVariant();
        const double limit = std::numeric_limits<int>::max();
        return int(qBound(-limit, std::round(number), limit));
    }
    if (!value.convert(type))
        return QVariant();
    return value;
}

} // namespace

Binding::Binding(QObject* document, const char* documentProperty, QObject* view,
                 const char* viewProperty, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_view(view)
    , m_documentProperty(objectPropery(document, documentProperty))
    , m_viewProperty(objectPropery(view, viewProperty))
{
    if (m_document && m_documentProperty.hasNotifySignal())
        connect(m_document.data(), m_documentProperty.notifySignal(), this,
                objectMethod(this, "documentValueChanged()"));
    if (m_view && m_viewProperty.hasNotifySignal())
        connect(m_view.data(), m_viewProperty.notifySignal(), this,
                objectMethod(this, "viewValueChanged()"));
    documentValueChanged();
}

void Binding::documentValueChanged()
{
    if (m_updatingDocument || !m_document || !m_view)
        return;
    const QVariant value = convertedFor(m_viewProperty, m_documentProperty.read(m_document));
    if (!value.isValid())
        return;
    m_updatingView = true;
    m_viewProperty.write(m_view, value);
    m_updatingView = false;
}

void Binding::viewValueChanged()
{
    if (m_updatingView || !m_document || !m_view)
        return;
    const QVariant value = convertedFor(m_documentProperty, m_viewProperty.read(m_view));
    if (!value.isValid())
        return;
    m_updatingDocument = true;
    m_documentProperty.write(m_document, value);
    m_updatingDocument = false;

    // A model that normalised the value (clamped, wrapped) no longer agrees
    // with the control: show the model's value, so both sides stay equal.
    if (!m_document || !m_view)
        return;
    const QVariant stored = convertedFor(m_viewProperty, m_documentProperty.read(m_document));
    if (stored.isValid() && stored != m_viewProperty.read(m_view)) {
        m_updatingView = true;
        m_viewProperty.write(m_view, stored);
        m_updatingView = false;
    }
}
