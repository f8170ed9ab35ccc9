#pragma once

#include <QTextDocument>

// Release notes come from the network: shown as rich text, but nothing they
// name (images, style sheets, local or remote) is ever loaded.
class ReleaseNotesDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit ReleaseNotesDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
