#pragma once

#include <QString>
#include <QtGlobal>

class ProjectElement;

// One entry of a build list: a node to build in a configuration with the request word, or a
// barrier (no node) that waits until every running item has finished. Task-begin items carry
// the task's title.
struct BuildListItem
{
    ProjectElement *node = nullptr;
    QString configuration;
    quint32 flags = 0;
    QString title;
};
