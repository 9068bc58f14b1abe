/*
 * Works out where the user's data lives. The root is found once and kept, and the product's folder
 * and its subfolders are put together from it on each call, so a later override of the root moves
 * them all.
 */
#include "properties/UserDirectories.h"

#include "base/Directories.h"
#include "base/ProductIdentity.h"
#include "properties/InstallationConfiguration.h"

#include <cstdlib>

namespace {

// Handing out a reference lets the getter and the setter share one string, which is created on
// first use.
QString &storedRootUserDirectory()
{
    static QString directory;
    return directory;
}

} // namespace

QString rootUserDirectory()
{
    QString &stored = storedRootUserDirectory();
    // Empty means not known yet, so setting an empty root makes the next call work it out again.
    if (!stored.isEmpty())
        return stored;
    // The configuration file wins over the environment variable, and the variable over the default
    // folder.
    QString directory = configurationSetting(QStringLiteral("root-user-dir"), QString());
    if (directory.isEmpty()) {
        // A variable that is set but empty still counts as set.
        if (const char *value = std::getenv("TESSALY_ROOT_USER_DIR"))
            directory = QString::fromLocal8Bit(value);
        else
            directory = applicationUserDirectory(QString::fromLatin1(companyName()));
    }
    stored = directory;
    return stored;
}

void setRootUserDirectory(const QString &directory)
{
    storedRootUserDirectory() = directory;
}

QString atriumUserDirectory()
{
    return rootUserDirectory() + QLatin1Char('/') + QString::fromLatin1(productFullName())
        + QStringLiteral("/v3");
}

QString dumpsDirectory()
{
    return atriumUserDirectory() + QStringLiteral("/dumps");
}

QString downloadsDirectory()
{
    return atriumUserDirectory() + QStringLiteral("/downloads");
}
