// The product's main window as the start builds it: file types, editor languages, tool lists,
// file chooser, histories, source index, and files and solutions opened by a later start.
#include "DockWindowFactory.h"
#include "SampleProject.h"

#include "base/ProductIdentity.h"
#include "build/AtriumBuilderPool.h"
#include "build/AtriumIdler.h"
#include "build/BuildLog.h"
#include "build/FileType.h"
#include "editor/ClangInterface.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditLanguages.h"
#include "editor/CodeEditParser.h"
#include "navigation/HistoryManager.h"
#include "project/ProjectSystem.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindow.h"
#include "projectui/ProjectWindowScriptClass.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/UserDirectories.h"
#include "scc/ExternalTool.h"
#include "scc/CodeFormatterTool.h"
#include "scc/WebSearchTool.h"
#include "shell/AtriumStringProvider.h"
#include "shell/FileGroups.h"
#include "shell/GUIBuilder.h"
#include "shell/StringProvider.h"
#include "shell/tests/InstalledEnvironment.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/FileDialog.h"
#include "zezar/ZEZARMeridixWindow.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Replaces an existing file. The flush makes an error in the buffered write count as failure too.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

// Keeps the order of the list, so comparing names checks the order of the tools as well.
QStringList objectNames(const QList<Tool *> &tools)
{
    QStringList names;
    for (const Tool *tool : tools)
        names.append(tool->objectName());
    return names;
}

// The installed definition with the given elements added at its end.
QByteArray definitionWith(const QByteArray &extra)
{
    QFile file(stagedFile("atrium.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray text = file.readAll();
    // Cuts at the last closing tag and writes it again after the extra elements:
    // "<atrium>A</atrium>" with "B" becomes "<atrium>AB</atrium>". An unreadable file or a missing
    // tag gives an empty result.
    const qsizetype end = text.lastIndexOf("</atrium>");
    return end < 0 ? QByteArray() : text.left(end) + extra + "</atrium>\n";
}

} // namespace

// Gives each test its own user folder, property classes and template file. The window is not made
// by SetUp but by start(), so a test can first change the definition, the file groups or the
// library that the window reads.
class ProductWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Points the user directory into the temporary folder before any test starts a window.
        setRootUserDirectory(folder.filePath(QStringLiteral("user")));
        PropertyClassList::setGlobal(&classes);
        ASSERT_TRUE(writeText(templates(), "<projects><project template_name=\"ZEZAR_FLASH_EXE\" "
                                           "project_type=\"Executable\"/></projects>"));
        // With no library set, windows have no source index unless a test names one first.
        ClangInterface::setLanguageIndex(QString(), false);
    }
    void TearDown() override
    {
        // The window goes first, while the installed environment and the global property classes
        // it was built on still exist. The globals are reset last, before the fixture's own
        // members are destroyed.
        window.reset();
        ClangInterface::setLanguageIndex(QString(), false);
        installed.close();
        PropertyClassList::setGlobal(nullptr);
        setRootUserDirectory(QString());
    }

    // The window as the start makes it, up to its connections; extra elements join the
    // installed definition.
    ZEZARMeridixWindow &start(const QByteArray &extraDefinition = QByteArray())
    {
        QString definition = stagedFile("atrium.xml");
        if (!extraDefinition.isEmpty()) {
            // The extended definition is written to the temporary folder, so the staged file stays
            // unchanged for other tests.
            definition = folder.filePath(QStringLiteral("atrium.xml"));
            EXPECT_TRUE(writeText(definition, definitionWith(extraDefinition)));
        }
        EXPECT_TRUE(installed.open(definition));
        // The returned reference is valid until the window is reset or start() is called again.
        window = std::make_unique<ZEZARMeridixWindow>(templates());
        window->createActions();
        window->setState(0);
        window->setDisplayEnabled(true);
        return *window;
    }

    // The file that SetUp writes; the window and the sample project both take their templates from
    // it.
    QString templates() const { return folder.filePath(QStringLiteral("templates.xml")); }
    QString file(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    // A solution written the way the first start writes its sample.
    QString writeSolution()
    {
        // A history of its own keeps the creation of the sample out of the window's stores, which
        // the tests inspect.
        HistoryManager scratch;
        SampleProject sample(templates(), folder.filePath(QStringLiteral("Projects/Hello")));
        EXPECT_EQ(sample.create(scratch), SampleProject::Written) << sample.errorText().toStdString();
        return sample.projectFile();
    }

    // Declared first and so destroyed last, after the members that may use files in it.
    QTemporaryDir folder;
    PropertyClassList classes;
    InstalledEnvironment installed;
    // This and the next member are references into the installed environment, which must therefore
    // be declared before them.
    GUIBuilder &builder = installed.builder;
    std::unique_ptr<EnvironmentSettings> &settings = installed.settings;
    std::unique_ptr<ZEZARMeridixWindow> window;
};

// Checks the name, the offered actions and the default action of the type found for a path. The
// files need not exist, as the paths are made up.
TEST_F(ProductWindowTest, FileTypesAnswerForTheirExtensions)
{
    ZEZARMeridixWindow &main = start();
    const QString projectName = QString::fromUtf8(productFullName()) + QStringLiteral(" Project File");
    struct Case {
        const char *file;
        QString name;
        // A set of bits: boot.js offers Run and Edit, yet its default is Edit alone.
        unsigned actions;
        unsigned defaults;
    } cases[] = {
        {"/p/Hello.qoProject", projectName, FileType::Load, FileType::Load},
        {"/p/old.KQP", projectName, FileType::Load, FileType::Load},
        {"/p/index.html", QStringLiteral("HTML File"), FileType::Edit, FileType::Edit},
        {"/p/boot.js", QStringLiteral("JavaScript File"), FileType::Run | FileType::Edit, FileType::Edit},
        {"/p/image.bin", QStringLiteral("Binary File"), FileType::View | FileType::Edit, FileType::View},
        {"/p/main.c", QStringLiteral("C source file"), FileType::Edit, FileType::Edit},
        {"/p/board.h", QStringLiteral("C include file"), FileType::Edit, FileType::Edit},
        {"/p/start.S", QStringLiteral("Assembly source file"), FileType::Edit, FileType::Edit},
        {"/p/regs.inc", QStringLiteral("Assembly include file"), FileType::Edit, FileType::Edit},
        {"/p/board.qoPackage", QStringLiteral("Package file"), FileType::View, FileType::View},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const FileType *type = main.fileTypeForFile(Path(QString::fromLatin1(c.file)));
        // The checks below dereference the type, so a missing one ends the test.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->name(), c.name);
        EXPECT_EQ(type->actions(), c.actions);
        EXPECT_EQ(type->defaultActions(), c.defaults);
    }
    // Compares pointers: both spellings must give the very same type object, not just equal ones.
    EXPECT_EQ(main.fileTypeForFile(Path("/p/start.s")), main.fileTypeForFile(Path("/p/start.S")));
    // An extension with no type gives null rather than a general text type.
    EXPECT_EQ(main.fileTypeForFile(Path("/p/notes.txt")), nullptr);
    for (const char *cpp : {"/p/a.cpp", "/p/a.cxx", "/p/a.cc", "/p/a.hpp", "/p/a.hxx", "/p/a.hh"}) {
        SCOPED_TRACE(cpp);
        // The C++ types exist exactly when C++ support is present, so the expected value is asked
        // for at run time.
        EXPECT_EQ(main.fileTypeForFile(Path(QString::fromLatin1(cpp))) != nullptr, cppSupported());
    }
}

TEST_F(ProductWindowTest, LanguagesFollowFileNamesAndSuffixes)
{
    start();
    struct Case {
        const char *file;
        const char *scanner; // empty: none
        bool xmlChecker;
    } cases[] = {
        {"/s/main.c", "CodeEditCParser", false},
        {"/s/Main.C", "CodeEditCParser", false},
        {"/s/only.cpp", "CodeEditCParser", false},
        {"/s/a.S", "CodeEditAssemblyParser", false},
        {"/s/CMakeLists.txt", "CodeEditCMakeParser", false},
        {"/s/cmakelists.txt", "", false},
        {"/s/x.html", "", true},
        {"/s/x.htm", "CodeEditXMLParser", true},
        {"/s/notes.qoDoc", "CodeEditQoDocParser", false},
        {"/s/Makefile", "", false},
        {"/s/board.overlay", "CodeEditDTSParser", false},
        {"/s/Hello.kqp", "CodeEditXMLParser", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        CodeEdit editor;
        editor.setFileName(Path(QString::fromLatin1(c.file)), false);
        // An editor without a parser gives a null string, which compares equal to the empty name
        // in the table.
        EXPECT_EQ(editor.parser() ? editor.parser()->kind() : QString(), QString::fromLatin1(c.scanner));
        EXPECT_EQ(editor.syntaxChecker() != nullptr, c.xmlChecker);
    }
    const QStringList names = codeEditLanguageNames();
    EXPECT_EQ(names.size(), 17);
    // The names carry their & mnemonic marks, so the lookups must spell them with the marks in
    // place.
    EXPECT_LT(names.indexOf(QStringLiteral("&Assembly Language")), names.indexOf(QStringLiteral("CMake File")));
    EXPECT_GT(names.indexOf(QStringLiteral("JavaScri&pt")), names.indexOf(QStringLiteral("Device Tree")));
}

// Follows the tool elements of the definition into the three tool lists, then checks that the menu
// offers what the current context enables.
TEST_F(ProductWindowTest, ToolListsHoldTheBuiltInAndTheDeclaredTools)
{
    // Written before the window starts; it is opened only near the end, to compare the menu
    // without and with a solution.
    const QString solution = writeSolution();
    ZEZARMeridixWindow &main = start(
        "<tools>"
        "<item name=\"Tool.Lint\" wait=\"no\"><text>Lint</text><message>\n  Linting \n</message>"
        "<commands>lint $(FilePath)</commands><match>*.c;*.h</match></item>"
        "<item name=\"Tool.Count\" wait=\"YES\"><message>\tCounting</message></item>"
        "</tools>"
        "<searchproviders><item name=\"Search.Web\"><text>Web</text><query>https://example.org/?q=%1</query></item>"
        "<item name=\"Search.Fixed\"><query>https://example.org/</query></item></searchproviders>");
    // The built-in tools have a fixed order, and declared tools do not join this list.
    EXPECT_EQ(objectNames(main.internalTools()),
              (QStringList{QStringLiteral("Tool.Disassembler"), QStringLiteral("Tool.BinaryEditor"),
                           QStringLiteral("Tool.ExternalEditor"), QStringLiteral("Tool.SystemWebBrowser"),
                           QStringLiteral("Tool.CodeAnalyzer"), QStringLiteral("Tool.Preprocessor"),
                           QStringLiteral("Tool.CodeFormatter")}));
    ASSERT_EQ(objectNames(main.externalTools()), (QStringList{QStringLiteral("Tool.Lint"), QStringLiteral("Tool.Count")}));
    // The assertion on the names above guarantees two entries, so both at() calls are in range.
    const auto *lint = qobject_cast<ExternalTool *>(main.externalTools().at(0));
    const auto *count = qobject_cast<ExternalTool *>(main.externalTools().at(1));
    ASSERT_TRUE(lint && count);
    // The line breaks and spaces around the text are gone, while the leading tab of the other
    // tool's message is kept, as its check below shows.
    EXPECT_EQ(lint->message(), QStringLiteral("Linting"));
    EXPECT_EQ(lint->commands(), QStringLiteral("lint $(FilePath)"));
    EXPECT_EQ(lint->matchPattern(), QStringLiteral("*.c;*.h"));
    EXPECT_FALSE(lint->waits());
    EXPECT_EQ(count->message(), QStringLiteral("\tCounting"));
    // Declared as "YES" in capitals, so the attribute is read without regard to case.
    EXPECT_TRUE(count->waits());
    ASSERT_EQ(objectNames(main.extraTools()), (QStringList{QStringLiteral("Search.Web"), QStringLiteral("Search.Fixed")}));
    // The query is stored as written, with its %1 still in place; the second provider shows that a
    // query without %1 is accepted too.
    EXPECT_EQ(qobject_cast<WebSearchTool *>(main.extraTools().at(0))->searchText(),
              QStringLiteral("https://example.org/?q=%1"));
    EXPECT_EQ(qobject_cast<WebSearchTool *>(main.extraTools().at(1))->searchText(), QStringLiteral("https://example.org/"));
    auto *search = main.findChild<AtriumPopupMenu *>(QStringLiteral("SearchWithMenu"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->title(), QStringLiteral("On the &Web"));
    // One action for each of the two declared providers.
    EXPECT_EQ(search->actions().size(), 2);
    // The tools menu lists the tools that apply, internal ones first, each list in order.
    auto *openWith = main.findChild<AtriumPopupMenu *>(QStringLiteral("OpenWithMenu"));
    ASSERT_NE(openWith, nullptr);
    // Reads the menu anew at each call, so one helper serves before and after the change of
    // context.
    auto offered = [openWith] {
        QStringList names;
        for (const QAction *action : openWith->actions())
            names.append(action->objectName());
        return names;
    };
    // Builds the expected list from the tools' own state, internal before external, instead of
    // fixing names that depend on the context.
    auto enabled = [&main] {
        QStringList names;
        for (const Tool *tool : main.internalTools() + main.externalTools())
            if (tool->isEnabled())
                names.append(tool->objectName());
        return names;
    };
    // With no context, neither the declared Lint tool nor the binary editor is offered.
    main.setToolsContext(nullptr);
    EXPECT_EQ(offered(), enabled());
    EXPECT_FALSE(offered().contains(QStringLiteral("Tool.Lint")));
    EXPECT_FALSE(offered().contains(QStringLiteral("Tool.BinaryEditor")));
    // On the solution the declared tools apply too, after the internal ones.
    main.handleMessage(solution);
    // Needed before the next line, which takes the solution as the context.
    ASSERT_TRUE(main.projectSystem()->hasSolution());
    main.setToolsContext(main.projectSystem()->solution());
    const QStringList onSolution = offered();
    EXPECT_EQ(onSolution, enabled());
    // Keeps the start position passed to mid() below from being negative.
    ASSERT_GE(onSolution.size(), 2);
    // With n tools offered, mid(n - 2) gives the last two, which must be the declared ones in
    // their declared order.
    EXPECT_EQ(onSolution.mid(onSolution.size() - 2), (QStringList{QStringLiteral("Tool.Lint"), QStringLiteral("Tool.Count")}));
}

// Starts from the installed definition alone. The search menu must still exist, only without
// actions.
TEST_F(ProductWindowTest, DefinitionWithoutToolsLeavesTheSearchMenuEmpty)
{
    ZEZARMeridixWindow &main = start();
    EXPECT_TRUE(main.externalTools().isEmpty());
    EXPECT_TRUE(main.extraTools().isEmpty());
    EXPECT_TRUE(main.findChild<AtriumPopupMenu *>(QStringLiteral("SearchWithMenu"))->actions().isEmpty());
}

TEST_F(ProductWindowTest, CodeFormatterLogExistsFromItsFirstRun)
{
    ZEZARMeridixWindow &main = start();
    // No log is made along with the window; the first prepareRun() creates it.
    EXPECT_EQ(main.codeFormatterLog(), nullptr);
    // The formatter is the last built-in tool; the cast below confirms it before use.
    Tool *formatter = main.internalTools().last();
    ASSERT_NE(qobject_cast<CodeFormatterTool *>(formatter), nullptr);
    // The start of every run.
    formatter->prepareRun();
    BuildLog *log = main.codeFormatterLog();
    ASSERT_NE(log, nullptr);
    formatter->prepareRun();
    // A second run must reuse the same log object, hence the comparison of pointers.
    EXPECT_EQ(main.codeFormatterLog(), log);
}

// Looks at a freshly started window in which no file has been opened.
TEST_F(ProductWindowTest, FrameHoldsChooserFiltersButtonsHistoriesAndNoIndex)
{
    ZEZARMeridixWindow &main = start();
    FileDialog *chooser = main.fileChooser();
    ASSERT_NE(chooser, nullptr);
    // Its own "All Files" and one filter per file group, the first group the default.
    EXPECT_EQ(chooser->filterCount(), 1 + int(fileGroupTable().size()));
    EXPECT_EQ(chooser->selectedFilter(), QStringLiteral("*.c"));
    EXPECT_NE(main.findFilesDialog(), nullptr);
    for (const char *name : {"EditUndoMultiple", "EditRedoMultiple"}) {
        SCOPED_TRACE(name);
        auto *button = main.findChild<QToolButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        // Nothing is open yet, so there is nothing to undo or redo; the drop-down menu is attached
        // all the same.
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        EXPECT_NE(button->menu(), nullptr);
    }
    // Named stores declare their internal settings; the two unnamed ones have none.
    int named = 0;
    for (int i = 0; i < AtriumWindow::HistoryStoreCount; ++i) {
        HistoryManager *store = main.historyStore(i);
        ASSERT_NE(store, nullptr);
        // An unnamed store has no setting to look up, so it is neither checked nor counted.
        if (store->name().isEmpty())
            continue;
        ++named;
        // The store's name is also the key of its setting.
        const EnvironmentPropertyValue *value = settings->definedSetting(store->name());
        ASSERT_NE(value, nullptr) << store->name().toStdString();
        EXPECT_EQ(value->propertyClass()->page(), QStringLiteral("(Internal)"));
    }
    EXPECT_EQ(named, 7);
    // The project history is no separate object but one of the numbered stores.
    EXPECT_EQ(main.projectHistory(), main.historyStore(AtriumWindow::ProjectHistoryStore));
    // Follows from the empty library path set in SetUp.
    EXPECT_EQ(main.sourceIndex(), nullptr);
}

TEST_F(ProductWindowTest, EmptyFileGroupListLeavesTheChoosersOwnFilter)
{
    // The table is shared by the whole process, so its content is copied for restoring.
    const QStringList groups = fileGroupTable();
    fileGroupTable().clear();
    ZEZARMeridixWindow &main = start();
    // Restored right after the start and before the check, so a failing check cannot leave the
    // table empty for later tests.
    fileGroupTable() = groups;
    // Only the chooser's own "All Files" filter is left.
    EXPECT_EQ(main.fileChooser()->filterCount(), 1);
}

TEST_F(ProductWindowTest, SourceIndexNeedsAnExistingLibrary)
{
    // The content is no real library: the index object is made because the file exists, without
    // the library having to load.
    ASSERT_TRUE(writeText(file("libclang.so"), "not really"));
    ClangInterface::setLanguageIndex(file("libclang.so"), true);
    ZEZARMeridixWindow &main = start();
    ASSERT_NE(main.sourceIndex(), nullptr);
    // Reflects the second argument, true, of setLanguageIndex above.
    EXPECT_TRUE(main.sourceIndex()->inProcess());
    // The first window goes before the library path changes and a second one is started.
    window.reset();
    ClangInterface::setLanguageIndex(file("missing.so"), false);
    EXPECT_EQ(start().sourceIndex(), nullptr);
}

// Hands over the same file twice: one editor and one history entry result, and the entry's hit
// count rises to 2.
TEST_F(ProductWindowTest, HandedOverFileOpensOnceAndEachOpeningIsRecorded)
{
    ZEZARMeridixWindow &main = start();
    ASSERT_TRUE(writeText(file("main.c"), "int main(void)\n{\n    return 0;\n}\n"));
    main.handleMessage(file("main.c"));
    auto *editor = qobject_cast<CodeEdit *>(main.findEditor(Path(file("main.c"))));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("int main(void)\n{\n    return 0;\n}\n"));
    // Plain ASCII text with nothing to name an encoding is reported as "Default".
    EXPECT_EQ(editor->codecName(), QStringLiteral("Default"));
    EXPECT_EQ(editor->parser()->kind(), QStringLiteral("CodeEditCParser"));
    main.handleMessage(file("main.c"));
    EXPECT_EQ(main.codeEditors().size(), 1);
    HistoryManager *files = main.historyStore(AtriumWindow::FileHistoryStore);
    ASSERT_EQ(files->entries().size(), 1);
    EXPECT_EQ(files->entries().first().hitCount(), 2);
    // A closed editor is not reused.
    editor->setClosed(true);
    // The closed editor still counts in codeEditors(), so opening the file again makes two.
    main.openTextFile(Path(file("main.c")), 0, QString(), QPixmap(), nullptr);
    EXPECT_EQ(main.codeEditors().size(), 2);
}

// Compares a file opened while the display is off with one opened after it is on again. Both get
// editors, but only the second is recorded.
TEST_F(ProductWindowTest, FilesOpenedWhileTheDisplayIsFrozenStayOutOfTheHistory)
{
    ZEZARMeridixWindow &main = start();
    main.setDisplayEnabled(true);
    ASSERT_TRUE(writeText(file("frozen.c"), "int x;\n"));
    ASSERT_TRUE(writeText(file("thawed.c"), "int y;\n"));
    HistoryManager *files = main.historyStore(AtriumWindow::FileHistoryStore);
    HistoryManager *pages = main.historyStore(AtriumWindow::BrowserHistoryStore);
    main.setDisplayEnabled(false);
    EXPECT_FALSE(main.updatesEnabled());
    // Switching the display off also stops the recording of the browser history.
    EXPECT_FALSE(pages->isRecording());
    main.handleMessage(file("frozen.c"));
    EXPECT_TRUE(files->isEmpty());
    main.setDisplayEnabled(true);
    EXPECT_TRUE(main.updatesEnabled());
    EXPECT_TRUE(pages->isRecording());
    main.handleMessage(file("thawed.c"));
    // The single entry is thawed.c: turning the display on again does not add frozen.c afterwards.
    ASSERT_EQ(files->entries().size(), 1);
    EXPECT_EQ(Path(files->entries().first().path()), Path(file("thawed.c")));
    EXPECT_NE(main.findEditor(Path(file("frozen.c"))), nullptr);
}

TEST_F(ProductWindowTest, FilesThatDoNotOpenLeaveNoEditor)
{
    ZEZARMeridixWindow &main = start();
    QSignalSpy messages(&main, &AtriumWindow::message);
    // The literal is split because "\x7fE" would take the E as a further hexadecimal digit. The
    // length of 4 covers the byte 0x7f and the three letters.
    ASSERT_TRUE(writeText(file("image.bin"), QByteArray("\x7f" "ELF", 4)));
    // A folder whose name looks like a C source, to show that the suffix alone does not open an
    // editor.
    QDir().mkpath(file("folder.c"));
    main.handleMessage(file("missing.c"));
    main.handleMessage(file("folder.c"));
    main.handleMessage(file("image.bin"));
    EXPECT_TRUE(main.codeEditors().isEmpty());
    // Three paths are handed over, but only two messages are expected.
    EXPECT_EQ(messages.count(), 2);
    EXPECT_TRUE(main.historyStore(AtriumWindow::FileHistoryStore)->isEmpty());
}

// Checks what a successful load leaves behind: the path, one signal, the title, a history entry
// and a cleared opening flag.
TEST_F(ProductWindowTest, HandedOverSolutionLoadsThroughTheProjectSystem)
{
    const QString solution = writeSolution();
    ZEZARMeridixWindow &main = start();
    QSignalSpy loaded(&main, &AtriumWindow::solutionLoaded);
    main.handleMessage(solution);
    EXPECT_EQ(main.loadedSolutionPath(), solution);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_TRUE(main.projectSystem()->hasSolution());
    EXPECT_TRUE(main.windowTitle().startsWith(QStringLiteral("Hello - "))) << main.windowTitle().toStdString();
    ASSERT_FALSE(main.projectHistory()->isEmpty());
    EXPECT_EQ(main.projectHistory()->entries().first().path(), solution);
    EXPECT_FALSE(AtriumWindow::solutionOpening());
    // The suffix is compared without case.
    const QString shouted = folder.filePath(QStringLiteral("Projects/Hello/HELLO.QOPROJECT"));
    // The copy differs from the original only in the case of its name and suffix, and must load as
    // a solution too.
    ASSERT_TRUE(QFile::copy(solution, shouted));
    main.handleMessage(shouted);
    EXPECT_EQ(main.loadedSolutionPath(), shouted);
}

TEST_F(ProductWindowTest, SolutionThatDoesNotLoadIsReported)
{
    ZEZARMeridixWindow &main = start();
    // The XML breaks off inside an element, so the file exists but cannot be parsed; the other
    // path handed over does not exist at all.
    ASSERT_TRUE(writeText(file("Broken.qoProject"), "<Meridix_Project_File><unclosed"));
    QSignalSpy messages(&main, &AtriumWindow::message);
    main.handleMessage(file("Broken.qoProject"));
    main.handleMessage(file("Missing.qoProject"));
    EXPECT_TRUE(main.loadedSolutionPath().isEmpty());
    EXPECT_FALSE(main.projectSystem()->hasSolution());
    ASSERT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(QStringLiteral("Cannot open the solution")));
    // The flag must be cleared after a failure as well, not only after a load.
    EXPECT_FALSE(AtriumWindow::solutionOpening());
    EXPECT_TRUE(main.projectHistory()->isEmpty());
    const QString title = main.windowTitle();
    // With no solution loaded the title is just the product's title and version, with no project
    // name in front.
    EXPECT_EQ(title, QString::fromUtf8(productTitle()) + QStringLiteral(" V") + QString::fromUtf8(productVersion()));
}

// Covers the explorer from its creation to the mark on a project whose build task has ended.
TEST_F(ProductWindowTest, TheProjectExplorerShowsTheSolutionAndMarksBuiltProjects)
{
    const QString solution = writeSolution();
    ZEZARMeridixWindow &main = start();
    // The logs are adopted first because createBuilders() below is given the window's build log.
    main.adoptOutputLogs(std::make_unique<BuildLog>(nullptr, "#Build_Log"),
                         std::make_unique<BuildLog>(nullptr, "#Target_Log"));
    main.createBuilders(main.buildLog());
    ProjectWindow *explorer = createProjectExplorer(main);
    ASSERT_EQ(main.projectExplorer(), explorer);
    // The window hands out the explorer's own script object under the name "Project".
    EXPECT_EQ(main.scriptObject(QStringLiteral("Project")), explorer->scriptClass());

    main.handleMessage(solution);
    EXPECT_EQ(main.loadedSolutionPath(), solution);
    ASSERT_NE(explorer->listView()->firstChild(), nullptr);
    EXPECT_EQ(explorer->listView()->firstChild()->text(0), QStringLiteral("Solution 'Hello'"));
    // The loaded solution has an active project without the test choosing one.
    ProjectElement *project = explorer->activeProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->name(), QStringLiteral("Hello"));

    // Reports the end of the project's task directly to the idler, so the mark appears without a
    // real build.
    main.builderPool()->idler()->endTask(project, main.buildConfiguration());
    EXPECT_TRUE(explorer->activeProjectItem()->hasBuildMark());
    // Removes the mark while the solution stays loaded, so the item can be asked again.
    explorer->resetBuildMarks();
    EXPECT_FALSE(explorer->activeProjectItem()->hasBuildMark());
}
