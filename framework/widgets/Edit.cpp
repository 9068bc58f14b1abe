#include "widgets/Edit.h"

#include "base/Path.h"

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
