#pragma once

#include "photogriditemproperties.h"

#include "document/undostack.h"

class PhotoGridTheme;

// Inserts or removes one cell of a grid theme. Holds the cell, so a removed
// cell lives on while the step can bring it back; undo puts it back where it
// stood in the theme's cell order.
class ItemsChanged : public UndoCommand
{
public:
    ItemsChanged(PhotoGridTheme* theme, const PhotoGridItemPropertiesSharedPointer& cell,
                 bool insert);

    void redo() override;
    void undo() override;

private:
    void apply(bool insert);

    PhotoGridTheme* m_theme;
    PhotoGridItemPropertiesSharedPointer m_cell;
    bool m_insert;
    int m_position = -1;
};
