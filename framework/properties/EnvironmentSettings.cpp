/*
 * Owns the user settings of the program: it creates a class and a value for each, and keeps their
 * texts in a root and a product store. initialise first reads the catalogue, then lets the two
 * definition documents adjust registered settings or add new ones. Values register themselves
 * through addValue, which files them by page and name, while createSetting records them in
 * m_defined for lookup by key. A change reaches the store through the value; saveSettings, also
 * run by the timer, syncs the stores with their files and drops cached texts that may be stale.
 * The free functions near the end read settings through the program-wide registry and cope with
 * its absence.
 */
#include "properties/EnvironmentSettings.h"

#include "base/Directories.h"
#include "base/Path.h"
#include "base/ProductIdentity.h"
#include "base/Settings.h"
#include "base/TraceLog.h"
#include "project/PackageLinks.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/InstallationConfiguration.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"
#include "properties/UserDirectories.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QTimer>

namespace {

// Not owned. The first registry constructed puts itself here, setInstance can replace it, and a
// registry being destroyed clears it only if it is still the one named.
EnvironmentSettings *programRegistry = nullptr;

// Page text for settings that belong on no page; addValue compares against it and leaves such
// settings out of the page lists and of findSetting.
const QString internalText = QStringLiteral("(Internal)");

// -1 for a name that is neither a known type nor a code number.
int catalogueTypeCode(const QString &text)
{
    // Type names are tried before numbers. A number counts when it is decimal and lies between 0
    // and FileLocation, so "7x" and "-1" are both refused.
    const int named = PropertyClass::typeFromName(text);
    if (named >= 0)
        return named;
    bool ok = false;
    const int code = text.toInt(&ok, 10);
    return ok && code >= 0 && code <= PropertyClass::FileLocation ? code : -1;
}

// The position is the operation index that sourceControlImmediateSetting uses, so 3 is "Lock". The
// text becomes part of the stored key; changing it would lose what users have saved.
const char *const immediateOperationNames[] = {
    "Commit", "Update", "Revert", "Lock", "Unlock", "Add", "Remove", "Resolved", "Get",
};

// The position is the language index of the indent arrays and the text is part of the key, so
// order and spelling both have to stay.
const char *const languageNames[] = {"Default", "Java", "C and C++", "Assembly Language"};
// Indexed by variable window in the same way; the names go into the keys built in lookUpMembers.
const char *const variableWindowNames[] = {
    "LocalsWindow", "GlobalsWindow", "AutosWindow", "Watch1Window", "Watch2Window", "Watch3Window", "Watch4Window",
};

// The choices of the bookmark fill setting. Its default, "Green", has to remain among them.
const char *const bookmarkColors[] = {
    "Red", "Orange", "Peach", "Yellow", "Green", "Teal", "Olive", "Blue", "Purple", "Maroon",
    "Dark Red", "Dark Orange", "Dark Peach", "Dark Yellow", "Dark Green", "Dark Teal", "Dark Olive",
    "Dark Blue", "Dark Purple", "Dark Maroon",
};

const QString bookmarkFillKey = QStringLiteral("Environment/Bookmark Default Fill");
const QString findShowOptionsKey = QStringLiteral("Find Window/Show Options");
const QString activeThemeKey = QStringLiteral("Environment/Active Atrium Theme");
// Has to match the key built in sourceControlImmediateSetting, because defineCatalogueSetting uses
// it to recognise and skip those settings.
const QString immediatePrefix = QStringLiteral("Environment/Source Code Control/Immediate ");

QString childText(const QDomElement &item, const char *tag)
{
    const QDomElement child = item.firstChildElement(QString::fromLatin1(tag));
    return child.isNull() ? QString() : child.text();
}

// Columns the code gives some settings whatever the catalogue says.
void setCodeColumns(PropertyClass &pc)
{
    const QString &name = pc.name();
    struct Unit
    {
        const char *key;
        const char *special;
        const char *suffix;
    };
    // The special text and the suffix go to the class of the setting with this key; a null suffix
    // leaves the class's own suffix alone.
    static const Unit units[] = {
        {"Environment/Error Display Timeout", "None", "seconds"},
        {"Text Editor/Backup File Depth", "No", "files"},
        {"Text Editor/Auto Recovery Backup Time", "Disabled", "minutes"},
        {"Text Editor/Auto Recovery Keep Time", "Disabled", "days"},
        {"Environment/Build/Building Threads", "Auto", nullptr},
    };
    for (const Unit &unit : units) {
        if (name == QLatin1String(unit.key)) {
            pc.setSpecialValueText(QString::fromLatin1(unit.special));
            if (unit.suffix)
                pc.setSuffix(QString::fromLatin1(unit.suffix));
        }
    }
    if (name == u"Environment/General/Solution Directory") {
        // Worked out at run time because it depends on the user's documents directory and the
        // product's display name.
        pc.setDefaultValue(documentsDirectory() + u'/' + QString::fromUtf8(applicationDisplayName())
                           + QStringLiteral(" Projects/"));
    } else if (name == u"Environment/Internet/HTTP Proxy Server" || name == u"Environment/Internet/HTTP Proxy Port") {
        QString host;
        int port = 0;
        // The outputs are reset on failure, whatever the call left in them, so the defaults become
        // an empty server and port "0".
        if (!systemHttpProxy(host, port)) {
            host.clear();
            port = 0;
        }
        pc.setDefaultValue(name.endsWith(u"Server") ? host : QString::number(port));
    }
}

bool readPlainCatalogue(const QString &fileName, QDomDocument &document, int *line, int *column)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString message;
    // A parse error fills in line and column for the caller's trace; a file that can't be opened
    // leaves both as the caller set them.
    return bool(document.setContent(&file, &message, line, column));
}

} // namespace

EnvironmentSettings::EnvironmentSettings(bool withSaveTimer, QObject *parent)
    : QObject(parent)
    , m_rootStore(std::make_unique<Settings>())
    , m_productStore(std::make_unique<Settings>())
{
    // A second registry does not displace the first one; that takes a call to setInstance.
    if (!programRegistry)
        programRegistry = this;
    m_rootStore->open(Path(rootUserDirectory() + QStringLiteral("/settings.xml")));
    m_productStore->open(Path(atriumUserDirectory() + QStringLiteral("/settings.xml")));
    if (withSaveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setObjectName(QStringLiteral("environment-settings-save-timer"));
        // In milliseconds, so the stores are synced once a minute.
        m_saveTimer->setInterval(60000);
        connect(m_saveTimer, &QTimer::timeout, this, &EnvironmentSettings::saveSettings);
        m_saveTimer->start();
    }
}

EnvironmentSettings::~EnvironmentSettings()
{
    // A registry that was not the program-wide one leaves the pointer to the other intact.
    if (programRegistry == this)
        programRegistry = nullptr;
    if (m_saveTimer)
        m_saveTimer->stop();
    if (!m_savingEnabled) {
        // Detached from their files, the stores cannot write them as they go.
        m_rootStore->open(Path());
        m_productStore->open(Path());
    }
    m_rootStore.reset();
    m_productStore.reset();
    // The page lists were allocated in registerSetting and are freed here.
    qDeleteAll(m_pages);
    m_pages.clear();
    m_names.clear();
    // Values that other code owns live on without a registry.
    for (EnvironmentPropertyValue *value : std::as_const(m_values))
        value->m_registry = nullptr;
    m_values.clear();
    // By now the owned values have lost their registry pointer, so their destructors do not call
    // removeValue on this half-destroyed object. The classes go after the values that refer to
    // them.
    m_ownedValues.clear();
    m_ownedClasses.clear();
}

EnvironmentSettings *EnvironmentSettings::instance()
{
    return programRegistry;
}

// Takes no ownership, and null is accepted: the free functions below then answer as if no setting
// existed.
void EnvironmentSettings::setInstance(EnvironmentSettings *registry)
{
    programRegistry = registry;
}

void EnvironmentSettings::initialise(const QDomDocument &userInterfaceDefinition)
{
    // The catalogue comes first, so that the two documents find its registered settings and adjust
    // them instead of defining them anew. The installation's configuration is read last, so its
    // values win over those of the user interface definition.
    defineSettings();
    readSettingDefinitions(userInterfaceDefinition);
    readSettingDefinitions(InstallationConfiguration::instance().document());
}

QString EnvironmentSettings::catalogueFileName() const
{
    // A file name set on the registry takes precedence over the installation's own catalogue.
    if (!m_catalogueFileName.isEmpty())
        return m_catalogueFileName;
    return installationDirectory() + QStringLiteral("/bin/environment.xml");
}

void EnvironmentSettings::defineSettings()
{
    const QString fileName = catalogueFileName();
    QDomDocument catalogue;
    int line = 0;
    int column = 0;
    // A reader installed on the registry replaces the plain XML reading; both report failure by
    // returning false and give the position through line and column.
    const bool read = m_catalogueReader ? m_catalogueReader(fileName, catalogue, &line, &column)
                                        : readPlainCatalogue(fileName, catalogue, &line, &column);
    if (!read) {
        if (traceMask & 0x1)
            traceLog("error", TraceLineEnd, "cannot read settings catalogue %s line: %d column: %d",
                     fileName.toUtf8().constData(), line, column);
        // Whatever was partly parsed is discarded. The steps below still run, so the active theme
        // and the immediate source-control settings exist even without a catalogue.
        catalogue = QDomDocument();
    }
    defineCatalogueSettings(catalogue);
    // The catalogue may define this setting itself; it is created here only when it did not.
    if (!m_defined.contains(activeThemeKey))
        createSetting(std::make_unique<PropertyClass>(activeThemeKey, PropertyClass::String, 0));
    ensureImmediateSourceControlSettings();
    // Has to follow the definitions above, since it copies pointers out of m_defined and a setting
    // not yet made would give null.
    lookUpMembers();
}

void EnvironmentSettings::defineCatalogueSettings(const QDomDocument &catalogue)
{
    const QDomNodeList items = catalogue.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.size(); ++i)
        defineCatalogueSetting(items.at(i).toElement());
}

void EnvironmentSettings::defineCatalogueSetting(const QDomElement &item)
{
    // The first item with a given name counts; later items with that name are skipped.
    const QString name = item.attribute(QStringLiteral("name"));
    // The immediate source-control settings are made on request, once.
    if (name.isEmpty() || m_defined.contains(name) || name.startsWith(immediatePrefix))
        return;
    const QString typeText = item.attribute(QStringLiteral("type"));
    const int type = catalogueTypeCode(typeText);
    // An unknown type costs just this one setting; the caller goes on with the next item.
    if (type < 0) {
        if (traceMask & 0x1)
            traceLog("error", TraceLineEnd, "unknown environment setting type: %s for %s",
                     typeText.toUtf8().constData(), name.toUtf8().constData());
        return;
    }

    std::unique_ptr<PropertyClass> pc;
    const QString minimum = item.attribute(QStringLiteral("minimum"));
    const QString maximum = item.attribute(QStringLiteral("maximum"));
    // The order of the cases matters: two keys with a form fixed in code come first, then hidden
    // settings, then ranges. A hidden item with a minimum and maximum is thus made without its
    // range.
    if (name == bookmarkFillKey) {
        QStringList colors;
        for (const char *color : bookmarkColors)
            colors.append(QString::fromLatin1(color));
        pc = std::make_unique<PropertyClass>(name, PropertyClass::Enumeration, colors, internalText, internalText,
                                             internalText, internalText, QStringLiteral("Green"), 0);
    } else if (name == findShowOptionsKey) {
        pc = std::make_unique<PropertyClass>(name, internalText, internalText, internalText, internalText, false, 0);
    } else if (item.attribute(QStringLiteral("hidden")) == u"true" && name != activeThemeKey) {
        // The internal page text keeps a hidden setting off the pages, so findSetting does not
        // return it, while definedSetting does. The active theme is exempt and takes one of the
        // forms below.
        pc = std::make_unique<PropertyClass>(name, type, internalText, internalText, internalText, internalText,
                                             childText(item, "default"), 0);
    } else if (!minimum.isEmpty() && !maximum.isEmpty()) {
        // Both bounds are needed: an item with just a minimum of 1 becomes a plain setting without
        // a range. Bounds that are not numbers turn into 0.
        pc = std::make_unique<PropertyClass>(name, type, minimum.toInt(), maximum.toInt(), 0);
    } else {
        pc = std::make_unique<PropertyClass>(name, type, 0);
    }
    // Done while pc still owns the class; createSetting takes it over on the next line.
    setCodeColumns(*pc);
    createSetting(std::move(pc));
}

void EnvironmentSettings::lookUpMembers()
{
    // A key that was not defined gives null, so users of these members have to test them, as
    // programSetting does.
    auto find = [this](const QString &key) { return definedSetting(key); };
    findMatchCase = find(QStringLiteral("Text Editor/Find/Match Case"));
    findMatchWholeWord = find(QStringLiteral("Text Editor/Find/Match Whole Word"));
    findUseRegExp = find(QStringLiteral("Text Editor/Find/Use RegExp"));
    const QString tooltip = QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/");
    tooltipAscii = find(tooltip + QStringLiteral("ASCII"));
    tooltipBinary = find(tooltip + QStringLiteral("Binary"));
    tooltipOctal = find(tooltip + QStringLiteral("Octal"));
    tooltipDecimal = find(tooltip + QStringLiteral("Decimal"));
    tooltipUnsignedDecimal = find(tooltip + QStringLiteral("Unsigned Decimal"));
    tooltipHexadecimal = find(tooltip + QStringLiteral("Hexadecimal"));
    useContentDeliveryNetwork = find(QStringLiteral("Environment/Package/Use Content Delivery Network"));
    globalMacrosSetting = find(QStringLiteral("Environment/Macros/Global Macros"));
    atriumTheme = find(QStringLiteral("Environment/Atrium Theme"));
    activeAtriumTheme = find(activeThemeKey);
    fontRendering = find(QStringLiteral("Text Editor/Font Rendering"));
    solutionDirectory = find(QStringLiteral("Environment/General/Solution Directory"));
    mainWindowState = find(QStringLiteral("Environment/Main Window/State"));
    mainWindowGeometry = find(QStringLiteral("Environment/Main Window/Geometry"));
    mainWindowToolbarState = find(QStringLiteral("Environment/Main Window/Toolbar State"));

    for (int language = 0; language < languageCount; ++language) {
        // Language 2 gives "Text Editor/Indent/C and C++", and its tab size is then found under
        // "Text Editor/Indent/C and C++/Tab Size".
        const QString prefix = QStringLiteral("Text Editor/Indent/") + QLatin1String(languageNames[language]);
        indentTabSize[language] = find(prefix + QStringLiteral("/Tab Size"));
        indentSize[language] = find(prefix + QStringLiteral("/Size"));
        indentUseTabs[language] = find(prefix + QStringLiteral("/Use Tabs"));
        indentMode[language] = find(prefix + QStringLiteral("/Indent Mode"));
        indentOpenBrace[language] = find(prefix + QStringLiteral("/Open Brace"));
        indentCloseBrace[language] = find(prefix + QStringLiteral("/Close Brace"));
        indentContextLines[language] = find(prefix + QStringLiteral("/Context Lines"));
        indentKeywords[language] = find(prefix + QStringLiteral("/Keywords"));
        indentColumnGuides[language] = find(prefix + QStringLiteral("/Column Guides"));
    }
    for (int window = 0; window < variableWindowCount; ++window) {
        // Window 3 gives "Environment/Watch1Window", so its type column setting is
        // "Environment/Watch1Window/Show Type Column".
        const QString prefix = QStringLiteral("Environment/") + QLatin1String(variableWindowNames[window]);
        showAddressColumn[window] = find(prefix + QStringLiteral("/Show Address Column"));
        showSizeColumn[window] = find(prefix + QStringLiteral("/Show Size Column"));
        showTypeColumn[window] = find(prefix + QStringLiteral("/Show Type Column"));
        showMemberFunctions[window] = find(prefix + QStringLiteral("/Show Member Functions"));
    }
}

std::array<EnvironmentPropertyValue *, 9> EnvironmentSettings::indentSettings(int language) const
{
    // An index out of range returns an array of nine null pointers. Entries can be null for a
    // valid language too, when the catalogue lacks the setting.
    if (language < 0 || language >= languageCount)
        return {};
    return {indentTabSize[language],   indentSize[language],         indentUseTabs[language],
            indentMode[language],      indentOpenBrace[language],    indentCloseBrace[language],
            indentContextLines[language], indentKeywords[language], indentColumnGuides[language]};
}

void EnvironmentSettings::readSettingDefinitions(const QDomDocument &document)
{
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("environment-setting"));
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        const QString name = element.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            continue;
        // A setting already registered on a page keeps its type, page and titles; just its value
        // and default can change. Attributes are tested for presence, not content, so value=""
        // sets an empty text.
        if (PropertyValue *existing = findSetting(name)) {
            if (element.hasAttribute(QStringLiteral("value")))
                existing->setValue(element.attribute(QStringLiteral("value")));
            if (element.hasAttribute(QStringLiteral("default-value")) && existing->propertyClass())
                existing->propertyClass()->setDefaultValue(element.attribute(QStringLiteral("default-value")));
            continue;
        }

        const QString type = element.attribute(QStringLiteral("type"));
        const QString page = element.attribute(QStringLiteral("page"));
        const QString group = element.attribute(QStringLiteral("group"));
        const QString title = element.attribute(QStringLiteral("title"));
        const QString description = element.attribute(QStringLiteral("description"));
        const QString defaultText = element.attribute(QStringLiteral("default-value"));
        std::unique_ptr<PropertyClass> pc;
        // Shared by the types that take their default as text; ranges and Booleans use
        // constructors of their own.
        auto general = [&](int code) {
            return std::make_unique<PropertyClass>(name, code, page, group, title, description, defaultText, 0);
        };
        if (type == u"string") {
            pc = general(PropertyClass::String);
        } else if (type == u"integer") {
            // With both bounds the setting becomes a range whose default is read as a number, a
            // missing one giving 0. With one bound or none it is a plain integer.
            const QString minimum = element.attribute(QStringLiteral("minimum-value"));
            const QString maximum = element.attribute(QStringLiteral("maximum-value"));
            if (!minimum.isEmpty() && !maximum.isEmpty())
                pc = std::make_unique<PropertyClass>(name, PropertyClass::IntegerRange, minimum.toInt(), maximum.toInt(),
                                                     page, group, title, description, defaultText.toInt(), 0);
            else
                pc = general(PropertyClass::Integer);
        } else if (type == u"boolean") {
            // A missing default is a null text, which a Boolean class turns into "No".
            pc = std::make_unique<PropertyClass>(name, PropertyClass::Boolean, page, group, title, description,
                                                 element.hasAttribute(QStringLiteral("default-value")) ? defaultText : QString(), 0);
        } else if (type == u"filepath") {
            pc = general(PropertyClass::FileName);
        } else if (type == u"dirpath") {
            pc = general(PropertyClass::DirPath);
        } else if (type == u"dirpaths") {
            pc = general(PropertyClass::DirPathList);
        } else {
            // Skips the definition, so no class or value is left behind for it.
            if (traceMask & 0x1)
                traceLog("error", TraceLineEnd, "unknown environment setting type: %s", type.toUtf8().constData());
            continue;
        }
        const QString special = element.attribute(QStringLiteral("special-value-text"));
        if (!special.isEmpty())
            pc->setSpecialValueText(special);
        const QString suffix = element.attribute(QStringLiteral("suffix"));
        if (!suffix.isEmpty())
            pc->setSuffix(suffix);
        createSetting(std::move(pc));
    }
}

EnvironmentPropertyValue *EnvironmentSettings::createSetting(std::unique_ptr<PropertyClass> propertyClass, int storeIndex)
{
    if (!propertyClass)
        return nullptr;
    PropertyClass *pc = propertyClass.get();
    // The class is stored before the value is made, because the value keeps a plain pointer to it.
    // Both vectors hold unique_ptr, so the objects stay where they are when a vector grows.
    m_ownedClasses.push_back(std::move(propertyClass));
    // The value's constructor calls addValue on this registry, so a setting with a page is already
    // listed there before it enters m_defined.
    m_ownedValues.push_back(std::make_unique<EnvironmentPropertyValue>(pc, storeIndex, this));
    EnvironmentPropertyValue *value = m_ownedValues.back().get();
    m_defined.insert(pc->name(), value);
    return value;
}

EnvironmentPropertyValue *EnvironmentSettings::definedSetting(const QString &name) const
{
    // Covers the settings made by createSetting, hidden ones included; an unknown name gives null.
    return m_defined.value(name);
}

PropertyValue *EnvironmentSettings::findSetting(const QString &name) const
{
    // Covers what registerSetting has filed under a page, which can include values of other kinds
    // than EnvironmentPropertyValue.
    return m_names.value(name);
}

void EnvironmentSettings::registerSetting(const QString &page, PropertyValue *value)
{
    if (!value || !value->propertyClass())
        return;
    // A reference to the map's own slot: for a new page the lookup inserts null, and the list
    // created below is stored through it.
    PropertyValueList *&list = m_pages[page];
    if (!list)
        list = new PropertyValueList(false);
    list->appendUnique(value);
    // When two values share a name, the one registered last is the one findSetting returns.
    m_names.insert(value->propertyClass()->name(), value);
}

void EnvironmentSettings::addValue(EnvironmentPropertyValue *value)
{
    // Values without a page are kept here too, so that cache drops and the destructor reach them.
    m_values.append(value);
    const PropertyClass *pc = value->propertyClass();
    if (pc && !pc->page().isEmpty() && pc->page() != internalText)
        registerSetting(pc->page(), value);
}

void EnvironmentSettings::removeValue(EnvironmentPropertyValue *value)
{
    // Called from the value's destructor, so the containers of the registry must let go of the
    // pointer before the object is gone.
    m_values.removeAll(value);
    for (PropertyValueList *list : std::as_const(m_pages))
        list->removeAll(value);
    // erase returns the next position, so the iterator moves on by itself only when nothing was
    // removed.
    for (auto it = m_names.begin(); it != m_names.end();) {
        if (it.value() == value)
            it = m_names.erase(it);
        else
            ++it;
    }
    for (auto it = m_defined.begin(); it != m_defined.end();) {
        if (it.value() == value)
            it = m_defined.erase(it);
        else
            ++it;
    }
    // The slot is emptied, not closed: the next request for that operation creates a new setting.
    for (EnvironmentPropertyValue *&entry : m_immediate) {
        if (entry == value)
            entry = nullptr;
    }
}

Settings *EnvironmentSettings::settingsStore(int index) const
{
    if (index == RootStore)
        return m_rootStore.get();
    if (index == ProductStore)
        return m_productStore.get();
    // Any other index has no store, and a value with such an index works from its default and
    // cache alone.
    return nullptr;
}

bool EnvironmentSettings::saveSettings()
{
    // With saving switched off nothing is written, and the call still reports success.
    if (!m_savingEnabled)
        return true;
    // Another program's newer file has been merged in; cached texts may be stale.
    if (m_productStore->sync())
        dropCachedValues(ProductStore);
    if (m_rootStore->sync())
        dropCachedValues(RootStore);
    return true;
}

void EnvironmentSettings::dropCachedValues()
{
    for (EnvironmentPropertyValue *value : std::as_const(m_values))
        value->dropCachedValue();
}

void EnvironmentSettings::dropCachedValues(int storeIndex)
{
    for (EnvironmentPropertyValue *value : std::as_const(m_values)) {
        // Values of the other store keep their cached texts, as their source has not changed.
        if (value->storeIndex() == storeIndex)
            value->dropCachedValue();
    }
}

void EnvironmentSettings::restoreDefaults()
{
    restoreDefaults(ProductStore);
    restoreDefaults(RootStore);
}

void EnvironmentSettings::restoreDefaults(int storeIndex)
{
    // No signal follows a restore; the values show their defaults when they are next read.
    Settings *store = settingsStore(storeIndex);
    if (!store)
        return;
    // With saving off the files stay as they are; only the values in memory go.
    if (m_savingEnabled)
        store->reset();
    else
        store->removeMatching(QStringLiteral("*"));
    dropCachedValues(storeIndex);
}

void EnvironmentSettings::restoreDefaultsMatching(const QString &pattern)
{
    restoreDefaultsMatching(pattern, ProductStore);
    restoreDefaultsMatching(pattern, RootStore);
}

void EnvironmentSettings::restoreDefaultsMatching(const QString &pattern, int storeIndex)
{
    Settings *store = settingsStore(storeIndex);
    if (!store)
        return;
    // Unlike restoreDefaults, this removes the matching keys whether saving is on or off.
    store->removeMatching(pattern);
    dropCachedValues(storeIndex);
}

void EnvironmentSettings::setUserSetting(const QString &name, const QString &text)
{
    // Writes straight to the product store, so even a text equal to the default is stored. Values
    // with this name still hold the old text and have to drop it before the signal below makes
    // listeners read them.
    m_productStore->setValue(name, text);
    for (EnvironmentPropertyValue *value : std::as_const(m_values)) {
        if (value->storeIndex() == ProductStore && value->propertyClass() && value->propertyClass()->name() == name)
            value->dropCachedValue();
    }
    emit settingChanged(name);
}

QString EnvironmentSettings::emailAddress() const
{
    // Kept in the root store under a plain key, without a property class or a cached value, so
    // reads and writes go directly to the store.
    return m_rootStore->value(QStringLiteral("/Email Address"), QString());
}

void EnvironmentSettings::setEmailAddress(const QString &address)
{
    m_rootStore->setValue(QStringLiteral("/Email Address"), address);
}

EnvironmentPropertyValue *EnvironmentSettings::sourceControlImmediateSetting(int operation)
{
    // Clears bits 4 and 5 before indexing, so 0x13 gives 3, the Lock setting, as plain 3 does. A
    // negative number stays negative and is refused below.
    const int index = operation & ~0x30;
    if (index < 0 || index >= immediateOperationCount)
        return nullptr;
    // Created on the first request and kept in its slot, so later calls return the same object.
    if (!m_immediate[index]) {
        const QString key = QStringLiteral("Environment/Source Code Control/Immediate %1")
                                .arg(QLatin1String(immediateOperationNames[index]));
        m_immediate[index] = createSetting(std::make_unique<PropertyClass>(key, PropertyClass::Boolean, 0));
    }
    return m_immediate[index];
}

void EnvironmentSettings::ensureImmediateSourceControlSettings()
{
    // Creates the settings up front, so they can be found by name before anything asks for them by
    // operation.
    for (int operation = 0; operation < immediateOperationCount; ++operation)
        sourceControlImmediateSetting(operation);
}

namespace {

// Takes a pointer to a registry member, so the functions below share the null checks. A missing
// registry or an undefined setting counts as false.
bool programSetting(EnvironmentPropertyValue *EnvironmentSettings::*member)
{
    const EnvironmentSettings *registry = EnvironmentSettings::instance();
    const EnvironmentPropertyValue *value = registry ? registry->*member : nullptr;
    return value && value->boolValue();
}

} // namespace

bool findMatchCaseSetting()
{
    return programSetting(&EnvironmentSettings::findMatchCase);
}

bool findMatchWholeWordSetting()
{
    return programSetting(&EnvironmentSettings::findMatchWholeWord);
}

bool findUseRegExpSetting()
{
    return programSetting(&EnvironmentSettings::findUseRegExp);
}

bool extendedTooltipShowsFormat(int format)
{
    // 2, 8, 10 and 16 are the number bases, while 1 stands for ASCII and 11 for unsigned decimal.
    // Other numbers show nothing.
    switch (format) {
    case 1:
        return programSetting(&EnvironmentSettings::tooltipAscii);
    case 2:
        return programSetting(&EnvironmentSettings::tooltipBinary);
    case 8:
        return programSetting(&EnvironmentSettings::tooltipOctal);
    case 10:
        return programSetting(&EnvironmentSettings::tooltipDecimal);
    case 11:
        return programSetting(&EnvironmentSettings::tooltipUnsignedDecimal);
    case 16:
        return programSetting(&EnvironmentSettings::tooltipHexadecimal);
    default:
        return false;
    }
}

QString currentPackageListUrl()
{
    // Without a registry or the setting, the list address for no delivery network is returned.
    return packageListUrl(programSetting(&EnvironmentSettings::useContentDeliveryNetwork));
}

EnvironmentPropertyValue *sourceControlImmediateSetting(int operation)
{
    // The form for code that has no registry at hand; it gives null when there is no program-wide
    // one or the operation is out of range.
    EnvironmentSettings *registry = EnvironmentSettings::instance();
    return registry ? registry->sourceControlImmediateSetting(operation) : nullptr;
}

namespace {

// One string list setting that holds many small entries of the form name=text.
const char *const userSettingsName = "Environment/User Settings";

int userSettingIndex(const QStringList &entries, const QString &name)
{
    // The equals sign belongs to the prefix, so a search for "Tab" finds "Tab=4" but not
    // "TabSize=8". The first match counts.
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).startsWith(prefix))
            return i;
    return -1;
}

} // namespace

QString EnvironmentSettings::getUserSetting(const QString &name) const
{
    const PropertyValue *value = definedSetting(QString::fromLatin1(userSettingsName));
    if (!value)
        return QString();
    const QStringList entries = value->stringListValue(false);
    const int index = userSettingIndex(entries, name);
    // Skips the name and the equals sign: for "Tab" in "Tab=4" the text starts at position 4. A
    // text that itself contains an equals sign comes back whole.
    return index < 0 ? QString() : entries.at(index).mid(name.size() + 1);
}

void EnvironmentSettings::setUserSettingEntry(const QString &name, const QString &text)
{
    // If the list setting was not defined, there is nowhere to keep the entry and the call does
    // nothing.
    PropertyValue *value = definedSetting(QString::fromLatin1(userSettingsName));
    if (!value)
        return;
    QStringList entries = value->stringListValue(false);
    const QString entry = name + QLatin1Char('=') + text;
    const int index = userSettingIndex(entries, name);
    if (index >= 0) {
        // An unchanged entry ends here, without a write or a signal.
        if (entries.at(index) == entry)
            return;
        // Replaced in place, so the order of the entries stays; a new name goes to the end.
        entries[index] = entry;
    } else {
        entries.append(entry);
    }
    setPropertyStringList(value, entries);
    emit userSettingChanged(name, text);
}

void EnvironmentSettings::removeUserSetting(const QString &name)
{
    PropertyValue *value = definedSetting(QString::fromLatin1(userSettingsName));
    if (!value)
        return;
    QStringList entries = value->stringListValue(false);
    const int index = userSettingIndex(entries, name);
    // An unknown name leaves the entries as they were. Removal does not emit userSettingChanged.
    if (index >= 0)
        entries.removeAt(index);
    setPropertyStringList(value, entries);
}
