#pragma once

#include "build/Builder.h"

// A builder that does nothing: the step generator run against it only answers whether
// anything would be built.
class NullBuilder : public Builder
{
public:
    void beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int flags) override;
    void endGroup(ProjectElement *node, const QString &configuration) override;
    void runCommand(const QString &workingDirectory, const QStringList &arguments,
                    const QString &outputFile) override;
    void error(const QString &text) override;
};
