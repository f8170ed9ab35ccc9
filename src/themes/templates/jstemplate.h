#pragma once

#include "template.h"

#include <QByteArray>
#include <QList>
#include <QScriptProgram>
#include <QScriptable>
#include <QSharedPointer>

class QScriptEngine;
class QScriptValue;

// A template written as a script: its top level names the template, and its
// tune(theme) sets up a freshly built theme. Each has an engine of its own.
class JSTemplate : public Template, protected QScriptable
{
    Q_OBJECT
    Q_PROPERTY(QString themeId READ themeId WRITE setThemeId NOTIFY themeIdChanged)
public:
    JSTemplate(const QScriptProgram& program, const QByteArray& themeId, Document* document,
               QObject* parent);

    // One template per script in the template folder of every registered
    // theme, in registration order, each built for document.
    static QList<QSharedPointer<Template>> templates(Document* document);

    Theme* construct(Document* document) const override;
    QString themeId() const;

public slots:
    void setThemeId(const QString& id);

signals:
    void themeIdChanged(const QString& id);

private slots:
    void signalHandlerException(const QScriptValue& exception);

private:
    QScriptProgram m_program;
    QByteArray m_themeId;
    QScriptEngine* m_engine;
};
