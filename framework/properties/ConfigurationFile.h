#pragma once

#include <QMap>
#include <QString>

class PropertyClassList;

// The installation's optional configuration file, <installation>/bin/config.xml: named settings
// and extra system macros. One per process; the file is read at most once.
class ConfigurationFile
{
public:
    static ConfigurationFile &instance();

    // Reads the installation's file unless a load was tried before; its system macros go to the
    // list when one is given. False when the file was missing or could not be read.
    bool load(const QString &installationDirectory, PropertyClassList *list);
    bool isLoaded() const { return m_loaded; }

    // Reads the named file now, replacing the settings read before.
    bool loadFile(const QString &fileName, PropertyClassList *list);

    QString setting(const QString &name, const QString &defaultValue) const;
    const QMap<QString, QString> &settings() const { return m_settings; }

private:
    QMap<QString, QString> m_settings;
    bool m_loaded = false;
};

// The value the configuration file gives the named setting, or the default.
QString configurationSetting(const QString &name, const QString &defaultValue);
