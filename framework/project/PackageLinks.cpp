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
    // Each node's children before the node itself, walked with an explicit stack so that a deep
    // page cannot exhaust the call stack.
    struct Frame
    {
        QDomNode node;
        bool childrenDone;
    };
    std::vector<Frame> pending;
    std::vector<QDomNode> siblings;
    for (QDomNode node = firstNode; !node.isNull(); node = node.nextSibling())
        siblings.push_back(node);
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
        pending.push_back({*it, false});
    while (!pending.empty()) {
        Frame &frame = pending.back();
        if (!frame.childrenDone) {
            frame.childrenDone = true;
            const QDomNode node = frame.node;
            std::vector<QDomNode> children;
            for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
                children.push_back(child);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back({*it, false});
            continue;
        }
        QDomElement element = frame.node.toElement();
        pending.pop_back();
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
    QDomDocument document;
    for (QDomNode child = section.firstChild(); !child.isNull(); child = child.nextSibling())
        document.appendChild(document.importNode(child, true));
    expandDocumentLinks(document.firstChild());
    return documentationSectionHtml(section.attribute(QStringLiteral("name")), document.toString(-1));
}

QString documentationSectionHtml(const QString &name, const QString &content)
{
    return QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\"><td><h3>")
        + escapeHtml(name) + QStringLiteral("</h3></td></tr><tr><td>") + content
        + QStringLiteral("</td></tr></table>");
}
