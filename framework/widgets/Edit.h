#pragma once

class Path;
class QString;

// The interface of every editor window (the code editor and the binary editor).
class Edit
{
public:
    virtual ~Edit();

    virtual bool readOnly() const = 0;
    // Editable exactly when the document is not read-only, unless the editor knows better.
    virtual bool canEdit() const;
    // Line count and size; -1 for editors without lines (the binary editor).
    virtual int lineCount() const = 0;
    virtual int size() const = 0;
    virtual Path fileName() const = 0;
    // Whether the document has unsaved changes; editors that track them say so.
    virtual bool isModified() const;
    // Saves the document; false when it could not be saved.
    virtual bool save();
    // Selects from one 0-based line and column to another, the end excluded, and replaces the
    // selection; false when nothing was replaced (read-only documents, editors without text).
    virtual void setSelection(int lineFrom, int columnFrom, int lineTo, int columnTo);
    virtual bool replaceSelection(const QString &text);

    // ---- What the main window's editing commands ask of the editor in focus.
    // The command codes of the can-execute query; some commands share a code (camel case and
    // upper case, split case and lower case).
    enum Command {
        Save = 2, SaveAs = 3, SaveCopyAs = 4, SaveAndClose = 5, Print = 6,
        Cut = 11, CutAppend = 12, CutLines = 13, CutLinesAppend = 14, CutMarked = 15, CutMarkedAppend = 16,
        Copy = 17, CopyAppend = 18, CopyLines = 19, CopyLinesAppend = 20, CopyMarked = 21, CopyMarkedAppend = 22,
        Find = 23, FindNext = 24, FindNextSelected = 25, FindPrev = 26, Replace = 27, Paste = 30, PasteAll = 34,
        Undo = 41, Redo = 42, UndoAll = 43, RedoAll = 44, Comment = 73, Uncomment = 74, SortAscending = 75,
        SortDescending = 76, Indent = 88, Outdent = 89, Tabify = 90, Untabify = 91, Uppercase = 92, Lowercase = 93,
        UppercaseHex = 94, Switchcase = 95, AlignLeft = 96, AlignRight = 97, Center = 98, BookmarkToggle = 101,
        MatchDelimiter = 108, MatchDelimiterExtend = 109, TransposeLines = 116, TransposeWords = 117,
        ShowSuggestions = 118, ViewWhitespace = 119, DeleteTrailingWhitespace = 120, ColumnTidy = 121, Format = 122,
        ToggleReadOnly = 127, CheckSyntax = 128, TidyDocument = 129
    };
    // False for every code the editor cannot perform now (and for codes it does not know).
    virtual bool canExecute(int command) const;
    // The caret or selection extent for the status bar.
    virtual QString positionText() const;
    virtual bool canUndo() const;
    virtual bool canRedo() const;
    // The name of the next undo and redo step.
    virtual QString undoDescription() const;
    virtual QString redoDescription() const;
};
