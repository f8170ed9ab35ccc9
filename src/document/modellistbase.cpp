/*
 * Helpers for the list model template: one gives the model its QObject parent, one records or runs
 * a command, and one groups selected rows.
 */
#include "modellistbase.h"
#include "document.h"

#include <QSet>

#include <algorithm>

namespace ModelListBaseDetail {

QObject* documentObject(Document* document)
{
    return document;
}

// Without a stack the command is run once and then deleted here, because nothing else owns it.
void pushOrRun(UndoStack* stack, UndoCommand* command)
{
    if (stack) {
        stack->push(command);
    } else {
        command->redo();
        delete command;
    }
}

QList<QPair<int, int>> selectedRuns(const QItemSelection& selection)
{
    // Overlapping ranges name some rows twice; each row goes once.
    QList<int> rows;
    QSet<int> seen;
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!seen.contains(row)) {
                seen.insert(row);
                rows.append(row);
            }
        }
    }
    // Ranges 3-5 and 4-7 plus row 9 give rows 3,4,5,6,7,9 after sorting, and so the runs (3,7) and
    // (9,9).
    std::sort(rows.begin(), rows.end());
    QList<QPair<int, int>> runs;
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append(qMakePair(row, row));
    }
    return runs;
}

} // namespace ModelListBaseDetail
