/*
 * Gives each document part the undo stack of its owning document, through that document's own
 * override.
 */
#include "documentpart.h"
#include "document.h"

DocumentPart::~DocumentPart() = default;

UndoStack* DocumentPart::undoStack() const
{
    // With no document, or when this part is the document's own base, there is no stack to forward
    // to, and the call would otherwise reach itself.
    if (!m_document || static_cast<const DocumentPart*>(m_document) == this)
        return nullptr;
    return static_cast<const DocumentPart*>(m_document)->undoStack();
}
