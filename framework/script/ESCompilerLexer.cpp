/*
 * Turns script text into token codes, one per call, for the parser to pull. nextToken and
 * peekToken both go through scanToken and share a single push-back slot, so the parser can look
 * one token ahead. The code is the return value; its payload is left in m_tokenAtom or
 * m_tokenNumber and lasts until a later scan stores another. setSource has to run before the first
 * token is read. Errors go through syntaxError, and the scanning code relies on that call not
 * returning. addNumber stands apart and gives out indexes for numeric constants.
 */
#include "script/ESCompiler.h"

#include "script/ESAtom.h"
#include "script/ESCode.h"
#include "script/ESContext.h"
#include "script/ESNativeError.h"
#include "script/ESNumberConversion.h"

#include <QHash>

#include <cmath>
#include <cstring>

namespace {

// Bit flags, because one character can belong to several classes: 'e' is Lower, Hex and Exponent,
// while '7' is Digit, Hex and Octal.
enum CharClass { Lower = 0x01, Upper = 0x02, Special = 0x04, Digit = 0x08, Sign = 0x10,
                 Exponent = 0x20, Hex = 0x40, Octal = 0x80 };

// Lookup table with one flag word per character code below 256. Characters the constructor does
// not name keep 0 and so belong to no class.
struct CharClasses
{
    unsigned bits[256] = {};
    CharClasses()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            bits[c] |= Lower;
        for (int c = 'A'; c <= 'Z'; ++c)
            bits[c] |= Upper;
        bits[int('$')] |= Special;
        bits[int('_')] |= Special;
        for (int c = '0'; c <= '9'; ++c)
            bits[c] |= Digit | Hex;
        for (int c = '0'; c <= '7'; ++c)
            bits[c] |= Octal;
        for (int c = 'a'; c <= 'f'; ++c)
            bits[c] |= Hex;
        for (int c = 'A'; c <= 'F'; ++c)
            bits[c] |= Hex;
        bits[int('+')] |= Sign;
        bits[int('-')] |= Sign;
        bits[int('e')] |= Exponent;
        bits[int('E')] |= Exponent;
    }
};

// Codes from 256 up get class 0 without touching the table. As codes 128 to 255 have no flags
// either, letters outside ASCII do not count as identifier characters and are accepted only inside
// strings and comments.
unsigned classOf(ushort c)
{
    // Built once, on the first call, and only read afterwards.
    static const CharClasses classes;
    return c < 256 ? classes.bits[c] : 0;
}

bool identifierStart(ushort c)
{
    return classOf(c) & (Lower | Upper | Special);
}

// Digits are allowed here but not in identifierStart, so "a1" is one identifier while "1a" starts
// as a number.
bool identifierPart(ushort c)
{
    return classOf(c) & (Lower | Upper | Special | Digit);
}

// The lookup is exact and case-sensitive. A word that is not in the table is scanned as an
// ordinary identifier.
const QHash<QString, int> &keywords()
{
    // The codes must agree with the token constants and with the tables in tokenName, which are
    // indexed by offset: "return" is 171 here and words[171 - 162], the tenth entry, there.
    static const QHash<QString, int> table = {
        {"break", 168}, {"case", 178}, {"catch", 199}, {"class", 200}, {"const", 201},
        {"continue", 169}, {"debugger", 202}, {"default", 179}, {"delete", 164}, {"do", 203},
        {"else", 175}, {"enum", 204}, {"export", 205}, {"extends", 206}, {"finally", 207},
        {"for", 167}, {"function", 172}, {"if", 174}, {"import", 208}, {"in", 176}, {"new", 177},
        {"return", 171}, {"super", 209}, {"switch", 180}, {"this", 162}, {"throw", 210},
        {"try", 211}, {"typeof", 163}, {"var", 173}, {"void", 165}, {"while", 166},
        {"with", 170}, {"true", 181}, {"false", 182}, {"null", 183}};
    return table;
}

} // namespace

int ESCompiler::diagnostics = 0;

// Gives the text for a token or node code in error messages. Each table covers one contiguous
// range, so adding or moving a code means changing the table and its bounds together. For example
// 146 picks operators[6], which is "<=".
QString ESCompiler::tokenName(int code)
{
    static const char *const compound[] = {"&=", "|=", "^=", "<<=", ">>=", ">>>=", "+=", "-=", "*=", "/=", "%="};
    static const char *const operators[] = {"||", "&&", "===", "!==", "==", "!=", "<=", ">=", "<<", ">>", ">>>", "++", "--"};
    static const char *const words[] = {"this", "typeof", "delete", "void", "while", "for", "break", "continue",
                                        "with", "return", "function", "var", "if", "else", "in", "new", "case",
                                        "default", "switch"};
    static const char *const nodes[] = {"#line", "#col", "++", "--", "-", "+", "call", "newcall", "forin",
                                        "forvar", "forvarin", "arrayinit", "objectinit"};
    static const char *const reserved[] = {"catch", "class", "const", "debugger", "do", "enum", "export",
                                           "extends", "finally", "import", "super", "throw", "try",
                                           "try-catch", "try-finally", "try-catch-finally"};
    // Single-character tokens use the character itself as their code.
    if (code >= 0 && code < 128)
        return QString(QChar(code));
    if (code == T_EOF)
        return QStringLiteral("end of input");
    if (code >= 129 && code <= 139)
        return QString::fromLatin1(compound[code - 129]);
    if (code >= 140 && code <= 152)
        return QString::fromLatin1(operators[code - 140]);
    if (code == T_NUMBER)
        return QStringLiteral("a number");
    if (code >= 154 && code <= 157)
        return QString::number(code - 154);
    if (code == T_IDENTIFIER)
        return QStringLiteral("an identifier");
    if (code == T_STRING)
        return QStringLiteral("a string");
    if (code >= 162 && code <= 180)
        return QString::fromLatin1(words[code - 162]);
    if (code >= 184 && code <= 196)
        return QString::fromLatin1(nodes[code - 184]);
    if (code >= 199 && code <= 214)
        return QString::fromLatin1(reserved[code - 199]);
    // Codes with no text of their own still give a usable message, such as token<181>.
    return QStringLiteral("token<%1>").arg(code);
}

// Rewinds the scanner and empties the push-back slot, so that no token of an earlier text can leak
// into this one. Only the scanning state and the nesting counters are reset; node storage and the
// number pool are left as they are.
void ESCompiler::setSource(const QString &text)
{
    m_source = text;
    m_length = int(text.size());
    m_position = 0;
    m_line = 1;
    m_pushedBack = -1;
    m_newlineBefore = false;
    m_functionDepth = 0;
    m_withDepth = 0;
}

// The line is stored in the context before throwing. It is the line the scanner has reached, which
// can be later than the construct being complained about when a token has already been peeked.
void ESCompiler::syntaxError(const QString &message)
{
    m_context->currentLine = m_line;
    m_context->throwError(m_context->syntaxErrorClass, message);
}

// Handing out a pushed-back token leaves m_newlineBefore and the token payload alone; they still
// describe that token, because nothing has been scanned since.
int ESCompiler::nextToken()
{
    if (m_pushedBack != -1) {
        const int token = m_pushedBack;
        m_pushedBack = -1;
        return token;
    }
    return scanToken();
}

// Repeated calls return the same token without moving on. After a peek, m_newlineBefore, m_line
// and the payload belong to the peeked token, so a caller that needs the payload of the token
// before it must copy it first.
int ESCompiler::peekToken()
{
    // The value -1 marks the slot as empty, so no token may use it as its code.
    if (m_pushedBack == -1)
        m_pushedBack = scanToken();
    return m_pushedBack;
}

// Consumes one token whether or not it matches. A mismatch produces a message such as "expected )
// found ;".
void ESCompiler::expect(int token)
{
    const int found = nextToken();
    if (found != token)
        syntaxError(QStringLiteral("expected ") + tokenName(token) + QStringLiteral(" found ") + tokenName(found));
}

// Returns the index of a constant in the current code object's pool, reusing the entry when the
// same value was added before. The map goes from the bits of a double to its index.
int ESCompiler::addNumber(double value)
{
    // Has to come before the map and the pool are used, since the indexes in the map refer to one
    // particular pool.
    useCode(m_currentCode);
    std::vector<double> &pool = m_currentCode->numbers;
    if (!std::isnan(value)) {
        // Both zeros compare equal but differ in their bits, so they are given one common key.
        const double key = value == 0 ? 0.0 : value;
        unsigned long long bits;
        // Copying the bytes is the well-defined way to read the bits of a double as an integer.
        std::memcpy(&bits, &key, sizeof bits);
        const auto found = m_numberPool.find(bits);
        if (found != m_numberPool.end())
            return found->second;
        // Indexes stay within 0 to 65535. The check comes after the lookup, so a full pool still
        // serves values it already holds.
        if (pool.size() >= 0x10000)
            syntaxError(QStringLiteral("compiler error: too many constants"));
        pool.push_back(value);
        m_numberPool.emplace(bits, int(pool.size()) - 1);
        return int(pool.size()) - 1;
    }
    // NaN skips the map, so each one takes a new entry, but the same size limit applies.
    if (pool.size() >= 0x10000)
        syntaxError(QStringLiteral("compiler error: too many constants"));
    pool.push_back(value);
    return int(pool.size()) - 1;
}

// Skips blanks and comments, then reads the longest token that fits. The character is consumed as
// it is fetched, so every branch below starts with m_position one past c.
int ESCompiler::scanToken()
{
    // Cleared once per token and not per skipped character, so a line break anywhere in the blanks
    // before the token is remembered.
    m_newlineBefore = false;
    for (;;) {
        if (m_position >= m_length)
            return T_EOF;
        const ushort c = m_source.at(m_position++).unicode();
        switch (c) {
        case 9: case 11: case 12: case 26: case 32:
            continue;
        case 10:
            // Only the line feed advances the line count, so a CR LF pair counts as one line. Both
            // characters set the newline flag.
            ++m_line;
            m_newlineBefore = true;
            continue;
        case 13:
            m_newlineBefore = true;
            continue;
        case '/':
            if (charAt(m_position) == '/' && m_position < m_length) {
                // Stops in front of the line break and leaves it to the outer loop, which then
                // counts the line and sets the newline flag.
                while (m_position < m_length && charAt(m_position) != 10 && charAt(m_position) != 13)
                    ++m_position;
                if (m_position >= m_length)
                    return T_EOF;
                continue;
            }
            if (charAt(m_position) == '*' && m_position < m_length) {
                ++m_position;
                for (;;) {
                    if (m_position >= m_length)
                        return T_EOF;
                    const ushort d = charAt(m_position++);
                    if (d == 10)
                        ++m_line;
                    else if (d == '*' && m_position < m_length && charAt(m_position) == '/') {
                        ++m_position;
                        break;
                    }
                }
                continue;
            }
            if (charAt(m_position) == '=' && m_position < m_length) {
                ++m_position;
                return T_DIVASSIGN;
            }
            return '/';
        case '"':
        case '\'':
            return scanString(c);
        case '(': case ')': case ',': case ':': case ';': case '?': case '[': case ']':
        case '{': case '}': case '~':
            return c;
        default:
            break;
        }
        // A dot begins a number only when a digit follows, as in ".5"; otherwise it is returned
        // below as the member access token.
        if ((classOf(c) & Digit) || (c == '.' && m_position < m_length && (classOf(charAt(m_position)) & Digit)))
            return scanNumber(c);
        if (identifierStart(c)) {
            const int start = m_position - 1;
            while (m_position < m_length && identifierPart(charAt(m_position)))
                ++m_position;
            const QString text = m_source.mid(start, m_position - start);
            const auto keyword = keywords().constFind(text);
            if (keyword != keywords().constEnd())
                return keyword.value();
            // Set for identifiers only; keywords are returned without touching m_tokenAtom.
            m_tokenAtom = ESAtom::intern(text);
            return T_IDENTIFIER;
        }
        // Consumes the next character only when it matches, which lets the operators below grow
        // one character at a time. For ">>>=" it takes '>', '>' and '=' after the first character
        // and gives T_USHRASSIGN.
        auto next = [this](ushort d) {
            if (m_position < m_length && charAt(m_position) == d) {
                ++m_position;
                return true;
            }
            return false;
        };
        switch (c) {
        case '!':
            if (next('='))
                return next('=') ? T_NIDENTITY : T_NE;
            return '!';
        case '%':
            return next('=') ? int(T_MODASSIGN) : '%';
        case '&':
            if (next('='))
                return T_ANDASSIGN;
            return next('&') ? int(T_ANDAND) : '&';
        case '*':
            return next('=') ? int(T_MULASSIGN) : '*';
        case '+':
            if (next('='))
                return T_ADDASSIGN;
            return next('+') ? int(T_INC) : '+';
        case '-':
            if (next('='))
                return T_SUBASSIGN;
            return next('-') ? int(T_DEC) : '-';
        case '.':
            return '.';
        case '<':
            if (next('='))
                return T_LE;
            if (next('<'))
                return next('=') ? T_SHLASSIGN : T_SHL;
            return '<';
        case '=':
            if (next('='))
                return next('=') ? T_IDENTITY : T_EQ;
            return '=';
        case '>':
            if (next('='))
                return T_GE;
            if (next('>')) {
                if (next('='))
                    return T_SHRASSIGN;
                if (next('>'))
                    return next('=') ? T_USHRASSIGN : T_USHR;
                return T_SHR;
            }
            return '>';
        case '^':
            return next('=') ? int(T_XORASSIGN) : '^';
        case '|':
            if (next('='))
                return T_ORASSIGN;
            return next('|') ? int(T_OROR) : '|';
        default:
            syntaxError(QStringLiteral("unknown character '%1'").arg(QChar(c)));
        }
    }
}

// Scans a number whose first character is already consumed and leaves the value in m_tokenNumber.
// Hex and octal digits are summed up here; decimal text is cut out whole and converted by
// ESNumberConversion.
int ESCompiler::scanNumber(ushort first)
{
    const int start = m_position - 1;
    double value = 0;
    auto digitsWhile = [this](unsigned mask) {
        while (m_position < m_length && (classOf(charAt(m_position)) & mask))
            ++m_position;
    };
    bool decimal = true;
    // A lone "0" followed by another character also comes this way: the octal loop finds no
    // further digits and the value is 0. A "0" at the end of the text takes the decimal path.
    if (first == '0' && m_position < m_length && charAt(m_position) != '.') {
        const ushort second = charAt(m_position);
        if (second == 'x' || second == 'X') {
            ++m_position;
            const int digitsStart = m_position;
            digitsWhile(Hex);
            if (m_position == digitsStart) {
                // "0x" without digits is not an error; it yields NaN.
                value = std::nan("");
            } else {
                for (int i = digitsStart; i < m_position; ++i) {
                    const ushort d = charAt(i);
                    // Setting bit 0x20 folds upper case to lower, so "0x1F" gives 1 * 16 + 15 =
                    // 31. Summing in a double means long literals lose precision instead of
                    // wrapping round.
                    value = value * 16 + ((classOf(d) & Digit) ? d - '0' : (d | 0x20) - 'a' + 10);
                }
            }
            decimal = false;
        } else {
            digitsWhile(Octal);
            // Starts at the leading zero, which adds nothing: "017" runs through 0, 1 and 15.
            for (int i = start; i < m_position; ++i)
                value = value * 8 + (charAt(i) - '0');
            decimal = false;
        }
    } else if (first == '.') {
        digitsWhile(Digit);
        // The fraction is already read, so only the exponent is left. The jump enters the block
        // below, so no initialised local may be declared there ahead of the label.
        goto exponent;
    } else {
        digitsWhile(Digit);
        if (m_position < m_length && charAt(m_position) == '.') {
            ++m_position;
            digitsWhile(Digit);
        }
    exponent:
        if (m_position < m_length && (classOf(charAt(m_position)) & Exponent)) {
            // Remembers where the mantissa ends, so that an "e" without digits can be left out of
            // the converted text. A sign after it is consumed as well.
            const int mark = m_position;
            ++m_position;
            if (m_position < m_length && (classOf(charAt(m_position)) & Sign))
                ++m_position;
            const int digitsStart = m_position;
            digitsWhile(Digit);
            if (m_position == digitsStart) {
                // "3em": the number ends before the "e", which is consumed all the same.
                value = ESNumberConversion::decimalLiteral(m_source.mid(start, mark - start).toLatin1());
                m_tokenNumber = value;
                return T_NUMBER;
            }
        }
    }
    // Hex and octal values are already complete and must not be converted again as decimal text.
    if (decimal)
        value = ESNumberConversion::decimalLiteral(m_source.mid(start, m_position - start).toLatin1());
    m_tokenNumber = value;
    return T_NUMBER;
}

// Reads up to the matching quote, resolving escapes on the way, and interns the result. The other
// kind of quote is ordinary text inside the string.
int ESCompiler::scanString(ushort quote)
{
    QString value;
    for (;;) {
        if (m_position >= m_length)
            syntaxError(QStringLiteral("end of file in string constant"));
        ushort c = charAt(m_position++);
        if (c == quote)
            break;
        if (c == 10 || c == 13)
            syntaxError(QStringLiteral("newline in string constant"));
        if (c != '\\') {
            value.append(QChar(c));
            continue;
        }
        if (m_position >= m_length)
            syntaxError(QStringLiteral("end of file in string constant"));
        c = charAt(m_position++);
        switch (c) {
        case 'b': value.append(QChar(8)); break;
        case 'f': value.append(QChar(12)); break;
        case 'n': value.append(QChar(10)); break;
        case 'r': value.append(QChar(13)); break;
        case 't': value.append(QChar(9)); break;
        case 'x':
        case 'u': {
            const int count = c == 'x' ? 2 : 4;
            int code = 0;
            for (int i = 0; i < count; ++i) {
                if (m_position >= m_length || !(classOf(charAt(m_position)) & Hex))
                    syntaxError(QStringLiteral("malformed hex escape sequence"));
                const ushort d = charAt(m_position++);
                code = code * 16 + ((classOf(d) & Digit) ? d - '0' : (d | 0x20) - 'a' + 10);
            }
            value.append(QChar(ushort(code)));
            break;
        }
        default:
            if (c >= '0' && c <= '7') {
                int code = c - '0';
                if (m_position < m_length && (classOf(charAt(m_position)) & Octal)) {
                    code = code * 8 + (charAt(m_position++) - '0');
                    // A third octal digit is taken only while the result stays within 255, since
                    // 31 * 8 + 7 = 255. So \101 is character 65, but \477 stops at 39 and the last
                    // 7 is plain text.
                    if (code <= 31 && m_position < m_length && (classOf(charAt(m_position)) & Octal))
                        code = code * 8 + (charAt(m_position++) - '0');
                }
                value.append(QChar(ushort(code)));
            } else {
                // A character with no special meaning stands for itself, which covers the escaped
                // quotes and the backslash.
                value.append(QChar(c));
            }
            break;
        }
    }
    // Strings and identifiers share this field; only the returned token code tells them apart.
    m_tokenAtom = ESAtom::intern(value);
    return T_STRING;
}
