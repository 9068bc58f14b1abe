#pragma once

#include <QString>

#include <cstddef>

class QIODevice;
class XMLElement;
class XMLNode;

// The document of the own XML tree: it owns the root element and the values of the XML and
// document type declarations, reads a text in one pass and writes it back indented.
class XMLDocument
{
public:
    explicit XMLDocument(bool keepText);
    XMLDocument(const XMLDocument &) = delete;
    XMLDocument &operator=(const XMLDocument &) = delete;
    virtual ~XMLDocument();

    // Derived documents make their own element class here; the reader and cloneNode use it.
    virtual XMLElement *createElement(char *tagName);

    bool parse(const char *text);
    bool readStream(QIODevice &file);
    bool readFile(const char *path);
    bool readFile(const QString &path);

    // False when the output could not be written completely; errorText says which file.
    bool write(QIODevice &file, int indentWidth, int lineWidth);
    // Writes a new file beside the old one and renames it over the old one only when complete.
    bool writeFile(const QString &path, int indentWidth, int lineWidth);

    XMLNode *cloneNode(const XMLNode *node, XMLNode *parent);

    int indentWidth = 0;
    int lineWidth = 0;
    const bool keepText;
    char *doctype = nullptr;
    char *version = nullptr;
    char *encoding = nullptr;
    XMLElement *root = nullptr;
    char errorText[1024] = {};
    int errorLine = 0;

private:
    void setErrorText(const char *format, const QByteArray &argument);
};

// A new zero-terminated array (array new) holding the first length bytes of the text.
char *duplicateString(const char *text, size_t length);

// The document type name of a file, found without parsing it, or none. The answer lives in a
// buffer that the next call overwrites.
const char *readXmlDoctype(const QString &path);
