/*
 * Fills the program-wide macro list in layers: first the installation's configuration file, then
 * the built-in system macros, then the user's global macros from the environment settings. The
 * order matters because a later definition replaces an earlier one of the same kind and name.
 * Loading the user's macros is also a call of its own, so that the table can be refreshed without
 * defining the system macros again.
 */
#include "properties/SystemMacros.h"

#include "base/Directories.h"
#include "base/Path.h"
#include "base/ProductIdentity.h"
#include "base/XMLUtilities.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/InstallationConfiguration.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"

namespace {

// A row of the table below: macro name, value and description, all plain Latin-1 literals that are
// converted when the macro is defined.
struct TextMacro
{
    const char *name;
    const char *value;
    const char *description;
};

// The suite's program names and file extensions.
const TextMacro programMacros[] = {
    {"AtriumExeName", "qoAtrium", "The filename of the atrium executable."},
    {"AtriumBuildToolExeName", "qoBuild", "The filename of the build tool executable."},
    {"AtriumBuildToolName", "qoBuild", "The name of the build tool executable."},
    {"AtriumScriptToolExeName", "qoScript", "The filename of the script tool executable."},
    {"AtriumScriptToolName", "qoScript", "The name of the script tool executable."},
    {"AtriumSimulatorExeName", "qoSim", "The filename of the simulator executable."},
    {"AtriumSimulatorName", "qoSim", "The name of the simulator executable."},
    {"AtriumArchiveFileExt", "qoArchive", "The filename extension of a atrium archive file."},
    {"AtriumPackageFileExt", "qoPackage", "The filename extension of a atrium package file."},
    {"AtriumProjectFileExt", "qoProject", "The filename extension of a atrium project file."},
    {"AtriumSessionFileExt", "qoSession", "The filename extension of a atrium session file."},
};

// The description may be null, which gives an empty one.
void define(PropertyClassList *list, const char *name, const QString &value, const char *description)
{
    list->defineSystemMacro(QString::fromLatin1(name), value,
                            description ? QString::fromLatin1(description) : QString());
}

void definePath(PropertyClassList *list, const char *name, const QString &path, const char *description)
{
    list->defineSystemMacroPath(QString::fromLatin1(name), Path(path), QString::fromLatin1(description));
}

} // namespace

// For major version 4, "20" gives "42000" and "20b" or "20B" gives "42002", as b is the second
// letter. Only the last digit of the major version is used, so 14 also starts with "4".
QString releaseNumberText(int majorVersion, const QString &minorVersionText)
{
    QString number(QChar(u'0' + (majorVersion % 10)));
    if (minorVersionText.size() == 2)
        return number + minorVersionText + QStringLiteral("00");
    if (minorVersionText.size() == 3) {
        const int letter = minorVersionText.at(2).toLower().unicode() - u'a' + 1;
        // A third character outside a to z, as in "201", falls through to the bare major digit, as
        // does a minor text of any length other than two or three.
        if (letter >= 1 && letter <= 26)
            return number + minorVersionText.left(2) + QStringLiteral("%1").arg(letter, 2, 10, QChar(u'0'));
    }
    return number;
}

void defineSystemMacros(const QString &installationDirectory)
{
    PropertyClassList *list = PropertyClassList::global();
    // The file's macros go in first, so that the built-in ones replace them.
    InstallationConfiguration::instance().load(installationDirectory, list);
    // Checked only after the load, so the configuration is asked for even when there is no list to
    // define macros in.
    if (!list)
        return;

    const QString minor = QString::fromLatin1(productMinorVersionText());
    define(list, "AtriumMajorVersion", QString::number(productMajorVersion()), "The major release version of software.");
    define(list, "AtriumMinorVersion", minor, "The minor release version of software.");
    define(list, "AmbrelVersionNumber", releaseNumberText(productMajorVersion(), minor), "The release version number.");
    define(list, "TorvikDir", QStringLiteral("/opt/Velkor/Torvik"), "Path to Torvik software.");
    const QString title = QString::fromUtf8(productTitle());
    define(list, "AtriumName", title, "The full name of atrium.");
    define(list, "AtriumNameShort", QString::fromUtf8(productName()), "The short name of atrium.");
    define(list, "Platform", QString::fromLatin1(productArchitecture()).toLower(), "The target platform.");
    // replace edits the string it is called on, so it works on a copy and title keeps its text. A
    // title without the replaced word goes in unchanged.
    define(list, "ProductName", QString(title).replace(QStringLiteral("Meridix"), QStringLiteral("Tessaly")), nullptr);
    define(list, "ProductNameShort", QString::fromUtf8(applicationDisplayName()), "The product name.");
    definePath(list, "AtriumDir", installationDirectory, "The install directory of the product.");
    definePath(list, "AtriumUserDir", atriumUserDirectory(), "The directory containing the user data.");
    definePath(list, "HomeDir", homeDirectory(), "Path to users home directory.");
    definePath(list, "DesktopDir", desktopDirectory(), "Path to users desktop directory.");
    definePath(list, "DocumentsDir", documentsDirectory(), "Path to users documents directory.");
    // These values are bare names such as qoSim or qoPackage, without a folder, but they are
    // defined as paths like the directories above.
    for (const TextMacro &macro : programMacros)
        definePath(list, macro.name, QString::fromLatin1(macro.value), macro.description);

    // Comes last and returns early when the environment settings do not exist yet; the system
    // macros are defined by then either way.
    loadGlobalMacrosFromSettings();
}

void loadGlobalMacrosFromSettings()
{
    PropertyClassList *list = PropertyClassList::global();
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!list || !settings)
        return;
    // The direct pointer is tried first, and the search by full name serves only when it is null.
    PropertyValue *value = settings->globalMacrosSetting;
    if (!value)
        value = settings->findSetting(QStringLiteral("Environment/Macros/Global Macros"));
    // Without the setting the current table stays as it is; a setting that exists but holds no
    // macros empties the old values instead.
    if (!value)
        return;
    const MacroMap macros = parseMacroDefinitions(value->stringListValue(false));
    // The names are copied into a list first, so the loop does not walk the table while
    // setGlobalMacro changes it.
    const QStringList previous = list->globalMacros().keys();
    // Old names are blanked before the new values go in, so that a macro dropped from the setting
    // does not keep its value. With A=1 and B=2 in the table and only "B=3" in the setting, both
    // are blanked and then B becomes 3.
    for (const QString &name : previous)
        list->setGlobalMacro(name, QString());
    for (auto it = macros.cbegin(); it != macros.cend(); ++it)
        list->setGlobalMacro(it.key(), it.value());
}
