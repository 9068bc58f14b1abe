#pragma once

#include "base/ProductIdentity.h"
#include "preprocessor/XmlPP.h"
#include "properties/UserDirectories.h"
#include "shell/EnvironmentStringProvider.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDomElement>
#include <QDomNodeList>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The provider that programs install, over a settings catalogue file.
using CatalogueStringProvider = EnvironmentStringProvider;

// Points the user folders at a temporary folder for the life of a test.
class UserFolderScope
{
public:
    UserFolderScope() { setRootUserDirectory(folder.path()); }
    ~UserFolderScope()
    {
        setRootUserDirectory(QString());
        StringProvider::install(nullptr);
    }
    UserFolderScope(const UserFolderScope &) = delete;
    UserFolderScope &operator=(const UserFolderScope &) = delete;

    QString rootFile() const { return folder.path() + QStringLiteral("/settings.xml"); }
    QString productFile() const { return atriumUserDirectory() + QStringLiteral("/settings.xml"); }

    QTemporaryDir folder;
};

inline QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// The settings file text for the name and value pairs, in name order.
inline QByteArray settingsFileText(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    QByteArray text = "<!DOCTYPE Tessaly_Settings_File>\n<settings>\n";
    for (const auto &[name, value] : entries)
        text += QByteArray("  <setting name=\"") + name + "\">" + value + "</setting>\n";
    return text + "</settings>\n";
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}
