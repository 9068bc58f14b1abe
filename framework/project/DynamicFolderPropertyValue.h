#pragma once

#include "properties/SimplePropertyValue.h"

class ProjectElement;

// One property of a dynamic folder as its editor shows it: a copy of the folder's own text,
// edited apart from the folder, which changes only when the editor is accepted.
class DynamicFolderPropertyValue : public SimplePropertyValue
{
public:
    // The folder may be null; the value then starts empty. The folder must outlive the value.
    DynamicFolderPropertyValue(PropertyClass *propertyClass, ProjectElement *folder);
    ~DynamicFolderPropertyValue() override;

    using PropertyValue::setValue;

    // Reads the folder again: edits not yet written to the folder stay behind.
    PropertyValue *clone() override;

    ProjectElement *folder() const { return m_folder; }

private:
    ProjectElement *m_folder = nullptr;
};
