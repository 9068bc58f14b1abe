#pragma once

#include <QDomDocument>
#include <QMap>
#include <QString>

class PropertyClassList;
class QDomElement;

// The installation's optional configuration file, <installation>/bin/config.xml: named settings,
// extra system macros, environment variables and further elements that later readers take from
// the document. One per process; the file is read at most once.
class InstallationConfiguration
{
public:
    InstallationConfiguration();
    InstallationConfiguration(const InstallationConfiguration &) = delete;
    InstallationConfiguration &operator=(const InstallationConfiguration &) = delete;
    ~InstallationConfiguration();

    static InstallationConfiguration &instance();

    // Reads the installation's file unless a load was tried before; its system macros go to the
    // given list, or to the program-wide one. False when nothing was read this time.
    bool load(const QString &installationDirectory);
    bool load(const QString &installationDirectory, PropertyClassList *list);
    bool isLoaded() const { return m_loaded; }

    // Reads the named file now, replacing the settings and the document read before; macro
    // references in values are expanded with the installation directory given.
    bool loadFile(const QString &fileName, PropertyClassList *list,
                  const QString &installationDirectory = QString());

    QString setting(const QString &name, const QString &defaultValue) const;
    const QMap<QString, QString> &settings() const { return m_settings; }

    // The elements that other readers apply (environment settings, menus, packages).
    const QDomDocument &document() const { return m_document; }
    void releaseDocument();
    void clear() { releaseDocument(); }

    // Merges the file's user-interface additions into the definition, in place: message-scheme
    // items, menu entries placed after or before a named item, web-view dialogs and windows.
    void applyToInterface(QDomDocument &definition) const;

    // The first line of <root>/bin/version.txt, or a null text when the file is missing,
    // unreadable or starts with an empty line.
    static QString installationVersion(const QString &installationRoot);

private:
    QDomDocument m_document;
    QMap<QString, QString> m_settings;
    bool m_loaded = false;
};

// The value text of a setting, system-macro or environment-variable element: its `value`, with
// the three installation macros expanded unless `expand` says "no".
QString configurationElementValue(const QDomElement &element, const QString &installationDirectory);

// The value the configuration file gives the named setting, or the default.
QString configurationSetting(const QString &name, const QString &defaultValue);
