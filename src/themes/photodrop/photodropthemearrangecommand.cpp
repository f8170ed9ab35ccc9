#include "photodropthemearrangecommand.h"

PhotoDropThemeArrangeCommand::PhotoDropThemeArrangeCommand(const QString& text,
                                                           QUndoCommand* parent)
    : UndoCommand(text, parent)
{
}

PhotoDropThemeArrangeCommand::~PhotoDropThemeArrangeCommand() = default;

bool PhotoDropThemeArrangeCommand::mergeWith(const QUndoCommand* other)
{
    if (other->id() != Id)
        return false;
    const auto* arrange = static_cast<const PhotoDropThemeArrangeCommand*>(other);
    for (auto it = arrange->m_children.cbegin(); it != arrange->m_children.cend(); ++it) {
        // Only records both steps moved; any other change of the photo set
        // is a step of its own, so this is the whole set in practice.
        UndoCommand* mine = m_children.value(it.key());
        if (mine)
            mine->mergeWith(it.value());
    }
    return true;
}

void PhotoDropThemeArrangeCommand::insert(PhotoDropItemProperties* record, UndoCommand* child)
{
    m_children.insert(record, child);
}
