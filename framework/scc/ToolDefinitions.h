#pragma once

#include <QList>

class GUIBuilder;
class ProjectSystem;
class QObject;
class Tool;

// Reads the definition's "tools" items into external tools and its "searchproviders" items into
// search providers, appended to the list in document order. Each item's child elements become
// the builder's texts keyed by the item's name, "." and the tag, so the action finds its texts.
void loadExternalTools(GUIBuilder &builder, QList<Tool *> &tools, ProjectSystem *system, QObject *parent);
void loadSearchProviders(GUIBuilder &builder, QList<Tool *> &tools, ProjectSystem *system, QObject *parent);
