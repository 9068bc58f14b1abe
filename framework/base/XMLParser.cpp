/*
 * Reads a zero-terminated text in one forward pass and builds the node tree from it. parse passes
 * each '<' to the step for its kind of markup, and textRun then consumes everything up to the next
 * '<'. Open elements wait on a stack of owning pointers and join their parent only when they are
 * closed, the outermost becoming the root. The scanning methods share position, line and the token
 * bounds, so a token lasts only until the next scan or decodeRun. The doctype, version and
 * encoding go directly into the document.
 */
#include "base/XMLParser.h"

#include "base/HexDigit.h"
#include "base/XMLCDATASection.h"
#include "base/XMLComment.h"
#include "base/XMLData.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"

#include <cstring>
#include <string>

namespace {

// C locale classes, byte by byte; bytes from 0x80 up are none of them.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c == ':' || c == '-';
}

bool isAttributeStart(char c)
{
    return isLetter(c) || c == '_' || c == '-' || c == ':';
}

} // namespace

XMLParser::XMLParser(XMLDocument &document, const char *text)
    : position(text ? text : "")
    , document(document)
    , keepText(document.keepText)
{
}

XMLParser::~XMLParser() = default;

void XMLParser::advance()
{
    // Staying on the terminating zero keeps every loop built on this method inside the text.
    if (*position == 0)
        return;
    ++position;
    // A line feed is counted when position moves onto it, not when it is left.
    if (*position == '\n')
        ++line;
}

void XMLParser::skipWhitespace()
{
    while (isSpace(*position))
        advance();
}

// The token may be empty, and blanks after it are consumed as well, so callers can test the next
// significant byte at once.
void XMLParser::scanName()
{
    tokenStart = position;
    while (isNameChar(*position))
        advance();
    tokenEnd = position;
    skipWhitespace();
}

bool XMLParser::tokenEquals(const char *word) const
{
    const size_t length = size_t(tokenEnd - tokenStart);
    return std::strlen(word) == length && std::memcmp(tokenStart, word, length) == 0;
}

char *XMLParser::tokenCopy() const
{
    return duplicateString(tokenStart, size_t(tokenEnd - tokenStart));
}

// On entry index is at the '&'. A recognised reference moves it to the closing ';', so the
// caller's loop increment steps past; for "&#65;" it goes from 0 to 4 and 'A' is returned.
// Anything else returns '&' with index unchanged, and the following bytes are read as ordinary
// text.
char XMLParser::decodeReference(int length, int &index)
{
    const char *token = tokenStart;
    int i = index + 1;
    if (i < length && token[i] == '#') {
        ++i;
        const bool hex = i < length && token[i] == 'x';
        if (hex)
            ++i;
        unsigned value = 0;
        int digits = 0;
        while (i < length) {
            const int digit = hex ? hexDigitValue(char32_t(token[i])) : (isDigit(token[i]) ? token[i] - '0' : -1);
            if (digit < 0)
                break;
            // Only the low 8 bits are kept, and unsigned wrap-around preserves them.
            value = value * (hex ? 16u : 10u) + unsigned(digit);
            ++digits;
            ++i;
        }
        if (digits > 0 && i < length && token[i] == ';') {
            index = i;
            return char(value & 0xff);
        }
        return '&';
    }
    static const struct {
        const char *name;
        char character;
    } entities[] = {{"amp;", '&'}, {"apos;", '\''}, {"gt;", '>'}, {"lt;", '<'}, {"quot;", '"'}};
    for (const auto &entity : entities) {
        const int size = int(std::strlen(entity.name));
        if (length - i >= size && std::memcmp(token + i, entity.name, size_t(size)) == 0) {
            // size includes the ';': for "&lt;" i is 1 and size is 3, so index becomes 3.
            index = i + size - 1;
            return entity.character;
        }
    }
    return '&';
}

char *XMLParser::decodeRun(const char *start, int length, bool dropCarriageReturns)
{
    // decodeReference reads the run through tokenStart, so the token scanned before is lost here.
    tokenStart = start;
    // Decoding never lengthens a run: one allocation, written in place.
    char *text = new char[size_t(length) + 1];
    size_t size = 0;
    for (int i = 0; i < length; ++i) {
        char c = start[i];
        if (c == '&') {
            // A carriage return written as a reference arrives through this branch and is kept
            // even when literal ones are dropped.
            c = decodeReference(length, i);
        } else if (c == '\r' && dropCarriageReturns) {
            continue;
        }
        text[size++] = c;
    }
    text[size] = 0;
    return text;
}

XMLElement *XMLParser::parse()
{
    skipWhitespace();
    while (*position == '<') {
        // Saved before advancing, because the steps move line on while they read the tag.
        const int tagLine = line;
        advance();
        Step step = Step::Continue;
        switch (*position) {
        case '?':
            step = declaration();
            break;
        case '!':
            step = markup(tagLine);
            break;
        case '/':
            step = endTag();
            break;
        default:
            step = startTag(tagLine);
            break;
        }
        if (step == Step::Stop)
            break;
        textRun();
    }
    // Elements still open are discarded.
    stack.clear();
    // Ownership passes to the caller; the result is null when no outermost element was completed.
    return root.release();
}

// Takes ownership in either case: outside an element there is nothing to attach to, so the node is
// deleted.
void XMLParser::attach(XMLNode *node)
{
    if (stack.empty())
        delete node;
    else
        stack.back()->appendChild(node);
}

void XMLParser::textRun()
{
    const char *start = position;
    const int startLine = line;
    // The same steps as advance, a byte at a time, without its end-of-text check.
    while (*position && *position != '<') {
        ++position;
        if (*position == '\n')
            ++line;
    }
    // The run is consumed even if it is not kept, since parse continues only at a '<'. With
    // keepText on, an element with separate start and end tags gets a data node first, possibly an
    // empty one, so Writer treats it as mixed content.
    if (stack.empty() || !keepText)
        return;
    // An empty run reads as the empty text without a text of its own.
    const int length = int(position - start);
    auto *data = new XMLData(length ? decodeRun(start, length, true) : nullptr);
    data->line = startLine;
    stack.back()->appendChild(data);
}

// Needs an open element and position at the '>'. The element is moved out before the pop, which
// would otherwise delete it. A later top-level element replaces an earlier root.
void XMLParser::closeElement()
{
    std::unique_ptr<XMLElement> element = std::move(stack.back());
    stack.pop_back();
    if (stack.empty())
        root = std::move(element);
    else
        stack.back()->appendChild(element.release());
    advance();
}

XMLParser::Step XMLParser::startTag(int tagLine)
{
    scanName();
    XMLElement *element = document.createElement(tokenCopy());
    element->line = tagLine;
    // The stack owns the element from here on, so stopping halfway through the tag does not leak
    // it.
    stack.emplace_back(element);
    for (;;) {
        const char c = *position;
        if (c == '>') {
            advance();
            return Step::Continue;
        }
        // The '/' of "<a/>" takes the same path as an end tag without a name and closes the
        // element just pushed.
        if (c == '/')
            return endTag();
        if (c == 0)
            return Step::Continue;
        if (!isAttributeStart(c)) {
            error = BadTagName;
            return Step::Stop;
        }
        scanName();
        const char *nameStart = tokenStart;
        const char *nameEnd = tokenEnd;
        // A name without '=' is dropped. scanName has already moved past it, so the loop still
        // makes progress.
        if (*position != '=')
            continue;
        advance();
        skipWhitespace();
        const char quote = *position;
        // An unquoted value is not stored. In a=b the b is taken as the next name and dropped,
        // while in a=5 the digit cannot start a name and reading stops with BadTagName.
        if (quote != '"' && quote != '\'')
            continue;
        advance();
        const char *valueStart = position;
        while (*position && *position != quote)
            advance();
        const int valueLength = int(position - valueStart);
        if (*position == quote)
            advance();
        skipWhitespace();
        char *name = duplicateString(nameStart, size_t(nameEnd - nameStart));
        // Carriage returns in values are kept, unlike those in text runs.
        element->setAttribute(name, decodeRun(valueStart, valueLength, false));
    }
}

// Entered with position at the '/'. Without an open element a stray end tag is skipped; an empty
// name closes whatever element is innermost.
XMLParser::Step XMLParser::endTag()
{
    advance();
    if (*position == '>') {
        if (stack.empty())
            advance();
        else
            closeElement();
        return Step::Continue;
    }
    scanName();
    if (stack.empty()) {
        if (*position == '>')
            advance();
        return Step::Continue;
    }
    const char *open = stack.back()->tagName();
    const size_t length = size_t(tokenEnd - tokenStart);
    // Comparing length bytes alone would accept a prefix: "it" agrees with an open "item" over 2
    // bytes, but open[2] is 'e' and not the end, so it is a mismatch.
    if (length != 0 && (std::strncmp(open, tokenStart, length) != 0 || open[length] != 0)) {
        error = TagNameMismatch;
        return Step::Stop;
    }
    if (*position == '>')
        closeElement();
    return Step::Continue;
}

XMLParser::Step XMLParser::declaration()
{
    advance();
    scanName();
    // Only the xml declaration is interpreted; for other targets the loop below is skipped.
    if (!tokenEquals("xml"))
        return Step::Continue;
    for (;;) {
        // Remembered to tell a scan that consumed something from one that stood still, which would
        // otherwise repeat without end.
        const char *before = position;
        scanName();
        const char c = *position;
        if (c == '?') {
            advance();
            if (*position == '>')
                advance();
            return Step::Continue;
        }
        if (c == 0)
            return Step::Stop;
        if (c != '=') {
            if (position != before)
                continue; // a name without a value is dropped
            // Nothing was consumed: a declaration closed by '>' alone ends here, any other
            // stray byte ends reading, as a value without quotes does.
            if (c == '>') {
                advance();
                return Step::Continue;
            }
            root.reset();
            return Step::Stop;
        }
        const char *nameStart = tokenStart;
        const char *nameEnd = tokenEnd;
        advance();
        skipWhitespace();
        const char quote = *position;
        if (quote != '"' && quote != '\'') {
            root.reset();
            return Step::Stop;
        }
        advance();
        const char *valueStart = position;
        while (*position && *position != quote)
            advance();
        char *value = duplicateString(valueStart, size_t(position - valueStart));
        if (*position == quote)
            advance();
        const std::string name(nameStart, nameEnd);
        // Only version and encoding have a place in the document; a value such as that of
        // standalone is freed. An earlier value is freed too, as the declaration may come again.
        char **field = name == "version" ? &document.version : name == "encoding" ? &document.encoding : nullptr;
        if (field) {
            delete[] *field;
            *field = value;
        } else {
            delete[] value;
        }
    }
}

// Returns where the terminator begins, so the caller can take the text before it, and leaves
// position behind it. Moving byte by byte keeps the line count right. Without a terminator the
// rest of the text is consumed and null returned.
const char *XMLParser::skipPast(const char *terminator)
{
    const char *end = std::strstr(position, terminator);
    const char *after = end ? end + std::strlen(terminator) : nullptr;
    while (*position && (!after || position < after))
        advance();
    return end;
}

XMLParser::Step XMLParser::markup(int tagLine)
{
    advance();
    if (*position == '-') {
        if (position[1] != '-') {
            advance();
            return Step::Continue;
        }
        advance();
        advance();
        const char *start = position;
        const char *end = skipPast("-->");
        if (!end)
            return Step::Continue;
        if (keepText && !stack.empty()) {
            auto *comment = new XMLComment(duplicateString(start, size_t(end - start)));
            comment->line = tagLine;
            stack.back()->appendChild(comment);
        }
        return Step::Continue;
    }
    scanName();
    // No name after "<!" means a '[' is expected: the steps below pass it, the word after it and
    // the second '[', so that start is at the section's first byte.
    if (tokenEnd == tokenStart) {
        advance();
        scanName();
        advance();
        const char *start = position;
        const char *end = skipPast("]]>");
        if (!end)
            return Step::Continue;
        auto *section = new XMLCDATASection(duplicateString(start, size_t(end - start)));
        section->line = tagLine;
        attach(section);
        return Step::Continue;
    }
    if (tokenEquals("DOCTYPE")) {
        scanName();
        // Only a doctype made of a bare name is stored. If anything else follows the name,
        // document.doctype stays as it was and textRun consumes on to the next '<'.
        if (*position == '>') {
            delete[] document.doctype;
            document.doctype = tokenCopy();
            advance();
        }
    }
    return Step::Continue;
}
