#pragma once

#include "base/Path.h"
#include "editor/CodeEditFontMetrics.h"
#include "widgets/Edit.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class Bookmark;
class CodeEditParser;
class CodeSyntaxChecker;
class UndoStepTracker;

// The text editor of a document: its file, the codec it was read with, its modification state
// and the scanner and checker its file name selects from the language registry.
class CodeEdit : public QPlainTextEdit, public Edit
{
    Q_OBJECT

public:
    explicit CodeEdit(QWidget *parent = nullptr, const char *name = nullptr);
    ~CodeEdit() override;

    // Edit
    bool readOnly() const override { return isReadOnly(); }
    int lineCount() const override;
    int size() const override;
    Path fileName() const override { return m_fileName; }
    bool isModified() const override;
    // Through a new file renamed over the old one; false when that fails.
    bool save() override;
    // What the editing commands ask: answered from the selection, the read-only state, the
    // document's undo stack and the clipboard.
    bool canExecute(int command) const override;
    QString positionText() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    QString undoDescription() const override;
    QString redoDescription() const override;
    // The steps that undo and redo take back, next one first, as far as the document names them.
    QStringList undoList() const;
    QStringList redoList() const;

    // Takes the path and chooses scanner and checker again from its name.
    virtual void setFileName(const Path &path, bool fileBacked);
    bool isFileBacked() const { return m_fileBacked; }
    // Reads the file with the codec ("Default" when empty); false with errorText on failure.
    bool loadFileWithCodec(const Path &path, const QString &codec);
    const QString &codecName() const { return m_codec; }
    const QString &errorText() const { return m_error; }

    int modState() const { return m_modState; }
    // A forced state replaces a locked one too.
    void setModState(int state, bool force);
    // Set once the user agreed to close the editor; a closed editor is not reused.
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }

    CodeEditParser *parser() const { return m_parser; }
    CodeSyntaxChecker *syntaxChecker() const { return m_checker; }
    // The file, the caret line (from 1) and that line's text.
    Bookmark currentLocation() const;

    // Waypoints and backups: the caret line as a bookmark (file, line from 1, no column, the
    // line's trimmed text as title), and the number of backup files every editor keeps.
    virtual Bookmark currentPositionBookmark() const;
    static void setBackupDepth(int depth);
    static int backupDepth();

    // The font variants and measures drawing relies on; made again from the widget font when the
    // editor is made and when its font or the font settings change.
    void updateFontMetrics();
    const CodeEditFontMetrics &fontMetrics() const { return m_fontMetrics; }

    // ---- Debugging: line flag words, the name the debug information gives the file, the
    // project being debugged when the editor got it, and the view kind.
    // The flag word of a line (from 0), 0 out of range; it moves with the line as text changes.
    quint32 lineFlags(int line) const;
    // Out of range does nothing.
    void setLineFlags(int line, quint32 flags);
    // Drops the breakpoint states cached in the line flags and repaints.
    void clearLineMarks();
    void setDebugPath(const Path &path) { m_debugPath = path; }
    bool hasDebugPath() const { return !m_debugPath.isEmpty(); }
    // The debug path, else the file name.
    Path debugPath() const { return hasDebugPath() ? m_debugPath : m_fileName; }
    QString debugProjectName() const { return m_debugProjectName; }
    void setDebugProjectName(const QString &name) { m_debugProjectName = name; }
    // 0 for an ordinary source editor.
    int isSpecialView() const { return m_viewKind; }
    void setSpecialView(int kind) { m_viewKind = kind; }
    bool isSpecialViewOf(int kind) const { return m_viewKind == kind; }
    // The line where the debugger stopped, as it counts lines (from 1); -1 removes the mark.
    void setExecutionLine(int line);
    int executionLine() const { return m_executionLine; }

    // ---- Going to places: command brackets, line moves, the item a jump lands on and the
    // diagnostic popup beside the caret (CodeEditGoTo.cpp).
public:
    // Brackets nest; closing the outermost one keeps the caret in view.
    void beginCommand();
    void endCommand();
    bool inCommand() const { return m_commandDepth > 0; }
    // The one diagnostic popup of the program, null while none is shown.
    static QWidget *diagnosticPopup();

public slots:
    // Lines and columns from 1; a negative column goes to the first non-blank character.
    virtual void gotoLine(int line, int column = -1);
    // Selects the text's first occurrence on the line, else on the next one; with a column of 0
    // or more the place is that zero-based column, without a search.
    virtual void gotoLine(int line, int column, const QString &text);
    // Caret to the zero-based column of its line with that many characters marked; a negative
    // column leaves the caret where it is.
    void putCursorOn(int position, int length);
    // Notes, warnings and errors (kinds 2 to 5), when the settings enable them.
    void showDiagnosticPopup(const Bookmark &diagnostic);
    void hideDiagnosticPopup();

private:
    int m_commandDepth = 0;

signals:
    // The editor gained the keyboard focus.
    void editorFocused();

protected:
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Path m_fileName;
    QString m_codec;
    QString m_error;
    int m_modState = 0;
    bool m_fileBacked = false;
    bool m_closed = false;
    CodeEditParser *m_parser = nullptr;
    CodeSyntaxChecker *m_checker = nullptr;
    CodeEditFontMetrics m_fontMetrics;
    Path m_debugPath;
    QString m_debugProjectName;
    int m_viewKind = 0;
    UndoStepTracker *m_undoSteps = nullptr;
    int m_executionLine = -1;
};
