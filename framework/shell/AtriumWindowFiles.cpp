// The main window's file types and languages, file chooser and find in files, the text editors
// it opens, the solution it loads, and the source-indexing interface.
#include "shell/AtriumWindow.h"

#include "base/HException.h"
#include "base/ProductIdentity.h"
#include "base/TraceLog.h"
#include "build/FileTypeKinds.h"
#include "editor/ClangInterface.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditLanguages.h"
#include "editor/CodeEditParser.h"
#include "editor/InvokeSlotByName.h"
#include "navigation/Bookmark.h"
#include "navigation/FindFilesDialog.h"
#include "navigation/HistoryManager.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindowParts.h"
#include "shell/FileGroups.h"
#include "shell/GUIBuilder.h"
#include "shell/WindowGroup.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/FileDialog.h"

#include <QApplication>
#include <QIcon>
#include <QFileInfo>
#include <QToolButton>

#include <cstring>

namespace {

constexpr int kProjectHistoryKind = 7;
// Shared by the whole process. SolutionOpeningScope alone changes it, openSolution refuses to
// start while it is set, and solutionOpening() lets other code ask.
bool g_solutionOpening = false;

// Clears the flag however the load ends.
class SolutionOpeningScope
{
public:
    SolutionOpeningScope() { g_solutionOpening = true; }
    // A copy would clear the flag when it was destroyed, while the original scope was still
    // running.
    SolutionOpeningScope(const SolutionOpeningScope &) = delete;
    SolutionOpeningScope &operator=(const SolutionOpeningScope &) = delete;
    ~SolutionOpeningScope() { g_solutionOpening = false; }
};

void trace(const char *what, const QString &text)
{
    // Only the bit with value 4 of the trace mask turns these lines on; handleMessage tests the
    // same bit.
    if (traceMask & 4u)
        traceLog("files", TraceLineEnd, "%s: %s", what, qPrintable(text));
}

// One row of the table in registerLanguages. The scanner text goes to the CodeEditParser
// constructor, and fileNames holds whole names for files their suffix would not identify, such as
// CMakeLists.txt.
struct LanguageDefinition {
    const char *name;
    const char *scanner;
    QStringList suffixes;
    QStringList fileNames;
};

// The slot a button forwards to: the focused widget or its nearest ancestor that has it.
void forwardToFocus(const char *slot)
{
    const QString signature = QString::fromLatin1(slot);
    // The walk stops at the first widget that accepts the call, so an inner editor wins over the
    // window around it. Without a focused widget nothing happens.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (invokeSlotByName(widget, signature))
            return;
}

} // namespace

void AtriumWindow::registerFileTypes()
{
    AtriumWindowParts &held = parts();
    FileTypeHandler *handler = &held.fileHandler;
    // Each type object goes into ownedFileTypes once, while the registry gets the plain pointer
    // under each extension passed. The two lists therefore have to stay together in the window's
    // parts.
    auto add = [&held](FileType *type, std::initializer_list<const char *> extensions) {
        held.ownedFileTypes.emplace_back(type);
        for (const char *extension : extensions)
            held.fileTypes.registerFileType(QString::fromLatin1(extension), type);
    };
    // Each extension has a type object of its own.
    const QString projectName = QString::fromUtf8(productFullName()) + QStringLiteral(" Project File");
    // The class matters as well as the name: onFileLoad recognises a solution by a cast to
    // ProjectFileType, so both extensions need that type.
    for (const char *extension : {"qoProject", "kqp"})
        add(new ProjectFileType(projectName, handler), {extension});
    for (const char *extension : {"htm", "html"})
        add(new HtmlFileType(handler), {extension});
    // The script layer's JavaScript runner holds the class name; this type is a plain one.
    add(new FileType(QStringLiteral("JavaScript File"), FileType::TextFile, FileType::Run | FileType::Edit,
                     FileType::Edit, 1, handler),
        {"js"});
    // Registration goes by extension, so a file whose extension has no type here is left to the
    // fallbacks in openFile and handleMessage.
    add(new BinaryFileType(handler), {"bin"});
    add(new FileType(QStringLiteral("XML File"), FileType::TextFile, FileType::Edit, FileType::Edit, 1, handler),
        {"xml"});
    // The c and h types are registered whatever cppSupported() says; only the C++ extensions
    // depend on it.
    add(new CFileType(handler), {"c"});
    if (cppSupported())
        for (const char *extension : {"cpp", "cxx", "cc"})
            add(new CppFileType(handler), {extension});
    if (cppSupported())
        for (const char *extension : {"hxx", "hpp", "hh"})
            add(new HFileType(handler), {extension});
    add(new HFileType(handler), {"h"});
    // "S" and "s" land on one entry: extensions are kept in lower case.
    for (const char *extension : {"s", "S", "asm"})
        add(new AsmFileType(handler), {extension});
    add(new IncFileType(handler), {"inc"});
    for (const char *extension : {"qoPackage", "qoArchive"})
        add(new PackageFileType(handler), {extension});
}

void AtriumWindow::registerLanguages()
{
    // The registry lives for the whole run; a later window finds it filled.
    if (parserForLanguage(QStringLiteral("&Java")))
        return;
    // The "&Java" row doubles as the marker tested above. If it were renamed or dropped, the test
    // would no longer find the table and a second window would register everything again.
    const LanguageDefinition languages[] = {
        {"&Java", "CodeEditJavaParser", {"java"}, {}},
        {"JavaScri&pt", "CodeEditJavaScriptParser", {"js", "jse"}, {}},
        {"&XML and HTML", "CodeEditXMLParser", {"xml", "xsl", "fo", "htm", "qoProject", "qoSession", "kqp"}, {}},
        {"&VHDL", "CodeEditVHDLParser", {"vhd", "vhdl", "bsd", "bsdl"}, {}},
        {"&C/C++", "CodeEditCParser", {"c", "cpp", "cxx", "cc", "h", "hpp", "hxx", "hh"}, {}},
        {"Link script", "CodeEditIARLinkScriptParser", {"ld", "icf"}, {}},
        {"XC", "CodeEditXCParser", {"xc"}, {}},
        {"&Forth", "CodeEditForthParser", {"fth", "f", "fs"}, {}},
        {"PellBASIC", "CodeEditPellBASICParser", {"bas"}, {}},
        {"Markdown", "CodeEditMarkdownParser", {"md"}, {}},
        {"&Assembly Language", "CodeEditAssemblyParser", {"asm", "s", "S", "inc"}, {}},
        {"&Batch File", "CodeEditBatchParser", {"bat"}, {}},
        {"&qoDoc", "CodeEditQoDocParser", {"qoDoc"}, {}},
        {"&DocGen", "CodeEditDocGenParser", {"dg"}, {}},
        {"CMake File", "CodeEditCMakeParser", {"cmake"}, {"CMakeLists.txt"}},
        {"Device Tree", "CodeEditDTSParser", {"dts", "dtsi", "dts_compiled", "overlay"}, {}},
        {"YAML", "CodeEditYAMLParser", {"yaml"}, {}},
    };
    // The rows are registered in table order. The test inside the loop compares the full name with
    // its ampersand, so renaming "&VHDL" would silently leave the XML checker unregistered.
    for (const LanguageDefinition &language : languages) {
        // Each language gets a parser object of its own, handed over to the registry here and not
        // kept by the window.
        registerCodeEditLanguage(language.suffixes, language.fileNames, QString::fromLatin1(language.name),
                                 new CodeEditParser(QString::fromLatin1(language.scanner)));
        // The XML checker stands between the VHDL and the C/C++ languages.
        if (std::strcmp(language.name, "&VHDL") == 0)
            registerCodeSyntaxChecker({QStringLiteral("xml"), QStringLiteral("xsl"), QStringLiteral("fo"),
                                       QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("qoProject"),
                                       QStringLiteral("qoSession"), QStringLiteral("kqp")},
                                      QStringLiteral("&XML"), new CodeSyntaxChecker(QStringLiteral("CodeSyntaxXMLChecker")));
    }
}

FileTypeRegistry *AtriumWindow::fileTypes() const
{
    // Like the other lookups on the window's parts, this gives null while the parts do not exist,
    // so callers have to test the result.
    return m_parts ? &m_parts->fileTypes : nullptr;
}

FileType *AtriumWindow::fileTypeForFile(const Path &file) const
{
    return m_parts ? m_parts->fileTypes.fileTypeForFile(file.toString()) : nullptr;
}

// Needs UndoMenu and RedoMenu to exist already, because each button finds its drop-down by object
// name. constructWindow creates those menus first; without them the buttons would have no history
// list.
void AtriumWindow::createUndoRedoButtons()
{
    GUIBuilder *builder = GUIBuilder::instance();
    // The slot texts have the form Qt's SLOT() macro produces, with a leading 1 before the
    // signature, and forwardToFocus passes them on unchanged.
    const struct {
        const char *name;
        const char *text;
        const char *menu;
        const char *slot;
    } buttons[] = {
        {"EditUndoMultiple", "Undo", "UndoMenu", "1undo()"},
        {"EditRedoMultiple", "Redo", "RedoMenu", "1redo()"},
    };
    for (const auto &definition : buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(definition.name));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setAutoRaise(true);
        button->setText(QString::fromLatin1(definition.text));
        button->setToolTip(QString::fromLatin1(definition.text));
        button->hide();
        // The lambda keeps this pointer by value. The string literal lasts for the whole run,
        // whereas the buttons array is gone by the time anyone clicks.
        const char *slot = definition.slot;
        connect(button, &QToolButton::clicked, this, [slot] { forwardToFocus(slot); });
        if (auto *menu = findChild<AtriumPopupMenu *>(QString::fromLatin1(definition.menu)))
            button->setMenu(menu);
        if (builder)
            builder->buildWidget(button, QString::fromLatin1(definition.name));
        // Registration is a static call, so the button can be found by name even when there is no
        // builder to dress it.
        GUIBuilder::registerObjectAs(button, QString::fromLatin1(definition.name));
        button->setEnabled(false);
    }
    connectHistoryMenus();
}

void AtriumWindow::createFileChooser()
{
    AtriumWindowParts &held = parts();
    held.fileChooser = new FileDialog(this, "file-chooser");
    // "title|ext;ext" becomes the filter "*.ext;*.ext"; the first one is the default.
    for (const QString &entry : fileGroupTable()) {
        // An entry without a bar has no title to split off and is skipped. "Sources|c;h" gives the
        // title "Sources" and the filter "*.c;*.h", while "Sources|" leaves no patterns and adds
        // no filter.
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        QStringList patterns;
        for (const QString &extension : entry.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns.append(QStringLiteral("*.") + extension);
        if (!patterns.isEmpty())
            held.fileChooser->addFilter(patterns.join(QLatin1Char(';')), entry.left(bar));
    }
    held.findFiles = new FindFilesDialog(this);
    // The find dialog gets the table unprocessed, including entries the loop above skipped.
    held.findFiles->setFileGroups(fileGroupTable());
}

FileDialog *AtriumWindow::fileChooser() const
{
    return m_parts ? m_parts->fileChooser : nullptr;
}

FindFilesDialog *AtriumWindow::findFilesDialog() const
{
    return m_parts ? m_parts->findFiles : nullptr;
}

void AtriumWindow::createSourceIndex()
{
    // Without indexing the IDE works on; an interface that cannot be made leaves it off.
    try {
        // Only an HException is absorbed here. sourceIndex() returns null afterwards, so its users
        // have to test for that.
        parts().sourceIndex = ClangInterface::create();
    } catch (const HException &) {
        parts().sourceIndex.reset();
    }
}

ClangInterface *AtriumWindow::sourceIndex() const
{
    return m_parts ? m_parts->sourceIndex.get() : nullptr;
}

// Deleted editors drop out because their QPointer is null, but an editor that is closed and
// awaiting deletion is still included, hence the isClosed() tests in the callers. The result is a
// separate list, so closeSolution can close editors while walking it.
QList<CodeEdit *> AtriumWindow::codeEditors() const
{
    QList<CodeEdit *> open;
    if (m_parts)
        for (const QPointer<CodeEdit> &editor : m_parts->editors)
            if (editor)
                open.append(editor);
    return open;
}

// A closed editor that has not been deleted yet can be returned too, so the caller must check
// isClosed() before using the match.
QWidget *AtriumWindow::findEditor(const Path &file) const
{
    for (CodeEdit *editor : codeEditors())
        if (editor->fileName() == file)
            return editor;
    return nullptr;
}

void AtriumWindow::openFile(const Path &path, int state)
{
    // A registered type decides how its files open. The state argument reaches only the plain text
    // path below, not the type.
    if (FileType *type = fileTypeForFile(path)) {
        type->open(path, nullptr);
        return;
    }
    openTextFile(path, state, QString(), QPixmap(), nullptr);
}

void AtriumWindow::editFile(const Path &path)
{
    // Unlike openFile there is no fallback: a file without a registered type is left alone.
    if (FileType *type = fileTypeForFile(path))
        type->edit(path, nullptr);
}

// A file already open in a live editor is only focused and noted in the history. Otherwise a new
// editor is loaded, and it is registered and shown only after the load succeeds, so a failure
// leaves no trace in the editor list.
void AtriumWindow::openTextFile(const Path &path, int state, const QString &codec, const QPixmap &icon,
                                WindowGroup *group)
{
    // The store may be missing; both ways out of a successful open test it before adding a
    // location.
    HistoryManager *files = historyStore(FileHistoryStore);
    auto *existing = qobject_cast<CodeEdit *>(findEditor(path));
    if (existing && !existing->isClosed()) {
        focusWindow(existing);
        if (files)
            files->add(existing->currentLocation());
        return;
    }
    // The codec is settled in three steps: the caller's choice, then the one the project holds for
    // this file, then "Default". The project is consulted only when the caller gave none and a
    // solution is open.
    QString chosenCodec = codec;
    if (chosenCodec.isEmpty()) {
        ProjectSystem *system = projectSystem();
        ProjectElement *node =
            system && system->hasSolution() ? system->findNode(system->solution(), buildConfiguration(), path) : nullptr;
        chosenCodec = node ? system->fileCodec(node) : QString();
        if (chosenCodec.isEmpty())
            chosenCodec = QStringLiteral("Default");
    }
    auto *editor = new CodeEdit(this, "code-edit");
    if (!editor->loadFileWithCodec(path, chosenCodec)) {
        // The reason is copied out before the editor that holds it is deleted. A direct delete is
        // enough here, since the editor has not yet been added to the list or a group.
        const QString reason = editor->errorText();
        delete editor;
        emit message(reason);
        trace("not opened", reason);
        return;
    }
    // The caller's icon comes first, then the pixmap of the file type; with neither the editor
    // keeps the icon it has.
    QPixmap shown = icon;
    if (shown.isNull())
        if (FileType *type = fileTypeForFile(path))
            shown = type->pixmap();
    if (!shown.isNull())
        editor->setWindowIcon(QIcon(shown));
    editor->setModState(state, true);
    parts().editors.append(editor);
    watchEditor(editor);
    // A group passed by the caller wins over the left editor group. Without either, the editor is
    // still registered and gets focus, but is put in no group.
    WindowGroup *target = group ? group : findChild<WindowGroup *>(QStringLiteral("DockEditLeft"));
    if (target)
        showWidgetInGroup(target, editor, WindowGroup::Focus);
    focusWindow(editor);
    refreshWindowActions(editor);
    if (files)
        files->add(editor->currentLocation());
    trace("opened", path.toString());
}

// The result says whether the file was taken as a solution, not whether it loaded: openSolution
// returns nothing, so a failed or refused load still gives true.
bool AtriumWindow::onFileLoad(FileType *type, const Path &file, ProjectElement *)
{
    if (!dynamic_cast<ProjectFileType *>(type))
        return false;
    openSolution(file.toString());
    return true;
}

bool AtriumWindow::solutionOpening()
{
    return g_solutionOpening;
}

void AtriumWindow::openSolution(const QString &path)
{
    // A request that arrives while another solution is loading, for example from a slot run during
    // the load, is dropped and not queued.
    if (g_solutionOpening)
        return;
    // The scope spans all of loadSolution, so slots called directly by the solutionLoaded signal
    // still see solutionOpening() as true.
    SolutionOpeningScope opening;
    loadSolution(path);
}

bool AtriumWindow::loadSolution(const QString &path)
{
    ProjectSystem *system = projectSystem();
    // Made absolute at once, so the remembered path, the history entry and the signal do not
    // depend on the current folder later.
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!system) {
        emit message(QStringLiteral("No project system can open %1").arg(file));
        return false;
    }
    // The earlier value is put back on success and on failure alike, rather than simply switching
    // the display on, so a caller that had it off keeps it off.
    const bool wasEnabled = m_displayEnabled;
    setDisplayEnabled(false);
    // The project explorer loads and shows the solution and reports a failure itself; without
    // one the project system is asked directly.
    bool loaded = false;
    QString failure;
    if (QWidget *explorer = projectExplorer()) {
        // The direct connection makes the call finish, and loaded hold its result, before the next
        // line. If the explorer has no such method, loaded stays false and the load counts as
        // failed.
        QMetaObject::invokeMethod(explorer, "loadSolution", Qt::DirectConnection, Q_RETURN_ARG(bool, loaded),
                                  Q_ARG(QString, file));
        // This text goes only to the trace, because the explorer tells the user itself; the branch
        // without an explorer has to emit its own message.
        if (!loaded)
            failure = QStringLiteral("Cannot open the solution %1").arg(file);
    } else {
        try {
            system->prepareSolution(file, nullptr, nullptr, nullptr);
            loaded = true;
        } catch (const HException &e) {
            failure = QStringLiteral("Cannot open the solution %1: %2").arg(file, e.text());
            emit message(failure);
        }
    }
    if (!loaded) {
        setDisplayEnabled(wasEnabled);
        // A failed load also forgets the previous solution's path, so the open dialogs no longer
        // start from it.
        m_loadedSolutionPath.clear();
        trace("solution not loaded", failure);
        setState(0);
        return false;
    }
    setDisplayEnabled(wasEnabled);
    // Set before the history entry and the signal, so slots that ask the window for the current
    // solution get the new path.
    m_loadedSolutionPath = file;
    if (HistoryManager *projects = historyStore(ProjectHistoryStore)) {
        // completeBaseName() drops only the last suffix: demo.v2.qoProject is listed as demo.v2.
        Bookmark entry(file, -1, -1, QFileInfo(file).completeBaseName(), kProjectHistoryKind);
        projects->add(entry);
    }
    trace("solution loaded", file);
    // State 4 falls back to 0 after a load; any other state is applied again as it is.
    setState(m_state == 4 ? 0 : m_state);
    emit solutionLoaded(Path(file));
    return true;
}
