/*
 * Helpers over Qt's DOM classes and over macro maps. Loading turns an open, parse or document-type
 * failure into an exception. The element search walks nodes in document order and reports the
 * first match, with a null node standing for none. Macro texts become a map that can be merged
 * with another.
 */
#include "base/XMLUtilities.h"

#include "base/HException.h"

#include <QDomDocument>
#include <QFile>

void loadXmlDocumentChecked(QDomDocument &document, const QString &fileName, const QString &expectedType)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw HException("Cannot open " + fileName + " for reading");
    QString message;
    int line = 0;
    int column = 0;
    const bool parsed = document.setContent(&file, false, &message, &line, &column);
    file.close();
    if (!parsed)
        throw HException(message, line, column);
    // The name comes from the DOCTYPE declaration, so a file without one fails whenever a type is
    // expected.
    if (!expectedType.isEmpty() && document.doctype().name() != expectedType)
        throw HException("Cannot load " + fileName + ".<p>The document is not of type " + expectedType + ".");
}

bool findDomElement(const QDomNode &node, const QString &tagName, const QString &attributeName,
                    const QString &attributeValue, QDomNode &found)
{
    // Iterative pre-order walk, so a deeply nested document cannot exhaust the stack.
    QDomNode current = node;
    int depth = 0;
    while (!current.isNull()) {
        if (current.nodeName() == tagName
            && (attributeValue.isEmpty() || current.toElement().attribute(attributeName) == attributeValue)) {
            found = current;
            return true;
        }
        if (!current.firstChild().isNull()) {
            current = current.firstChild();
            ++depth;
            continue;
        }
        // depth counts levels below the start node. At 0 the climb stops, so the walk goes on to
        // the start node's later siblings but never to its parent's.
        while (current.nextSibling().isNull() && depth > 0) {
            current = current.parentNode();
            --depth;
        }
        current = current.nextSibling();
    }
    return false;
}

QDomNode findDocumentElement(const QDomDocument &document, const QString &tagName,
                             const QString &attributeName, const QString &attributeValue)
{
    QDomNode found;
    if (findDomElement(document, tagName, attributeName, attributeValue, found))
        return found;
    return QDomNode();
}

QString documentTitle(const QDomDocument &document)
{
    const QDomNodeList titles = document.elementsByTagName(QStringLiteral("title"));
    return titles.isEmpty() ? QString() : titles.item(0).toElement().text();
}

MacroMap mergeMacroMaps(const MacroMap &first, const MacroMap &second)
{
    MacroMap merged = first;
    // On a shared name the second map's value wins.
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

MacroMap parseMacroDefinitions(const QStringList &texts)
{
    MacroMap map;
    for (const QString &text : texts) {
        // Splits at the first equals sign: "A=b=c" gives A the value "b=c". A repeated name keeps
        // its last value.
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0)
            map.insert(text, QString());
        else
            map.insert(text.left(equals), text.mid(equals + 1));
    }
    return map;
}
