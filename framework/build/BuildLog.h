#pragma once

#include "build/BuildLogTranscript.h"
#include "navigation/Bookmark.h"

#include <QDateTime>
#include <QList>
#include <QStackedWidget>

#include <memory>

class AtriumListView;
class AtriumPopupMenu;
class Q3ListViewItem;
class BuildLogItem;
class DiagnosticParser;
class FileLineTracker;
class Path;
class Q3Action;
class QLinearGradient;
class QPixmap;

// The task log: rows of groups with messages under them on one page, the plain transcript of
// the same lines on the other. It keeps every message and diagnostic it receives in an ordered
// results list and tracks the lines of diagnostics through later edits of their files.
class BuildLog : public QStackedWidget
{
    Q_OBJECT

public:
    struct Entry {
        Bookmark bookmark;
        BuildLogItem *row = nullptr;
    };

    explicit BuildLog(QWidget *parent = nullptr, const char *name = nullptr);
    ~BuildLog() override;

    // The transcript page every later log gets; the shell sets its text view.
    static void setTranscriptFactory(BuildLogTranscriptFactory factory);
    // The three build-output toggles of the main build log come from the shell's command table,
    // and the code editor's tip is the editor's: the layers above hand them in.
    using TranscriptActionsProvider = QList<Q3Action *> (*)();
    static void setTranscriptActionsProvider(TranscriptActionsProvider provider);
    static void setEditorTipHider(void (*hider)());
    // The toggles, fetched from the provider on the first call that finds one and kept.
    static QList<Q3Action *> transcriptActions();

    void setDiagnosticParser(DiagnosticParser *parser);
    DiagnosticParser *diagnosticParser() const { return m_parser.get(); }
    AtriumListView *listView() const { return m_list; }
    BuildLogTranscript *transcript() const { return m_transcript; }
    FileLineTracker *fileLineTracker() const { return m_tracker; }
    const QList<Entry> &results() const { return m_results; }
    int currentLocateIndex() const { return m_locateIndex; }
    void setBusy(bool busy) { m_busy = busy; }
    bool isBusy() const { return m_busy; }
    int currentView() const { return m_view; }
    bool messagesAtLine(const Path &file, int line, QString &text) const;
    // The main build log reports "errors" where other logs report "tags".
    void setMainBuildLog(bool main) { m_mainBuildLog = main; }
    bool isMainBuildLog() const { return m_mainBuildLog; }

    // Makes the entry current and sends its position, mapped through later edits of its file.
    void locate(int index);
    // The next (previous) entry from the index with the level and a display name, falling back
    // level by level; -1 when none.
    int findNextOfLevel(int level, int index) const;
    int findPreviousOfLevel(int level, int index) const;
    // Sends the row's own position and makes its entry current.
    void activateRow(BuildLogItem *row);

public slots:
    BuildLogItem *beginGroup(const QString &text, int flags, int buildIndex);
    BuildLogItem *beginGroup(const QString &text, int flags);
    BuildLogItem *beginGroup(BuildLogItem *parent, const QString &text, int flags, int buildIndex);
    BuildLogItem *beginGroup(BuildLogItem *parent, const QString &text, int flags);
    void endGroup(const QString &status, const QString &second);
    void endGroup(const QString &status);
    void endGroup();
    void endGroup(BuildLogItem *row, const Bookmark &bookmark);
    void endGroup(BuildLogItem *row, const QString &status, const QString &second);
    void endGroup(BuildLogItem *row, const QString &status);
    void endGroup(BuildLogItem *row);
    BuildLogItem *addError(const QString &text, int flags);
    BuildLogItem *addError(const QString &text);
    BuildLogItem *addError(BuildLogItem *parent, const QString &text, int flags);
    BuildLogItem *addWarning(const QString &text, int flags);
    BuildLogItem *addWarning(const QString &text);
    BuildLogItem *addNote(const QString &text, int flags);
    BuildLogItem *addNote(const QString &text);
    BuildLogItem *addSuccess(const QString &text, int flags);
    BuildLogItem *addSuccess(const QString &text);
    BuildLogItem *addSuccess(const QString &text, int flags, const QDateTime &start, int steps);
    BuildLogItem *addMessage(const QString &text, int flags);
    BuildLogItem *addMessage(const QString &text);
    BuildLogItem *addMessage(int buildIndex, BuildLogItem *parent, const QString &text, int flags);
    BuildLogItem *groupItem() const { return m_group; }
    BuildLogItem *processOutput(const QString &line, bool fromErrorStream);
    BuildLogItem *processOutput(int buildIndex, DiagnosticParser *parser, BuildLogItem *parent, const QString &line,
                                bool fromErrorStream);
    BuildLogItem *addProcessedOutput(int buildIndex, BuildLogItem *parent, const Bookmark &diagnostic);
    void addPlainOutput(int buildIndex, const QString &text);
    BuildLogItem *addResult(const Bookmark &result, int flags);
    BuildLogItem *addResult(const Bookmark &result, int flags, int start, int length);
    BuildLogItem *addResult(BuildLogItem *parent, const Bookmark &result, int flags, int start, int length);
    void terminated(BuildLogItem *row);
    void setGradient(BuildLogItem *row, const QLinearGradient &gradient);
    virtual void clear();
    void setPixmap(BuildLogItem *row, const QPixmap &pixmap);
    void fileLinesChanged(const Path &file, int line, int delta);
    void showView(int view);
    void locateNext();
    void locatePrevious();
    void copy();
    void copyAll();
    void taskDoubleClicked(Q3ListViewItem *item);
    void taskMouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &globalPos, int column);
    void taskContextMenuRequested(Q3ListViewItem *item, const QPoint &globalPos, int column);

signals:
    void locateBookmark(const Bookmark &bookmark);
    void message(const QString &text);
    void error(const QString &text);
    void warning(const QString &text);
    void note(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Runs the menu with its first entry under the point; the chosen entry's id or -1.
    virtual int execMenu(AtriumPopupMenu *menu, const QPoint &globalPos);

private:
    BuildLogItem *newRow(BuildLogItem *parent);
    void followRow(BuildLogItem *row);
    void appendEntry(const Bookmark &bookmark, BuildLogItem *row);
    void countUpwards(BuildLogItem *from, int level);
    BuildLogItem *completedMessage(const QString &text, int flags);
    void reportNothingLocated(bool forward);
    static void hideEditorTip();

    std::unique_ptr<DiagnosticParser> m_parser;
    BuildLogItem *m_group = nullptr;
    int m_locateIndex = -1;
    FileLineTracker *m_tracker = nullptr;
    QList<Entry> m_results;
    AtriumListView *m_list = nullptr;
    BuildLogTranscript *m_transcript = nullptr;
    std::unique_ptr<BuildLogTranscript> m_ownedTranscript;
    bool m_busy = false;
    int m_view = 0;
    bool m_mainBuildLog = false;
};
