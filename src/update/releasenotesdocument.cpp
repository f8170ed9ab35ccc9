#include "releasenotesdocument.h"

#include <QByteArray>

ReleaseNotesDocument::ReleaseNotesDocument(QObject* parent)
    : QTextDocument(parent)
{
}

QVariant ReleaseNotesDocument::loadResource(int type, const QUrl& name)
{
    Q_UNUSED(type)
    Q_UNUSED(name)
    // An empty (not null) answer: the base class would otherwise read the
    // file itself.
    return QVariant(QByteArray(""));
}
