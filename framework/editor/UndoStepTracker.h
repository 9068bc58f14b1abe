#pragma once

#include <QList>
#include <QObject>

class QTextDocument;

// Counts the steps of a text document's undo history. The document counts the commands inside
// its steps (a line break alone is several) and has no names for them, so this keeps the command
// count at the end of each step and places the document's current count among them.
class UndoStepTracker : public QObject
{
    Q_OBJECT

public:
    // A child of the document, so it lives as long as the document's history.
    explicit UndoStepTracker(QTextDocument *document);

    // Steps that undo, or redo, would take back now.
    int undoSteps() const;
    int redoSteps() const;

private:
    void stepAdded();

    QTextDocument *m_document = nullptr;
    // Ascending command counts, one at the end of every step.
    QList<int> m_stepEnds;
    // The command count when the text last changed: the end of the step that an edit, an undo
    // or a redo left the document at.
    int m_settled = 0;
};
