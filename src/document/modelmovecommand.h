#pragma once

#include "undostack.h"

template <class T> class ModelListBase;

// Moves a run of rows first..last of a list model up before destination
// (destination < first, in row numbers from before the move).
template <class T>
class ModelMoveCommand : public UndoCommand
{
public:
    ModelMoveCommand(ModelListBase<T>* model, int first, int last, int destination)
        : m_model(model), m_first(first), m_last(last), m_destination(destination)
    {
    }

    void redo() override { m_model->doMove(m_first, m_last, m_destination); }
    void undo() override { m_model->undoMove(m_first, m_last, m_destination); }

private:
    ModelListBase<T>* m_model;
    int m_first;
    int m_last;
    int m_destination;
};
