#pragma once

#include <QString>

class QDomElement;
class QDomNode;

// The package server used when the "Environment/Package/Source URL" setting is empty.
extern const char defaultPackageSourceUrl[];

// Where the package list and the packages are fetched from: the source URL setting with its
// macros expanded, or the built-in location. Both delivery choices use the same server.
QString packageListUrl(bool useContentDeliveryNetwork);
// The same for a given setting text.
QString packageListUrl(const QString &sourceUrlSetting, bool useContentDeliveryNetwork);

// Expands the macros in the href of every "a" element of the node, its following siblings and
// all their descendants, in place; links without "$" are left untouched.
void expandDocumentLinks(QDomNode firstNode);

// One section of a package's documentation as an HTML table headed by its name: its children
// copied into a new document with their links expanded. The name is escaped for HTML.
QString documentationSectionHtml(const QDomElement &section);
QString documentationSectionHtml(const QString &name, const QString &content);
