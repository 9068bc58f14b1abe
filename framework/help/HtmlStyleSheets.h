#pragma once

#include <QString>

// The style sheet of the HTML views.
void setHtmlStyleSheet(const QString &text);
QString htmlStyleSheet();

// Documents whose URL matches the wildcard pattern (case-sensitive) are replaced by the text.
void addStyleSheetOverride(const QString &pattern, const QString &text);
// The replacement text of the first matching override, or a null text.
QString styleSheetOverride(const QString &url);
