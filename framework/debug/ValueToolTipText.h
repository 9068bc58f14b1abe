#pragma once

class ExpressionValue;
class QString;

// The value rows that the variable views' tool tip and the editor's data tip share: one HTML
// table row per radix turned on in the "Extended Tooltip Display Mode" settings, in the order
// decimal, hexadecimal, binary, octal, ASCII, unsigned.
QString valueToolTipText(const ExpressionValue &value);
// One row: the label in bold, right-aligned, then the value text.
QString tipRow(const QString &label, const QString &valueText);
// At least one of the six settings is on.
bool anyValueToolTipRadixEnabled();
