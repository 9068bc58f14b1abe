/*
 * Compares the name of the value's property class with a fixed list; the value's own content plays
 * no part.
 */
#include "zezar/FilterControlProperty.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"

#include <QLatin1String>

#include <array>

bool isFilterControlProperty(const PropertyValue *value)
{
    // Built once, on the first call. The comparison below is exact and case-sensitive.
    static const std::array<QLatin1String, 7> names = {
        QLatin1String("arm_target_interface_type"), QLatin1String("adaptive"),
        QLatin1String("arm_target_trace_interface_type"), QLatin1String("linker_output_format"),
        QLatin1String("link_use_linker_script_file"), QLatin1String("arm_linker_variant"),
        QLatin1String("gdb_server_type"),
    };
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    // A null value and a value without a class both count as not controlling.
    if (!propertyClass)
        return false;
    const QString &name = propertyClass->name();
    for (const QLatin1String &known : names)
        if (name == known)
            return true;
    return false;
}
