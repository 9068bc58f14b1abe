/*
 * Matches a line against one pattern and builds a Bookmark from the file, line number and message;
 * a line that does not match leaves the diagnostic untouched.
 */
#include "debug/STAPLDiagnosticParser.h"

#include "navigation/Bookmark.h"

namespace {

constexpr int errorKind = 4;

} // namespace

// Inverted greediness ends the file part at the first "(digits): error: ", so the message may
// contain such text itself.
STAPLDiagnosticParser::STAPLDiagnosticParser()
    : m_pattern(QStringLiteral("(.*)\\(([0-9]*)\\): error: (.*)$"), QRegularExpression::InvertedGreedinessOption)
{
}

STAPLDiagnosticParser::~STAPLDiagnosticParser() = default;

bool STAPLDiagnosticParser::parseLine(const QString &line, Bookmark &diagnostic, bool)
{
    const QRegularExpressionMatch match =
        m_pattern.match(line, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return false;
    diagnostic = Bookmark(match.captured(1), int(match.captured(2).toUInt()), -1, match.captured(3), errorKind);
    return true;
}
