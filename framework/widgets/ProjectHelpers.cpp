/*
 * Gives small lookups on project nodes, macro tables and choosers, and splits a version text into
 * the two numbers of a package dependency.
 */
#include "widgets/ProjectHelpers.h"

#include "project/ProjectElement.h"
#include "properties/PropertyClassList.h"
#include "widgets/AtriumListBox.h"
#include "widgets/ChoiceNarrowingWidget.h"
#include "widgets/MatchListBoxItem.h"

ProjectElement *parentProjectElement(const ProjectElement *node)
{
    return node ? dynamic_cast<ProjectElement *>(node->parent) : nullptr;
}

QStringList childElementsOf(const ProjectElement *node)
{
    return node ? node->attributeNames() : QStringList();
}

QMap<QString, QString> objectMacros(const PropertyClassList &list)
{
    return list.globalMacros();
}

MatchData selectedTemplateEntry(const ChoiceNarrowingWidget *chooser)
{
    // No chooser, no selection and a selected item of another type all end in the empty match.
    if (chooser)
        if (auto *item = dynamic_cast<MatchListBoxItem *>(chooser->list()->selectedItem()))
            return item->matchData();
    return MatchData();
}

PackageDependency::PackageDependency(const QString &name, const QString &version)
    : name(name)
{
    if (version.isEmpty())
        return;
    // Empty parts are dropped before counting: "2.5.1" gives major 2 and minor 5, while "3." gives
    // major 3 and leaves minor 0. A part that is no unsigned decimal number counts as 0.
    const QStringList parts = version.split(u'.', Qt::SkipEmptyParts);
    auto number = [](const QString &text) {
        bool ok = false;
        const uint value = text.toUInt(&ok, 10);
        return ok ? quint32(value) : 0u;
    };
    if (parts.size() >= 2)
        minor = number(parts.at(1));
    if (!parts.isEmpty())
        major = number(parts.at(0));
}
