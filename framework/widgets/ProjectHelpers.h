#pragma once

#include "widgets/MatchData.h"

#include <QMap>
#include <QString>
#include <QStringList>

class ChoiceNarrowingWidget;
class ProjectElement;
class PropertyClassList;

// The node's parent when it is a project element; null otherwise.
ProjectElement *parentProjectElement(const ProjectElement *node);
// The attribute names of the node in map order; empty for no node.
QStringList childElementsOf(const ProjectElement *node);
// A copy of the list's global macro table.
QMap<QString, QString> objectMacros(const PropertyClassList &list);
// The match of the chooser's selected entry, or an empty match.
MatchData selectedTemplateEntry(const ChoiceNarrowingWidget *chooser);

// A package that a package depends on, with the version it needs.
struct PackageDependency {
    PackageDependency(const QString &name, const QString &version);

    QString name;
    quint32 major = 0;
    quint32 minor = 0;
};
