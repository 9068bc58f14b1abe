/*
 * Holds the constructors and applicability tests of the built-in tools. Most tests look at the
 * context node first and fall back to the bookmark's path, while the build tools need a node. File
 * languages are judged here by name suffix alone, without asking the toolchain. Build tools also
 * get their log here, created when the action is activated and reused by later runs.
 */
#include "scc/InternalTools.h"

#include "build/BuildLog.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

// Empty when the system or the node is null, so callers can test the name without checking either
// first.
QString nodeFileName(ProjectSystem *system, ProjectElement *node, const QString &configuration)
{
    return system && node ? system->fileName(node, configuration) : QString();
}

// The part after the last dot, in its original case: "boot.S" gives "S", and a name without a dot
// gives an empty string.
QString suffixOf(const QString &name)
{
    return QFileInfo(name).suffix();
}

// The language of a file name as the formatter sees it: "C", "C++", "Header" or empty.
QString formatterLanguage(const QString &name)
{
    static const QStringList c = {QStringLiteral("c")};
    static const QStringList cpp = {QStringLiteral("cpp"), QStringLiteral("cxx"), QStringLiteral("cc")};
    static const QStringList header = {QStringLiteral("h"), QStringLiteral("hpp"), QStringLiteral("hxx"),
                                       QStringLiteral("hh")};
    // Lower-casing makes the match ignore case, so "MAIN.CPP" is "C++". An empty suffix is in none
    // of the lists and falls through to the empty result.
    const QString suffix = suffixOf(name).toLower();
    if (c.contains(suffix))
        return QStringLiteral("C");
    if (cpp.contains(suffix))
        return QStringLiteral("C++");
    if (header.contains(suffix))
        return QStringLiteral("Header");
    return QString();
}

} // namespace

InternalTool::InternalTool(ProjectSystem *system, QObject *parent, const char *name)
    : Tool(system, parent, name)
{
}

bool InternalTool::locationIsLocalFile() const
{
    const QString text = contextBookmark().path();
    if (text.isEmpty())
        return false;
    const QUrl url(text);
    return url.scheme().isEmpty() || url.isLocalFile();
}

bool InternalTool::isApplicable()
{
    return contextNode() != nullptr || locationIsLocalFile();
}

InternalBuildTool::InternalBuildTool(ProjectSystem *system, QObject *parent, const char *name, const QString &title,
                                     const QString &message)
    : Tool(system, parent, name)
    , m_title(title)
    , m_message(message)
{
    // Tied to activation, so the log exists without the subclasses having to ask for it.
    connect(this, &Q3Action::activated, this, &InternalBuildTool::prepareOutput);
}

bool InternalBuildTool::isApplicable()
{
    // A folder with no matching file below it therefore leaves the tool unavailable.
    return contextNode() != nullptr && countApplicableFiles(contextNode()) > 0;
}

BuildLog *InternalBuildTool::buildLog() const
{
    return m_log;
}

void InternalBuildTool::prepareOutput()
{
    // The guarded pointer turns null if the log is destroyed elsewhere, for example with its
    // parent widget, and the next run then makes a new one. A parent that is not a widget is
    // passed on as null.
    if (!m_log)
        m_log = new BuildLog(qobject_cast<QWidget *>(parent()), m_title.toLatin1().constData());
}

BinaryEditorTool::BinaryEditorTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalTool(system, parent, name)
{
}

bool BinaryEditorTool::isApplicable()
{
    if (contextNode())
        return contextNode()->isFile();
    return locationIsLocalFile();
}

ExternalEditorTool::ExternalEditorTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalTool(system, parent, name)
{
}

bool ExternalEditorTool::isApplicable()
{
    const EnvironmentSettings *settings = EnvironmentSettings::instance();
    const PropertyValue *editor =
        settings ? settings->findSetting(QStringLiteral("Environment/Project Explorer/External Editor")) : nullptr;
    // A missing settings object, a missing setting and a value of spaces alone count alike as no
    // editor, before any target is looked at.
    if (!editor || editor->value().trimmed().isEmpty())
        return false;
    if (contextNode())
        return contextNode()->isFile();
    return locationIsLocalFile();
}

DefaultBrowserTool::DefaultBrowserTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalTool(system, parent, name)
{
}

bool DefaultBrowserTool::isApplicable()
{
    // Unlike the other position tools, this one does not require the path to be local.
    return !contextNode() && !contextBookmark().path().isEmpty();
}

CodeAnalyzerTool::CodeAnalyzerTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalBuildTool(system, parent, name, QStringLiteral("Code Analyzer"), QStringLiteral("Analyzing"))
{
}

PreprocessorTool::PreprocessorTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalTool(system, parent, name)
{
}

bool PreprocessorTool::isApplicable()
{
    // The C preprocessor runs on C and C++ sources and on assembly that asks for it (".S").
    if (!contextNode() || !contextNode()->isFile())
        return false;
    const QString suffix = suffixOf(nodeFileName(projectSystem(), contextNode(), configuration()));
    // The "S" test keeps the case: "boot.S" passes and "boot.s" does not. The language helper
    // expects a file name, so the suffix is given a dummy stem: "cpp" becomes "x.cpp" and yields
    // "C++". Headers yield "Header" and are turned down.
    return suffix == QLatin1String("S") || formatterLanguage(QStringLiteral("x.") + suffix) == QLatin1String("C")
           || formatterLanguage(QStringLiteral("x.") + suffix) == QLatin1String("C++");
}

CodeFormatterTool::CodeFormatterTool(ProjectSystem *system, QObject *parent, const char *name)
    : InternalBuildTool(system, parent, name, QStringLiteral("Code Formatter"), QStringLiteral("Formatting Code"))
{
}

bool CodeFormatterTool::isApplicable()
{
    // Judges the context node's own name instead of counting files below it, so a folder named
    // "src" does not qualify.
    return contextNode() != nullptr
           && !formatterLanguage(nodeFileName(projectSystem(), contextNode(), configuration())).isEmpty();
}

bool CodeFormatterTool::appliesToNode(ProjectElement *node)
{
    // A null node has an empty name and so no language, which makes the answer false.
    return !formatterLanguage(nodeFileName(projectSystem(), node, configuration())).isEmpty();
}
