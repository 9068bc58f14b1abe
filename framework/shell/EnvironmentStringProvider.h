#pragma once

#include "shell/StringProvider.h"

#include <QHash>
#include <QString>

class EnvironmentSettings;

// The texts of the environment settings (page, group, titles, default, limits, enumerates and
// the like) from the installation's settings catalogue, answered under the key of the setting's
// name, ".", and the text's tag. It gives programs without the IDE's user-interface builder the
// same setting texts, so that their settings are defined and registered as in the IDE.
class EnvironmentStringProvider : public StringProvider
{
public:
    // A catalogue that cannot be read gives a provider without texts.
    explicit EnvironmentStringProvider(const QString &catalogueFileName);

    QString message(const QString &key) const override;
    bool isEmpty() const { return m_messages.isEmpty(); }

    // What a program does at start, before it initialises its registry: installs the provider of
    // the registry's catalogue and has the registry read the catalogue through the preprocessor.
    static void installFor(EnvironmentSettings &registry);

private:
    QHash<QString, QString> m_messages;
};
