#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class EnvironmentPropertyValue;
class EnvironmentSettings;

// One source-control provider of the installation: its plug-in library and the settings of its
// options. The source-control layer loads the library later and fills the remaining fields.
struct SourceControlProvider
{
    QString name;
    QString libraryName;
    QString repositoryName;
    QString browseText;
    QList<QPointer<EnvironmentPropertyValue>> options;
    QStringList texts;
    void *library = nullptr;
    void *providerInterface = nullptr;
};

// Appends the providers of <installation>/bin/scproviders.xml, making one setting on the page
// "Source Control" for each option. A missing or unreadable file adds none.
void loadSourceControlProviders(QList<SourceControlProvider> &providers, EnvironmentSettings &settings,
                                const QString &installationDirectory);
void loadSourceControlProviders(QList<SourceControlProvider> &providers);
