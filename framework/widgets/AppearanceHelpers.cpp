/*
 * Resolves the theme name from the settings and picks an interface font from those installed.
 */
#include "widgets/AppearanceHelpers.h"

#include "base/Encoding.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

QString currentThemeName(const EnvironmentSettings *settings)
{
    const PropertyValue *setting = settings ? settings->findSetting(QStringLiteral("Environment/Atrium Theme")) : nullptr;
    // Without settings or without this entry the theme is an empty text, which is returned as it
    // is, neither "Dark" nor "Light".
    const QString theme = setting ? setting->value() : QString();
    if (theme != QLatin1String("Operating System Default"))
        return theme;
    return desktopThemeKind() == 2 ? QStringLiteral("Dark") : QStringLiteral("Light");
}

QFont defaultInterfaceFont(int pointSize)
{
    // Order is preference. The requested size applies only to the first family; the others bring
    // their own.
    const struct
    {
        const char *family;
        int size;
    } choices[] = {{"Segoe UI", pointSize}, {"Application", 10}, {"Sans", 9}, {"Sans Serif", 9}};
    const QStringList installed = QFontDatabase::families();
    for (const auto &choice : choices)
        if (installed.contains(QString::fromLatin1(choice.family)))
            return QFont(QString::fromLatin1(choice.family), choice.size);
    return QFont();
}
