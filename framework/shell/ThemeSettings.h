#pragma once

#include <QMap>
#include <QString>

class EnvironmentSettings;

// The start-up's working record of the theme: the style sheets and the theme's macros.
struct ThemeSettings {
    QString qtStyleSheet;
    QString htmlStyleSheet;
    QString svgIconStyleSheet;
    QMap<QString, QString> macros;
};

// Reads the themes file of the folder (themes.xml, document type "Atrium_Theme_File") and takes
// the chosen theme into the record and the settings. Throws HException when the file cannot be
// read, is not XML or is of another type; false when it holds no theme.
bool readTheme(const QString &themesFolder, EnvironmentSettings &settings, ThemeSettings &record);

// Installs the IDE's style and applies the theme of the installation's bin/themes folder; a
// faulty themes file is reported on standard error and the defaults apply.
void applyStyleAndTheme(const QString &installationDirectory);
