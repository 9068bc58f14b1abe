#pragma once

#include <QStringView>

// Whole-text wildcard match: '*' any run (a "/" too), '?' one character, "[...]" a set with
// ranges, negated by a leading '!' or '^'. A ']' right after the opening (or the negation) is
// a member; a '[' without its ']' is an ordinary character. Backtracks only to the last '*',
// so it never recurses.
bool wildcardMatch(QStringView pattern, QStringView text, Qt::CaseSensitivity sensitivity);
