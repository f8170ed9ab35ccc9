#include "document.h"
#include "undostack.h"

Document::Document(bool withUndoStack, QObject* parent)
    : QObject(parent), DocumentPart(this)
{
    if (withUndoStack)
        m_undoStack.reset(new UndoStack);
}

Document::~Document()
{
    // The stack's commands point into the document's children.
    m_undoStack.reset();
}

UndoStack* Document::undoStack() const
{
    return m_undoStack.data();
}
