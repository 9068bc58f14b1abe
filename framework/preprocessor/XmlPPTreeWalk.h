#pragma once

#include "base/XMLUtilities.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class XMLDocument;
class XMLElement;
class XMLNode;
class XMLPP2;

// One run of the preprocessor over the own XML tree. It carries what must outlive a single
// level of the walk: the files and fragments being expanded (a file that includes itself, or a
// fragment that puts itself, would otherwise never end), the levels being walked and the number
// of elements the loops may still make.
//
// The walk keeps its levels in a list of its own rather than on the call stack, so the depth of
// a document costs memory only. The limits stop runaways, not large documents.
class XmlPPTreeWalk
{
public:
    // elementLimit: how many elements the loops of this run may make in all.
    XmlPPTreeWalk(XMLDocument *document, const QString &fileName,
                  quint64 elementLimit = maximumGeneratedElements);

    void walk(XMLNode *node, const QString &fileName, MacroMap &table, bool expandAll);

    static constexpr int maximumDepth = 100000;
    static constexpr quint64 maximumGeneratedElements = 10000000;
    // The warning when a level is deeper than maximumDepth.
    static QString depthWarning();

private:
    struct Level;
    // A handler that must walk children first asks for it here and answers nothing; `then`
    // finishes its work once they are walked and answers the node the walk goes on with.
    struct Descent
    {
        XMLNode *children = nullptr;
        QString fileName;
        MacroMap table;
        bool expandAll = false;
        std::function<XMLNode *()> then;
    };
    XMLNode *descend(XMLNode *children, const QString &fileName, MacroMap table, bool expandAll,
                     std::function<XMLNode *()> then);
    XMLNode *dispatch(XMLElement *element, const QString &fileName, MacroMap &table,
                      bool expandAll);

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
    // Counts the elements a loop would make against what is still allowed.
    bool takeElements(quint64 repetitions, const XMLElement *loop);
    QString limitWarning(const char *loop) const;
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
    std::optional<Descent> m_descent;
    quint64 m_elementLimit = maximumGeneratedElements;
    quint64 m_elementsLeft = maximumGeneratedElements;
};

// The key under which a file is known while it is being included.
QString includeKey(const QString &fileName);
// The definitions of a macros attribute added to the table.
MacroMap tableWithMacros(const MacroMap &table, const QString &macros);
// The non-empty items of a comma-separated value list.
QStringList commaList(const QString &text);
