#pragma once

#include "documentpart.h"
#include "undostack.h"

#include <QAbstractListModel>
#include <QItemSelection>
#include <QList>
#include <QPair>

template <class T> class ModelInsertCommand;
template <class T> class ModelMoveCommand;

namespace ModelListBaseDetail {
// The document as the model's QObject parent (kept out of this header so it
// need not include the document).
QObject* documentObject(Document* document);
// With a stack the command is recorded; without one it runs once.
void pushOrRun(UndoStack* stack, UndoCommand* command);
// The selected rows as runs of consecutive rows, each row once, top first.
QList<QPair<int, int>> selectedRuns(const QItemSelection& selection);
} // namespace ModelListBaseDetail

// A flat list model whose insertions, removals and moves always go through
// the document's undo stack (or apply at once when there is none).
template <class T>
class ModelListBase : public QAbstractListModel, public DocumentPart
{
public:
    explicit ModelListBase(Document* document)
        : QAbstractListModel(ModelListBaseDetail::documentObject(document)),
          DocumentPart(document)
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_list.size();
    }

    QVariant data(const QModelIndex&, int) const override { return QVariant(); }

    // Rows outside the list are refused.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override
    {
        return removeRowsWithText(row, count, parent, QString());
    }

    // Qt's own five-argument moveRows stays reachable.
    using QAbstractListModel::moveRows;

    // Moves rows first..last before row destination (counted before the
    // move). Only real moves inside the list are accepted.
    virtual bool moveRows(int first, int last, int destination)
    {
        const int size = m_list.size();
        if (first < 0 || last < first || last >= size || destination < 0 || destination > size
            || (destination >= first && destination <= last + 1))
            return false;
        if (first < destination) {
            // Stored as the equivalent upward move of the rows in between.
            const int upFirst = last + 1;
            const int upLast = destination - 1;
            destination = first;
            first = upFirst;
            last = upLast;
        }
        ModelListBaseDetail::pushOrRun(undoStack(),
                                       new ModelMoveCommand<T>(this, first, last, destination));
        return true;
    }

    // Removes every selected row once, the lowest runs of rows last.
    virtual bool removeSelectedRows(const QItemSelection& selection)
    {
        const QList<QPair<int, int>> runs = ModelListBaseDetail::selectedRuns(selection);
        for (int i = runs.size() - 1; i >= 0; --i) {
            if (!removeRows(runs.at(i).first, runs.at(i).second - runs.at(i).first + 1))
                return false;
        }
        return true;
    }

    const QList<T>& list() const { return m_list; }
    T at(int row) const { return m_list.value(row); }

protected:
    bool removeRowsWithText(int row, int count, const QModelIndex& parent, const QString& text)
    {
        if (parent.isValid() || row < 0 || count <= 0 || row > m_list.size() - count)
            return false;
        ModelListBaseDetail::pushOrRun(
            undoStack(), new ModelInsertCommand<T>(this, m_list.mid(row, count), row, false, text));
        return true;
    }

    // Inserts at row (clamped to the list) as one undoable step.
    void insertItems(int row, const QList<T>& items, const QString& text)
    {
        if (items.isEmpty())
            return;
        row = qBound(0, row, m_list.size());
        ModelListBaseDetail::pushOrRun(undoStack(),
                                       new ModelInsertCommand<T>(this, items, row, true, text));
    }

private:
    friend class ModelInsertCommand<T>;
    friend class ModelMoveCommand<T>;

    void doInsert(int row, const QList<T>& items)
    {
        beginInsertRows(QModelIndex(), row, row + items.size() - 1);
        for (int i = 0; i < items.size(); ++i)
            m_list.insert(row + i, items.at(i));
        endInsertRows();
    }

    void doRemove(int row, int count)
    {
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        m_list.erase(m_list.begin() + row, m_list.begin() + row + count);
        endRemoveRows();
    }

    // An upward move: rows first..last go before destination (< first).
    void doMove(int first, int last, int destination)
    {
        beginMoveRows(QModelIndex(), first, last, QModelIndex(), destination);
        for (int i = 0; i <= last - first; ++i)
            m_list.move(first + i, destination + i);
        endMoveRows();
    }

    // Undoes doMove: the run now at destination goes back before last + 1.
    void undoMove(int first, int last, int destination)
    {
        const int runLast = destination + last - first;
        beginMoveRows(QModelIndex(), destination, runLast, QModelIndex(), last + 1);
        for (int row = runLast + 1, to = destination; row <= last; ++row, ++to)
            m_list.move(row, to);
        endMoveRows();
    }

    QList<T> m_list;
};

#include "modelinsertcommand.h"
#include "modelmovecommand.h"
