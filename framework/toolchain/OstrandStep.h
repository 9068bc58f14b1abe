#pragma once

#include "toolchain/OstrandGCCProjectSystem.h"

#include <QString>
#include <QStringList>

// What one call of the product toolchain's step operation works with.
struct OstrandGCCProjectSystem::Step
{
    Step(OstrandGCCProjectSystem &owner, ProjectElement *stepNode, const QString &stepConfiguration,
         Builder *stepBuilder)
        : system(owner)
        , node(stepNode)
        , configuration(stepConfiguration)
        , builder(stepBuilder)
    {
    }

    OstrandGCCProjectSystem &system;
    ProjectElement *node = nullptr;
    QString configuration;
    Builder *builder = nullptr;
    QString toolchainDirectory;
    QString projectDirectory;
    bool absolutePaths = false;
    QString outputName;
    QString outputPath;
    QStringList inputs;
    quint32 flags = 0;
    bool rebuild = false;
    bool withDependencies = false;

    // With absolute paths the path itself, else relative to the project directory when it can be.
    QString commandLinePath(const QString &path) const;
    bool stopped() const;
};
