#pragma once

#include "undostack.h"

#include <QUrl>

class ImageSource;

// Changing the file of a photo; consecutive changes of one photo merge.
class ImageSourceSourceChanged : public UndoCommand
{
public:
    static constexpr int MergeId = 10;

    ImageSourceSourceChanged(ImageSource* target, const QUrl& oldUrl, const QUrl& newUrl);

    void undo() override;
    void redo() override;
    int id() const override { return MergeId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    ImageSource* m_target;
    QUrl m_oldUrl;
    QUrl m_newUrl;
};
