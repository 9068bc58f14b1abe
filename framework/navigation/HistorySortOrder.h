#pragma once

// The order of the history lists' fields: true when the field sorts largest first. Unknown
// (above 25 or negative) ids sort largest first.
bool isDescendingField(int fieldId);
// The comparator's answer for the first field on which two entries differ: true places the
// first entry before the second.
bool applySortDirection(int fieldId, bool firstValueGreater);
