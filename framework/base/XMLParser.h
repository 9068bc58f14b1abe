#pragma once

#include <memory>
#include <vector>

class XMLDocument;
class XMLElement;
class XMLNode;

// The one-pass reader of the own XML tree over a zero-terminated byte text. It accepts a
// practical subset of XML without validation; only two faults stop it with an error.
class XMLParser
{
public:
    enum Error { NoError = 0, BadTagName = 1, TagNameMismatch = 2 };

    XMLParser(XMLDocument &document, const char *text);
    ~XMLParser();

    // Reads the whole text; the result is the root element (owned by the caller) or none.
    XMLElement *parse();

    void scanName();
    char decodeReference(int length, int &index);

    const char *tokenStart = nullptr;
    const char *tokenEnd = nullptr;
    const char *position = nullptr;
    int line = 0;
    int error = NoError;

private:
    enum class Step { Continue, Stop };

    void advance();
    void skipWhitespace();
    // Moves past the next terminator (or to the end of the text) and answers where it starts.
    const char *skipPast(const char *terminator);
    bool tokenEquals(const char *word) const;
    char *tokenCopy() const;
    char *decodeRun(const char *start, int length, bool dropCarriageReturns);

    Step startTag(int tagLine);
    Step endTag();
    Step declaration();
    Step markup(int tagLine);
    void textRun();
    void closeElement();
    void attach(XMLNode *node);

    XMLDocument &document;
    const bool keepText;
    std::vector<std::unique_ptr<XMLElement>> stack;
    std::unique_ptr<XMLElement> root;
};
