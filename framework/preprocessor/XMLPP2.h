#pragma once

#include "base/XMLDocument.h"
#include "base/XMLUtilities.h"

#include <QString>

#include <map>
#include <memory>

class XMLElement;

// A document of the own XML tree that passes through the preprocessor's tree walk. Each kind
// of document decides what a message of the walk means to it.
class XMLPP2 : public XMLDocument
{
public:
    explicit XMLPP2(int indentWidth = 0);
    ~XMLPP2() override;

    // Receives every message of the tree walk as a complete text.
    virtual void warning(const QString &message) = 0;
    // Called before the walk expands the macros in the element's attributes, so that a
    // document can keep the texts as written.
    virtual void attributesExpanding(XMLElement *element);

    // The fragments recorded by xmldef, by name; they live as long as the document.
    std::map<QString, std::unique_ptr<XMLElement>> definitionTable;
};

// The starting table of a driver: the base table with "name=value" items (";" separated, a
// backslash takes the next character literally) added or replacing.
MacroMap macroTableWithDefinitions(const MacroMap &base, const QString &definitions);

// Reads the file into the document and runs the tree walk with only the given definitions.
// False when the file cannot be read or parsed; the document's errorText and errorLine say why.
bool loadPreprocessedXml(XMLDocument *document, const QString &fileName,
                         const QString &macroDefinitions, bool expandAll);
// As loadPreprocessedXml for a text; relative includes have no current file to resolve against.
bool loadPreprocessedText(XMLDocument *document, const QString &text,
                          const QString &macroDefinitions, bool expandAll);
