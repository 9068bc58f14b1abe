#include "editor/UndoStepTracker.h"

#include <QTextDocument>

#include <algorithm>

UndoStepTracker::UndoStepTracker(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    // A new step is announced before the text reports its change; an undo or redo reports
    // only the change, after it moved through the history.
    connect(document, &QTextDocument::undoCommandAdded, this, &UndoStepTracker::stepAdded);
    connect(document, &QTextDocument::contentsChange, this,
            [this](int, int, int) { m_settled = m_document->availableUndoSteps(); });
}

int UndoStepTracker::undoSteps() const
{
    if (!m_document->isUndoAvailable())
        return 0;
    const int done = m_document->availableUndoSteps();
    return int(std::upper_bound(m_stepEnds.begin(), m_stepEnds.end(), done) - m_stepEnds.begin());
}

int UndoStepTracker::redoSteps() const
{
    if (!m_document->isRedoAvailable())
        return 0;
    return int(m_stepEnds.size()) - undoSteps();
}

void UndoStepTracker::stepAdded()
{
    // The steps past the point the new one starts from can no longer be redone.
    while (!m_stepEnds.isEmpty() && m_stepEnds.last() > m_settled)
        m_stepEnds.removeLast();
    const int done = m_document->availableUndoSteps();
    if (m_stepEnds.isEmpty() || m_stepEnds.last() < done)
        m_stepEnds.append(done);
    m_settled = done;
}
