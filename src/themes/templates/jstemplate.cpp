/*
 * Turns every template script into a JSTemplate and builds themes from it. Each script runs once
 * at construction in the template's own engine, with "template" bound to the object so its top
 * level can set the name and theme id. Later, construct() looks the theme id up in the theme
 * registry, builds the theme and passes it to the script's global tune function. Script exceptions
 * at either stage are cleared and dropped, never passed to the caller.
 */
#include "jstemplate.h"

#include "scriptconversions.h"

#include "document/theme.h"

#include <QDir>
#include <QFile>
#include <QScriptEngine>
#include <QScriptValue>

namespace {

// Latin-1 text up to the first NUL byte.
QString latin1UpToNul(const QByteArray& bytes)
{
    // For example, bytes "abc\0def" give "abc"; with no NUL, the whole array is used.
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

} // namespace

JSTemplate::JSTemplate(const QScriptProgram& program, const QByteArray& themeId,
                       Document* document, QObject* parent)
    : Template(QString(), document, parent)
    , m_program(program)
    , m_themeId(themeId)
    , m_engine(new QScriptEngine(this))
{
    // Registered before evaluate, so the top level and tune can already read and set points,
    // sizes, colours and page sizes.
    registerScriptConversions(m_engine);
    connect(m_engine, &QScriptEngine::signalHandlerException, this,
            &JSTemplate::signalHandlerException);

    // The script names itself through "template" while its top level runs;
    // a failing script keeps what it set before the failure.
    QScriptValue global = m_engine->globalObject();
    // QtOwnership keeps the engine from ever deleting the template it wraps.
    global.setProperty(QStringLiteral("template"),
                       m_engine->newQObject(this, QScriptEngine::QtOwnership));
    m_engine->evaluate(m_program);
    if (m_engine->hasUncaughtException())
        m_engine->clearExceptions();
    // The script's later code, including tune, can no longer reach the template through this
    // global.
    global.setProperty(QStringLiteral("template"), QScriptValue());
}

QList<QSharedPointer<Template>> JSTemplate::templates(Document* document)
{
    QList<QSharedPointer<Template>> result;
    const Theme::Registry registry = Theme::factories();
    for (const Theme::ThemeInfo& info : registry) {
        const QDir folder(info.templatesFolder);
        const QStringList names =
            folder.entryList({QStringLiteral("*.js")},
                             QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : names) {
            const QString path = folder.absoluteFilePath(name);
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // The file path and first line number make script errors point at the file.
            const QScriptProgram program(latin1UpToNul(file.readAll()), path, 1);
            // No QObject parent: the shared pointer owns the template and frees it through
            // deleteLater, on the event loop.
            result.append(QSharedPointer<Template>(
                new JSTemplate(program, info.id, document, nullptr), &QObject::deleteLater));
        }
    }
    return result;
}

Theme* JSTemplate::construct(Document* document) const
{
    const Theme::Registry& registry = Theme::factories();
    // An id not in the registry yields a null theme, and tune is still called, with a script null.
    Theme* theme = registry.contains(m_themeId)
                       ? registry.value(m_themeId).factory->construct(document)
                       : nullptr;
    QScriptValue global = m_engine->globalObject();
    const QScriptValue wrapped = theme
                                     ? m_engine->newQObject(theme, QScriptEngine::QtOwnership)
                                     : m_engine->nullValue();
    // tune runs with the global object as this; its return value is ignored.
    global.property(QStringLiteral("tune")).call(global, QScriptValueList() << wrapped);
    // A failing tune leaves the theme as far as it got.
    if (m_engine->hasUncaughtException())
        m_engine->clearExceptions();
    return theme;
}

QString JSTemplate::themeId() const
{
    // The id is held as UTF-8 bytes and read back as Latin-1 up to the first NUL.
    return latin1UpToNul(m_themeId);
}

void JSTemplate::setThemeId(const QString& id)
{
    if (id == themeId())
        return;
    m_themeId = id.toUtf8();
    emit themeIdChanged(id);
}

// Exceptions thrown by script handlers of connected signals end here and are discarded.
void JSTemplate::signalHandlerException(const QScriptValue&)
{
}
