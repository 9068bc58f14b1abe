/*
 * Puts a small test tool in the place of compiler, linker and archiver, so that builds can run
 * without a real toolchain. toolCommandLine turns one step into a command line for that tool and
 * hands it to the builder inside a group of its own. Which steps there are is decided by the
 * standard step generator, or by script when a test has set it.
 */
#include "TestProjectSystem.h"

#include "build/Builder.h"
#include "editor/PunctuationProvider.h"

#include <QFileInfo>

TestProjectSystem::TestProjectSystem()
    : StandardProjectSystem(QString(), {QStringLiteral("elf"), QStringLiteral("bin")}, QString())
{
}

QString TestProjectSystem::tool()
{
    return QStringLiteral(BUILD_TEST_TOOL);
}

QString TestProjectSystem::fileType(ProjectElement *node, const QString &configuration)
{
    return derivedFileType(node, configuration);
}

bool TestProjectSystem::buildProjectSteps(ProjectElement *node, const QString &configuration, Builder *builder,
                                          Idler *idler, quint32 flags)
{
    // A script replaces the generator completely, and its result becomes the result of the build.
    if (script)
        return script(node, configuration, builder, idler, flags);
    return StandardProjectSystem::buildProjectSteps(node, configuration, builder, idler, flags);
}

// Adds nothing to the map.
void TestProjectSystem::addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) {}

void TestProjectSystem::toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind,
                                        const QString &, const QString &outputPath, const QStringList &inputs,
                                        Builder *builder, quint32, bool, bool, bool)
{
    if (!builder)
        return;
    const QString directory = projectDirectory(projectOf(node));
    QStringList words{tool()};
    QString title;
    switch (stepKind) {
    case CompileC:
    case CompileCpp:
    case Assemble:
        title = (stepKind == Assemble ? QStringLiteral("Assembling ") : QStringLiteral("Compiling "))
            + PunctuationProvider::instance().quoted(nodeName(node));
        // The order is source, object, dependency file. With no inputs, value(0) gives an empty
        // word instead of reading past the list.
        words << QStringLiteral("compile") << inputs.value(0) << outputPath
              << dependencyFileName(node, configuration, outputPath, true);
        break;
    case LinkExecutable:
    case ArchiveLibrary:
        title = (stepKind == LinkExecutable ? QStringLiteral("Linking ") : QStringLiteral("Archiving "))
            + PunctuationProvider::instance().quoted(QFileInfo(outputPath).fileName());
        // The output comes first because the number of inputs varies.
        words << (stepKind == LinkExecutable ? QStringLiteral("link") : QStringLiteral("archive")) << outputPath
              << inputs;
        break;
    // Other kinds of step leave before beginGroup, so they add neither a group nor a command to
    // the log.
    default:
        return;
    }
    builder->beginGroup(node, title, configuration, 0);
    builder->runCommand(directory, words, outputPath);
    builder->endGroup(node, configuration);
}

void TestProjectSystem::additionalOutputFiles(ProjectElement *, const QString &, int stepKind,
                                              const QString &outputPath, QStringList &list)
{
    // The suffix is added to the whole path: app.elf with .map gives app.elf.map. Archives get no
    // side file.
    if (stepKind == LinkExecutable && !linkSideSuffix.isEmpty())
        list.append(outputPath + linkSideSuffix);
}
