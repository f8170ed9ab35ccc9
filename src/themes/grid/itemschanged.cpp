/*
 * One undoable step that inserts or removes a grid cell. redo applies the step's direction and
 * undo applies the opposite, both through apply, which calls the theme.
 */
#include "itemschanged.h"
#include "photogridtheme.h"

ItemsChanged::ItemsChanged(PhotoGridTheme* theme,
                           const PhotoGridItemPropertiesSharedPointer& cell, bool insert)
    : UndoCommand(insert ? QStringLiteral("inserting grid item")
                         : QStringLiteral("removing grid item")),
      m_theme(theme), m_cell(cell), m_insert(insert)
{
}

void ItemsChanged::redo()
{
    apply(m_insert);
}

void ItemsChanged::undo()
{
    apply(!m_insert);
}

void ItemsChanged::apply(bool insert)
{
    if (insert) {
        m_theme->_insertItem(m_cell, m_position);
    } else {
        // The cell's index is recorded just before removal, so a later insert, the undo of a
        // removal, puts it back at that index. Until a removal has run, m_position stays -1.
        m_position = m_theme->cellIndex(m_cell);
        m_theme->_removeItem(m_cell);
    }
}
