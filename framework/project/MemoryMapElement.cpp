/*
 * Turns a memory-map element's tag into a kind and its attribute texts into numbers. readLiteral
 * parses a single integer literal; evaluate32 uses it to check the number tokens of a text before
 * SimpleExpressionParser evaluates the whole. computeStart stores such a result in the element,
 * where compareByStart reads it, so starts must be computed or set before elements are ordered.
 * Failures are reported as false, with a reason only if the caller passed an error pointer.
 */
#include "project/MemoryMapElement.h"

#include "base/XMLDocument.h"
#include "debug/SimpleExpressionParser.h"

#include <QRegularExpression>

#include <cstring>

namespace {

struct TagKind
{
    const char *tag;
    MemoryMapElement::Kind kind;
};

constexpr TagKind tagKinds[] = {
    {"MemorySegment", MemoryMapElement::MemorySegment},
    {"Register", MemoryMapElement::Register},
    {"ProgramSection", MemoryMapElement::ProgramSection},
    {"Root", MemoryMapElement::Root},
    {"RegisterGroup", MemoryMapElement::RegisterGroup},
    {"BitField", MemoryMapElement::BitField},
    {"Enum", MemoryMapElement::Enum},
    {"Processor", MemoryMapElement::Processor},
    {"Vector", MemoryMapElement::Vector},
};

// The text must not be null, since strlen reads it; the copy constructor therefore tests an
// attribute's value first and passes a null value on as null.
char *copyOf(const char *text)
{
    return duplicateString(text, std::strlen(text));
}

bool isSuffixLetter(QChar c)
{
    return c == u'U' || c == u'u' || c == u'L' || c == u'l';
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A value fits when it is a 32-bit unsigned number or a sign-extended negative 32-bit one.
bool fits32(uint64_t value)
{
    // The second bound is -2147483648 as a 64-bit number: -1 passes and is later cut to
    // 0xffffffff, while 0x100000000 fails both tests.
    return value <= 0xffffffffu || value >= 0xffffffff80000000u;
}

} // namespace

MemoryMapElement::MemoryMapElement(char *tagName, bool readOnly)
    : XMLElement(tagName)
    , readOnly(readOnly)
    , m_kind(kindOfTag(tagName))
{
}

MemoryMapElement::MemoryMapElement(const MemoryMapElement &other)
    : XMLElement(copyOf(other.tagName()))
    , m_kind(other.m_kind)
    , m_start(other.m_start)
    , m_size(other.m_size)
{
    for (const XMLAttribute &attribute : other.attributes())
        setAttribute(copyOf(attribute.name), attribute.value ? copyOf(attribute.value) : nullptr);
}

MemoryMapElement::~MemoryMapElement() = default;

MemoryMapElement::Kind MemoryMapElement::kindOfTag(const char *tagName)
{
    if (!tagName)
        return Other;
    // The comparison is exact and case-sensitive: "register" or a tag without a row in tagKinds,
    // such as "Import", becomes Other.
    for (const TagKind &entry : tagKinds) {
        if (std::strcmp(entry.tag, tagName) == 0)
            return entry.kind;
    }
    return Other;
}

bool MemoryMapElement::isNonEmpty(const char *attributeName) const
{
    const char *value = attribute(attributeName);
    return value && *value;
}

// Ignores case, unlike attributeEquals: load="YES" counts as yes, but access="readonly" is not
// taken as ReadOnly.
bool MemoryMapElement::isYes(const char *attributeName) const
{
    return attributeText(attributeName).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

bool MemoryMapElement::attributeEquals(const char *attributeName, const char *value) const
{
    const char *text = attribute(attributeName);
    return text && std::strcmp(text, value) == 0;
}

bool MemoryMapElement::computeStart(uint32_t base, QString *error)
{
    m_start = 0;
    const QString text = startText();
    // A missing start succeeds with 0, not with the base.
    if (text.isEmpty())
        return true;
    // Only a plus as the very first character makes the text relative. With base 0x20000000,
    // "+0x10" gives 0x20000010 and "0x10" gives 0x10; the sum wraps at 32 bits.
    const bool relative = text.startsWith(u'+');
    uint32_t value = 0;
    const bool ok = evaluate32(text, &value, error);
    m_start = (ok ? value : 0) + (relative ? base : 0);
    return ok;
}

// Expressions are not accepted here: "4*2" gives 0 with ok false. An absent or blank alignment
// gives 0 with ok true, so test for 0 before dividing by the result.
uint64_t MemoryMapElement::alignment(bool *ok) const
{
    uint64_t value = 0;
    const bool read = readLiteral(alignmentText(), &value);
    if (ok)
        *ok = read;
    return read ? value : 0;
}

int MemoryMapElement::compareByStart(const MemoryMapElement *a, const MemoryMapElement *b)
{
    // Compared rather than subtracted, because the difference of two unsigned starts need not fit
    // an int, as with 0xf0000000 and 0.
    if (a->m_start < b->m_start)
        return -1;
    return a->m_start == b->m_start ? 0 : 1;
}

bool MemoryMapElement::readLiteral(const QString &text, uint64_t *value, QString *error)
{
    *value = 0;
    qsizetype at = 0;
    const qsizetype length = text.size();
    while (at < length && text.at(at).isSpace())
        ++at;
    if (at == length)
        return true;
    bool negative = false;
    // The sign is applied after the digits are read, by subtracting from 0, so "-0x10" yields
    // 0xfffffffffffffff0.
    if (text.at(at) == u'-' || text.at(at) == u'+') {
        negative = text.at(at) == u'-';
        ++at;
    }
    unsigned radix = 10;
    const char *radixName = "decimal";
    bool sawDigit = false;
    // A bare "0x" or "0b" enters these branches, finds no digit after the prefix and is rejected
    // by the sawDigit test.
    if (at + 1 < length && text.at(at) == u'0' && (text.at(at + 1) == u'x' || text.at(at + 1) == u'X')) {
        radix = 16;
        radixName = "hexadecimal";
        at += 2;
    } else if (at + 1 < length && text.at(at) == u'0' && (text.at(at + 1) == u'b' || text.at(at + 1) == u'B')) {
        radix = 2;
        radixName = "binary";
        at += 2;
    } else if (at < length && text.at(at) == u'0') {
        radix = 8;
        radixName = "octal";
        sawDigit = true; // the leading 0 is itself a digit
        ++at;
    }
    uint64_t result = 0;
    // Letters beyond the radix still get a digit value, so that "0x1G" is reported with its
    // offending 'G' (16) instead of merely ending the number. U and L stop the loop first, as they
    // may start a suffix.
    for (; at < length && !isSuffixLetter(text.at(at)); ++at) {
        const QChar c = text.at(at);
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = unsigned(c.unicode() - u'0');
        else if (c >= u'a' && c <= u'z')
            digit = unsigned(c.unicode() - u'a') + 10;
        else if (c >= u'A' && c <= u'Z')
            digit = unsigned(c.unicode() - u'A') + 10;
        else
            break;
        if (digit >= radix) {
            setError(error, QStringLiteral("\"%1\": '%2' is not a valid %3 digit").arg(text, c, QLatin1String(radixName)));
            return false;
        }
        // Dividing keeps the test itself from overflowing. In decimal, after 1844674407370955161 a
        // digit 5 is accepted, which gives UINT64_MAX, and a 6 is refused.
        if (result > (UINT64_MAX - digit) / radix) {
            setError(error, QStringLiteral("\"%1\" is too large").arg(text));
            return false;
        }
        result = result * radix + digit;
        sawDigit = true;
    }
    if (!sawDigit) {
        setError(error, QStringLiteral("\"%1\" is not a number").arg(text));
        return false;
    }
    qsizetype suffixLength = 0;
    // Up to three suffix letters are taken in any order: "10ULL" is read as 10, while the fourth
    // letter of "10ULLL" is left over and fails the length test below.
    while (at < length && isSuffixLetter(text.at(at)) && suffixLength < 3) {
        ++at;
        ++suffixLength;
    }
    while (at < length && text.at(at).isSpace())
        ++at;
    if (at != length) {
        setError(error, QStringLiteral("\"%1\" is not a number").arg(text));
        return false;
    }
    *value = negative ? uint64_t(0) - result : result;
    return true;
}

namespace {

// A token starts at a digit that does not continue a name, number or fraction: "ram2" has none,
// and "1.5" yields only "1", followed by the dot that callers look for.
const QRegularExpression &numberToken()
{
    static const QRegularExpression token(QStringLiteral("(?<![A-Za-z0-9_$.])[0-9][0-9A-Za-z_]*"));
    return token;
}

} // namespace

bool MemoryMapElement::hasMalformedNumber(const QString &text, QString *reason)
{
    // readLiteral refuses "64K" because K counts as digit 20, so this pattern lets it through
    // afterwards; "64KB" matches neither and is malformed.
    static const QRegularExpression scaled(QStringLiteral("^(0[xX][0-9A-Fa-f]+|[0-9]+)[KkMm]$"));
    for (auto it = numberToken().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype end = match.capturedEnd();
        if (end < text.size() && text.at(end) == u'.')
            continue;
        uint64_t literal = 0;
        QString why;
        if (!readLiteral(match.captured(), &literal, &why) && !scaled.match(match.captured()).hasMatch()) {
            setError(reason, why);
            return true;
        }
    }
    return false;
}

bool MemoryMapElement::evaluate32(const QString &text, uint32_t *value, QString *error)
{
    *value = 0;
    // The expression reader would take "019" or "0x1G" apart or read it in the wrong radix, so
    // every number token is checked as a literal first.
    for (auto it = numberToken().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A decimal fraction is left to the expression reader, which does not take it as integer.
        const qsizetype end = match.capturedEnd();
        if (end < text.size() && text.at(end) == u'.')
            continue;
        uint64_t literal = 0;
        QString reason;
        if (!readLiteral(match.captured(), &literal, &reason)) {
            setError(error, reason);
            return false;
        }
    }
    bool ok = false;
    const uint64_t result = SimpleExpressionParser::instance()->evaluateInteger(text, &ok);
    if (!ok) {
        setError(error, QStringLiteral("\"%1\" is not an integer expression").arg(text));
        return false;
    }
    // Only the final result is held to 32 bits; a number such as 0x100000000 within the expression
    // passes the token check above.
    if (!fits32(result)) {
        setError(error, QStringLiteral("\"%1\" does not fit in 32 bits").arg(text));
        return false;
    }
    *value = uint32_t(result);
    return true;
}
