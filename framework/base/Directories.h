#pragma once

#include <QString>

// Where the program, its installation and the user's folders are, and a few facts about the
// host. The installation values are set once at start-up and only read afterwards.

// Program and installation
QString executablePath();
QString executableDirectory();
void setInstallationDirectory(const QString &programFile, int levels);
QString installationDirectory();
QString binaryDirectory();

// User and system folders
QString homeDirectory();
QString documentsDirectory();
QString desktopDirectory();
QString userDataDirectory();
QString userApplicationsDirectory();
QString applicationUserDirectory(const QString &name);
QString rootDirectory();
QString systemDirectory();
QString systemDataDirectory();
QString temporaryDirectory();

// Environment and host
QString environmentVariable(const QString &name, const QString &defaultValue = QString());
bool setEnvironmentVariable(const QString &name, const QString &value);
QString machineName();
QString operatingSystemDescription();
qint32 currentMilliseconds();
int wheelScrollSettings(bool &pageScroll);

// Desktop and host hooks that have no effect on this platform.
bool openUrlWithShell(const QString &url);
bool mailtoLink(const QString &address, const QString &subject, const QString &body);
bool systemHttpProxy(QString &host, int &port);
void volumeInformation(const QString &root, QString &label, int &kind);
void progressHook(qint64 value, qint64 total);
void messageBoxHook();
