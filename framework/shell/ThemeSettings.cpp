/*
 * Picks a theme from themes.xml and turns it into the application's style sheets, icon colours and
 * link colour. readTheme fills a ThemeSettings record and updates the related settings;
 * applyStyleAndTheme calls it, fills what the record still lacks with defaults, and then installs
 * the result. The macros have to be collected before a sheet is expanded, since the sheets may
 * refer to them. The record holds the Qt sheet as a path that is read late, but the HTML and SVG
 * sheets as text.
 */
#include "shell/ThemeSettings.h"

#include "base/HException.h"
#include "base/XMLUtilities.h"
#include "editor/ColorSchemeNames.h"
#include "help/HtmlStyleSheets.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/SVGIconEngine.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QProxyStyle>

#include <iostream>

namespace {

// Before a global property list exists, a local empty list does the expansion, created on the
// first call that needs it.
QString expandWith(const QMap<QString, QString> &macros, const QString &text)
{
    if (const PropertyClassList *list = PropertyClassList::global())
        return list->expandMacros(macros, text, false, true);
    static PropertyClassList fallback;
    return fallback.expandMacros(macros, text, false, false);
}

// An empty file and an unreadable one both give an empty string; only the ok flag tells them
// apart.
QString readWhole(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (ok)
            *ok = false;
        return QString();
    }
    if (ok)
        *ok = true;
    return QString::fromUtf8(file.readAll());
}

PropertyValue *setting(EnvironmentSettings &settings, const QString &name)
{
    return settings.findSetting(name);
}

QString settingText(EnvironmentSettings &settings, const QString &name)
{
    PropertyValue *value = setting(settings, name);
    return value ? value->getValue() : QString();
}

void setSettingText(EnvironmentSettings &settings, const QString &name, const QString &text)
{
    if (PropertyValue *value = setting(settings, name))
        value->setValue(text);
}

// A relative name is placed under the folder, so "a.css" in "/opt/themes" becomes
// "/opt/themes/a.css"; an absolute name passes through unchanged.
QString inThemesFolder(const QString &folder, const QString &file)
{
    return QFileInfo(file).isRelative() ? QDir(folder).filePath(file) : file;
}

} // namespace

bool readTheme(const QString &themesFolder, EnvironmentSettings &settings, ThemeSettings &record)
{
    QDomDocument document;
    loadXmlDocumentChecked(document, QDir(themesFolder).filePath(QStringLiteral("themes.xml")),
                           QStringLiteral("Atrium_Theme_File"));
    const QDomNodeList themes = document.elementsByTagName(QStringLiteral("theme"));
    if (themes.isEmpty())
        return false;
    QStringList names;
    QString defaultTheme;
    for (int i = 0; i < themes.count(); ++i) {
        const QDomElement theme = themes.item(i).toElement();
        names.append(theme.attribute(QStringLiteral("name")));
        if (theme.hasAttribute(QStringLiteral("default")) && theme.attribute(QStringLiteral("default")) != QLatin1String("0"))
            defaultTheme = theme.attribute(QStringLiteral("name"));
    }
    // Without a flagged theme the first one in the file is the default. If several are flagged,
    // the loop above leaves the last. The list can't be empty here because of the early return.
    if (defaultTheme.isNull())
        defaultTheme = names.first();

    const QString themeSetting = QStringLiteral("Environment/Atrium Theme");
    QString wanted = settingText(settings, themeSetting);
    // Only the local name changes: when the file has a "Light" theme, the user's setting keeps its
    // original text.
    if (wanted == QLatin1String("Operating System Default"))
        wanted = QStringLiteral("Light");
    // An unknown or empty choice is also replaced in the setting. After this step the name is
    // certain to be in the list, which the element search below relies on.
    if (!names.contains(wanted, Qt::CaseSensitive)) {
        wanted = defaultTheme;
        setSettingText(settings, themeSetting, wanted);
    }
    // Each theme keeps its own editor scheme setting: a theme named "Dark" uses "Text Editor/Dark
    // Color Scheme", while "Light" has a key of a different form.
    const QString schemeKey = wanted == QLatin1String("Light")
                                  ? QStringLiteral("Text Editor/Color Scheme V4")
                                  : QStringLiteral("Text Editor/") + wanted + QStringLiteral(" Color Scheme");

    QDomElement theme;
    // The search ends at the first match, so of two themes with the same name the earlier one
    // applies.
    for (int i = 0; i < themes.count() && theme.isNull(); ++i)
        if (themes.item(i).toElement().attribute(QStringLiteral("name")) == wanted)
            theme = themes.item(i).toElement();

    const QString qtSheet = theme.attribute(QStringLiteral("qt-style-sheet"));
    if (!qtSheet.isEmpty())
        record.qtStyleSheet = inThemesFolder(themesFolder, qtSheet);

    const QStringList definitions = theme.attribute(QStringLiteral("macros")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Definitions are expanded from left to right with the macros gathered so far, so
    // "A=#fff;B=$(A)" gives B the value "#fff", and a macro must come before its use. Only the
    // first "=" separates name and value; a name without one gets an empty value.
    for (const QString &definition : definitions) {
        const int equals = definition.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? definition : definition.left(equals);
        const QString value = equals < 0 ? QString() : definition.mid(equals + 1);
        record.macros.insert(name, expandWith(record.macros, value));
    }
    if (record.macros.value(QStringLiteral("LinkColor")).isEmpty())
        record.macros.insert(QStringLiteral("LinkColor"), QStringLiteral("#419dd5"));

    const QString htmlSheet = theme.attribute(QStringLiteral("html-style-sheet"));
    if (!htmlSheet.isEmpty()) {
        bool ok = false;
        const QString text = readWhole(inThemesFolder(themesFolder, htmlSheet), &ok);
        // An unreadable file leaves the record's sheet empty, which makes applyStyleAndTheme use
        // its built-in one.
        if (ok) {
            record.htmlStyleSheet = expandWith(record.macros, text);
            addStyleSheetOverride(QStringLiteral("file://*dov/styles/theme.css"), record.htmlStyleSheet);
        }
    }
    const QString svgSheet = theme.attribute(QStringLiteral("svg-icon-style-sheet"));
    // Unlike the HTML sheet, this text is taken as it stands, without macro expansion.
    if (!svgSheet.isEmpty())
        record.svgIconStyleSheet = readWhole(inThemesFolder(themesFolder, svgSheet));

    setDarkIconSet(theme.attribute(QStringLiteral("icon-set")).compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0);
    const QString disabledColour = theme.attribute(QStringLiteral("disabled-icon-color"));
    // A colour takes precedence over an opacity; with neither attribute nothing is set.
    if (!disabledColour.isEmpty())
        setDisabledIconColor(QColor(disabledColour));
    else if (!theme.attribute(QStringLiteral("disabled-icon-opacity")).isEmpty())
        setDisabledIconOpacity(theme.attribute(QStringLiteral("disabled-icon-opacity")).toDouble());

    if (PropertyValue *choice = setting(settings, themeSetting); choice && choice->propertyClass())
        choice->propertyClass()->setEnumerates(names);

    const QString scheme = theme.attribute(QStringLiteral("editor-color-scheme"));
    if (!scheme.isEmpty()) {
        PropertyValue *schemeValue = setting(settings, schemeKey);
        // The theme's scheme fills only an empty setting and must be among the available ones, so
        // a scheme the user has chosen survives a theme change.
        if (schemeValue && schemeValue->getValue().isEmpty() && availableColorSchemes().contains(scheme))
            schemeValue->setValue(scheme);
    }
    // Records the theme really in use, which can differ from the chosen setting, as with
    // "Operating System Default".
    setSettingText(settings, QStringLiteral("Environment/Active Atrium Theme"), wanted);
    return true;
}

void applyStyleAndTheme(const QString &installationDirectory)
{
    // The platform style under the IDE's proxy; the widget library's own style replaces the proxy.
    QApplication::setStyle(new QProxyStyle);
    ThemeSettings record;
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    const QString folder = installationDirectory + QStringLiteral("/bin/themes");
    if (settings && QFileInfo::exists(folder + QStringLiteral("/themes.xml"))) {
        // readTheme loads the document before it writes to the record, so a failed load leaves the
        // record empty for the defaults below.
        try {
            readTheme(folder, *settings, record);
        } catch (const HException &error) {
            std::cerr << "error: " << error.message << '\n';
        }
    }
    if (record.qtStyleSheet.isEmpty() && settings)
        record.qtStyleSheet = settingText(*settings, QStringLiteral("Environment/Qt Style Sheet"));
    // An empty path is not a file, so with neither a theme sheet nor a setting the application
    // sheet stays untouched.
    if (QFileInfo(record.qtStyleSheet).isFile())
        qApp->setStyleSheet(expandWith(record.macros, readWhole(record.qtStyleSheet)));
    if (record.htmlStyleSheet.isEmpty())
        record.htmlStyleSheet = expandWith(
            record.macros,
            QStringLiteral("table { background: #f0f0f0 !important; border-collapse: collapse; } thead tr { "
                           "background: #cccccc; } td { border: 2px solid #FFFFFF !important; } body { font-size: "
                           "13px; } table { font-size: 13px; } a:active, a:link, a:visited { color: $(LinkColor); }"));
    setHtmlStyleSheet(record.htmlStyleSheet);
    if (record.svgIconStyleSheet.isEmpty())
        record.svgIconStyleSheet = QStringLiteral("path { fill: #31363B; }");
    setSvgIconStyleSheet(record.svgIconStyleSheet, QStringLiteral("text/css"));
    QPalette palette = QApplication::palette();
    const QColor link(record.macros.value(QStringLiteral("LinkColor")));
    // Each colour group stores its own roles, so the link colour has to be set in all three.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Link, link);
        palette.setColor(group, QPalette::LinkVisited, link);
    }
    QApplication::setPalette(palette);
}
