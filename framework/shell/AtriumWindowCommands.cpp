// The connections of the global action table's commands to the main window and to the focused
// widget chain.
#include "shell/AtriumWindow.h"

#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/ProxyAction.h"

namespace {

// Commands that act on whichever widget has the focus: the nearest widget of the focus chain
// that declares the slot, else the active editor.
constexpr const char *kFocusTargets[][2] = {
    // Files
    {"FileSave", "save()"}, {"FileSaveAs", "saveAs()"}, {"FileSaveCopyAs", "saveCopyAs()"},
    {"FileSaveAndClose", "saveAndClose()"}, {"EditToggleReadOnly", "toggleReadOnly()"},
    // Argument commands
    {"EditSetArgument0", "setArgument0()"}, {"EditSetArgument1", "setArgument1()"},
    {"EditSetArgument2", "setArgument2()"}, {"EditSetArgument3", "setArgument3()"},
    {"EditSetArgument4", "setArgument4()"}, {"EditSetArgument5", "setArgument5()"},
    {"EditSetArgument6", "setArgument6()"}, {"EditSetArgument7", "setArgument7()"},
    {"EditSetArgument8", "setArgument8()"}, {"EditSetArgument9", "setArgument9()"},
    // Editing
    {"EditUndo", "undo()"}, {"EditRedo", "redo()"}, {"EditUndoAll", "undoAll()"}, {"EditRedoAll", "redoAll()"},
    {"EditCut", "cut()"}, {"EditCutAppend", "cutAppend()"}, {"EditCutMarked", "cutMarked()"},
    {"EditCutMarkedAppend", "cutMarkedAppend()"}, {"EditCutLines", "cutLines()"},
    {"EditCutLinesAppend", "cutLinesAppend()"}, {"EditCopy", "copy()"}, {"EditCopyAppend", "copyAppend()"},
    {"EditCopyMarked", "copyMarked()"}, {"EditCopyMarkedAppend", "copyMarkedAppend()"},
    {"EditCopyLines", "copyLines()"}, {"EditCopyLinesAppend", "copyLinesAppend()"}, {"EditPaste", "paste()"},
    {"EditPasteAsString", "pasteAsString()"}, {"EditPasteAsHTML", "pasteAsHTML()"},
    {"EditPasteAsComment", "pasteAsComment()"}, {"EditPasteAll", "pasteAll()"},
    {"EditConvertToString", "convertToString()"}, {"EditConvertToHTML", "convertToHTML()"},
    {"EditDelete", "del()"}, {"EditDeleteWord", "deleteWord()"}, {"EditDeleteStartOfLine", "deleteStartOfLine()"},
    {"EditDeleteEndOfLine", "deleteEndOfLine()"}, {"EditRemove", "remove()"},
    {"EditCycleClipboardRing", "cycleClipboardRing()"}, {"EditRename", "rename()"},
    {"EditSwapAnchors", "swapAnchors()"}, {"EditInsertFile", "insertFile()"},
    {"EditShowSuggestions", "showSuggestions()"}, {"EditSelectAll", "selectAll()"},
    {"EditSelectWord", "selectWord()"}, {"EditSelectLine", "selectLine()"},
    {"EditSelectBlockExtendUp", "lineUpBlockExtend()"}, {"EditSelectBlockExtendDown", "lineDownBlockExtend()"},
    {"EditSelectBlockExtendLeft", "charLeftBlockExtend()"}, {"EditSelectBlockExtendRight", "charRightBlockExtend()"},
    {"EditMoveSelectedLineUp", "moveSelectedLineUp()"}, {"EditMoveSelectedLineDown", "moveSelectedLineDown()"},
    {"EditTabify", "tabify()"}, {"EditUntabify", "untabify()"}, {"EditUppercase", "uppercase()"},
    {"EditLowercase", "lowercase()"}, {"EditUppercaseHex", "uppercaseHex()"}, {"EditSwitchcase", "switchcase()"},
    {"EditSplitcase", "splitcase()"}, {"EditCamelcase", "camelcase()"}, {"EditIndent", "tab()"},
    {"EditOutdent", "backtab()"}, {"EditColumnTidy", "columnTidy()"}, {"EditFormat", "sourceFormat()"},
    {"EditDeleteTrailingWhitespace", "deleteTrailingWhitespace()"}, {"EditJoinLines", "joinLines()"},
    {"EditJoinLinesWithoutSpace", "joinLinesWithoutSpace()"}, {"EditComment", "commentSelection()"},
    {"EditUncomment", "uncommentSelection()"}, {"EditSortAscending", "sortAscending()"},
    {"EditSortDescending", "sortDescending()"}, {"EditToggleVisibleWhitespace", "viewWhitespace()"},
    {"EditDuplicateLine", "duplicateLine()"}, {"EditTransposeLines", "transposeLines()"},
    {"EditTransposeWords", "transposeWords()"}, {"EditMatchDelimiter", "matchDelimiter()"},
    {"EditMatchDelimiterExtend", "matchDelimiterExtend()"}, {"EditAlignLeft", "alignLeft()"},
    {"EditAlignRight", "alignRight()"}, {"EditCenter", "center()"}, {"EditScrollToTop", "scrollTop()"},
    {"EditScrollToMiddle", "scrollMiddle()"}, {"EditScrollToBottom", "scrollBottom()"},
    // Find and go to
    {"EditFind", "find()"}, {"EditFindIncremental", "findIncremental()"}, {"EditFindMethod", "findMethod()"},
    {"EditFindInclude", "findInclude()"}, {"EditReplace", "replace()"}, {"EditReplaceNext", "replaceNext()"},
    {"EditReplaceAll", "replaceAll()"}, {"EditFindNext", "findNext()"}, {"EditFindPrev", "findPrev()"},
    {"EditFindNextSelected", "findNextSelected()"}, {"EditFindPrevSelected", "findPrevSelected()"},
    {"EditFindMarkAll", "markAllSelected()"}, {"EditGoToLine", "gotoLine()"},
    {"EditGoToDefinition", "goToDefinition()"}, {"EditGoToDeclaration", "goToDeclaration()"},
    {"EditFindReferences", "findReferences()"}, {"EditGoToHeader", "goToHeader()"},
    {"EditGoToHeaderOpposite", "goToHeaderOpposite()"}, {"EditFindNextFunction", "findNextFunction()"},
    {"EditFindPrevFunction", "findPrevFunction()"},
    // HTML markup
    {"HTMLBold", "bold()"}, {"HTMLItalic", "italic()"}, {"HTMLUnderline", "underline()"},
    {"HTMLSuperscript", "superscript()"}, {"HTMLSubscript", "subscript()"}, {"HTMLBulletList", "bulletList()"},
    {"HTMLNumberedList", "numberedList()"}, {"HTMLListItem", "listItem()"},
    {"HTMLHorizontalLine", "horizontalLine()"}, {"HTMLHeading1", "heading1()"}, {"HTMLHeading2", "heading2()"},
    {"HTMLHeading3", "heading3()"}, {"HTMLHeading4", "heading4()"}, {"HTMLHeading5", "heading5()"},
    {"HTMLHeading6", "heading6()"},
    // View, project items, docks
    {"ViewRefresh", "refresh()"}, {"ProjectExplorerDelete", "del()"}, {"WindowMoveOpposite", "windowMoveOpposite()"},
    // Tools and compare
    {"ToolCheckSyntax", "checkSyntax()"}, {"ToolTidyDocument", "tidyDocument()"},
    {"NewFileComparison", "toolDiffClicked()"}, {"CompareRedo", "recompare()"},
    {"CompareNextDifference", "nextDifference()"}, {"ComparePreviousDifference", "prevDifference()"},
    {"CompareSideBySide", "viewSideBySide()"}, {"CompareAboveAndBelow", "viewAboveAndBelow()"},
    {"CompareSwapFiles", "swapFiles()"},
    // Bookmarks, text size, scripts
    {"BookmarkToggle", "bookmarkToggle()"}, {"EditIncreaseTextSize", "increaseTextSize()"},
    {"EditDecreaseTextSize", "decreaseTextSize()"}, {"EditRestoreTextSize", "restoreTextSize()"},
    {"ScriptRun", "runScript()"},
    // Debug control, watches and data, breakpoints
    {"DebugEditFileSearchPaths", "debugEditSearchPaths()"}, {"DebugLoadSymbols", "debugLoadSymbols()"},
    {"DebugUnLoadSymbols", "debugUnLoadSymbols()"}, {"DebugAddToWatch", "addToWatch()"},
    {"DebugDeleteWatch", "deleteWatch()"}, {"DebugQuickWatch", "quickWatch()"},
    {"DebugLocateMemory", "locateMemory()"}, {"DebugSetToZero", "dataSetToZero()"},
    {"DebugSetToOne", "dataSetToOne()"}, {"DebugIncrement", "dataIncrement()"},
    {"DebugDecrement", "dataDecrement()"}, {"DebugNegate", "dataNegate()"}, {"DebugInvert", "dataInvert()"},
    {"BreakpointDelete", "deleteBreakpoint()"}, {"BreakpointToggle", "toggleBreakpoint()"},
    {"BreakpointToggleEnable", "toggleBreakpointEnable()"},
    {"BreakpointNewSourceCodeBreakpoint", "newSourceCodeBreakpoint()"},
    {"BreakpointNewFunctionBreakpoint", "newFunctionBreakpoint()"},
    {"BreakpointNewDataBreakpoint", "newDataBreakpoint()"}, {"SetExpressionBreakpoint", "setExpressionBreakpoint()"},
};

using WindowSlot = void (AtriumWindow::*)();

// One row of the table of commands that go to the window itself, whatever has the focus. Unlike
// the focus rows, which name their slot as text and are resolved at run time, a row here holds a
// member pointer, so a misspelt or removed slot stops the build.
struct WindowCommand {
    // Must equal the command's key in the action table, character for character; a name that is
    // not found leaves its row unconnected without any message. Latin-1 text is expected, since
    // the lookup converts it that way.
    const char *name;
    // Takes no arguments and returns nothing. Methods inherited from a base class fit too, as
    // showMinimized does, because a pointer to a base member converts to one of the derived class.
    WindowSlot slot;
};

} // namespace

// Connects the focus commands through proxies, then the window commands directly, then the few
// that fit neither table. The action table must be filled before the call, because a command
// missing at this moment is skipped and not looked for again. Call it once per window: connections
// add up, so a second call would make one activation run its slot twice. HelpNextTopic and
// HelpPrevTopic are not in these tables; connectHelpTopicCommands handles them.
void AtriumWindow::connectCommands()
{
    Actions *table = Actions::instance();
    // Without an action table nothing is connected, and nothing here tries again later.
    if (!table)
        return;
    // Element 0 of a row is the command name and element 1 the slot signature, written normalized
    // with its parentheses. Several commands may share a slot: EditDelete and
    // ProjectExplorerDelete both name del(), and the focus decides at activation which widget's
    // del() is meant.
    for (const auto &row : kFocusTargets) {
        AtriumAction *command = table->action(QString::fromLatin1(row[0]));
        // Skipped before the proxy is created, so an absent command leaves no idle proxy behind.
        if (!command)
            continue;
        // Qt's SLOT() macro puts the digit 1 before a signature, and the same form is built here
        // by hand because the signature comes from a table: "save()" becomes "1save()". The
        // parentheses in the table are therefore required. The array lives only until the end of
        // this iteration, so the pointer handed to the proxy is good during its construction but
        // not afterwards.
        const QByteArray slot = QByteArray("1") + row[1];
        // Each row gets its own proxy, since activation passes no argument that could tell which
        // slot is wanted; the proxy has to carry that name itself.
        auto *proxy = new ProxyAction(this, slot.constData());
        // The proxy is the receiver, so Qt drops the connection by itself when either the command
        // or the proxy is destroyed.
        connect(command, &Q3Action::activated, proxy, &ProxyAction::activated);
    }

    // Defined inside the method, where members of the window can be named whatever their access
    // level. The names Browser.Forward, Browser.Back and HelpSyncContents are also used by the
    // browser code to enable and disable those commands, so a renamed command has to change in
    // both places. The Browser text size rows always act on the in-IDE browser's setting, while
    // EditIncreaseTextSize and EditDecreaseTextSize in the focus table follow the focused widget.
    const WindowCommand windowCommands[] = {
        {"HideAtrium", &AtriumWindow::showMinimized},
        {"ViewToggleDocks", &AtriumWindow::viewToggleDocks},
        {"WindowReverseLayout", &AtriumWindow::reverseLayout},
        {"WindowResetLayout", &AtriumWindow::windowResetLayout},
        {"EditLocateNext", &AtriumWindow::locateNext},
        {"EditLocatePrev", &AtriumWindow::locatePrevious},
        {"HelpF1Help", &AtriumWindow::helpHelpClicked},
        {"HelpSupportReport", &AtriumWindow::helpSupportReportClicked},
        {"ToggleTargetDeviceStatus", &AtriumWindow::toggleTargetDeviceStatusDisplay},
        {"ToggleBuildStatus", &AtriumWindow::toggleBuildStatusDisplay},
        {"ToggleInsertOverwriteStatus", &AtriumWindow::toggleInsertOverwriteStatusDisplay},
        {"ToggleReadOnlyStatus", &AtriumWindow::toggleReadOnlyStatusDisplay},
        {"ToggleCaretPositionStatus", &AtriumWindow::toggleCaretPositionStatusDisplay},
        {"ToggleTimeStatus", &AtriumWindow::toggleTimeDisplay},
        {"ToggleStatusBarSizeGrip", &AtriumWindow::toggleStatusBarSizeGrip},
        {"ToggleStatusBar", &AtriumWindow::toggleStatusBar},
        {"CopyStatusBarMessage", &AtriumWindow::copyStatusBarMessage},
        {"HideStatusBar", &AtriumWindow::hideStatusBar},
        {"ShowStatusBar", &AtriumWindow::showStatusBar},
        {"FileOpenFile", &AtriumWindow::fileOpenFileClicked},
        {"FileOpenSolution", &AtriumWindow::fileOpenSolutionClicked},
        {"FileClose", &AtriumWindow::fileCloseClicked},
        {"FileCloseSolution", &AtriumWindow::closeSolution},
        {"FileSaveAll", &AtriumWindow::fileSaveAllClicked},
        {"FileNewBlankFile", &AtriumWindow::newBlankFile},
        {"FileCopyFullPath", &AtriumWindow::copyFullPath},
        {"ProjectAddNewFileToSelection", &AtriumWindow::addNewFileToSelection},
        {"ProjectAddNewFile", &AtriumWindow::addNewFileToActiveProject},
        {"FileNewFile", &AtriumWindow::newFile},
        {"ProjectAddExistingFileToSelection", &AtriumWindow::addExistingFileToSelection},
        {"ProjectAddExistingItem", &AtriumWindow::addExistingFileToActiveProject},
        {"FileNewProject", &AtriumWindow::newProject},
        {"ProjectAddNewProject", &AtriumWindow::addNewProjectToSolution},
        {"EditClearClipboard", &AtriumWindow::clearClipboard},
        {"Waypoint.Forward", &AtriumWindow::waypointForward},
        {"Waypoint.Back", &AtriumWindow::waypointBack},
        {"Waypoint.SnapPoint", &AtriumWindow::waypointSnapPoint},
        {"Browser.Forward", &AtriumWindow::browseForward},
        {"Browser.Back", &AtriumWindow::browseBack},
        {"Browser.Refresh", &AtriumWindow::browseRefresh},
        {"Browser.Home", &AtriumWindow::browseHome},
        {"BrowserIncreaseTextSize", &AtriumWindow::browseIncreaseTextSize},
        {"BrowserDecreaseTextSize", &AtriumWindow::browseDecreaseTextSize},
        {"BrowserLargestTextSize", &AtriumWindow::browseLargestTextSize},
        {"BrowserLargerTextSize", &AtriumWindow::browseLargerTextSize},
        {"BrowserMediumTextSize", &AtriumWindow::browseMediumTextSize},
        {"BrowserSmallerTextSize", &AtriumWindow::browseSmallerTextSize},
        {"BrowserSmallestTextSize", &AtriumWindow::browseSmallestTextSize},
        {"HelpSyncContents", &AtriumWindow::helpSyncContents},
        {"HelpReload", &AtriumWindow::helpReload},
        {"BrowserOpenExternal", &AtriumWindow::browseOpenExternal},
        {"ShowWebBrowser", &AtriumWindow::viewWebBrowser},
        {"ViewPackages", &AtriumWindow::viewPackages},
        {"Debug.FrameUp", &AtriumWindow::debugFrameUpClicked},
        {"Debug.FrameDown", &AtriumWindow::debugFrameDownClicked},
    };
    // The connection stores its own copy of the member pointer, so the local table may go away
    // when the method returns. Commands that are not in the action table are passed over, as in
    // the loop above.
    for (const WindowCommand &row : windowCommands)
        if (AtriumAction *command = table->action(QString::fromLatin1(row.name)))
            connect(command, &Q3Action::activated, this, row.slot);

    // Needs a lambda because QWidget::close returns a bool and so does not fit WindowSlot. The
    // result is ignored: if the window's close event is refused, the window simply stays open.
    // Giving the window as context ends the connection when it is destroyed, so the captured
    // pointer is not used after that.
    if (AtriumAction *exit = table->action(QStringLiteral("FileExit")))
        connect(exit, &Q3Action::activated, this, [this] { close(); });
    // The new check state goes with the command.
    if (AtriumAction *fullScreen = table->action(QStringLiteral("ViewFullScreen")))
        connect(fullScreen, &QAction::toggled, this, &AtriumWindow::viewFullScreenToggled);
}
