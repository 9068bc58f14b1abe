/*
 * Connects the framework's own XML tree to the preprocessor: the two loaders parse a file or a
 * text, then walk the tree from its root with a table built from the given definitions alone.
 * Parsing must succeed before the walk starts.
 */
#include "preprocessor/XMLPP2.h"

#include "base/TextFormatting.h"
#include "base/XMLElement.h"
#include "preprocessor/XmlPP.h"

XMLPP2::XMLPP2(int indentWidth)
    : XMLDocument(false)
{
    this->indentWidth = indentWidth;
}

// The recorded fragments go with the table, before the document's own tree.
XMLPP2::~XMLPP2() = default;

void XMLPP2::attributesExpanding(XMLElement *)
{
}

MacroMap macroTableWithDefinitions(const MacroMap &base, const QString &definitions)
{
    // Without definitions the base table is returned unchanged.
    if (definitions.isEmpty())
        return base;
    return mergeMacroMaps(base, parseMacroDefinitions(splitSemicolonList(definitions, false)));
}

namespace {

void walkFromRoot(XMLDocument *document, const QString &fileName, const QString &macroDefinitions,
                  bool expandAll)
{
    // A document without a root has nothing to walk, and the loaders still report success.
    if (!document->root)
        return;
    // The table is local, so no definition outlives the walk.
    MacroMap table = macroTableWithDefinitions(MacroMap(), macroDefinitions);
    XmlPP::processConditionals(document, document->root, fileName, table, expandAll);
}

} // namespace

bool loadPreprocessedXml(XMLDocument *document, const QString &fileName,
                         const QString &macroDefinitions, bool expandAll)
{
    // A null document is refused before anything is read.
    if (!document || !document->readFile(fileName))
        return false;
    walkFromRoot(document, fileName, macroDefinitions, expandAll);
    return true;
}

bool loadPreprocessedText(XMLDocument *document, const QString &text,
                          const QString &macroDefinitions, bool expandAll)
{
    // The tree is byte-oriented UTF-8, so characters outside Latin-1 survive the round trip.
    if (!document || !document->parse(text.toUtf8().constData()))
        return false;
    walkFromRoot(document, QString(), macroDefinitions, expandAll);
    return true;
}
