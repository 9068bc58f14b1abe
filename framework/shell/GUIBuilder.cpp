/*
 * Loads the user-interface definition and the key scheme, keeps their texts in one catalogue and
 * finds the definition a widget is to be filled from. loadMessageScheme has to succeed before
 * anything can be built, because the definitions are looked up in the document it stores.
 * buildWidget notes whether a menu bar is being built, then populateFromDefinition finds the
 * element and hands its children to iterateAndPopulate. Commands and widgets named there are
 * fetched from the static name dictionary, so they have to be registered beforehand.
 */
#include "shell/GUIBuilder.h"

#include "base/ProductIdentity.h"
#include "base/TraceLog.h"
#include "preprocessor/XmlPP.h"
#include "properties/ConfigurationFile.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"
#include "shell/GUIStringProvider.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/qt3/Q3Action.h"
#include "widgets/qt3/Q3PopupMenu.h"

#include <QDomElement>
#include <QFileInfo>
#include <QHash>
#include <QMenuBar>

namespace {

// Guarded and not owning: whoever creates the builder also deletes it.
QPointer<GUIBuilder> g_builder;

// The name dictionary: newest entry first for every key. Entries are guarded and also dropped
// when their object is destroyed, so a lookup never answers a dead object.
QHash<QString, QList<QPointer<QObject>>> &nameDictionary()
{
    static QHash<QString, QList<QPointer<QObject>>> dictionary;
    return dictionary;
}

// Cuts an object name at its first colon, so "open:2" is registered as "open"; a name without a
// colon is used whole.
QString dictionaryKey(const QString &name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.left(colon);
}

// The text of an element's first child when that is a text or CDATA node; empty otherwise.
QString firstChildText(const QDomElement &element)
{
    const QDomNode first = element.firstChild();
    if (first.isText() || first.isCDATASection())
        return first.toCharacterData().data();
    // An empty element is an entry all the same: an empty, not a null, text.
    return QString(QLatin1String(""));
}

// lookupText answers a null text for a missing key, so an existing entry is stored as empty rather
// than null.
QString nonNull(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QString expandCatalogueText(const QString &text, const QMap<QString, QString> &macros)
{
    if (const PropertyClassList *list = PropertyClassList::global())
        return list->expandMacros(macros, text, true, true);
    static PropertyClassList fallback;
    return fallback.expandMacros(macros, text, false, false);
}

// Without such an element item(0) is a null node and the result a null element; the loops over its
// children then simply do not run.
QDomElement firstElementByTag(const QDomDocument &document, const QString &tag)
{
    return document.elementsByTagName(tag).item(0).toElement();
}

} // namespace

// From here on m_preprocessor always holds an object, so the definition can be asked for before
// any file is loaded.
GUIBuilder::GUIBuilder()
    : m_preprocessor(std::make_unique<XmlPP>())
{
    StringProvider::install(std::make_unique<GUIStringProvider>());
}

GUIBuilder::~GUIBuilder()
{
    // Only the published builder withdraws itself; deleting another one leaves the published one
    // in place.
    if (g_builder == this)
        g_builder = nullptr;
}

GUIBuilder *GUIBuilder::instance()
{
    return g_builder;
}

void GUIBuilder::setInstance(GUIBuilder *builder)
{
    g_builder = builder;
}

QString GUIBuilder::text(const QString &key)
{
    return g_builder ? g_builder->lookupText(key) : QString();
}

// Null until a menu named FileVCSMenu has been made, and again after it is destroyed.
QMenu *GUIBuilder::fileSourceControlMenu() const
{
    return qobject_cast<QMenu *>(m_fileVcsMenu.data());
}

QString GUIBuilder::lookupText(const QString &key) const
{
    const auto found = m_catalogue.constFind(key);
    return found == m_catalogue.constEnd() ? QString() : found.value();
}

QDomDocument GUIBuilder::definition() const
{
    return m_preprocessor->document;
}

bool GUIBuilder::loadMessageScheme(const QString &path)
{
    const QString defines = QStringLiteral("ATRIUM_NAME=") + QString::fromLatin1(productName());
    // The file is read into a new preprocessor that replaces the current one only on success, so a
    // failed load leaves the document and the catalogue as they were.
    auto preprocessor = std::make_unique<XmlPP>();
    if (!preprocessor->processFile(path, defines, false))
        return false;
    m_preprocessor = std::move(preprocessor);
    // Has to come before the items are read, so that the catalogue is filled from the document as
    // the configuration leaves it.
    ConfigurationFile::instance().applyToInterface(m_preprocessor->document);

    const QMap<QString, QString> macros{{QStringLiteral("ATRIUM_NAME"), QString::fromLatin1(productName())},
                                        {QStringLiteral("OWNER"), QString::fromLatin1(companyName())}};
    const QDomElement scheme = firstElementByTag(m_preprocessor->document, QStringLiteral("messagescheme"));
    for (QDomElement item = scheme.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        // The key joins the item's name and the field's tag: a field "text" in the item "open" is
        // stored as "open.text". A later entry with the same key replaces the earlier one, and
        // keys absent from a newly loaded file keep their old text.
        const QString name = item.attribute(QStringLiteral("name"));
        for (QDomElement field = item.firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
            m_catalogue.insert(name + QLatin1Char('.') + field.tagName(),
                               nonNull(expandCatalogueText(firstChildText(field), macros)));
    }
    return true;
}

// Uses a preprocessor of its own, so the interface definition stays loaded. The texts enter the
// same catalogue under the same kind of key but without macro expansion, and replace entries of
// equal key.
bool GUIBuilder::loadKeyScheme(const QString &path)
{
    XmlPP preprocessor;
    if (!preprocessor.processFile(path, QStringLiteral("ATRIUM_NAME=") + QString::fromLatin1(productName()), false))
        return false;
    const QDomElement scheme = firstElementByTag(preprocessor.document, QStringLiteral("keyscheme"));
    for (QDomElement item = scheme.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        const QString name = item.attribute(QStringLiteral("name"));
        for (QDomElement field = item.firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
            m_catalogue.insert(name + QLatin1Char('.') + field.tagName(), firstChildText(field));
    }
    return true;
}

bool GUIBuilder::loadDefinition(const QString &path, int)
{
    return loadMessageScheme(path);
}

bool GUIBuilder::loadKeyboardScheme(const QString &path, int)
{
    return loadKeyScheme(path);
}

bool GUIBuilder::loadStartupKeyScheme(const QString &userFile, const QString &installedFile)
{
    if (QFileInfo::exists(userFile)) {
        if (loadKeyScheme(userFile))
            return true;
        // A broken user file must not keep the IDE from starting: the installed scheme stands in.
        if (traceMask & 2u)
            traceLog("warning", TraceLineEnd, "%s",
                     QStringLiteral("GUIBuilder::loadKeyScheme(): '%1' can't be read or isn't valid XML; using '%2'")
                         .arg(userFile, installedFile)
                         .toUtf8()
                         .constData());
    }
    return loadKeyScheme(installedFile);
}

// Takes the object's name as it is now; renaming the object later does not move its entry.
void GUIBuilder::registerObject(QObject *object)
{
    if (object)
        registerObjectAs(object, dictionaryKey(object->objectName()));
}

void GUIBuilder::registerObjectAs(QObject *object, const QString &key)
{
    if (!object)
        return;
    // The newest entry goes in front, so it hides older objects of the same name until it is
    // destroyed.
    nameDictionary()[key].prepend(QPointer<QObject>(object));
    QObject::connect(object, &QObject::destroyed, [key] {
        auto found = nameDictionary().find(key);
        if (found == nameDictionary().end())
            return;
        // Qt has already cleared the guarded pointer when destroyed is emitted, so the dying
        // object's entry equals a null pointer here.
        found->removeAll(QPointer<QObject>());
        if (found->isEmpty())
            nameDictionary().erase(found);
    });
}

// Compares the whole name and does not cut it at a colon, unlike registerObject.
QObject *GUIBuilder::findObject(const QString &name)
{
    const auto found = nameDictionary().constFind(name);
    if (found == nameDictionary().constEnd())
        return nullptr;
    for (const QPointer<QObject> &object : *found)
        if (object)
            return object.data();
    return nullptr;
}

void registerNamedWidget(QWidget *widget, const QString &name)
{
    GUIBuilder::registerObjectAs(widget, name);
}

// Searches depth first from the node through its following siblings. An element matches when its
// tag starts with "define", such as definetoolbar, and its name is equal; the first match in
// document order wins.
QDomElement GUIBuilder::findDefinition(const QDomNode &node, const QString &name) const
{
    for (QDomNode current = node; !current.isNull(); current = current.nextSibling()) {
        const QDomElement element = current.toElement();
        if (!element.isNull() && element.tagName().startsWith(QLatin1String("define"))
            && element.hasAttribute(QStringLiteral("name")) && element.attribute(QStringLiteral("name")) == name)
            return element;
        const QDomElement below = findDefinition(current.firstChild(), name);
        if (!below.isNull())
            return below;
    }
    return QDomElement();
}

bool GUIBuilder::buildWidget(QWidget *widget, const QString &name)
{
    // Stays set during the nested calls for submenus, which go through populateFromDefinition
    // directly, so their entries are recorded for menuPath too.
    m_buildingMenuBar = qobject_cast<QMenuBar *>(widget) != nullptr;
    return populateFromDefinition(widget, name);
}

bool GUIBuilder::populateFromDefinition(QWidget *widget, const QString &name)
{
    const QDomDocument document = m_preprocessor->document;
    const QDomElement definition = findDefinition(document.firstChild(), name);
    auto *toolBar = qobject_cast<AtriumToolBar *>(widget);
    if (!definition.isNull()) {
        if (definition.hasAttribute(QStringLiteral("caption")))
            widget->setWindowTitle(definition.attribute(QStringLiteral("caption")));
        // Empty parts are dropped: "a,,b" gives the two entries "a" and "b".
        if (toolBar && definition.hasAttribute(QStringLiteral("amb_perspectives")))
            toolBar->setProperty("perspectives", definition.attribute(QStringLiteral("amb_perspectives"))
                                                     .split(QLatin1Char(','), Qt::SkipEmptyParts));
        iterateAndPopulate(widget, definition.firstChild());
    }
    // Added after the items so that it ends the bar; a tool bar gets it even when no definition
    // was found.
    if (toolBar)
        toolBar->addWidget(createToolBarDecoration(toolBar));
    return !definition.isNull();
}

// Lists the names in document order; elements without a name are left out and repeated names stay.
QStringList GUIBuilder::elementNames(const QString &tag) const
{
    QStringList names;
    const QDomNodeList elements = m_preprocessor->document.elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i) {
        const QString name = elements.item(i).toElement().attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList GUIBuilder::toolbarNames() const
{
    return elementNames(QStringLiteral("definetoolbar"));
}

void GUIBuilder::recordMenuBarParent(QObject *object, QWidget *target)
{
    if (!m_buildingMenuBar || !object)
        return;
    if (!qobject_cast<Q3PopupMenu *>(target) && !qobject_cast<QMenuBar *>(target))
        return;
    // An object has one recorded parent; placing it again in the menu bar's menus replaces the
    // earlier one.
    m_menuBarParents.insert(object, QPointer<QObject>(target));
    // Dead keys must never be read, and a later object at the same address must not inherit
    // the entry.
    connect(object, &QObject::destroyed, this, [this, object] { m_menuBarParents.remove(object); });
}

// Climbs the recorded parents and joins their texts: "&Open..." in the menu "&File" gives "File >
// Open". The menu bar itself has no recorded parent and yields an empty text, so the path starts
// with the menu's caption. An object that was never recorded gives a null text.
QString GUIBuilder::menuPath(QObject *object) const
{
    const auto found = m_menuBarParents.constFind(object);
    if (found == m_menuBarParents.constEnd())
        return QString();
    auto ownText = [](QObject *item) {
        QString text;
        if (auto *action = qobject_cast<Q3Action *>(item))
            text = action->menuText();
        else if (auto *menu = qobject_cast<Q3PopupMenu *>(item))
            text = menu->windowTitle();
        return text.remove(QLatin1Char('&')).remove(QLatin1String("..."));
    };
    QString path;
    if (QObject *parent = found.value().data()) {
        path = m_menuBarParents.contains(parent) ? menuPath(parent) : ownText(parent);
    }
    if (!path.isEmpty())
        path += QLatin1String(" > ");
    return path + ownText(object);
}

QString userKeyboardFile()
{
    return atriumUserDirectory() + QStringLiteral("/keyboard.xml");
}

QString trimSpacesAndNewlines(const QString &text)
{
    // For "\n ab " start moves to 2 and end to 4, which leaves "ab"; a text of nothing but blanks
    // ends with both at its length and gives an empty one.
    auto trimmed = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    int start = 0;
    int end = text.size();
    while (start < end && trimmed(text.at(start)))
        ++start;
    while (end > start && trimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
