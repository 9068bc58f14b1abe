/*
 * Keeps property values in a list that looks them up by their class and can order them by class
 * title. Uniqueness holds only for values that come in through appendUnique, since the inherited
 * list operations stay open to callers. On destruction each value is asked whether it goes with
 * the list.
 */
#include "properties/PropertyValueList.h"

#include "base/TraceLog.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"

#include <QString>

#include <algorithm>
#include <set>

namespace {

QString classTitle(const PropertyValue *value)
{
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    return propertyClass ? propertyClass->title() : QString();
}

} // namespace

PropertyValueList::PropertyValueList(bool owning)
    : m_owning(owning)
{
}

PropertyValueList::~PropertyValueList()
{
    // A value put in twice through the plain list operations is still deleted once.
    std::set<PropertyValue *> deleted;
    for (PropertyValue *value : std::as_const(*this)) {
        // The set is checked before deleteWithList is called, because a pointer seen earlier in
        // the loop may already be deleted and must not be dereferenced.
        if (!value || deleted.count(value) != 0 || !value->deleteWithList())
            continue;
        deleted.insert(value);
        delete value;
    }
    clear();
}

bool PropertyValueList::appendUnique(PropertyValue *value)
{
    if (!value || !value->propertyClass()) {
        if (traceMask & 1u)
            traceLog("error", TraceLineEnd, "Bad property value in PropertyValueList::appendUnique");
        return false;
    }
    // A second value of a class is refused without a trace line, unlike a null or unbound one.
    if (findByClass(value->propertyClass()))
        return false;
    append(value);
    return true;
}

// Classes are compared by address, so two classes with the same title count as different.
PropertyValue *PropertyValueList::findByClass(const PropertyClass *propertyClass) const
{
    for (PropertyValue *value : *this) {
        if (value && value->propertyClass() == propertyClass)
            return value;
    }
    return nullptr;
}

int PropertyValueList::compareItems(const PropertyValue *first, const PropertyValue *second)
{
    // Null values and values without a class have an empty title and so come first.
    return QString::compare(classTitle(first), classTitle(second), Qt::CaseSensitive);
}

void PropertyValueList::sort()
{
    // The stable sort leaves values with equal titles in their earlier order.
    std::stable_sort(begin(), end(), [](const PropertyValue *a, const PropertyValue *b) {
        return compareItems(a, b) < 0;
    });
}
