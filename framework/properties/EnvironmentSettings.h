#pragma once

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class EnvironmentPropertyValue;
class PropertyClass;
class PropertyValue;
class PropertyValueList;
class QDomElement;
class QTimer;
class Settings;

// The program's user settings: the two settings stores, every setting value by page and by name,
// and the change signals. Values read their store lazily and write through to it; the stores
// reach their files on saveSettings (every minute with the save timer) and at destruction.
class EnvironmentSettings : public QObject
{
    Q_OBJECT

public:
    enum StoreIndex { RootStore = 0, ProductStore = 1 };
    static constexpr int languageCount = 4;
    static constexpr int variableWindowCount = 7;
    static constexpr int immediateOperationCount = 9;

    // The first registry made becomes the program-wide one.
    explicit EnvironmentSettings(bool withSaveTimer, QObject *parent = nullptr);
    ~EnvironmentSettings() override;

    static EnvironmentSettings *instance();
    static void setInstance(EnvironmentSettings *registry);

    // Creates the settings; product layers call the base first and add their own.
    virtual void defineSettings();
    // defineSettings, then the setting definitions of the user-interface definition and of the
    // installation's configuration file.
    void initialise(const QDomDocument &userInterfaceDefinition = QDomDocument());
    // Applies every environment-setting element of the document.
    void readSettingDefinitions(const QDomDocument &document);

    // The registered value of that name; null for unknown and hidden settings.
    PropertyValue *findSetting(const QString &name) const;
    void registerSetting(const QString &page, PropertyValue *value);
    // Any setting this registry made, hidden ones included; null when there is none.
    EnvironmentPropertyValue *definedSetting(const QString &name) const;
    // Makes a value for the class on the store; the registry keeps both until it goes.
    EnvironmentPropertyValue *createSetting(std::unique_ptr<PropertyClass> propertyClass, int storeIndex = ProductStore);

    QStringList pageNames() const { return m_pages.keys(); }

    // The free name=value list that web pages keep in "Environment/User Settings". A null
    // text when the name has no entry; setting a new or changed value emits userSettingChanged.
    // (setUserSetting stores a command-line setting, so the entry setter has its own name.)
    QString getUserSetting(const QString &name) const;
    void setUserSettingEntry(const QString &name, const QString &value);
    void removeUserSetting(const QString &name);
    const PropertyValueList *pageSettings(const QString &page) const { return m_pages.value(page); }
    const QMap<QString, PropertyValue *> &settingsByName() const { return m_names; }

    // The root store for 0, the product store for 1, null otherwise.
    Settings *settingsStore(int index) const;
    void setSavingEnabled(bool enabled) { m_savingEnabled = enabled; }
    void setSaveEnabled(bool enabled) { setSavingEnabled(enabled); }
    bool isSavingEnabled() const { return m_savingEnabled; }
    QTimer *saveTimer() const { return m_saveTimer; }

    // Every value forgets its cached text, hidden ones included, so the next read is fresh.
    void dropCachedValues();
    void invalidateValues() { dropCachedValues(); }
    // Both stores, or only the one named: every stored value goes (the file stays as ".bak").
    void restoreDefaults();
    void restoreDefaults(int storeIndex);
    void resetSettings() { restoreDefaults(); }
    // Removes the stored values whose names match the wildcard pattern.
    void restoreDefaultsMatching(const QString &pattern);
    void restoreDefaultsMatching(const QString &pattern, int storeIndex);
    void removeMatchingSettings(const QString &pattern) { restoreDefaultsMatching(pattern); }

    // A text given on the command line, stored in the product store.
    void setUserSetting(const QString &name, const QString &text);
    void setStoredValue(const QString &name, const QString &text) { setUserSetting(name, text); }

    QString emailAddress() const;
    void setEmailAddress(const QString &address);

    // The Boolean setting of one source-control operation (code 0 to 8, modifier bits ignored),
    // made on first request; null for other codes.
    EnvironmentPropertyValue *sourceControlImmediateSetting(int operation);
    void ensureImmediateSourceControlSettings();
    void defineSourceControlImmediateSettings() { ensureImmediateSourceControlSettings(); }

    // The settings catalogue that defineSettings reads; the installation's bin/environment.xml
    // unless set.
    QString catalogueFileName() const;
    void setCatalogueFileName(const QString &fileName) { m_catalogueFileName = fileName; }

    // Reads the catalogue file into a document, or answers false with the error position.
    // Programs give the XML preprocessor's reader; without one the file is read as plain XML.
    using CatalogueReader = std::function<bool(const QString &fileName, QDomDocument &document,
                                               int *line, int *column)>;
    void setCatalogueReader(CatalogueReader reader) { m_catalogueReader = std::move(reader); }

    // The nine indentation settings of one language (0 Default, 1 Java, 2 C and C++, 3 Assembly
    // Language), in their table order.
    std::array<EnvironmentPropertyValue *, 9> indentSettings(int language) const;

    // Settings that code reads directly; null when the catalogue lacks them.
    EnvironmentPropertyValue *findMatchCase = nullptr;
    EnvironmentPropertyValue *findMatchWholeWord = nullptr;
    EnvironmentPropertyValue *findUseRegExp = nullptr;
    EnvironmentPropertyValue *tooltipAscii = nullptr;
    EnvironmentPropertyValue *tooltipBinary = nullptr;
    EnvironmentPropertyValue *tooltipOctal = nullptr;
    EnvironmentPropertyValue *tooltipDecimal = nullptr;
    EnvironmentPropertyValue *tooltipUnsignedDecimal = nullptr;
    EnvironmentPropertyValue *tooltipHexadecimal = nullptr;
    EnvironmentPropertyValue *useContentDeliveryNetwork = nullptr;
    EnvironmentPropertyValue *globalMacrosSetting = nullptr;
    EnvironmentPropertyValue *atriumTheme = nullptr;
    EnvironmentPropertyValue *activeAtriumTheme = nullptr;
    EnvironmentPropertyValue *fontRendering = nullptr;
    EnvironmentPropertyValue *solutionDirectory = nullptr;
    EnvironmentPropertyValue *mainWindowState = nullptr;
    EnvironmentPropertyValue *mainWindowGeometry = nullptr;
    EnvironmentPropertyValue *mainWindowToolbarState = nullptr;

    using LanguageSettings = std::array<EnvironmentPropertyValue *, languageCount>;
    LanguageSettings indentTabSize{};
    LanguageSettings indentSize{};
    LanguageSettings indentUseTabs{};
    LanguageSettings indentMode{};
    LanguageSettings indentOpenBrace{};
    LanguageSettings indentCloseBrace{};
    LanguageSettings indentContextLines{};
    LanguageSettings indentKeywords{};
    LanguageSettings indentColumnGuides{};

    using WindowSettings = std::array<EnvironmentPropertyValue *, variableWindowCount>;
    WindowSettings showAddressColumn{};
    WindowSettings showSizeColumn{};
    WindowSettings showTypeColumn{};
    WindowSettings showMemberFunctions{};

public slots:
    bool saveSettings();

signals:
    void settingChanged(const QString &name);
    void userSettingChanged(const QString &name, const QString &text);

private:
    friend class EnvironmentPropertyValue;
    void addValue(EnvironmentPropertyValue *value);
    void removeValue(EnvironmentPropertyValue *value);
    void dropCachedValues(int storeIndex);
    void defineCatalogueSettings(const QDomDocument &catalogue);
    void defineCatalogueSetting(const QDomElement &item);
    void lookUpMembers();

    std::unique_ptr<Settings> m_rootStore;
    std::unique_ptr<Settings> m_productStore;
    bool m_savingEnabled = true;
    QTimer *m_saveTimer = nullptr;
    QMap<QString, PropertyValueList *> m_pages;
    QMap<QString, PropertyValue *> m_names;
    // Every value made for this registry, also hidden ones and those other code owns.
    QList<EnvironmentPropertyValue *> m_values;
    QMap<QString, EnvironmentPropertyValue *> m_defined;
    std::vector<std::unique_ptr<PropertyClass>> m_ownedClasses;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> m_ownedValues;
    std::array<EnvironmentPropertyValue *, immediateOperationCount> m_immediate{};
    QString m_catalogueFileName;
    CatalogueReader m_catalogueReader;
};

// Readers of single settings on the program-wide registry; false without it.
bool findMatchCaseSetting();
bool findMatchWholeWordSetting();
bool findUseRegExpSetting();
// Display format codes 1, 2, 8, 10, 11 and 16; any other code is false.
bool extendedTooltipShowsFormat(int format);
// Where the package list is fetched from, by the "Use Content Delivery Network" setting.
QString currentPackageListUrl();
// The program-wide registry's setting of the operation, or null.
EnvironmentPropertyValue *sourceControlImmediateSetting(int operation);
