#pragma once

#include <QObject>
#include <QStringList>

// The page object of the IDE's web views, as far as the script engine serves it: the user
// settings that pages keep, and the listing of a folder.
class JavaScriptAtriumObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE QString getUserSetting(const QString &name) const;
    Q_INVOKABLE void setUserSetting(const QString &name, const QString &value);
    Q_INVOKABLE void removeUserSetting(const QString &name);
    Q_INVOKABLE QStringList getDirectoryList(const QString &path, const QString &nameFilter) const;

    // The folder of the last file chosen in the page's file chooser.
    QString lastDirectory;
};
