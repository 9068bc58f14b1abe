#pragma once

class PropertyClass;
class QString;

// Whether a value text is one the class can hold: numbers that parse and keep to the class's
// range, enumerates of a closed list, paths and single-line texts without control characters.
// An empty text always passes: it stands for the class's default. On refusal the reason is set.
bool isAcceptableValueText(const PropertyClass *propertyClass, const QString &text, QString *reason = nullptr);
