/*
 * Turns script text into tokens, one at a time, for the stages that parse it. After begin,
 * m_currentChar holds the first character not yet used and m_token the current token; nextToken
 * moves both on. A token's value is left in m_tokenText, m_numberValue or m_bitVector until a
 * later token overwrites it. The accept and expect helpers test the current token and step past it
 * when it matches, and error counts and logs a message with that token's line.
 */
#include "debug/STAPLPlayer.h"

#include "base/HexDigit.h"
#include "base/Path.h"
#include "debug/STAPLLog.h"
#include "debug/STAPLScope.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"

#include <algorithm>
#include <cctype>

// The player's lexer and the helpers every stage shares.

using namespace STAPLToken;

namespace {

struct Keyword
{
    const char *spelling;
    int code;
};

// Spellings are in upper case because nextToken folds words to upper case before the lookup.
// Searched by code, the same table gives tokenName the keyword names for messages.
const Keyword keywordTable[] = {
    {"ACTION", Action},       {"BOOLEAN", Boolean},   {"CALL", Call},         {"CRC", Crc},
    {"DATA", Data},           {"DRSCAN", DrScan},     {"DRSTOP", DrStop},     {"ENDDATA", EndData},
    {"ENDPROC", EndProc},     {"EXIT", Exit},         {"EXPORT", Export},     {"FOR", For},
    {"GOTO", Goto},           {"IF", If},             {"INTEGER", Integer},   {"IRSCAN", IrScan},
    {"IRSTOP", IrStop},       {"NEXT", Next},         {"NOTE", Note},         {"POP", Pop},
    {"POSTDR", PostDr},       {"POSTIR", PostIr},     {"PREDR", PreDr},       {"PREIR", PreIr},
    {"PRINT", Print},         {"PROCEDURE", Procedure}, {"PUSH", Push},       {"STATE", State},
    {"TRST", Trst},           {"WAIT", Wait},         {"BOOL", Bool},         {"CAPTURE", Capture},
    {"CHR$", Chr},            {"COMPARE", Compare},   {"CYCLES", Cycles},     {"INT", Int},
    {"MAX", Max},             {"OPTIONAL", Optional}, {"RECOMMENDED", Recommended}, {"STEP", Step},
    {"THEN", Then},           {"TO", To},             {"USES", Uses},         {"USEC", Usec},
    {"VECTOR", Vector},       {"VMAP", Vmap},         {"FREQUENCY", Frequency}, {"BEGIN", Begin},
    {"END", End},             {"ELSE", Else},         {"WHILE", While},       {"WEND", Wend},
    {"REPEAT", Repeat},       {"UNTIL", Until},       {"RESET", Reset},       {"IDLE", Idle},
    {"DRSELECT", DrSelect},   {"DRCAPTURE", DrCapture}, {"DRSHIFT", DrShift}, {"DREXIT1", DrExit1},
    {"DRPAUSE", DrPause},     {"DREXIT2", DrExit2},   {"DRUPDATE", DrUpdate}, {"IRSELECT", IrSelect},
    {"IRCAPTURE", IrCapture}, {"IRSHIFT", IrShift},   {"IREXIT1", IrExit1},   {"IRPAUSE", IrPause},
    {"IREXIT2", IrExit2},     {"IRUPDATE", IrUpdate},
};

// Indexed by token code, so the order must follow the codes. A null entry sends tokenName on to
// the keyword table.
const char *const displayTexts[] = {
    "end of file", nullptr, "identifier", "decimal number", "bit vector", nullptr, "string", "';'", "'='",
    "'=='", "'!='", "'<='", "'>='", "'<'", "'>'", "','", "'['", "']'", "'('", "')'", "'*'", "'/'", "'+'",
    "'-'", "'%'", "'&'", "'&&'", "'|'", "'||'", "'!'", "'~'", "'^'", "'<<'", "'>>'", "'..'", "':'",
};

bool isLetter(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

// The C library's isspace, for the ASCII range it is defined on here.
bool isBlankInLiteral(char16_t c)
{
    // The range test must come first: isspace is undefined for values that do not fit an unsigned
    // char.
    return c < 128 && std::isspace(int(c)) != 0;
}

} // namespace

STAPLPlayer::STAPLPlayer()
{
    for (const Keyword &keyword : keywordTable)
        m_keywords.insert(QLatin1String(keyword.spelling), keyword.code);
}

STAPLPlayer::~STAPLPlayer() = default;

void STAPLPlayer::begin(const QString &fileName, const QString &text)
{
    m_fileName = fileName;
    m_text = text;
    m_position = 0;
    m_line = 1;
    m_errorCount = 0;
    m_root = nullptr;
    // The order matters: nextChar loads the lookahead character that nextToken starts from.
    nextChar();
    nextToken();
}

char16_t STAPLPlayer::nextChar()
{
    // A carriage return is never delivered, so CR LF and LF line ends count alike.
    do {
        // The end of the text gives 0 on this and each further call, which is what stops the
        // scanning loops.
        if (m_position >= m_text.size()) {
            m_currentChar = 0;
            return 0;
        }
        m_currentChar = m_text.at(m_position++).unicode();
    } while (m_currentChar == '\r');
    // Counted as the line feed is delivered, so m_line then already names the line after it.
    if (m_currentChar == '\n')
        ++m_line;
    return m_currentChar;
}

void STAPLPlayer::readNumber()
{
    // Unsigned, so that a long number wraps instead of overflowing a signed type: 4294967295 comes
    // out as -1.
    std::uint32_t value = 0;
    while (isDigit(m_currentChar)) {
        value = value * 10 + std::uint32_t(m_currentChar - '0');
        nextChar();
    }
    m_numberValue = qint32(value);
}

void STAPLPlayer::readBitVector(bool hexadecimal)
{
    m_bitVector = STAPLValue();
    m_bitVector.kind = STAPLValue::BooleanArray;
    if (!hexadecimal) {
        // Binary digits are stored as written, the first one as element 0: 110 gives 1, 1, 0.
        // Blanks and line ends may stand between digits.
        while (m_currentChar == '0' || m_currentChar == '1' || isBlankInLiteral(m_currentChar)) {
            if (m_currentChar == '0' || m_currentChar == '1')
                m_bitVector.elements.append(m_currentChar == '1' ? 1 : 0);
            nextChar();
        }
        return;
    }
    // The last digit written holds element 0: collect the bits from the top, then reverse.
    QList<qint32> fromTop;
    for (;;) {
        const int digit = hexDigitValue(m_currentChar);
        if (digit >= 0) {
            for (int bit = 3; bit >= 0; --bit)
                fromTop.append((digit >> bit) & 1);
        } else if (!isBlankInLiteral(m_currentChar)) {
            break;
        }
        nextChar();
    }
    // For example, 1C is collected as 0, 0, 0, 1, 1, 1, 0, 0 and becomes 0, 0, 1, 1, 1, 0, 0, 0,
    // so element n is bit n of the value.
    std::reverse(fromTop.begin(), fromTop.end());
    m_bitVector.elements = fromTop;
}

void STAPLPlayer::skipBlanksAndComments()
{
    for (;;) {
        if (m_currentChar == '\t' || m_currentChar == '\n' || m_currentChar == '\v' || m_currentChar == ' ') {
            nextChar();
        } else if (m_currentChar == '\'') {
            // Stops at the line feed without taking it; the outer loop then skips it as a blank.
            while (m_currentChar != 0 && m_currentChar != '\n')
                nextChar();
        } else {
            return;
        }
    }
}

int STAPLPlayer::nextToken()
{
    // A pass ends with a token unless it meets a bad character, which is reported and dropped
    // before the next pass.
    for (;;) {
        skipBlanksAndComments();
        // Taken after the blanks and before the token is read, so it is the line where the token
        // starts even if reading runs past the line end.
        m_tokenLine = m_line;
        const char16_t c = m_currentChar;
        if (c == 0) {
            m_token = EndOfFile;
            return m_token;
        }
        if (isLetter(c)) {
            m_tokenText.clear();
            // The '$' inside a word allows the keyword CHR$; at the start of a token it introduces
            // a hexadecimal literal instead.
            while (isLetter(m_currentChar) || isDigit(m_currentChar) || m_currentChar == '_' || m_currentChar == '$') {
                m_tokenText += QChar(m_currentChar).toUpper();
                nextChar();
            }
            // A word not in the table is an identifier. Its text is in upper case by now, so names
            // are case-insensitive.
            m_token = m_keywords.value(m_tokenText, Identifier);
            return m_token;
        }
        if (c == '"') {
            m_tokenText.clear();
            nextChar();
            // Strings keep their case and have no escapes. A line end closes one as well, so an
            // open quote does not run on into the next line.
            while (m_currentChar != 0 && m_currentChar != '"' && m_currentChar != '\n') {
                m_tokenText += QChar(m_currentChar);
                nextChar();
            }
            if (m_currentChar == '"')
                nextChar();
            m_token = String;
            return m_token;
        }
        if (c == '#' || c == '$') {
            // Steps over the marker, since readBitVector expects to start at the first digit.
            nextChar();
            readBitVector(c == '$');
            m_token = BitVector;
            return m_token;
        }
        if (isDigit(c)) {
            readNumber();
            m_token = Number;
            return m_token;
        }
        // From here c is used up and following is only looked at. pair consumes it when it
        // completes a two-character operator and otherwise leaves it for the next token.
        nextChar();
        const char16_t following = m_currentChar;
        const auto pair = [&](char16_t second, int both, int single) {
            if (following == second) {
                nextChar();
                return both;
            }
            return single;
        };
        switch (c) {
        case '!': m_token = pair('=', NotEqual, Not); return m_token;
        case '=': m_token = pair('=', Equal, Assign); return m_token;
        case '<':
            // Three outcomes from one lookahead: "<<" is a shift, "<=" a comparison, and in "<5"
            // the second pair finds no '=' and gives Less with the 5 still unread.
            m_token = following == '<' ? pair('<', ShiftLeft, Less) : pair('=', LessEqual, Less);
            return m_token;
        case '>':
            m_token = following == '>' ? pair('>', ShiftRight, Greater) : pair('=', GreaterEqual, Greater);
            return m_token;
        case '&': m_token = pair('&', LogicalAnd, BitAnd); return m_token;
        case '|': m_token = pair('|', LogicalOr, BitOr); return m_token;
        case '.':
            // A single dot is no token and falls through to the error below.
            if (following == '.') {
                nextChar();
                m_token = Range;
                return m_token;
            }
            break;
        case '%': m_token = Modulo; return m_token;
        case '(': m_token = LeftParen; return m_token;
        case ')': m_token = RightParen; return m_token;
        case '*': m_token = Multiply; return m_token;
        case '+': m_token = Add; return m_token;
        case ',': m_token = Comma; return m_token;
        case '-': m_token = Subtract; return m_token;
        case '/': m_token = Divide; return m_token;
        case ':': m_token = Colon; return m_token;
        case ';': m_token = Semicolon; return m_token;
        case '[': m_token = LeftBracket; return m_token;
        case ']': m_token = RightBracket; return m_token;
        case '^': m_token = BitXor; return m_token;
        case '~': m_token = Complement; return m_token;
        default: break;
        }
        error(QStringLiteral("bad character ignored"));
    }
}

// Moves on only when the token matches, so callers can try one code after another.
bool STAPLPlayer::accept(int code)
{
    if (m_token != code)
        return false;
    nextToken();
    return true;
}

bool STAPLPlayer::acceptText(int code, QString &text)
{
    // A mismatch empties the text but leaves the token in place.
    if (m_token != code) {
        text.clear();
        return false;
    }
    // Must be copied before nextToken, which overwrites m_tokenText when the next token is a word
    // or string.
    text = m_tokenText;
    nextToken();
    return true;
}

void STAPLPlayer::skipPastSemicolon()
{
    while (m_token != Semicolon && m_token != EndOfFile)
        nextToken();
    // At the end of the file this gives EndOfFile again, because m_currentChar stays 0.
    nextToken();
}

// The required form of accept. False means an error was reported, even if the scan has since moved
// on.
bool STAPLPlayer::expect(int code)
{
    if (accept(code))
        return true;
    error(QStringLiteral("%1 expected").arg(tokenName(code)));
    // A missing semicolon drops the rest of the statement, so that parsing resumes at the next
    // one. For other codes the token stays where it is.
    if (code == Semicolon)
        skipPastSemicolon();
    return false;
}

// Like expect for a token with text, but without skipping; after a failure the text is empty.
bool STAPLPlayer::expectText(int code, QString &text)
{
    if (acceptText(code, text))
        return true;
    error(QStringLiteral("%1 expected").arg(tokenName(code)));
    return false;
}

QString STAPLPlayer::tokenName(int code) const
{
    if (code >= 0 && code < int(std::size(displayTexts)) && displayTexts[code])
        return QLatin1String(displayTexts[code]);
    // Reached for keyword codes, which have no display text: Goto gives GOTO, without quotes.
    for (const Keyword &keyword : keywordTable) {
        if (keyword.code == code)
            return QLatin1String(keyword.spelling);
    }
    return QStringLiteral("unknown");
}

// The levels follow the binding order of C, from 2 for the tightest (multiply, divide, modulo) to
// 11 for the loosest (logical or). A level outside that range matches no operator.
bool STAPLPlayer::isBinaryOperator(int level) const
{
    switch (level) {
    case 2: return m_token == Multiply || m_token == Divide || m_token == Modulo;
    case 3: return m_token == Add || m_token == Subtract;
    case 4: return m_token == ShiftLeft || m_token == ShiftRight;
    case 5: return m_token == LessEqual || m_token == GreaterEqual || m_token == Less || m_token == Greater;
    case 6: return m_token == Equal || m_token == NotEqual;
    case 7: return m_token == BitAnd;
    case 8: return m_token == BitXor;
    case 9: return m_token == BitOr;
    case 10: return m_token == LogicalAnd;
    case 11: return m_token == LogicalOr;
    default: return false;
    }
}

bool STAPLPlayer::isState() const
{
    return isStateCode(m_token);
}

void STAPLPlayer::error(const QString &message)
{
    // The line of the token at fault: the lexer has already read past the end of its line
    // when the token ends one.
    ++m_errorCount;
    // The error is counted above even without a log. The text has the form that
    // STAPLDiagnosticParser takes apart again, so the two must change together.
    if (m_log)
        m_log->processOutput(
            QStringLiteral("%1(%2): error: %3").arg(Path(m_fileName).toString()).arg(m_tokenLine).arg(message), true);
}

// Accepts a null node and a depth equal to the limit; a node one deeper fails.
bool STAPLPlayer::checkDepth(STAPLTree *node)
{
    if (!node || node->depth <= maximumTreeDepth)
        return true;
    // Once m_depthReported is set, further nodes that are too deep still get false but add no
    // message, so one deep nest does not flood the log.
    if (!m_depthReported)
        error(QStringLiteral("statement or expression nested too deeply"));
    m_depthReported = true;
    return false;
}
