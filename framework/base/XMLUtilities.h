#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QDomDocument;
class QDomNode;

// Name-to-value maps that feed the macro expander and the XML preprocessor.
using MacroMap = QMap<QString, QString>;

// Loads a file into a DOM document; throws HException when it cannot be opened or parsed, or
// when an expected document type is given and the file's differs.
void loadXmlDocumentChecked(QDomDocument &document, const QString &fileName, const QString &expectedType);

// Searches the node, its descendants and its following siblings, depth first, for an element
// with the tag name and, when the value is not empty, that attribute value.
bool findDomElement(const QDomNode &node, const QString &tagName, const QString &attributeName,
                    const QString &attributeValue, QDomNode &found);
QDomNode findDocumentElement(const QDomDocument &document, const QString &tagName,
                             const QString &attributeName, const QString &attributeValue);
QString documentTitle(const QDomDocument &document);

MacroMap mergeMacroMaps(const MacroMap &first, const MacroMap &second);
MacroMap parseMacroDefinitions(const QStringList &texts);
