#pragma once

#include <memory>

class PropertyClass;

// One row of a toolchain's table of property classes: the class, where it shows and which
// build steps file it.
struct PropertyCatalogueRow
{
    // A Boolean made from a "Yes" or "No" default.
    static constexpr int YesNo = -1;

    int id; // the owner's index of the class
    const char *name;
    int type; // a PropertyClass type, or YesNo
    const char *page;
    const char *group;
    const char *title;
    const char *defaultValue;
    const char *enumerates; // ";"-separated
    const char *stepKinds;  // digits of the step kinds
    int order;
    const char *description;
};

// The row's class. An IntegerHex class holds a byte (0 to 255) starting at 0.
std::unique_ptr<PropertyClass> createCataloguedClass(const PropertyCatalogueRow &row);
