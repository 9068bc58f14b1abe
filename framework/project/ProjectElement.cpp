/*
 * Implements the tree nodes of an open solution, each with its own property map and, beside the
 * child list, a map from configuration name to configuration child. addChild, removeChild and
 * renameConfiguration keep that second map in step with the tree. The inheritance table is derived
 * from the configurations' properties and is rebuilt only by updateInheritedConfigurations. For
 * saving, setWrittenText and settleWrittenTexts, in that order, pair the text from the file with
 * its expanded value, which textToSave compares with the current one.
 */
#include "project/ProjectElement.h"

#include "project/ProjectKeys.h"
#include "project/ProjectSystem.h"

#include <QByteArray>

#include <cstring>

namespace {

// Allocates with new[] and adds the terminator, because the base class takes the tag as a plain C
// string and owns it from then on.
char *ownedText(const QByteArray &text)
{
    char *copy = new char[text.size() + 1];
    std::memcpy(copy, text.constData(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

struct KindEntry
{
    const char *tag;
    const char *title;
};

// The row order must match the Kind enum: kindOfTag casts the row index to Kind, and kindTag and
// kindTitle index by kind. "folder" sits in row 3, which is FolderKind.
constexpr KindEntry kindTable[] = {
    {"solution", "Solution"},
    {"configuration", "Configuration"},
    {"project", "Project"},
    {"folder", "Folder"},
    {"file", "File"},
};

constexpr int kindTableSize = int(sizeof(kindTable) / sizeof(kindTable[0]));

using ProjectKeys::nameKey;
using ProjectKeys::fileNameKey;
using ProjectKeys::inheritedKey;

QStringList splitConfigurationList(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; "src/a.c" has its slash
// at 3 and gives mid(4), "a.c".
QString fileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

ProjectElement::ProjectElement(char *tagName)
    : XMLElement(tagName)
    , m_kind(kindOfTag(QString::fromUtf8(tagName ? tagName : "")))
{
}

ProjectElement::ProjectElement(const QString &tag)
    : XMLElement(ownedText(tag.toUtf8()))
    , m_kind(kindOfTag(tag))
{
}

// A node of a known kind gets its tag from the kind table; only NoKind has to take the other
// node's tag text, since kindTag gives nothing for it.
ProjectElement::ProjectElement(const ProjectElement &other)
    : XMLElement(ownedText(other.m_kind == NoKind ? QByteArray(other.tagName())
                                                  : QByteArray(kindTag(other.m_kind).toLatin1())))
    , m_kind(other.m_kind)
    , m_properties(other.m_properties)
{
}

ProjectElement::~ProjectElement()
{
    // Records of the change log must never outlive the node they name.
    if (projectSystem)
        projectSystem->forgetElement(this);
}

ProjectElement::Kind ProjectElement::kindOfTag(const QString &tag)
{
    for (int kind = 0; kind < kindTableSize; ++kind) {
        if (tag == QLatin1String(kindTable[kind].tag))
            return Kind(kind);
    }
    return NoKind;
}

QString ProjectElement::kindTitle(int kind)
{
    if (kind < 0 || kind >= kindTableSize)
        return QString();
    return QString::fromLatin1(kindTable[kind].title);
}

QString ProjectElement::kindTag(int kind)
{
    if (kind < 0 || kind >= kindTableSize)
        return QString();
    return QString::fromLatin1(kindTable[kind].tag);
}

ProjectElement *ProjectElement::parentElement() const
{
    return dynamic_cast<ProjectElement *>(parent);
}

ProjectElement *ProjectElement::firstChildElement() const
{
    return dynamic_cast<ProjectElement *>(firstChild);
}

ProjectElement *ProjectElement::nextSiblingElement() const
{
    return dynamic_cast<ProjectElement *>(nextSibling);
}

bool ProjectElement::hasProperty(const QString &name) const
{
    return m_properties.contains(name);
}

QString ProjectElement::property(const QString &name) const
{
    auto it = m_properties.constFind(name);
    return it == m_properties.constEnd() ? QString() : it.value();
}

void ProjectElement::setProperty(const QString &name, const QString &value)
{
    // An empty stored value must stay distinguishable from an absent one.
    m_properties.insert(name, value.isNull() ? QString(QLatin1String("")) : value);
    m_modified = true;
}

int ProjectElement::removeProperty(const QString &name)
{
    m_modified = true;
    return int(m_properties.remove(name));
}

QString ProjectElement::name() const
{
    const QString ownName = property(nameKey);
    if (!ownName.isEmpty())
        return ownName;
    if (hasProperty(fileNameKey)) {
        // A path with macros can differ per configuration, so the name is cut from the raw
        // file_name text instead of a resolved path.
        if (m_hasMacros)
            return fileNamePart(property(fileNameKey));
        auto *self = const_cast<ProjectElement *>(this);
        self->resolvePath(QStringLiteral("Common"));
        return m_path.fileName();
    }
    return QStringLiteral("<NULL>");
}

void ProjectElement::setName(const QString &name)
{
    setProperty(nameKey, name);
}

void ProjectElement::addChild(ProjectElement *child)
{
    if (!child)
        return;
    appendChild(child);
    // The key is the name the child has now, so a configuration needs its Name set before it is
    // added.
    if (child->isConfiguration())
        m_configurations.insert(child->name(), child);
    m_modified = true;
}

void ProjectElement::removeChild(XMLNode *child)
{
    if (!child)
        return;
    XMLElement::removeChild(child);
    // The entry may sit under an older name when Name was changed behind the map's back.
    for (auto it = m_configurations.begin(); it != m_configurations.end();) {
        if (it.value() == child)
            it = m_configurations.erase(it);
        else
            ++it;
    }
    m_modified = true;
}

void ProjectElement::deleteChildren()
{
    // Cleared first so that the map holds no pointers to children while they are being deleted.
    m_configurations.clear();
    XMLNode *child = takeChildren();
    while (child) {
        XMLNode *next = child->nextSibling;
        delete child;
        child = next;
    }
}

ProjectElement *ProjectElement::findConfiguration(const QString &configuration) const
{
    return m_configurations.value(configuration, nullptr);
}

void ProjectElement::enterConfiguration(ProjectElement *configuration)
{
    if (configuration && configuration->isConfiguration())
        m_configurations.insert(configuration->name(), configuration);
}

bool ProjectElement::renameConfiguration(const QString &oldName, const QString &newName)
{
    if (oldName == newName)
        return true;
    if (newName == QLatin1String("Common") || m_configurations.contains(newName))
        return false;

    m_modified = true;
    ProjectElement *renamed = nullptr;
    // Only properties change inside this loop; the map is re-keyed after it, since removing and
    // inserting would disturb the iteration. Renaming Debug to Test turns a list "Common;Debug"
    // into "Common;Test".
    for (ProjectElement *configuration : std::as_const(m_configurations)) {
        if (configuration->property(nameKey) == oldName)
            renamed = configuration;
        if (configuration->hasProperty(inheritedKey)) {
            QStringList names = splitConfigurationList(configuration->property(inheritedKey));
            for (QString &name : names) {
                if (name == oldName)
                    name = newName;
            }
            configuration->setProperty(inheritedKey, names.join(QLatin1Char(';')));
        }
    }
    if (renamed) {
        m_configurations.remove(oldName);
        renamed->setName(newName);
        m_configurations.insert(newName, renamed);
    }
    // Has to follow the re-keying, because the table takes its keys from the configuration map.
    updateInheritedConfigurations();

    for (ProjectElement *child = firstChildElement(); child; child = child->nextSiblingElement()) {
        if (!child->isConfiguration())
            child->renameConfiguration(oldName, newName);
    }
    return true;
}

void ProjectElement::updateInheritedConfigurations()
{
    // Rebuilt from nothing, so entries of removed or renamed configurations go away. setProperty
    // does not refresh the table, so call this after changing an inheritance list directly.
    m_inheritedConfigurations.clear();
    for (auto it = m_configurations.constBegin(); it != m_configurations.constEnd(); ++it) {
        if (it.value()->hasProperty(inheritedKey))
            m_inheritedConfigurations.insert(it.key(), splitConfigurationList(it.value()->property(inheritedKey)));
    }
}

QStringList ProjectElement::inheritedConfigurations(const QString &configuration) const
{
    return m_inheritedConfigurations.value(configuration);
}

bool ProjectElement::lookupConfigurationValue(const QString &configuration, const QString &propertyName,
                                              QString &accumulator, PropertyValueSourceList *trace) const
{
    const ProjectElement *holder = findConfiguration(configuration);
    if (!holder || !holder->hasProperty(propertyName))
        return false;
    const QString value = holder->property(propertyName);
    if (trace)
        trace->append({value, holder->name(), this});
    // Later finds go in front: with "b" already gathered, a value "a" gives "a;b", while the trace
    // keeps search order. An empty value still counts as found and returns true.
    if (accumulator.isEmpty())
        accumulator = value;
    else
        accumulator = value + QLatin1Char(';') + accumulator;
    return true;
}

void ProjectElement::setFilePath(const Path &path)
{
    m_path = path;
    m_resolved = true;
}

void ProjectElement::setWrittenText(const QString &name, const QString &written)
{
    m_writtenTexts.insert(name, WrittenText{written, QString()});
}

void ProjectElement::settleWrittenTexts()
{
    // Call this after expansion and before edits, since the current property is taken as the
    // expansion result. With "$x/a.c" written and "src/a.c" now in the property, the entry is kept
    // with "src/a.c"; equal texts or an absent property drop it.
    for (auto it = m_writtenTexts.begin(); it != m_writtenTexts.end();) {
        if (!hasProperty(it.key()) || property(it.key()) == it->written) {
            it = m_writtenTexts.erase(it);
        } else {
            it->expanded = property(it.key());
            ++it;
        }
    }
}

QString ProjectElement::textToSave(const QString &name) const
{
    const QString value = property(name);
    auto it = m_writtenTexts.constFind(name);
    // Once the property has been edited it no longer equals the recorded expansion, and the new
    // value is saved instead of the old macro text.
    return it != m_writtenTexts.constEnd() && it->expanded == value ? it->written : value;
}

QString ProjectElement::writtenText(const QString &name, const QString &fallback) const
{
    auto it = m_writtenTexts.constFind(name);
    return it != m_writtenTexts.constEnd() ? it->written : fallback;
}

void ProjectElement::readAttributes(const XMLElement &element)
{
    // Inserts straight into the map, so reading attributes does not mark the node modified. A
    // missing value becomes an empty text, which still counts as present.
    for (const XMLAttribute &attribute : element.attributes())
        if (attribute.name)
            m_properties.insert(QString::fromLatin1(attribute.name), QString::fromUtf8(attribute.value ? attribute.value : ""));
}
