#pragma once

#include <QString>

class ProjectElement;
class ProjectSystem;

// The absolute path of a project element's file for a configuration (macros expanded, relative
// names taken in the project folder).
QString projectElementFilePath(ProjectSystem *projectSystem, ProjectElement *element, const QString &configuration);
