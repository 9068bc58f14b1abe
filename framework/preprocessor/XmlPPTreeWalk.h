#pragma once

#include "base/XMLUtilities.h"

#include <QString>
#include <QStringList>

#include <functional>

class XMLDocument;
class XMLElement;
class XMLNode;
class XMLPP2;

// One run of the preprocessor over the own XML tree. It carries what must outlive a single
// level of the walk: the files and fragments being expanded (a file that includes itself, or a
// fragment that puts itself, would otherwise never end), the nesting depth and the number of
// loop repetitions still allowed.
class XmlPPTreeWalk
{
public:
    XmlPPTreeWalk(XMLDocument *document, const QString &fileName);

    void walk(XMLNode *node, const QString &fileName, MacroMap &table, bool expandAll);

    static constexpr int maximumDepth = 1000;
    static constexpr quint64 maximumRepetitions = 100000;

private:
    // Each handler answers the node the walk goes on with.
    XMLNode *keep(XMLElement *element, const QString &fileName, const MacroMap &table,
                  bool expandAll);
    XMLNode *remove(XMLElement *element);
    // Puts the chain (may be none) in the place of the element, which is left detached.
    void replaceWith(XMLElement *element, XMLNode *chain);
    XMLNode *unwrap(XMLElement *element, XMLElement *chosen, const QString &fileName,
                    const MacroMap &table, bool expandAll);
    XMLNode *condition(XMLElement *element, bool negate, const QString &fileName, MacroMap &table,
                       bool expandAll);
    XMLNode *expressionCondition(XMLElement *element, const QString &fileName, MacroMap &table,
                                 bool expandAll);
    XMLNode *selectCase(XMLElement *element, const QString &fileName, MacroMap &table,
                        bool expandAll);
    XMLNode *include(XMLElement *element, const QString &fileName, MacroMap &table,
                     bool expandAll);
    XMLNode *define(XMLElement *element, MacroMap &table);
    XMLNode *repeat(XMLElement *element, const QString &fileName, const MacroMap &table,
                    bool expandAll);
    XMLNode *repeatEach(XMLElement *element, const QString &fileName, const MacroMap &table,
                        bool expandAll);
    XMLNode *recordFragment(XMLElement *element, const QString &fileName, const MacroMap &table,
                            bool expandAll);
    XMLNode *putFragment(XMLElement *element, const QString &fileName, const MacroMap &table,
                         bool expandAll);

    // Puts copies of the element children of the loop, made against each table, after it and
    // drops the loop; answers the first copy.
    XMLNode *generate(XMLElement *loop, quint64 count,
                      const std::function<MacroMap(quint64)> &tableFor);
    bool takeRepetitions(quint64 count);
    void warning(const QString &message);

    // An absent attribute reads as an empty text here, never a null one.
    static QString attributeText(const XMLElement *element, const char *name);
    // "0x" and upper-case hexadecimal digits.
    static QString hexText(quint32 value);
    // Takes the children out of the node as one chain.
    static XMLNode *takeChildren(XMLNode *from);

    XMLDocument *m_document = nullptr;
    // The sibling before the element being handled at the current level, so that splicing
    // never rescans a long list; each level of the walk puts back its caller's value.
    XMLNode *m_before = nullptr;
    XMLPP2 *m_preprocessed = nullptr;
    QStringList m_includeStack;
    QStringList m_fragmentStack;
    int m_depth = 0;
    quint64 m_repetitionsLeft = maximumRepetitions;
};

// The key under which a file is known while it is being included.
QString includeKey(const QString &fileName);
// The definitions of a macros attribute added to the table.
MacroMap tableWithMacros(const MacroMap &table, const QString &macros);
// The non-empty items of a comma-separated value list.
QStringList commaList(const QString &text);
