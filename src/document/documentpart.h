#pragma once

class Document;
class UndoStack;

// Second base of every document-level object: finds the owning document and
// its undo stack. Never a QObject itself.
class DocumentPart
{
public:
    explicit DocumentPart(Document* document = nullptr) : m_document(document) {}
    virtual ~DocumentPart();

    virtual UndoStack* undoStack() const;
    virtual void setDocument(Document* document) { m_document = document; }
    Document* document() const { return m_document; }

private:
    Document* m_document;
};
