#pragma once

class PropertyValue;

// Whether the value's class is one of the product's controlling properties: a change of one
// of them changes which other project properties apply, so the properties dialog rebuilds.
bool isFilterControlProperty(const PropertyValue *value);
