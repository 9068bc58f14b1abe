#pragma once

#include "base/XMLUtilities.h"

#include <QDomDocument>
#include <QString>

class QXmlStreamReader;
class XMLDocument;
class XMLElement;
class XMLNode;
class XMLPP2;

// The XML preprocessor over a Qt DOM document: loads a file or a text into `document` and
// rewrites it with the macro table. The two processConditionals walks are the preprocessor
// itself, one over the DOM and one over the framework's own XML tree.
class XmlPP
{
public:
    XmlPP();
    virtual ~XmlPP();

    XmlPP(const XmlPP &) = delete;
    XmlPP &operator=(const XmlPP &) = delete;

    void setMacro(const QString &name, const QString &value);

    // Definitions are "name=value" items separated by ";" and reach only this walk. The error
    // position is stored only when the file opens but does not parse.
    bool processFile(const QString &fileName, const QString &macroDefinitions, bool expandAll,
                     int *errorLine = nullptr, int *errorColumn = nullptr);
    // Definitions made while walking stay in macroTable.
    bool processText(const QString &text, bool expandAll, QString *errorMessage = nullptr,
                     int *errorLine = nullptr, int *errorColumn = nullptr,
                     const QString &fileName = QString());
    // The caller's reader stands in for the SAX source of old; otherwise as processText.
    bool processWithReader(QXmlStreamReader &reader, bool expandAll, QString *errorMessage = nullptr,
                           int *errorLine = nullptr, int *errorColumn = nullptr,
                           const QString &fileName = QString());

    // The DOM walk: one table for the whole walk, so a definition reaches everything after it.
    static void processConditionals(QDomNode node, const QString &fileName, MacroMap &macroTable,
                                    bool expandAll);
    // The tree walk: every descent works on a copy of the table. Messages go to the document's
    // warning and xmldef fragments to its definition table when it is an XMLPP2.
    static void processConditionals(XMLDocument *document, XMLNode *node, const QString &fileName,
                                    MacroMap &macroTable, bool expandAll);

    // A copy of the element and its element descendants, every attribute expanded against the
    // table only; made through the document's element factory.
    static XMLElement *cloneExpanded(XMLDocument *document, const XMLElement *element,
                                     const MacroMap &table);
    // Every combination of one value from each list, the first list changing slowest.
    static void combineValueLists(const QList<QStringList> &lists, QList<QStringList> &output,
                                  int depth = 0, const QStringList &combination = QStringList());

    QDomDocument document;
    MacroMap macroTable;
};
