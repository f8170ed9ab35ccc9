#pragma once

#include "documentpart.h"

#include <QObject>
#include <QSharedPointer>

class UndoStack;

// One collage. (Grows with the collage file and theme support.)
class Document : public QObject, public DocumentPart
{
    Q_OBJECT
public:
    explicit Document(bool withUndoStack = false, QObject* parent = nullptr);
    ~Document() override;

    UndoStack* undoStack() const override;

private:
    QSharedPointer<UndoStack> m_undoStack;
};
