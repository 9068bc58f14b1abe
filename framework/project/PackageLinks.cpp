/*
 * Works out the address that packages are fetched from and turns a documentation section of a
 * package into HTML. Both parts rely on PropertyClassList to expand macros, in the address setting
 * and in link targets. For a section, the element overload copies the content, expands the links
 * in the copy, then passes name and markup to the text overload, which builds the table.
 */
#include "project/PackageLinks.h"

#include "base/Settings.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>

#include <vector>

const char defaultPackageSourceUrl[] = "http://packages.tessaly.com/atrium/";

QString packageListUrl(bool useContentDeliveryNetwork)
{
    // Stays empty when there are no settings or the entry is undefined, which makes the overload
    // below fall back to the built-in address.
    QString setting;
    if (EnvironmentSettings *settings = EnvironmentSettings::instance()) {
        if (EnvironmentPropertyValue *value = settings->definedSetting(QStringLiteral("Environment/Package/Source URL")))
            setting = value->getValue();
    }
    return packageListUrl(setting, useContentDeliveryNetwork);
}

QString packageListUrl(const QString &sourceUrlSetting, bool useContentDeliveryNetwork)
{
    if (!sourceUrlSetting.isEmpty())
        return PropertyClassList::expandAllMacros(sourceUrlSetting);
    // This edition serves the list and the packages from one address either way.
    (void)useContentDeliveryNetwork;
    return QString::fromLatin1(defaultPackageSourceUrl);
}

void expandDocumentLinks(QDomNode firstNode)
{
    // An explicit stack, so that a deep page cannot exhaust the call stack; each link is
    // expanded on its own, so the visiting order does not matter.
    std::vector<QDomNode> pending;
    for (QDomNode node = firstNode; !node.isNull(); node = node.nextSibling())
        pending.push_back(node);
    while (!pending.empty()) {
        const QDomNode node = pending.back();
        pending.pop_back();
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            pending.push_back(child);
        // QDomElement is a handle that shares its data with the tree, so setAttribute below
        // changes the document itself although node is a copy.
        QDomElement element = node.toElement();
        if (element.isNull() || element.tagName() != QLatin1String("a"))
            continue;
        const QString href = element.attribute(QStringLiteral("href"));
        if (!href.contains(u'$'))
            continue;
        const QString expanded = PropertyClassList::expandAllMacros(href);
        if (expanded != href)
            element.setAttribute(QStringLiteral("href"), expanded);
    }
}

QString documentationSectionHtml(const QDomElement &section)
{
    // Working on a copy leaves the section element itself with its unexpanded links.
    QDomDocument document;
    for (QDomNode child = section.firstChild(); !child.isNull(); child = child.nextSibling())
        document.appendChild(document.importNode(child, true));
    expandDocumentLinks(document.firstChild());
    // An indent of -1 makes toString add no whitespace, so no stray gaps appear in the text.
    return documentationSectionHtml(section.attribute(QStringLiteral("name")), document.toString(-1));
}

QString documentationSectionHtml(const QString &name, const QString &content)
{
    return QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\"><td><h3>")
        + escapeHtml(name) + QStringLiteral("</h3></td></tr><tr><td>") + content
        + QStringLiteral("</td></tr></table>");
}
