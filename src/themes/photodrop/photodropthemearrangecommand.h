#pragma once

#include "document/undostack.h"

#include <QHash>

class PhotoDropItemProperties;

// One Arrange as one undo step: a transform command per photo as children.
// Consecutive Arrange steps merge, keeping the layout from before the first.
class PhotoDropThemeArrangeCommand : public UndoCommand
{
public:
    static constexpr int Id = 17;

    explicit PhotoDropThemeArrangeCommand(const QString& text, QUndoCommand* parent = nullptr);
    ~PhotoDropThemeArrangeCommand() override;

    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand* other) override;

    void insert(PhotoDropItemProperties* record, UndoCommand* child);
    const QHash<PhotoDropItemProperties*, UndoCommand*>& children() const { return m_children; }

private:
    QHash<PhotoDropItemProperties*, UndoCommand*> m_children;
};
