#pragma once

#include "shell/EnvironmentStringProvider.h"

// The IDE's texts: the user-interface builder's catalogue first, then the settings catalogue,
// so that widgets and the environment settings read their texts through one provider.
class AtriumStringProvider : public EnvironmentStringProvider
{
public:
    explicit AtriumStringProvider(const QString &catalogueFileName);
    QString message(const QString &key) const override;

    // Installs one for the registry's catalogue file, read through the preprocessor.
    static void installFor(EnvironmentSettings &registry);
};
