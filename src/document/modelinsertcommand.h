/*
 * An undo step that inserts or removes one run of list rows. Redo does what insert asks and undo
 * does the opposite, both through the model's doInsert and doRemove.
 */
#pragma once

#include "undostack.h"

#include <QList>

template <class T> class ModelListBase;

// Inserts (or, with insert false, removes) a run of rows of a list model.
template <class T>
class ModelInsertCommand : public UndoCommand
{
public:
    ModelInsertCommand(ModelListBase<T>* model, const QList<T>& items, int row, bool insert,
                       const QString& text = QString())
        : UndoCommand(text), m_model(model), m_items(items), m_row(row), m_insert(insert)
    {
    }

    void redo() override { apply(m_insert); }
    void undo() override { apply(!m_insert); }

private:
    void apply(bool insert)
    {
        // Removal counts only the stored items, so undoing an insertion of three rows at row 2
        // removes rows 2 to 4.
        if (insert)
            m_model->doInsert(m_row, m_items);
        else
            m_model->doRemove(m_row, m_items.size());
    }

    ModelListBase<T>* m_model;
    QList<T> m_items;
    int m_row;
    bool m_insert;
};
