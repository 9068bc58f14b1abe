/*
 * Supplies the fallback answers of the editor interface: an editor that overrides just the pure
 * virtuals reports itself unmodified, claims that saving succeeded, and offers no commands, undo
 * steps, selection or status text.
 */
#include "widgets/Edit.h"

#include "base/Path.h"

#include <QString>

Edit::~Edit() = default;

bool Edit::canEdit() const
{
    return !readOnly();
}

bool Edit::isModified() const
{
    return false;
}

bool Edit::save()
{
    return true;
}

void Edit::setSelection(int, int, int, int)
{
}

bool Edit::replaceSelection(const QString &)
{
    return false;
}

bool Edit::canExecute(int) const
{
    return false;
}

QString Edit::positionText() const
{
    return QString();
}

bool Edit::canUndo() const
{
    return false;
}

bool Edit::canRedo() const
{
    return false;
}

QString Edit::undoDescription() const
{
    return QString();
}

QString Edit::redoDescription() const
{
    return QString();
}
