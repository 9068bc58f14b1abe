/*
 * Fills a property value with the text that a folder holds for the property at the moment of
 * construction; a clone is constructed the same way.
 */
#include "project/DynamicFolderPropertyValue.h"

#include "project/ProjectElement.h"
#include "properties/PropertyClass.h"

namespace {

// Takes the folder as an argument because the base class is initialised before m_folder is set.
QString folderText(const PropertyClass *propertyClass, const ProjectElement *folder)
{
    if (!folder || !propertyClass)
        return QString();
    return folder->property(propertyClass->name());
}

} // namespace

DynamicFolderPropertyValue::DynamicFolderPropertyValue(PropertyClass *propertyClass, ProjectElement *folder)
    : SimplePropertyValue(propertyClass, folderText(propertyClass, folder))
    , m_folder(folder)
{
    setReadOnly(false);
}

DynamicFolderPropertyValue::~DynamicFolderPropertyValue() = default;

PropertyValue *DynamicFolderPropertyValue::clone()
{
    return new DynamicFolderPropertyValue(propertyClass(), m_folder);
}
