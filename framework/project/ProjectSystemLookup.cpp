// Configurations and the property search through them.
#include "project/ProjectSystem.h"

#include "project/ProjectKeys.h"
#include "properties/PropertyClass.h"

#include <QSet>

#include <algorithm>

namespace {

using ProjectKeys::commonConfiguration;
using ProjectKeys::hiddenKey;
using ProjectKeys::inheritedKey;

} // namespace

// Takes the list from the nearest solution. The enclosing elements are asked only while it is
// empty, and the first non-empty list is used whole; lists of several levels are not merged.
QStringList ProjectSystem::inheritedConfigurationsForLookup(const ProjectElement *element,
                                                            const QString &configuration) const
{
    const ProjectElement *solution = solutionOf(element);
    if (!solution)
        return QStringList();
    QStringList names = solution->inheritedConfigurations(configuration);
    // Imported solutions may leave the table to the solution that imports them.
    for (const ProjectElement *outer = solution->parentElement(); names.isEmpty() && outer;
         outer = outer->parentElement())
        names = outer->inheritedConfigurations(configuration);
    return names;
}

// Climbs from the node to the root and at each level asks the configuration itself, then those it
// inherits, then the common one. A plain property ends at the first hit, so a common value on a
// file beats a specific one on its project. A string list visits all levels and gathers its parts
// in the accumulator. The trace, if given, is handed to each lookup to record sources.
QString ProjectSystem::propertyValue(const ProjectElement *node, const PropertyClass *propertyClass,
                                     const QString &configuration, PropertyValueSourceList *trace) const
{
    if (!propertyClass)
        return QString();
    QString accumulator;
    const QString &name = propertyClass->name();
    const bool stringList = propertyClass->type() == PropertyClass::StringList;
    const bool common = configuration == commonConfiguration;

    for (const ProjectElement *element = node; element; element = element->parentElement()) {
        // A level that holds no configurations has no values, so the inheritance table need not be
        // looked up for it.
        if (element->configurations().isEmpty())
            continue;
        if (element->lookupConfigurationValue(configuration, name, accumulator, trace) && !stringList)
            return accumulator;
        // The common configuration inherits from no other, and it was just searched.
        if (common)
            continue;
        // Each inherited configuration is searched once, whatever the table holds: a table
        // that names the configuration itself or repeats a name must not count a value twice.
        QSet<QString> visited{configuration};
        for (const QString &inherited : inheritedConfigurationsForLookup(element, configuration)) {
            // The common configuration is held back even if the table names it, because it must
            // come after all inherited ones and is searched below.
            if (inherited == commonConfiguration || visited.contains(inherited))
                continue;
            visited.insert(inherited);
            if (element->lookupConfigurationValue(inherited, name, accumulator, trace) && !stringList)
                return accumulator;
        }
        if (element->lookupConfigurationValue(commonConfiguration, name, accumulator, trace) && !stringList)
            return accumulator;
    }
    // Null means that no level set the property. An empty but non-null value was set on purpose
    // and suppresses the default.
    if (accumulator.isNull()) {
        // The default has no configuration and no element, which the empty string and the null
        // pointer in the trace entry express.
        if (trace)
            trace->append({propertyClass->defaultValue(), QString(), nullptr});
        return propertyClass->defaultValue();
    }
    return accumulator;
}

// Looks at the node alone, without parents, inherited configurations or default. A null result
// says that nothing is set here, which propertyValue() would hide behind the default.
QString ProjectSystem::localPropertyValue(const ProjectElement *node, const PropertyClass *propertyClass,
                                          const QString &configuration) const
{
    QString accumulator;
    if (node && propertyClass)
        node->lookupConfigurationValue(configuration, propertyClass->name(), accumulator, nullptr);
    return accumulator;
}

// An unknown property name gives a null string, the same as propertyValue() does for a null class.
QString ProjectSystem::propertyValueByName(const ProjectElement *node, const QString &propertyName,
                                           const QString &configuration) const
{
    const PropertyClass *propertyClass = findPropertyClass(propertyName);
    if (!propertyClass)
        return QString();
    return propertyValue(node, propertyClass, configuration);
}

QString ProjectSystem::projectTypeName(const ProjectElement *node, const QString &configuration) const
{
    return propertyValue(node, generalProperty(ProjectType), configuration);
}

QString ProjectSystem::fileCodec(const ProjectElement *node) const
{
    if (!node)
        return QString();
    return propertyValue(node, generalProperty(FileCodec), commonConfiguration);
}

// Starts at a solution and climbs to the root. Hidden configurations need IncludePrivate; the
// others need IncludePublic and a Platform value equal to the current platform, so those for
// another platform are left out without notice.
void ProjectSystem::collectConfigurationNames(const ProjectElement *element, int flags, QStringList &list) const
{
    const ProjectElementMap &map = element->configurations();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString &name = it.key();
        // A name that occurs at several levels is listed once.
        if (list.contains(name))
            continue;
        const ProjectElement *configuration = it.value();
        if (configuration->property(hiddenKey) == QLatin1String("Yes")) {
            if (flags & IncludePrivate)
                list.append(name);
        } else if ((flags & IncludePublic) && name != commonConfiguration
                   && propertyValue(element, generalProperty(Platform), name) == platformName()) {
            list.append(name);
        }
    }
    // An imported solution also offers the configurations of the element that holds it.
    if (const ProjectElement *parent = element->parentElement())
        collectConfigurationNames(parent, flags, list);
}

// The result is sorted and has at least one entry, as the common configuration stands in when
// nothing matches. Callers that treat the list as real matches must allow for that.
QStringList ProjectSystem::configurationNames(const ProjectElement *node, int flags) const
{
    QStringList list;
    if (flags & IncludeCommon)
        list.append(commonConfiguration);
    // Without a node the open solution is used, if there is one.
    const ProjectElement *start = node ? solutionOf(node) : m_solution.get();
    if (start)
        collectConfigurationNames(start, flags, list);
    std::sort(list.begin(), list.end());
    if (list.isEmpty())
        list.append(commonConfiguration);
    return list;
}

ProjectElement *ProjectSystem::findConfiguration(const ProjectElement *node, const QString &configuration) const
{
    return node ? node->findConfiguration(configuration) : nullptr;
}

// Creates a new element each time without looking for one of the same name, so callers first try
// findConfiguration(). The parent receives the element.
ProjectElement *ProjectSystem::addConfiguration(ProjectElement *parent, const QString &configuration)
{
    if (!parent)
        return nullptr;
    auto *element = new ProjectElement(QStringLiteral("configuration"));
    element->setName(configuration);
    parent->addChild(element);
    return element;
}

// Writes the value and creates the configuration element on first use. It neither logs nor
// signals; setPropertyValue() adds both.
void ProjectSystem::setPropertyByName(ProjectElement *node, const QString &propertyName,
                                      const QString &configuration, const QString &value)
{
    if (!node)
        return;
    ProjectElement *holder = node->findConfiguration(configuration);
    if (!holder)
        holder = addConfiguration(node, configuration);
    // Must be read before the write below, which can change the mark. setPropertyValue() copies it
    // into its log entry.
    m_savedModified = holder->isModified() ? 1 : 0;
    holder->setProperty(propertyName, value);
}

// The logged way to change a property: the old value and both modified marks are recorded with the
// entry, and the signal goes out after the value and the log are in place.
void ProjectSystem::setPropertyValue(ProjectElement *node, const PropertyClass *propertyClass,
                                     const QString &configuration, const QString &value)
{
    if (!node || !propertyClass)
        return;
    // Taken before the write. Being the local value, it is null when the node merely inherited
    // one, which differs from having been set to empty.
    const QString previous = localPropertyValue(node, propertyClass, configuration);
    const bool elementWasModified = node->isModified();
    setPropertyByName(node, propertyClass->name(), configuration, value);
    m_propertyChangeLog.append({node, propertyClass, configuration, QDateTime::currentDateTime(), previous,
                                quint8(elementWasModified ? 1 : 0), m_savedModified});
    emit propertyChanged(node, configuration, propertyClass);
}

// Adding c to a local a;b stores a;b;c. Only the local part is extended: inherited items are not
// copied in, since propertyValue() gathers them from the other levels for string lists anyway.
void ProjectSystem::appendPropertyValue(ProjectElement *node, const QString &configuration,
                                        const PropertyClass *propertyClass, const QString &item)
{
    if (!node || !propertyClass)
        return;
    const QString local = localPropertyValue(node, propertyClass, configuration);
    setPropertyValue(node, propertyClass, configuration,
                     local.isEmpty() ? item : local + QLatin1Char(';') + item);
}

void ProjectSystem::updateInheritedConfigurations(ProjectElement *node)
{
    if (node)
        node->updateInheritedConfigurations();
}

// Gives the solution's own entry only, unlike inheritedConfigurationsForLookup(), which falls back
// on enclosing elements.
QStringList ProjectSystem::inheritedConfigurations(const ProjectElement *node, const QString &configuration) const
{
    const ProjectElement *solution = solutionOf(node);
    return solution ? solution->inheritedConfigurations(configuration) : QStringList();
}

void ProjectSystem::setInheritedConfigurations(ProjectElement *node, const QString &configuration,
                                               const QStringList &names)
{
    ProjectElement *solution = solutionOf(node);
    // An unchanged list returns early, so no element is created and no signal is sent.
    if (!solution || solution->inheritedConfigurations(configuration) == names)
        return;
    ProjectElement *holder = solution->findConfiguration(configuration);
    if (!holder)
        holder = addConfiguration(solution, configuration);
    holder->setProperty(inheritedKey, names.join(QLatin1Char(';')));
    // The table is refreshed from the property just written before listeners hear of the change,
    // so that they find the new list.
    solution->updateInheritedConfigurations();
    emit configurationsChanged(solution);
}

// Makes the names the full set of one kind. With Debug and Release present and Debug and Test
// given, Test is added and Release removed. The selector must be exactly one of the two flags; a
// combination is refused, as it would not say which kind a new name gets.
void ProjectSystem::setConfigurations(ProjectElement *solution, const QStringList &names, int selector)
{
    if (!solution || (selector != IncludePublic && selector != IncludePrivate))
        return;
    const bool hidden = selector == IncludePrivate;
    // Public configurations of another platform are not in this list, so the removal below does
    // not touch them.
    const QStringList current = configurationNames(solution, selector);
    for (const QString &name : names) {
        if (name == commonConfiguration || current.contains(name))
            continue;
        // A configuration of the other kind changes kind rather than getting a twin.
        ProjectElement *holder = solution->findConfiguration(name);
        if (!holder)
            holder = addConfiguration(solution, name);
        // Public is expressed by the absence of the hidden property, not by a "No".
        if (hidden)
            holder->setProperty(hiddenKey, QStringLiteral("Yes"));
        else if (holder->hasProperty(hiddenKey))
            holder->removeProperty(hiddenKey);
    }
    // The values that projects, folders and files hold for a dropped configuration go with it.
    for (const QString &name : current) {
        // The common configuration can be in the list merely because configurationNames() found
        // nothing else, and it must not be removed.
        if (name == commonConfiguration || names.contains(name))
            continue;
        removeConfigurationsNamed(solution, name);
    }
    emit configurationsChanged(solution);
}

// A null node gives false, like a rename that the node itself turns down.
bool ProjectSystem::renameConfiguration(ProjectElement *node, const QString &oldName, const QString &newName)
{
    return node && node->renameConfiguration(oldName, newName);
}
