#include "scriptconversions.h"

#include "document/pagesize.h"

#include <QColor>
#include <QPointF>
#include <QScriptEngine>
#include <QScriptValue>
#include <QSizeF>

namespace {

QScriptValue toScriptValueQPointF(QScriptEngine* engine, const QPointF& point)
{
    QScriptValue value = engine->newObject();
    value.setProperty(QStringLiteral("x"), point.x());
    value.setProperty(QStringLiteral("y"), point.y());
    return value;
}

void fromScriptValueQPointF(const QScriptValue& value, QPointF& point)
{
    point = QPointF(value.property(QStringLiteral("x")).toNumber(),
                    value.property(QStringLiteral("y")).toNumber());
}

QScriptValue toScriptValueQSizeF(QScriptEngine* engine, const QSizeF& size)
{
    QScriptValue value = engine->newObject();
    value.setProperty(QStringLiteral("width"), size.width());
    value.setProperty(QStringLiteral("height"), size.height());
    return value;
}

void fromScriptValueQSizeF(const QScriptValue& value, QSizeF& size)
{
    size = QSizeF(value.property(QStringLiteral("width")).toNumber(),
                  value.property(QStringLiteral("height")).toNumber());
}

// Colours go to scripts as "#rrggbb"; numbers come back as 0xAARRGGBB so
// alpha is kept, anything else as a colour name.
QScriptValue toScriptValueQColor(QScriptEngine*, const QColor& color)
{
    return QScriptValue(color.name());
}

void fromScriptValueQColor(const QScriptValue& value, QColor& color)
{
    color = value.isNumber() ? QColor::fromRgba(value.toUInt32()) : QColor(value.toString());
}

// The name stays on the C++ side: a script sees size and units only.
QScriptValue toScriptValuePageSize(QScriptEngine* engine, const PageSize& pageSize)
{
    QScriptValue value = engine->newObject();
    value.setProperty(QStringLiteral("size"), toScriptValueQSizeF(engine, pageSize.size()));
    value.setProperty(QStringLiteral("units"), int(pageSize.units()));
    return value;
}

// The engine offers no way to refuse a value: units outside the enum give a
// page without a size, which no page-size setter stores.
void fromScriptValuePageSize(const QScriptValue& value, PageSize& pageSize)
{
    const qint32 units = value.property(QStringLiteral("units")).toInt32();
    if (units < PageSize::NoUnit || units > PageSize::Centimeter) {
        pageSize = PageSize(PageSize::NoUnit, QSizeF(qQNaN(), qQNaN()));
        return;
    }
    QSizeF size;
    fromScriptValueQSizeF(value.property(QStringLiteral("size")), size);
    pageSize = PageSize(PageSize::Units(units), size);
}

} // namespace

void registerScriptConversions(QScriptEngine* engine)
{
    qScriptRegisterMetaType(engine, toScriptValueQPointF, fromScriptValueQPointF);
    qScriptRegisterMetaType(engine, toScriptValueQColor, fromScriptValueQColor);
    qScriptRegisterMetaType(engine, toScriptValueQSizeF, fromScriptValueQSizeF);
    qScriptRegisterMetaType(engine, toScriptValuePageSize, fromScriptValuePageSize);
}
