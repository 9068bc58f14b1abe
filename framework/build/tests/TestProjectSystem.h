#pragma once

#include "project/StandardProjectSystem.h"

#include <QString>
#include <QStringList>

#include <functional>

// The standard project system with a stand-in toolchain: compiles, links and archives run the
// test tool, which copies and concatenates files and writes make-rule dependency files.
class TestProjectSystem : public StandardProjectSystem
{
public:
    TestProjectSystem();

    QString fileType(ProjectElement *node, const QString &configuration) override;
    void addTargetMacros(const ProjectElement *node, const QString &configuration, BuildMacroMap &map) override;
    QString objectFileExtension() const override { return QStringLiteral(".o"); }
    QString libraryFileExtension() const override { return QStringLiteral(".a"); }
    QString executableFileExtension() const override { return QStringLiteral(".elf"); }
    void toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind, const QString &outputName,
                         const QString &outputPath, const QStringList &inputs, Builder *builder, quint32 flags,
                         bool quiet, bool removeOutputs, bool toolchainOption) override;
    void additionalOutputFiles(ProjectElement *node, const QString &configuration, int stepKind,
                               const QString &outputPath, QStringList &list) override;

    bool buildProjectSteps(ProjectElement *node, const QString &configuration, Builder *builder, Idler *idler,
                           quint32 flags) override;

    static QString tool();

    // When set, describes every build instead of the step generator.
    std::function<bool(ProjectElement *, const QString &, Builder *, Idler *, quint32)> script;

    // Side files the toolchain is said to make beside every link output.
    QString linkSideSuffix;
};
