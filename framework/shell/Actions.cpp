/*
 * Creates the program's commands from one table and finds them again by name, number or key. The
 * constructor turns each table entry into an action, files it in m_byName, and then fills the
 * argument, build and source control arrays from that map, so those steps must come after the
 * table loop. The static functions do not use the map: they walk the direct children of the object
 * in g_actionParent, in child order. Key bindings move between the actions and an XML file through
 * a KeyMap, whose keys are a command name followed by ".primary" or ".secondary".
 */
#include "shell/Actions.h"

#include "base/Settings.h"
#include "build/ShortcutConflicts.h"
#include "properties/EnvironmentSettings.h"
#include "shell/ActionIcon.h"
#include "shell/AtriumAction.h"
#include "shell/DeferredAtriumAction.h"
#include "shell/MeridixArgParse.h"
#include "shell/PropertyAction.h"
#include "base/SafeFileWriter.h"
#include "widgets/EmbeddedImages.h"

#include <QActionGroup>
#include <QColor>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPointer>



namespace {

// Not owned. The pointer turns null when the object is destroyed, and the static lookups then find
// nothing instead of reading a dead parent.
QPointer<QObject> g_actionParent;
// The table constructed last, as handed out by instance().
QPointer<Actions> g_table;

// Bits that may be combined. Setting and Deferred choose the class of the action, with Setting
// tested first; NoIcon chooses the constructor without a picture, and Checkable applies to
// whichever class was made.
enum CommandFlag { NoIcon = 0x1, Deferred = 0x2, Checkable = 0x4, Setting = 0x8 };

struct CommandEntry {
    // Becomes the action's name and its key in m_byName, so it has to be unique in the table: a
    // second entry of the same name would replace the first in the map.
    const char *name;
    int flags;
    // Path handed to findSetting() for entries with the Setting flag; null in the others.
    const char *setting;
};

// Every command in creation order.
const CommandEntry kCommands[] = {
    // Folders and configuration file, each with an argument text
    {"OpenPackagesDirectory", NoIcon, nullptr},
    {"OpenAtriumDirectory", NoIcon, nullptr},
    {"OpenProjectDirectory", NoIcon, nullptr},
    {"OpenAtriumUserDirectory", NoIcon, nullptr},
    {"OpenToolsConfigurationFile", NoIcon, nullptr},
    // Favourites and layout
    {"AddToFavorites", 0, nullptr},
    {"WindowReverseLayout", 0, nullptr},
    // Files
    {"FileOpenFromSolution", 0, nullptr},
    {"FileOpenFile", 0, nullptr},
    {"FileOpenSolution", 0, nullptr},
    {"FileClose", 0, nullptr},
    {"FileCloseSolution", 0, nullptr},
    {"FileSave", 0, nullptr},
    {"FileSaveAs", NoIcon, nullptr},
    {"FileSaveCopyAs", NoIcon, nullptr},
    {"FileSaveAndClose", 0, nullptr},
    {"FileSaveAll", 0, nullptr},
    {"FileSaveAllAndExit", NoIcon, nullptr},
    {"FilePrint", 0, nullptr},
    {"FilePrintPreview", 0, nullptr},
    {"FilePageSetup", 0, nullptr},
    {"FileExit", 0, nullptr},
    {"EditToggleReadOnly", 0, nullptr},
    {"FileNewBlankFile", 0, nullptr},
    // Outline window
    {"OutlineWindowStructureView", Checkable, nullptr},
    {"OutlineWindowPreviewView", Checkable, nullptr},
    {"OutlineWindowRefreshPreview", 0, nullptr},
    // Find in files and tags
    {"ToolFindInFiles", 0, nullptr},
    {"EditFindInProject", NoIcon, nullptr},
    {"EditFindInSolution", NoIcon, nullptr},
    {"EditFindInDocument", NoIcon, nullptr},
    {"EditFindFixmeTags", 0, nullptr},
    {"EditFindAttentionTags", 0, nullptr},
    {"EditFindLintTags", 0, nullptr},
    // Argument commands
    {"EditSetArgument0", NoIcon, nullptr},
    {"EditSetArgument1", NoIcon, nullptr},
    {"EditSetArgument2", NoIcon, nullptr},
    {"EditSetArgument3", NoIcon, nullptr},
    {"EditSetArgument4", NoIcon, nullptr},
    {"EditSetArgument5", NoIcon, nullptr},
    {"EditSetArgument6", NoIcon, nullptr},
    {"EditSetArgument7", NoIcon, nullptr},
    {"EditSetArgument8", NoIcon, nullptr},
    {"EditSetArgument9", NoIcon, nullptr},
    // Editing
    {"EditUndo", 0, nullptr},
    {"EditRedo", 0, nullptr},
    {"EditUndoAll", NoIcon, nullptr},
    {"EditRedoAll", NoIcon, nullptr},
    {"EditCut", 0, nullptr},
    {"EditCutAppend", 0, nullptr},
    {"EditCutMarked", NoIcon, nullptr},
    {"EditCutMarkedAppend", NoIcon, nullptr},
    {"EditCutLines", NoIcon, nullptr},
    {"EditCutLinesAppend", NoIcon, nullptr},
    {"EditCutToNewDocument", NoIcon, nullptr},
    {"EditCopy", 0, nullptr},
    {"EditCopyAppend", 0, nullptr},
    {"EditCopyMarked", NoIcon, nullptr},
    {"EditCopyMarkedAppend", NoIcon, nullptr},
    {"EditCopyLines", NoIcon, nullptr},
    {"EditCopyLinesAppend", NoIcon, nullptr},
    {"EditCopyToNewDocument", NoIcon, nullptr},
    {"EditPaste", 0, nullptr},
    {"EditPasteAsString", 0, nullptr},
    {"EditPasteAsHTML", 0, nullptr},
    {"EditPasteAsComment", 0, nullptr},
    {"EditPasteAll", 0, nullptr},
    {"EditPasteAsNewDocument", NoIcon, nullptr},
    {"EditConvertToString", NoIcon, nullptr},
    {"EditConvertToHTML", NoIcon, nullptr},
    {"EditDelete", 0, nullptr},
    {"EditDeleteWord", 0, nullptr},
    {"EditDeleteStartOfLine", 0, nullptr},
    {"EditDeleteEndOfLine", 0, nullptr},
    {"EditRemove", 0, nullptr},
    {"EditClearClipboard", 0, nullptr},
    {"EditClearClipboardRing", 0, nullptr},
    {"EditCycleClipboardRing", NoIcon, nullptr},
    {"EditRename", 0, nullptr},
    {"EditSwapAnchors", NoIcon, nullptr},
    {"EditInsertFile", 0, nullptr},
    {"EditShowSuggestions", 0, nullptr},
    {"EditSelectAll", NoIcon, nullptr},
    {"EditSelectWord", NoIcon, nullptr},
    {"EditSelectLine", NoIcon, nullptr},
    {"EditSelectBlockExtendUp", NoIcon, nullptr},
    {"EditSelectBlockExtendDown", NoIcon, nullptr},
    {"EditSelectBlockExtendLeft", NoIcon, nullptr},
    {"EditSelectBlockExtendRight", NoIcon, nullptr},
    {"EditMoveSelectedLineUp", NoIcon, nullptr},
    {"EditMoveSelectedLineDown", NoIcon, nullptr},
    {"EditTabify", 0, nullptr},
    {"EditUntabify", 0, nullptr},
    {"EditUppercase", 0, nullptr},
    {"EditLowercase", 0, nullptr},
    {"EditUppercaseHex", 0, nullptr},
    {"EditSwitchcase", 0, nullptr},
    {"EditSplitcase", NoIcon, nullptr},
    {"EditCamelcase", NoIcon, nullptr},
    {"EditIndent", 0, nullptr},
    {"EditOutdent", 0, nullptr},
    {"EditColumnTidy", NoIcon, nullptr},
    {"EditFormat", NoIcon, nullptr},
    {"EditDeleteTrailingWhitespace", NoIcon, nullptr},
    {"EditJoinLines", NoIcon, nullptr},
    {"EditJoinLinesWithoutSpace", NoIcon, nullptr},
    {"EditComment", 0, nullptr},
    {"EditUncomment", 0, nullptr},
    {"EditSortAscending", 0, nullptr},
    {"EditSortDescending", 0, nullptr},
    {"EditToggleVisibleWhitespace", 0, nullptr},
    {"EditDuplicateLine", NoIcon, nullptr},
    {"EditTransposeLines", 0, nullptr},
    {"EditTransposeWords", 0, nullptr},
    {"EditMatchDelimiter", NoIcon, nullptr},
    {"EditMatchDelimiterExtend", NoIcon, nullptr},
    {"EditAlignLeft", 0, nullptr},
    {"EditAlignRight", 0, nullptr},
    {"EditCenter", 0, nullptr},
    {"EditProperties", 0, nullptr},
    {"EditScrollToTop", 0, nullptr},
    {"EditScrollToMiddle", 0, nullptr},
    {"EditScrollToBottom", 0, nullptr},
    // Find and go to
    {"EditFind", 0, nullptr},
    {"EditFindIncremental", NoIcon, nullptr},
    {"EditFindMethod", 0, nullptr},
    {"EditFindSymbol", 0, nullptr},
    {"BuildFindConfiguration", NoIcon, nullptr},
    {"ProjectFindProject", NoIcon, nullptr},
    {"EditFindInclude", NoIcon, nullptr},
    {"EditReplace", 0, nullptr},
    {"EditReplaceNext", 0, nullptr},
    {"EditReplaceAll", 0, nullptr},
    {"EditFindNext", 0, nullptr},
    {"EditFindPrev", 0, nullptr},
    {"EditFindNextSelected", 0, nullptr},
    {"EditFindPrevSelected", 0, nullptr},
    {"EditFindMarkAll", 0, nullptr},
    {"EditGoToLine", 0, nullptr},
    {"EditGoToDefinition", 0, nullptr},
    {"EditGoToDeclaration", 0, nullptr},
    {"EditFindReferences", 0, nullptr},
    {"EditGoToHeader", NoIcon, nullptr},
    {"EditGoToHeaderOpposite", NoIcon, nullptr},
    {"EditFindToggleMatchCase", Setting, "Text Editor/Find/Match Case"},
    {"EditFindToggleMatchWholeWord", Setting, "Text Editor/Find/Match Whole Word"},
    {"EditFindToggleMatchRegexp", Setting, "Text Editor/Find/Use RegExp"},
    {"EditFindNextFunction", 0, nullptr},
    {"EditFindPrevFunction", 0, nullptr},
    // HTML markup
    {"HTMLBold", 0, nullptr},
    {"HTMLItalic", 0, nullptr},
    {"HTMLUnderline", 0, nullptr},
    {"HTMLSuperscript", 0, nullptr},
    {"HTMLSubscript", 0, nullptr},
    {"HTMLBulletList", 0, nullptr},
    {"HTMLNumberedList", 0, nullptr},
    {"HTMLListItem", 0, nullptr},
    {"HTMLHorizontalLine", 0, nullptr},
    {"HTMLHeading1", NoIcon, nullptr},
    {"HTMLHeading2", NoIcon, nullptr},
    {"HTMLHeading3", NoIcon, nullptr},
    {"HTMLHeading4", NoIcon, nullptr},
    {"HTMLHeading5", NoIcon, nullptr},
    {"HTMLHeading6", NoIcon, nullptr},
    // Macro recording
    {"MacroStartRecording", 0, nullptr},
    {"MacroPauseRecording", Checkable, nullptr},
    {"MacroStopRecording", 0, nullptr},
    {"MacroCancelRecording", 0, nullptr},
    {"MacroPlayRecording", 0, nullptr},
    // View
    {"ViewRefresh", 0, nullptr},
    {"ViewProperties", Checkable, nullptr},
    {"ViewFavoriteProperties", 0, nullptr},
    {"ViewFullScreen", Checkable, nullptr},
    {"ViewToggleDocks", 0, nullptr},
    {"ShowWebBrowser", 0, nullptr},
    {"BuildShowLog", NoIcon, nullptr},
    // Project items
    {"ProjectAddNewFileToSelection", 0, nullptr},
    {"ProjectAddNewFile", 0, nullptr},
    {"FileNewFile", 0, nullptr},
    {"ProjectExplorerDelete", 0, nullptr},
    {"ProjectAddLinkToSolution", 0, nullptr},
    {"ProjectAddExistingFileToSelection", 0, nullptr},
    {"ProjectAddExistingItem", 0, nullptr},
    {"FileNewProject", 0, nullptr},
    {"ProjectAddNewProject", 0, nullptr},
    {"ProjectLoadAndInstall", 0, nullptr},
    {"ProjectNewFolder", 0, nullptr},
    {"ProjectReload", 0, nullptr},
    // Docks, toolbars and document buttons
    {"ViewToggleDockTitles", NoIcon, nullptr},
    {"ViewHideDockToolbars", NoIcon, nullptr},
    {"ViewShowDockToolbars", NoIcon, nullptr},
    {"HideAllToolbars", NoIcon, nullptr},
    {"ShowAllToolbars", NoIcon, nullptr},
    {"WindowMoveOpposite", NoIcon, nullptr},
    {"ViewSingleDocumentButton", NoIcon, nullptr},
    {"ViewMultipleDocumentButtons", NoIcon, nullptr},
    // Build
    {"BuildBuildSolution", Deferred, nullptr},
    {"BuildRebuildSolution", NoIcon | Deferred, nullptr},
    {"BuildCleanSolution", NoIcon | Deferred, nullptr},
    {"BuildBatchBuildSolution", NoIcon | Deferred, nullptr},
    {"BuildBatchRebuildSolution", NoIcon | Deferred, nullptr},
    {"BuildBatchCleanSolution", NoIcon | Deferred, nullptr},
    {"ExportBatchBuildSolution", NoIcon | Deferred, nullptr},
    {"BuildBuildProject", Deferred, nullptr},
    {"BackgroundBuildBuildProject", Deferred, nullptr},
    {"BuildRebuildProject", NoIcon | Deferred, nullptr},
    {"BuildCleanProject", NoIcon | Deferred, nullptr},
    {"BuildBatchBuildProject", NoIcon | Deferred, nullptr},
    {"BuildBatchRebuildProject", NoIcon | Deferred, nullptr},
    {"BuildBatchCleanProject", NoIcon | Deferred, nullptr},
    {"ExportBatchBuildProject", NoIcon | Deferred, nullptr},
    {"BuildCompile", Deferred, nullptr},
    {"BuildLink", Deferred, nullptr},
    {"BuildBuildSelection", Deferred, nullptr},
    {"BuildRebuildSelection", NoIcon | Deferred, nullptr},
    {"BuildCleanSelection", NoIcon | Deferred, nullptr},
    {"ExportBuildSelection", NoIcon | Deferred, nullptr},
    {"BatchBuildBuildSelection", NoIcon | Deferred, nullptr},
    {"BatchBuildRebuildSelection", NoIcon | Deferred, nullptr},
    {"BatchBuildCleanSelection", NoIcon | Deferred, nullptr},
    {"BatchExportBuildSelection", NoIcon | Deferred, nullptr},
    {"BuildBuildSelectionOnly", Deferred, nullptr},
    {"BuildRebuildSelectionOnly", NoIcon | Deferred, nullptr},
    {"BuildCleanSelectionOnly", NoIcon | Deferred, nullptr},
    {"ExportBuildSelectionOnly", NoIcon | Deferred, nullptr},
    {"ExportMakefileSelection", NoIcon | Deferred, nullptr},
    {"BuildCancelBuild", 0, nullptr},
    {"BuildAndDebug", 0, nullptr},
    {"BuildAndRun", 0, nullptr},
    {"BuildShowCommandLinesOn", NoIcon | Setting, "Environment/Build/Show Command Lines"},
    {"BuildAutoBuildBeforeDebug", NoIcon | Setting, "Environment/Build/Build Before Debug"},
    {"BuildShowBuildInformation", NoIcon | Setting, "Environment/Build/Show Build Information"},
    {"BuildShowRawErrorOutput", NoIcon | Setting, "Environment/Build/Show Unparsed Error Output"},
    // Locate
    {"EditLocateNext", 0, nullptr},
    {"EditLocatePrev", 0, nullptr},
    // Project configuration
    {"ViewProjectDependencies", 0, nullptr},
    {"ViewProjectMacros", NoIcon, nullptr},
    {"ViewProjectConfigurations", 0, nullptr},
    {"ProjectSetActiveProject", NoIcon, nullptr},
    {"ViewBatchBuildConfigurations", 0, nullptr},
    {"FocusProjectFilter", 0, nullptr},
    // Tools and settings
    {"ToolCheckSyntax", 0, nullptr},
    {"ToolAnalyze", NoIcon, nullptr},
    {"ToolTidyDocument", NoIcon, nullptr},
    {"ToolOptions", 0, nullptr},
    {"ToolPreferences", NoIcon, nullptr},
    {"RestoreDefaultEnvironmentSettings", NoIcon, nullptr},
    {"RestoreDefaultWindowSettings", NoIcon, nullptr},
    {"RemoveAllUserData", NoIcon, nullptr},
    // Compare
    {"NewFileComparison", 0, nullptr},
    {"CompareRedo", 0, nullptr},
    {"CompareNextDifference", 0, nullptr},
    {"ComparePreviousDifference", 0, nullptr},
    {"CompareSideBySide", 0, nullptr},
    {"CompareAboveAndBelow", 0, nullptr},
    {"CompareSwapFiles", 0, nullptr},
    {"NewBinaryFileComparison", NoIcon, nullptr},
    // Help
    {"HelpF1Help", 0, nullptr},
    {"HelpAbout", NoIcon, nullptr},
    {"HelpFAQ", 0, nullptr},
    {"HelpSuggestion", NoIcon, nullptr},
    {"HelpSupport", NoIcon, nullptr},
    {"HelpSupportReport", NoIcon, nullptr},
    {"HelpOstrandHomePage", NoIcon, nullptr},
    {"HelpKeyboardMap", 0, nullptr},
    {"HelpSyncContents", 0, nullptr},
    {"HelpPrevTopic", 0, nullptr},
    {"HelpNextTopic", 0, nullptr},
    {"HelpReload", NoIcon, nullptr},
    // Navigation and web browser
    {"Waypoint.Forward", 0, nullptr},
    {"Waypoint.Back", 0, nullptr},
    {"Waypoint.SnapPoint", 0, nullptr},
    {"Browser.Forward", 0, nullptr},
    {"Browser.Back", 0, nullptr},
    {"Browser.Refresh", 0, nullptr},
    {"Browser.Home", 0, nullptr},
    {"BrowserOpenExternal", NoIcon, nullptr},
    {"BrowserIncreaseTextSize", 0, nullptr},
    {"BrowserDecreaseTextSize", 0, nullptr},
    {"BrowserLargestTextSize", NoIcon | Checkable, nullptr},
    {"BrowserLargerTextSize", NoIcon | Checkable, nullptr},
    {"BrowserMediumTextSize", NoIcon | Checkable, nullptr},
    {"BrowserSmallerTextSize", NoIcon | Checkable, nullptr},
    {"BrowserSmallestTextSize", NoIcon | Checkable, nullptr},
    // Status bar
    {"ToggleTargetDeviceStatus", NoIcon | Checkable, nullptr},
    {"ToggleBuildStatus", NoIcon | Checkable, nullptr},
    {"ToggleInsertOverwriteStatus", NoIcon | Checkable, nullptr},
    {"ToggleReadOnlyStatus", NoIcon | Checkable, nullptr},
    {"ToggleCaretPositionStatus", NoIcon | Checkable, nullptr},
    {"ToggleTimeStatus", NoIcon | Checkable, nullptr},
    {"ToggleStatusBarSizeGrip", NoIcon | Checkable, nullptr},
    {"ToggleStatusBar", NoIcon | Checkable, nullptr},
    {"CopyStatusBarMessage", NoIcon, nullptr},
    {"HideStatusBar", NoIcon, nullptr},
    {"ShowStatusBar", NoIcon, nullptr},
    // Bookmarks
    {"BookmarkDelete", 0, nullptr},
    {"BookmarkGoTo", NoIcon, nullptr},
    {"BookmarkEdit", NoIcon, nullptr},
    {"BookmarkToggle", 0, nullptr},
    {"BookmarkNext", 0, nullptr},
    {"BookmarkPrev", 0, nullptr},
    {"BookmarkFirst", NoIcon, nullptr},
    {"BookmarkLast", NoIcon, nullptr},
    {"BookmarkClearAll", 0, nullptr},
    {"BookmarkNextInDocument", 0, nullptr},
    {"BookmarkPrevInDocument", 0, nullptr},
    {"BookmarkFirstInDocument", NoIcon, nullptr},
    {"BookmarkLastInDocument", NoIcon, nullptr},
    {"BookmarkClearAllInDocument", 0, nullptr},
    {"BookmarkClear", NoIcon, nullptr},
    {"BookmarkSet1", 0, nullptr},
    {"BookmarkSet2", 0, nullptr},
    {"BookmarkSet3", 0, nullptr},
    {"BookmarkSet4", 0, nullptr},
    {"BookmarkSet5", 0, nullptr},
    {"BookmarkSet6", 0, nullptr},
    {"BookmarkSet7", 0, nullptr},
    {"BookmarkSet8", 0, nullptr},
    {"BookmarkSet9", 0, nullptr},
    {"BookmarkGoTo1", 0, nullptr},
    {"BookmarkGoTo2", 0, nullptr},
    {"BookmarkGoTo3", 0, nullptr},
    {"BookmarkGoTo4", 0, nullptr},
    {"BookmarkGoTo5", 0, nullptr},
    {"BookmarkGoTo6", 0, nullptr},
    {"BookmarkGoTo7", 0, nullptr},
    {"BookmarkGoTo8", 0, nullptr},
    {"BookmarkGoTo9", 0, nullptr},
    // Editor text size
    {"EditIncreaseTextSize", 0, nullptr},
    {"EditDecreaseTextSize", 0, nullptr},
    {"EditRestoreTextSize", NoIcon, nullptr},
    // Scripts
    {"ScriptRun", 0, nullptr},
    {"JavaScriptStopScript", 0, nullptr},
    // Editors and windows
    {"EditorNext", 0, nullptr},
    {"EditorPrev", 0, nullptr},
    {"EditorNextTab", 0, nullptr},
    {"EditorPrevTab", 0, nullptr},
    {"WindowSwitchPrev", NoIcon, nullptr},
    {"WindowCloseFocused", Deferred, nullptr},
    {"WindowCloseTab", Deferred, nullptr},
    {"WindowCloseAll", Deferred, nullptr},
    {"WindowCloseAllUnedited", NoIcon | Deferred, nullptr},
    {"WindowCloseOtherWindows", NoIcon, nullptr},
    {"WindowCloseWindowsLeft", NoIcon, nullptr},
    {"WindowCloseWindowsRight", NoIcon, nullptr},
    {"WindowSortAlphabetically", NoIcon, nullptr},
    {"WindowNext", NoIcon, nullptr},
    {"WindowPrev", NoIcon, nullptr},
    {"WindowResetLayout", NoIcon, nullptr},
    // Debug the active or selected project
    {"DebugDownloadActive", 0, nullptr},
    {"Debug.StartActive", 0, nullptr},
    {"DebugStepIntoActive", 0, nullptr},
    {"DebugResetActive", 0, nullptr},
    {"DebugAttachActive", 0, nullptr},
    {"DebugExecuteActive", 0, nullptr},
    {"DebugVerifyActive", 0, nullptr},
    {"DebugStart", 0, nullptr},
    {"DebugStepIntoSelected", 0, nullptr},
    {"DebugReset", 0, nullptr},
    {"DebugAttach", 0, nullptr},
    {"DebugExecute", 0, nullptr},
    {"DebugVerify", 0, nullptr},
    // Debug control
    {"Debug.Go", 0, nullptr},
    {"Debug.Continue", 0, nullptr},
    {"Debug.RunToMain", 0, nullptr},
    {"Debug.Restart", 0, nullptr},
    {"Debug.SwitchDebugMode", NoIcon, nullptr},
    {"Debug.Break", 0, nullptr},
    {"Debug.Stop", 0, nullptr},
    {"Debug.StepInto", 0, nullptr},
    {"Debug.StepOver", 0, nullptr},
    {"Debug.StepOut", 0, nullptr},
    {"Debug.AutoStep", Checkable, nullptr},
    {"Debug.RunToCursor", 0, nullptr},
    {"Debug.ShowNextStatement", 0, nullptr},
    {"Debug.FrameUp", 0, nullptr},
    {"Debug.FrameDown", 0, nullptr},
    {"DebugEditFileSearchPaths", NoIcon, nullptr},
    {"DebugLoadSymbols", NoIcon, nullptr},
    {"DebugUnLoadSymbols", NoIcon, nullptr},
    {"Debug.SetNextStatement", 0, nullptr},
    // Watches and data
    {"DebugAddToWatch", 0, nullptr},
    {"DebugDeleteWatch", 0, nullptr},
    {"DebugQuickWatch", 0, nullptr},
    {"DebugLocate", NoIcon, nullptr},
    {"DebugLocateMemory", 0, nullptr},
    {"DebugSetToZero", 0, nullptr},
    {"DebugSetToOne", 0, nullptr},
    {"DebugIncrement", 0, nullptr},
    {"DebugDecrement", 0, nullptr},
    {"DebugNegate", 0, nullptr},
    {"DebugInvert", 0, nullptr},
    // Breakpoints
    {"BreakpointDelete", 0, nullptr},
    {"BreakpointDeleteAll", 0, nullptr},
    {"BreakpointDisableAll", 0, nullptr},
    {"BreakpointEnableAll", 0, nullptr},
    {"BreakpointToggle", 0, nullptr},
    {"BreakpointToggleEnable", 0, nullptr},
    {"BreakpointGoToNext", 0, nullptr},
    {"BreakpointGoToPrev", 0, nullptr},
    {"BreakpointNewSourceCodeBreakpoint", NoIcon, nullptr},
    {"BreakpointNewFunctionBreakpoint", NoIcon, nullptr},
    {"BreakpointNewDataBreakpoint", NoIcon, nullptr},
    {"BreakpointNewGroup", 0, nullptr},
    {"BreakpointDeleteGroup", 0, nullptr},
    {"BreakpointDisableGroup", 0, nullptr},
    {"BreakpointEnableGroup", 0, nullptr},
    {"SetExpressionBreakpoint", NoIcon, nullptr},
    {"BreakpointProperties", 0, nullptr},
    // Stand-alone debugger
    {"DebugStartTamrin", 0, nullptr},
    // Source control
    {"SourceControlConfigure", 0, nullptr},
    {"SourceControlRefresh", 0, nullptr},
    {"SourceControlShowStatus", NoIcon, nullptr},
    {"SourceControlShowHistory", NoIcon, nullptr},
    {"SourceControlCompare", 0, nullptr},
    {"SourceControlMerge", NoIcon, nullptr},
    {"SourceControlRepositoryExplorer", NoIcon, nullptr},
    {"SourceControlShowLog", NoIcon, nullptr},
    {"SourceControlSwitchBranch", NoIcon, nullptr},
    {"SourceControlCommit", 0, nullptr},
    {"SourceControlCommitRecursive", 0, nullptr},
    {"SourceControlCommitImmediate", 0, nullptr},
    {"SourceControlCommitImmediateRecursive", 0, nullptr},
    {"SourceControlUpdate", 0, nullptr},
    {"SourceControlUpdateRecursive", 0, nullptr},
    {"SourceControlUpdateImmediate", 0, nullptr},
    {"SourceControlUpdateImmediateRecursive", 0, nullptr},
    {"SourceControlRevert", 0, nullptr},
    {"SourceControlRevertRecursive", 0, nullptr},
    {"SourceControlRevertImmediate", 0, nullptr},
    {"SourceControlRevertImmediateRecursive", 0, nullptr},
    {"SourceControlLock", NoIcon, nullptr},
    {"SourceControlLockRecursive", NoIcon, nullptr},
    {"SourceControlLockImmediate", NoIcon, nullptr},
    {"SourceControlLockImmediateRecursive", NoIcon, nullptr},
    {"SourceControlUnlock", NoIcon, nullptr},
    {"SourceControlUnlockRecursive", NoIcon, nullptr},
    {"SourceControlUnlockImmediate", NoIcon, nullptr},
    {"SourceControlUnlockImmediateRecursive", NoIcon, nullptr},
    {"SourceControlAdd", 0, nullptr},
    {"SourceControlAddRecursive", 0, nullptr},
    {"SourceControlAddImmediate", 0, nullptr},
    {"SourceControlAddImmediateRecursive", 0, nullptr},
    {"SourceControlRemove", 0, nullptr},
    {"SourceControlRemoveRecursive", 0, nullptr},
    {"SourceControlRemoveImmediate", 0, nullptr},
    {"SourceControlRemoveImmediateRecursive", 0, nullptr},
    {"SourceControlResolved", 0, nullptr},
    {"SourceControlResolvedRecursive", 0, nullptr},
    {"SourceControlResolvedImmediate", 0, nullptr},
    {"SourceControlResolvedImmediateRecursive", 0, nullptr},
    {"SourceControlGet", NoIcon, nullptr},
    {"SourceControlGetRecursive", NoIcon, nullptr},
    {"SourceControlGetImmediate", NoIcon, nullptr},
    {"SourceControlGetImmediateRecursive", NoIcon, nullptr},
    // Packages
    {"InstallPackages", 0, nullptr},
    {"UpdatePackages", NoIcon, nullptr},
    {"RemovePackages", 0, nullptr},
    {"ReinstallPackages", NoIcon, nullptr},
    {"ManagePackages", NoIcon, nullptr},
    {"ManualInstallPackages", NoIcon, nullptr},
    {"ViewPackages", 0, nullptr},
    {"DownloadPackages", 0, nullptr},
    // File location and window
    {"FileSelectInExplorer", 0, nullptr},
    {"FileCopyFullPath", NoIcon, nullptr},
    {"HideAtrium", NoIcon, nullptr},
};

// The position here is the number buildAction() takes, and it differs from the creation order:
// BackgroundBuildBuildProject is number 14, though it is created right after BuildBuildProject.
// Each name must belong to an entry with the Deferred flag, or the cast in the constructor stores
// null for it. Moving a line changes the meaning of the numbers callers pass.
const char *const kBuildOrder[Actions::buildCount] = {
    "BuildBuildSolution", "BuildRebuildSolution", "BuildCleanSolution", "BuildBatchBuildSolution",
    "BuildBatchRebuildSolution", "BuildBatchCleanSolution", "ExportBatchBuildSolution", "BuildBuildProject",
    "BuildRebuildProject", "BuildCleanProject", "BuildBatchBuildProject", "BuildBatchRebuildProject",
    "BuildBatchCleanProject", "ExportBatchBuildProject", "BackgroundBuildBuildProject", "BuildCompile", "BuildLink",
    "BuildBuildSelection", "BuildRebuildSelection", "BuildCleanSelection", "ExportBuildSelection",
    "BatchBuildBuildSelection", "BatchBuildRebuildSelection", "BatchBuildCleanSelection", "BatchExportBuildSelection",
    "BuildBuildSelectionOnly", "BuildRebuildSelectionOnly", "BuildCleanSelectionOnly", "ExportBuildSelectionOnly",
    "ExportMakefileSelection"};

// Texts that the constructor attaches to commands once they exist. A name that is not in the
// command table is skipped. The $(...) parts are stored as written; nothing here replaces them.
const struct {
    const char *name;
    const char *argument;
} kArguments[] = {
    {"OpenPackagesDirectory", "$(PackagesDir)"},
    {"OpenAtriumDirectory", "$(AtriumDir)"},
    {"OpenProjectDirectory", "$(ProjectDir)"},
    {"OpenAtriumUserDirectory", "$(AtriumUserDir)"},
    {"OpenToolsConfigurationFile", "$(AtriumUserDir)/tools.xml"},
};

// Commands that share one picture, each set separated by a null.
const char *const kSharedImages[] = {
    "AddToFavorites", "ViewFavoriteProperties", nullptr,
    "OutlineWindowRefreshPreview", "ViewRefresh", "SourceControlRefresh", nullptr,
    "EditPaste", "EditPasteAsString", "EditPasteAsHTML", "EditPasteAsComment", nullptr,
    "EditDelete", "EditDeleteWord", "EditDeleteStartOfLine", "EditDeleteEndOfLine", "EditRemove",
    "ProjectExplorerDelete", "BookmarkDelete", "DebugDeleteWatch", "BreakpointDeleteGroup", nullptr,
    "EditClearClipboard", "EditClearClipboardRing", nullptr,
    "EditUppercase", "EditUppercaseHex", nullptr,
    "EditProperties", "ViewProperties", "BreakpointProperties", nullptr,
    "EditFindMethod", "EditFindSymbol", nullptr,
    "EditReplace", "EditReplaceNext", "EditReplaceAll", nullptr,
    "ProjectAddNewFileToSelection", "ProjectAddNewFile", "FileNewFile", nullptr,
    "ProjectAddExistingFileToSelection", "ProjectAddExistingItem", nullptr,
    "FileNewProject", "ProjectAddNewProject", nullptr,
    "ProjectReload", "Browser.Refresh", nullptr,
    "BuildBuildProject", "BackgroundBuildBuildProject", "BuildBuildSelection", "BuildBuildSelectionOnly", nullptr,
    "BuildCompile", "BuildLink", nullptr,
    "ViewProjectConfigurations", "ViewBatchBuildConfigurations", nullptr,
    "HelpPrevTopic", "Waypoint.Back", "Browser.Back", nullptr,
    "HelpNextTopic", "Waypoint.Forward", "Browser.Forward", nullptr,
    "BrowserIncreaseTextSize", "EditIncreaseTextSize", nullptr,
    "BrowserDecreaseTextSize", "EditDecreaseTextSize", nullptr,
    "BookmarkNext", "BookmarkNextInDocument", nullptr,
    "BookmarkPrev", "BookmarkPrevInDocument", nullptr,
    "BookmarkClearAll", "BookmarkClearAllInDocument", nullptr,
    "BookmarkSet1", "BookmarkGoTo1", nullptr, "BookmarkSet2", "BookmarkGoTo2", nullptr,
    "BookmarkSet3", "BookmarkGoTo3", nullptr, "BookmarkSet4", "BookmarkGoTo4", nullptr,
    "BookmarkSet5", "BookmarkGoTo5", nullptr, "BookmarkSet6", "BookmarkGoTo6", nullptr,
    "BookmarkSet7", "BookmarkGoTo7", nullptr, "BookmarkSet8", "BookmarkGoTo8", nullptr,
    "BookmarkSet9", "BookmarkGoTo9", nullptr,
    "EditorNext", "EditorNextTab", nullptr,
    "EditorPrev", "EditorPrevTab", nullptr,
    "WindowCloseFocused", "WindowCloseTab", nullptr,
    "DebugDownloadActive", "Debug.StartActive", "DebugStart", nullptr,
    "DebugStepIntoActive", "DebugStepIntoSelected", "Debug.StepInto", nullptr,
    "DebugResetActive", "DebugReset", nullptr,
    "DebugAttachActive", "DebugAttach", nullptr,
    "DebugExecuteActive", "DebugExecute", nullptr,
    "DebugVerifyActive", "DebugVerify", nullptr,
    "Debug.Go", "Debug.Continue", nullptr,
    "Debug.RunToMain", "Debug.StepOver", nullptr,
    "BreakpointDisableAll", "BreakpointDisableGroup", nullptr,
    "BreakpointEnableAll", "BreakpointEnableGroup", nullptr,
};

// The index is the base operation number, 0 for Commit up to 8 for Get. The switch in
// sourceControlOperationIcon() and the codes given to sourceControlAction() count in the same
// order, so a change here has to be made there too.
const char *const kOperationNames[] = {"Commit", "Update", "Revert", "Lock", "Unlock",
                                       "Add", "Remove", "Resolved", "Get"};

// The name whose picture a command shows: the first of its shared set, else its own.
QString imageKey(const QString &name)
{
    // Built once, on the first call. Each name of a set maps to the set's first name, the first
    // one to itself: EditPaste and EditPasteAsHTML both give EditPaste.
    static const QHash<QString, QString> keys = [] {
        QHash<QString, QString> map;
        const char *first = nullptr;
        for (const char *entry : kSharedImages) {
            if (!entry) {
                // The null ends a set, so the next name starts a new one. Without the reset,
                // EditDelete would take the picture of EditPaste.
                first = nullptr;
                continue;
            }
            if (!first)
                first = entry;
            map.insert(QString::fromLatin1(entry), QString::fromLatin1(first));
        }
        return map;
    }();
    // A name in no shared set is its own key.
    return keys.value(name, name);
}

// The built-in 16 by 16 picture of a command: a rounded tile in a colour of its own with the
// picture name's initial, drawn once per picture.
QPixmap commandPixmap(const QString &key)
{
    // Keyed by picture name, so commands of one shared set get the same pixmap. QPixmap shares its
    // data, which makes the returned copy cheap.
    static QHash<QString, QPixmap> cache;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, and the corners outside the rounded tile are not
    // painted later.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The remainder keeps the hue within 0 to 359. The same key gives the same colour during a
    // run, but two keys may land on one hue.
    const QColor colour = QColor::fromHsv(int(qHash(key) % 360), 150, 190);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    // The half-pixel inset puts the centre of the one-pixel outline in the middle of the edge
    // pixels, so it stays sharp and inside the picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QString initial = key;
    // Without this, Debug.Go and Debug.Break would both show a D; they show G and B instead.
    initial.remove(QLatin1String("Debug.")).remove(QLatin1String("Browser."));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A size in pixels keeps the letter inside the 16-pixel tile whatever the screen's resolution.
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, initial.left(1));
    // Painting has to finish before the pixmap is copied into the cache.
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

// Operations on files under source control take an embedded picture, other commands a drawn tile.
// An exact comparison with the four spellings of each operation is needed, because names such as
// SourceControlRefresh and SourceControlCompare share the prefix but are not operations; they fall
// through to the tile.
QIcon commandIcon(const QString &name)
{
    if (name.startsWith(QLatin1String("SourceControl"))) {
        // SourceControlAddImmediate, for example, matches at kind 5 and gets the Add picture.
        // Kinds 3, 4 and 8 would give an empty icon, and their table entries carry NoIcon, so the
        // constructor does not ask for them.
        for (int kind = 0; kind <= 8; ++kind) {
            const QString base = QStringLiteral("SourceControl") + QString::fromLatin1(kOperationNames[kind]);
            if (name == base || name == base + QLatin1String("Recursive") || name == base + QLatin1String("Immediate")
                || name == base + QLatin1String("ImmediateRecursive"))
                return sourceControlOperationIcon(kind);
        }
    }
    return makeActionIcon(commandPixmap(imageKey(name)));
}

// Returns the first direct child that is a Q3Action and satisfies the predicate, or null if there
// is none or no parent is set. When several actions qualify, child order decides. The predicate
// must not add or remove children, since the loop runs over the parent's live list.
template <typename Match>
Q3Action *findFirst(Match match)
{
    if (!g_actionParent)
        return nullptr;
    for (QObject *child : g_actionParent->children())
        if (auto *action = qobject_cast<Q3Action *>(child); action && match(action))
            return action;
    return nullptr;
}

// Calls the visitor for each direct child action that has an object name; unnamed ones are passed
// over because names identify commands in key maps and scheme files. As in findFirst, the visitor
// must leave the child list unchanged.
template <typename Visit>
void forEachNamedCommand(Visit visit)
{
    if (!g_actionParent)
        return;
    for (QObject *child : g_actionParent->children())
        if (auto *action = qobject_cast<Q3Action *>(child); action && !action->objectName().isEmpty())
            visit(action);
}

QString xmlEscaped(const QString &text)
{
    QString escaped = text;
    // The ampersand must go first. If it came later, the one in a freshly written "&lt;" would be
    // escaped again and the reader would get the wrong text back. Apostrophes can stay, as
    // writeKeyScheme puts attributes in double quotes.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

// Qt's partial match of key sequences, in either direction.
bool keysConflict(const QKeySequence &a, const QKeySequence &b)
{
    // matches() reports a partial match only when its own sequence is the shorter one, hence both
    // directions. Ctrl+K and the chord Ctrl+K, Ctrl+C conflict in either order, because the first
    // would be taken before the chord is complete. Callers leave out empty sequences beforehand.
    return a.matches(b) != QKeySequence::NoMatch || b.matches(a) != QKeySequence::NoMatch;
}

} // namespace

// Runs in two stages: the loop creates the actions, then the indexed arrays and the links between
// actions are set up by looking names up in m_byName.
Actions::Actions(QObject *parent)
    : QObject(parent)
{
    // A later table takes over from an earlier one.
    g_table = this;
    setParentObject(parent);
    // Both groups are children of the parent and go away with it. Being exclusive, each keeps at
    // most one of its views or text sizes checked.
    m_outlineGroup = new QActionGroup(parent);
    m_outlineGroup->setExclusive(true);
    m_textSizeGroup = new QActionGroup(parent);
    m_textSizeGroup->setExclusive(true);
    // May be null; setting commands are then created with a null value.
    EnvironmentSettings *settings = EnvironmentSettings::instance();

    // The table order becomes the order of m_all. For actions placed directly under the parent it
    // is also the child order, which commandNames() reports and which decides ties in the static
    // lookups.
    for (const CommandEntry &entry : kCommands) {
        const QString name = QString::fromLatin1(entry.name);
        QObject *owner = parent;
        QActionGroup *group = nullptr;
        // Static, so the lists are built on the first pass and not for each command.
        static const QStringList outlineViews{QStringLiteral("OutlineWindowStructureView"),
                                              QStringLiteral("OutlineWindowPreviewView")};
        static const QStringList textSizes{QStringLiteral("BrowserLargestTextSize"),
                                           QStringLiteral("BrowserLargerTextSize"),
                                           QStringLiteral("BrowserMediumTextSize"),
                                           QStringLiteral("BrowserSmallerTextSize"),
                                           QStringLiteral("BrowserSmallestTextSize")};
        if (outlineViews.contains(name))
            group = m_outlineGroup;
        else if (textSizes.contains(name))
            group = m_textSizeGroup;
        // A grouped action is a child of its group and not of the parent, so it is reached through
        // action() and m_byName rather than the walk over the parent's children.
        if (group)
            owner = group;
        // Pictures are drawn only for commands that will show one.
        const QIcon icon = (entry.flags & NoIcon) ? QIcon() : commandIcon(name);
        AtriumAction *command = nullptr;
        // The most specific kind comes first. Settings are bound to a stored value, deferred
        // commands have a class of their own, and whatever is left is a plain AtriumAction. Each
        // kind has one constructor with an icon and one without.
        if (entry.flags & Setting) {
            PropertyValue *value = settings ? settings->findSetting(QString::fromLatin1(entry.setting)) : nullptr;
            command = (entry.flags & NoIcon) ? new PropertyAction(value, owner, entry.name)
                                            : new PropertyAction(value, icon, owner, entry.name);
        } else if (entry.flags & Deferred) {
            command = (entry.flags & NoIcon) ? new DeferredAtriumAction(owner, entry.name, false)
                                            : new DeferredAtriumAction(icon, owner, entry.name, false);
        } else {
            command = (entry.flags & NoIcon) ? new AtriumAction(owner, entry.name, false)
                                            : new AtriumAction(icon, owner, entry.name, false);
        }
        if (entry.flags & Checkable)
            command->setToggleAction(true);
        // The action may already belong to the group through its owner; adding it again has no
        // effect.
        if (group)
            group->addAction(command);
        m_all.append(command);
        m_byName.insert(name, command);
    }

    // From here on the map is complete, so lookups by name can succeed.
    for (const auto &entry : kArguments)
        if (AtriumAction *command = action(QString::fromLatin1(entry.name)))
            command->setTextArgument(QString::fromLatin1(entry.argument));
    // Digit 7, for instance, is the command EditSetArgument7.
    for (int digit = 0; digit < argumentCount; ++digit)
        m_arguments[size_t(digit)] = action(QStringLiteral("EditSetArgument%1").arg(digit));
    // The map holds base class pointers. The cast recovers the deferred type and gives null for a
    // name that is missing or was created as another class.
    for (int number = 0; number < buildCount; ++number)
        m_build[size_t(number)] = qobject_cast<DeferredAtriumAction *>(action(QString::fromLatin1(kBuildOrder[number])));
    // Codes are not contiguous: 9 to 15, for example, name no operation. Those slots must read as
    // null in sourceControlAction().
    m_sourceControl.fill(nullptr);
    for (int kind = 0; kind <= 8; ++kind) {
        // A code is the operation number plus 16 for recursive and plus 32 for immediate. Add is
        // kind 5, so its four commands sit at 5, 21, 37 and 53.
        for (int code : {kind, kind + 16, kind + 32, kind + 48})
            m_sourceControl[size_t(code)] = action(sourceControlActionName(code));
        // The shift variant of an operation is its immediate form, for plain and recursive alike:
        // code 5 is linked to 37, and 21 to 53. These pointers are used without a null check, so
        // the command table must hold all four spellings of each of the nine operations.
        m_sourceControl[size_t(kind)]->setShiftAction(m_sourceControl[size_t(kind + 32)]);
        m_sourceControl[size_t(kind + 16)]->setShiftAction(m_sourceControl[size_t(kind + 48)]);
    }
    // Debug.Go gets DebugResetActive as its shift variant.
    if (AtriumAction *go = action(QStringLiteral("Debug.Go")))
        go->setShiftAction(action(QStringLiteral("DebugResetActive")));
    for (const char *step : {"Debug.StepInto", "Debug.StepOver", "Debug.StepOut"})
        if (AtriumAction *command = action(QString::fromLatin1(step)))
            command->setFocusWindowOnActivate();

    // These two are not in the command table, so they exist only when the switch is on. They are
    // filed like the others and can then be found by name.
    if (crashTestEnabled) {
        m_crashTest = new AtriumAction(parent, "CrashTest", false);
        m_crashTest2 = new AtriumAction(parent, "CrashTest2", false);
        for (AtriumAction *command : {m_crashTest, m_crashTest2}) {
            m_all.append(command);
            m_byName.insert(command->objectName(), command);
        }
    }
}

// Clears the global pointer only if it still refers to this object, so destroying an older table
// does not hide a newer one. Waiting for the QPointer to clear itself would leave instance()
// returning a partly destroyed object, since that happens later, in the QObject destructor.
Actions::~Actions()
{
    if (g_table == this)
        g_table = nullptr;
}

// Null before the first table is constructed and after the current one is destroyed.
Actions *Actions::instance()
{
    return g_table;
}

// Searches this table's map and so also finds grouped commands. Names are case-sensitive, and an
// unknown one gives null.
AtriumAction *Actions::action(const QString &name) const
{
    return m_byName.value(name);
}

// Digits outside the array give null, so callers need no range check but must test the result.
AtriumAction *Actions::argumentAction(int digit) const
{
    return digit >= 0 && digit < argumentCount ? m_arguments[size_t(digit)] : nullptr;
}

// The number is a position in kBuildOrder: 0 is BuildBuildSolution and 14
// BackgroundBuildBuildProject. Null when out of range.
DeferredAtriumAction *Actions::buildAction(int number) const
{
    return number >= 0 && number < buildCount ? m_build[size_t(number)] : nullptr;
}

// Takes the packed code: 33 is 1 + 32 and gives SourceControlUpdateImmediate. The result is null
// outside the array and also for codes inside it that name no operation.
AtriumAction *Actions::sourceControlAction(int code) const
{
    return code >= 0 && code < sourceControlCount ? m_sourceControl[size_t(code)] : nullptr;
}

// Redirects all the static functions at once. The maps and arrays of an existing table keep their
// actions, and ownership does not change.
void Actions::setParentObject(QObject *parent)
{
    g_actionParent = parent;
}

QObject *Actions::parentObject()
{
    return g_actionParent;
}

// An unknown name and a disabled action are both ignored without notice. The signal is emitted
// directly instead of going through trigger(), so the enabled state has to be checked here.
void Actions::activate(const QString &name)
{
    if (Q3Action *action = findAction(name); action && action->isEnabled())
        emit action->activated();
}

bool Actions::activateByKey(const QKeySequence &key)
{
    // Testing for enabled inside the search lets a later enabled action with the same key win over
    // an earlier disabled one. The comparison is exact, so the first stroke of a chord does not
    // start the chord's command.
    Q3Action *action = findFirst([&key](Q3Action *a) { return a->isEnabled() && a->shortcut() == key; });
    if (!action)
        return false;
    // The action is not used again after this, as connected code may do anything with it.
    emit action->activated();
    return true;
}

// Looks among the children of the parent object, so it also finds named actions created outside
// the table.
Q3Action *Actions::findAction(const QString &name)
{
    return findFirst([&name](Q3Action *a) { return a->objectName() == name; });
}

// Unlike activateByKey, this also returns disabled actions. Secondary keys are not compared. The
// key should not be empty, because an empty one equals the shortcut of the first action without
// any.
Q3Action *Actions::findActionByKey(const QKeySequence &key)
{
    return findFirst([&key](Q3Action *a) { return a->shortcut() == key; });
}

QStringList Actions::commandNames()
{
    QStringList names;
    forEachNamedCommand([&names](Q3Action *action) { names.append(action->objectName()); });
    return names;
}

// Lists the actions whose primary key, or secondary key if asked, overlaps with the given one,
// including chords that begin with it. An action that already owns the key is in the result too,
// so a caller that is changing that action has to discount it.
QList<Q3Action *> Actions::conflictingActions(const QKeySequence &key, bool secondary)
{
    QList<Q3Action *> found;
    // An empty key is no binding and conflicts with nothing.
    if (!g_actionParent || key.isEmpty())
        return found;
    for (QObject *child : g_actionParent->children()) {
        auto *action = qobject_cast<Q3Action *>(child);
        if (!action)
            continue;
        QKeySequence own;
        if (secondary) {
            auto *atrium = qobject_cast<AtriumAction *>(action);
            // Secondary keys exist only on AtriumAction, so other actions have none to compare.
            if (!atrium)
                continue;
            own = atrium->secondaryAccel();
        } else {
            own = action->accel();
        }
        if (!own.isEmpty() && keysConflict(own, key))
            found.append(action);
    }
    return found;
}

// Takes a snapshot of the current bindings, replacing what the map held. Commands without a key
// get no entry, which matches applyKeyMap: it reads a missing entry as "no key".
void Actions::keyMap(KeyMap &map)
{
    map.clear();
    forEachNamedCommand([&map](Q3Action *action) {
        if (!action->accel().isEmpty())
            map.insert(action->objectName() + QLatin1String(".primary"), action->accel());
        if (auto *atrium = qobject_cast<AtriumAction *>(action); atrium && !atrium->secondaryAccel().isEmpty())
            map.insert(action->objectName() + QLatin1String(".secondary"), atrium->secondaryAccel());
    });
}

// Sets the keys of each named command, not just of those in the map: a missing entry yields an
// empty sequence and removes the binding. To change a few keys, start from keyMap(), alter the
// entries and pass the whole map back.
void Actions::applyKeyMap(const KeyMap &map)
{
    forEachNamedCommand([&map](Q3Action *action) {
        action->setAccel(map.value(action->objectName() + QLatin1String(".primary")));
        if (auto *atrium = qobject_cast<AtriumAction *>(action))
            atrium->setSecondaryAccel(map.value(action->objectName() + QLatin1String(".secondary")));
    });
}

// Goes through the bindings in child order, the primary key of an action before its secondary, and
// gathers one text of all findings. The text is empty if no line was added.
QString Actions::checkKeyConflicts()
{
    // Primary and secondary keys share this map, so one action's primary key is also checked
    // against another's secondary key.
    QMap<QKeySequence, QAction *> seen;
    QStringList lines;
    auto check = [&seen, &lines](Q3Action *action, const QKeySequence &key) {
        if (key.isEmpty())
            return;
        // A key reported as a conflict is not stored, so later actions are still compared with the
        // one that claimed it first.
        if (!findShortcutConflicts(seen, key, action, lines))
            seen.insert(key, action);
    };
    forEachNamedCommand([&check](Q3Action *action) {
        check(action, action->accel());
        if (auto *atrium = qobject_cast<AtriumAction *>(action))
            check(action, atrium->secondaryAccel());
    });
    return lines.join(QLatin1Char('\n'));
}

// Writes one item for each named action that has a binding in the map. The actions decide which
// names appear, so map entries for commands that do not exist are dropped. Returns the result of
// the file write.
bool Actions::writeKeyScheme(const QString &path, const KeyMap &map)
{
    QStringList items;
    forEachNamedCommand([&map, &items](Q3Action *action) {
        const QString name = action->objectName();
        // Portable text is the same on each platform and in each language, so a scheme written on
        // one machine can be read on another. readKeyScheme parses the same format.
        const QString primary = map.value(name + QLatin1String(".primary")).toString(QKeySequence::PortableText);
        const QString secondary =
            qobject_cast<AtriumAction *>(action)
                ? map.value(name + QLatin1String(".secondary")).toString(QKeySequence::PortableText)
                : QString();
        // A command without keys is left out of the file, just as keyMap() leaves it out of the
        // map.
        if (primary.isEmpty() && secondary.isEmpty())
            return;
        QString line = QStringLiteral("    <item name=\"") + xmlEscaped(name) + QStringLiteral("\">");
        // The primary key goes into a key element and the secondary into an alt element, each only
        // if present; readKeyScheme tells them apart by these names.
        if (!primary.isEmpty())
            line += QStringLiteral("<key>") + xmlEscaped(primary) + QStringLiteral("</key>");
        if (!secondary.isEmpty())
            line += QStringLiteral("<alt>") + xmlEscaped(secondary) + QStringLiteral("</alt>");
        items.append(line + QStringLiteral("</item>"));
    });
    // All lines begin with the same text up to the name, so this orders them by command name. The
    // file then stays the same when the creation order of the actions changes.
    items.sort();
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<keyboard>"),
                      QStringLiteral("  <keyscheme name=\"Default\">")};
    lines += items;
    lines += {QStringLiteral("  </keyscheme>"), QStringLiteral("</keyboard>")};

    // The bytes must be UTF-8, as the first line declares.
    return writeFileSafely(path, lines.join(QLatin1Char('\n')).toUtf8());
}

// Merges a scheme file into the map: entries in the file overwrite, all others stay. If the file
// cannot be opened or is not well-formed XML, it returns false with the map untouched, because
// both checks come before the first insert.
bool Actions::readKeyScheme(const QString &path, KeyMap &map)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    if (!document.setContent(&file))
        return false;
    // Finds items at any depth, so neither the root element nor the name of the key scheme is
    // checked.
    const QDomNodeList items = document.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.count(); ++i) {
        const QDomElement item = items.item(i).toElement();
        const QString name = item.attribute(QStringLiteral("name"));
        // An item without a name cannot be assigned to a command.
        if (name.isEmpty())
            continue;
        // Only the first element of each kind counts. If there is none, item(0) is a null node and
        // the element made from it is null too.
        const QDomElement key = item.elementsByTagName(QStringLiteral("key")).item(0).toElement();
        const QDomElement alt = item.elementsByTagName(QStringLiteral("alt")).item(0).toElement();
        // An element that is present but empty stores an empty sequence, which unbinds the key
        // once the map is applied. A missing element leaves the binding already in the map.
        if (!key.isNull())
            map.insert(name + QLatin1String(".primary"), QKeySequence(key.text(), QKeySequence::PortableText));
        if (!alt.isNull())
            map.insert(name + QLatin1String(".secondary"), QKeySequence(alt.text(), QKeySequence::PortableText));
    }
    // A readable document without any items also counts as success.
    return true;
}

// Clears the two modifier bits, 16 and 32: 53 is 5 + 16 + 32 and gives 5. All four variants of an
// operation share this base number.
int sourceControlBaseOperation(int code)
{
    return code & ~0x30;
}

bool isRecursiveOperation(int code)
{
    // Bit 16 marks the recursive variants, such as 21 for a recursive Add.
    return code & 0x10;
}

bool isImmediateOperation(int code)
{
    // Bit 32 marks the immediate variants, such as 37 for an immediate Add.
    return code & 0x20;
}

// Modifiers are ignored, so 5, 21, 37 and 53 show the same picture. Lock, Unlock and Get, numbers
// 3, 4 and 8, get an empty icon, as do codes outside the nine operations.
QIcon sourceControlOperationIcon(int code)
{
    switch (sourceControlBaseOperation(code)) {
    case 0: return embeddedIcon(EmbeddedImage::Commit);
    case 1: return embeddedIcon(EmbeddedImage::Update);
    case 2: return embeddedIcon(EmbeddedImage::Revert);
    case 5: return embeddedIcon(EmbeddedImage::Add);
    case 6: return embeddedIcon(EmbeddedImage::Remove);
    case 7: return embeddedIcon(EmbeddedImage::Resolved);
    default: return QIcon();
    }
}

// Builds the command name the constructor looks up for a code: 49 is 1 + 16 + 32 and gives
// SourceControlUpdateImmediateRecursive.
QString sourceControlActionName(int code)
{
    // A returned text rather than one shared buffer: callers can keep it.
    QString name = QStringLiteral("SourceControl");
    const int base = sourceControlBaseOperation(code);
    // The range check protects the array access. For a base above 8 the operation part is left
    // out, and the resulting name matches no command.
    if (base >= 0 && base <= 8)
        name += QString::fromLatin1(kOperationNames[base]);
    // Immediate has to come before Recursive, as in the command table. In the other order the
    // combined variants would not be found, and the constructor would link shift actions through
    // null pointers.
    if (isImmediateOperation(code))
        name += QStringLiteral("Immediate");
    if (isRecursiveOperation(code))
        name += QStringLiteral("Recursive");
    return name;
}
