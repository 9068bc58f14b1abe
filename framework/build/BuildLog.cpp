/*
 * Shows build output in two stacked pages, a tree of rows and a plain text transcript. Messages,
 * groups and parsed diagnostics each write their text to the transcript, hang a row in the tree
 * and add their level to the rows above. Calls without a parent use the current group, which
 * beginGroup enters and endGroup leaves; calls with an explicit parent do not touch it, so
 * parallel builds can interleave. Recorded entries pair a bookmark with its row, and a tracker
 * supplies current line numbers when messages are looked up by source line.
 */
#include "build/BuildLog.h"

#include "build/BuildLogItem.h"
#include "build/BuildLogListView.h"
#include "build/DiagnosticParser.h"
#include "build/FileLineTracker.h"
#include "widgets/AtriumListView.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// Shared by all logs and read only in the constructor, so a factory set later does not change
// existing logs.
BuildLogTranscriptFactory g_transcriptFactory = nullptr;

// The log's own transcript page when no text view was supplied.
class PlainTranscript : public BuildLogTranscript
{
public:
    // The view belongs to its parent widget; this object only points to it.
    explicit PlainTranscript(QWidget *parent)
        : m_view(new QPlainTextEdit(parent))
    {
        m_view->setReadOnly(true);
        m_view->setObjectName(QStringLiteral("build-log-transcript"));
    }
    QWidget *widget() override { return m_view; }
    void appendText(const QString &text) override
    {
        m_text += text;
        // insertPlainText writes at the cursor, which the user can move by clicking; without this
        // step new text could land in the middle of the page.
        m_view->moveCursor(QTextCursor::End);
        m_view->insertPlainText(text);
    }
    void clearText() override
    {
        m_text.clear();
        m_view->clear();
    }
    QString text() const override { return m_text; }

private:
    QPlainTextEdit *m_view;
    QString m_text;
};

int levelOf(int flags)
{
    return flags & BuildLogItem::LevelMask;
}

BuildLogItem *parentRow(BuildLogItem *row)
{
    // Null for a top-level row, which is what ends the upward walks.
    return row ? dynamic_cast<BuildLogItem *>(row->parent()) : nullptr;
}

} // namespace

BuildLog::BuildLog(QWidget *parent, const char *name)
    : QStackedWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_list = new BuildLogListView(this, "build-log-list-view");
    m_list->addColumn(QStringLiteral("Message"));
    m_list->addColumn(QStringLiteral("Status"));
    m_list->header()->hide();
    // Turns sorting off, so rows stay in the order in which newRow places them.
    m_list->setSorting(-1);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setColumnWidthMode(1, Q3ListView::Manual);
    m_list->setColumnWidth(1, 180);
    addWidget(m_list);
    m_tracker = new FileLineTracker(false, this, QStringLiteral("output-log-file-line-tracker"));
    if (g_transcriptFactory) {
        m_transcript = g_transcriptFactory(this);
    }
    // Also covers a factory that returned null.
    if (!m_transcript) {
        m_ownedTranscript = std::make_unique<PlainTranscript>(this);
        m_transcript = m_ownedTranscript.get();
    }
    // Must be added after the list: showView relies on the list being page 0 and the transcript
    // page 1.
    addWidget(m_transcript->widget());
    connect(m_list, qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked), this, &BuildLog::taskDoubleClicked);
    connect(m_list, &Q3ListView::returnPressed, this, &BuildLog::taskDoubleClicked);
    connect(m_list, &Q3ListView::mouseButtonPressed, this, &BuildLog::taskMouseButtonPressed);
    connect(m_list, &Q3ListView::contextMenuRequested, this, &BuildLog::taskContextMenuRequested);
    setCurrentIndex(0);
}

// A transcript made by the factory is a widget of the stack and goes with it.
BuildLog::~BuildLog() = default;

void BuildLog::setTranscriptFactory(BuildLogTranscriptFactory factory)
{
    g_transcriptFactory = factory;
}

void BuildLog::setDiagnosticParser(DiagnosticParser *parser)
{
    // The log takes the parser over, so resetting to the one it already holds could destroy the
    // object just passed in.
    if (parser == m_parser.get())
        return;
    m_parser.reset(parser);
}

BuildLogItem *BuildLog::newRow(BuildLogItem *parent)
{
    // The position the row's entry will get if it is appended next, so the row must be made before
    // appendEntry. Groups append no entry: with 5 results, a group and the message after it both
    // get index 5.
    const int index = int(m_results.size());
    if (parent) {
        Q3ListViewItem *last = nullptr;
        // A new item goes after a given sibling, so the last child has to be found first;
        // otherwise the row would not land at the end.
        for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling())
            last = child;
        return new BuildLogItem(parent, last, index);
    }
    Q3ListViewItem *lastTop = nullptr;
    for (Q3ListViewItem *row = m_list->firstChild(); row; row = row->nextSibling())
        lastTop = row;
    Q3ListViewItem *lastVisible = lastTop;
    // Descends through open rows to the lowest one on display. If the last top-level row is open
    // with three children and the third is closed, that third child is the result.
    while (lastVisible && lastVisible->isOpen() && lastVisible->firstChild()) {
        Q3ListViewItem *child = lastVisible->firstChild();
        while (child->nextSibling())
            child = child->nextSibling();
        lastVisible = child;
    }
    // Read before the new row exists, so it is compared with the end of the log as the user saw
    // it.
    Q3ListViewItem *selected = m_list->selectedItem();
    auto *row = new BuildLogItem(m_list, lastTop, index);
    // The selection follows the end of the log unless the user chose a row higher up.
    if (!selected || selected == lastVisible)
        m_list->setSelected(row, true);
    return row;
}

void BuildLog::followRow(BuildLogItem *row)
{
    // Only top-level rows scroll the list; rows inside groups leave the position alone.
    if (!row || row->parent())
        return;
    const QScrollBar *bar = m_list->verticalScrollBar();
    // A visible bar away from its maximum means the user has scrolled up to read, so the view is
    // not pulled down.
    if (bar && bar->isVisible() && bar->value() != bar->maximum())
        return;
    m_list->ensureItemVisible(row);
}

void BuildLog::appendEntry(const Bookmark &bookmark, BuildLogItem *row)
{
    m_results.append(Entry{bookmark, row});
}

void BuildLog::countUpwards(BuildLogItem *from, int level)
{
    // Starts with the given row itself, so callers choose whether the new row or only its
    // ancestors are counted.
    for (BuildLogItem *row = from; row; row = parentRow(row))
        row->countLevel(level);
}

void BuildLog::addPlainOutput(int buildIndex, const QString &text)
{
    // Indexes 0 and -1 stand for output without a builder and get no prefix; a line from builder 3
    // reads "3> text".
    if (buildIndex < 1)
        m_transcript->appendText(text + QLatin1Char('\n'));
    else
        m_transcript->appendText(QString::number(buildIndex) + QStringLiteral("> ") + text + QLatin1Char('\n'));
}

BuildLogItem *BuildLog::addMessage(int buildIndex, BuildLogItem *parent, const QString &text, int flags)
{
    // This exact text is a sign of life, not a message. It moves the parent's busy animation on
    // and leaves no row, transcript line or entry; the caller gets the parent back, which may be
    // null.
    if (text == QLatin1String("Idle")) {
        if (parent)
            BuildLogItem::advanceBusyFrames(parent);
        return parent;
    }
    addPlainOutput(buildIndex, text);
    BuildLogItem *row = newRow(parent);
    row->setMessage(text);
    row->setFlags(quint32(flags));
    const int level = levelOf(flags);
    // Level 0 has two icons: fixed-pitch rows, such as echoed commands, use -2.
    if (level == 0)
        row->setIcon(BuildLogItem::levelIcon(flags & BuildLogItem::FixedPitch ? -2 : 0));
    else
        row->setIcon(BuildLogItem::levelIcon(level));
    // Counting begins at the parent, so the message's own row does not count itself.
    if (!(flags & BuildLogItem::NotCounted))
        countUpwards(parent, level);
    if (flags & BuildLogItem::CompletedAtOnce)
        row->markCompleted();
    Bookmark bookmark;
    bookmark.setDisplayName(text);
    bookmark.setCategory(QStringLiteral("Build Results"));
    bookmark.setPublished(QDateTime::currentDateTime());
    bookmark.setKind(level);
    appendEntry(bookmark, row);
    followRow(row);
    return row;
}

BuildLogItem *BuildLog::addMessage(const QString &text, int flags)
{
    return addMessage(0, m_group, text, flags);
}

BuildLogItem *BuildLog::addMessage(const QString &text)
{
    return addMessage(text, 0);
}

BuildLogItem *BuildLog::completedMessage(const QString &text, int flags)
{
    return addMessage(0, m_group, text, flags | BuildLogItem::CompletedAtOnce);
}

BuildLogItem *BuildLog::addError(const QString &text, int flags)
{
    // Any level in the caller's flags is removed first; a leftover 3 combined with 4 would give 7.
    // Errors are level 4, warnings 3 and notes 2.
    return completedMessage(text, (flags & ~BuildLogItem::LevelMask) | 4);
}

BuildLogItem *BuildLog::addError(const QString &text)
{
    return addError(text, 0);
}

BuildLogItem *BuildLog::addError(BuildLogItem *parent, const QString &text, int flags)
{
    return addMessage(0, parent, text, (flags & ~BuildLogItem::LevelMask) | 4 | BuildLogItem::CompletedAtOnce);
}

BuildLogItem *BuildLog::addWarning(const QString &text, int flags)
{
    return completedMessage(text, (flags & ~BuildLogItem::LevelMask) | 3);
}

BuildLogItem *BuildLog::addWarning(const QString &text)
{
    return addWarning(text, 0);
}

BuildLogItem *BuildLog::addNote(const QString &text, int flags)
{
    return completedMessage(text, (flags & ~BuildLogItem::LevelMask) | 2);
}

BuildLogItem *BuildLog::addNote(const QString &text)
{
    return addNote(text, 0);
}

BuildLogItem *BuildLog::addSuccess(const QString &text, int flags)
{
    // Unlike the error, warning and note variants, this leaves the level bits as the caller passed
    // them.
    return completedMessage(text, flags);
}

BuildLogItem *BuildLog::addSuccess(const QString &text)
{
    return addSuccess(text, 0);
}

BuildLogItem *BuildLog::addSuccess(const QString &text, int flags, const QDateTime &start, int steps)
{
    // The completed flag is held back so that the start time and step counts are in place before
    // markCompleted runs below.
    BuildLogItem *row = addMessage(0, m_group, text, flags & ~BuildLogItem::CompletedAtOnce);
    row->setStartTime(start);
    row->setTotal(steps);
    row->setDone(steps);
    row->markCompleted();
    return row;
}

BuildLogItem *BuildLog::beginGroup(const QString &text, int flags, int buildIndex)
{
    addPlainOutput(buildIndex, text);
    BuildLogItem *row = newRow(m_group);
    // The new row becomes the current group. There is no separate stack: the rows' parent links
    // lead back out when endGroup closes it.
    m_group = row;
    row->setMessage(text);
    row->setFlags(quint32(flags));
    row->setIcon(BuildLogItem::levelIcon(0));
    followRow(row);
    return row;
}

BuildLogItem *BuildLog::beginGroup(const QString &text, int flags)
{
    return beginGroup(text, flags, -1);
}

BuildLogItem *BuildLog::beginGroup(BuildLogItem *parent, const QString &text, int flags, int buildIndex)
{
    addPlainOutput(buildIndex, text);
    // Leaves m_group alone, so the caller must keep the returned row and pass it to endGroup.
    BuildLogItem *row = newRow(parent);
    row->setMessage(text);
    row->setFlags(quint32(flags));
    row->setIcon(BuildLogItem::levelIcon(0));
    followRow(row);
    return row;
}

BuildLogItem *BuildLog::beginGroup(BuildLogItem *parent, const QString &text, int flags)
{
    return beginGroup(parent, text, flags, -1);
}

void BuildLog::endGroup(BuildLogItem *row, const QString &status, const QString &second)
{
    if (!row)
        return;
    row->markCompleted();
    if (!status.isEmpty()) {
        row->setStatusText(status);
        m_transcript->appendText(status + QLatin1Char('\n'));
    }
    // Tests for null, not empty: an empty but non-null string still replaces the second text. A %1
    // becomes the number of direct children, so "%1 files" on a row with 4 children shows "4
    // files".
    if (!second.isNull())
        row->setSecondText(second.contains(QLatin1String("%1")) ? second.arg(row->childCount()) : second);
    // A nested group takes the icon of the worst level counted in it, checked from errors down to
    // notes. Top-level rows and rows with a pixmap of their own keep what they have.
    if (row->parent() && !row->hasOwnPixmap()) {
        if (row->level5Count() != 0 || row->errorCount() != 0)
            row->setIcon(BuildLogItem::levelIcon(4));
        else if (row->warningCount() != 0)
            row->setIcon(BuildLogItem::levelIcon(3));
        else if (row->noteCount() != 0)
            row->setIcon(BuildLogItem::levelIcon(2));
        else
            row->setIcon(BuildLogItem::levelIcon(0));
    }
    row->repaint();
}

void BuildLog::endGroup(BuildLogItem *row, const QString &status)
{
    endGroup(row, status, QString());
}

void BuildLog::endGroup(BuildLogItem *row)
{
    endGroup(row, QString(), QString());
}

void BuildLog::endGroup(BuildLogItem *row, const Bookmark &bookmark)
{
    endGroup(row, QString(), QString());
    // A group that gathered rows keeps its own bookmark; only an empty one takes the one given
    // here.
    if (row && row->childCount() == 0)
        row->setBookmark(bookmark);
}

void BuildLog::endGroup(const QString &status, const QString &second)
{
    // Kept in a local so that the group can be closed first and its parent made current
    // afterwards. With no group open, nothing happens.
    BuildLogItem *row = m_group;
    endGroup(row, status, second);
    if (row)
        m_group = parentRow(row);
}

void BuildLog::endGroup(const QString &status)
{
    endGroup(status, QString());
}

void BuildLog::endGroup()
{
    endGroup(QString(), QString());
}

BuildLogItem *BuildLog::processOutput(const QString &line, bool fromErrorStream)
{
    return processOutput(0, m_parser.get(), m_group, line, fromErrorStream);
}

BuildLogItem *BuildLog::processOutput(int buildIndex, DiagnosticParser *parser, BuildLogItem *parent,
                                      const QString &line, bool fromErrorStream)
{
    // The transcript gets every line, even one the parser filters out or does not recognise. A
    // null result therefore means that no row was made, not that the line was lost.
    addPlainOutput(buildIndex, line);
    if (!parser || parser->filterLine(line))
        return nullptr;
    Bookmark diagnostic;
    if (!parser->parseLine(line, diagnostic, fromErrorStream))
        return nullptr;
    return addProcessedOutput(buildIndex, parent, diagnostic);
}

BuildLogItem *BuildLog::addProcessedOutput(int, BuildLogItem *parent, const Bookmark &diagnostic)
{
    // Places the row itself instead of calling newRow or followRow, so a diagnostic does not move
    // the selection or scroll the list.
    const int index = int(m_results.size());
    BuildLogItem *row = nullptr;
    if (parent) {
        Q3ListViewItem *last = nullptr;
        for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling())
            last = child;
        row = new BuildLogItem(parent, last, index);
    } else {
        Q3ListViewItem *lastTop = nullptr;
        for (Q3ListViewItem *top = m_list->firstChild(); top; top = top->nextSibling())
            lastTop = top;
        row = new BuildLogItem(m_list, lastTop, index);
    }
    const QString name = diagnostic.displayName();
    row->setMessage(name);
    // A linker's summary lines open every row above the link step.
    if (parent && name.startsWith(QLatin1String("Info:")) && parent->message().startsWith(QLatin1String("Linking")))
        for (Q3ListViewItem *above = parent->parent(); above; above = above->parent())
            above->setOpen(true);
    row->setFlags(row->flags() | BuildLogItem::MultiLine);
    Bookmark entry = diagnostic;
    entry.setCategory(QStringLiteral("Build Results"));
    entry.setPublished(QDateTime::currentDateTime());
    row->setMessage(name);
    row->setBookmark(entry);
    // Here the row counts its own level as well, before the ancestors get theirs.
    row->countLevel(entry.kind());
    countUpwards(parent, entry.kind());
    // Tracking needs a path, a level above 0 and a line of at least 1.
    if (!entry.path().isEmpty() && entry.kind() > 0 && entry.line() > 0)
        m_tracker->track(Path(entry.path()), entry.line());
    // Level 0 output is shown in the tree but not recorded, so messagesAtLine does not find it.
    if (entry.kind() > 0)
        appendEntry(row->bookmark(), row);
    return row;
}

BuildLogItem *BuildLog::addResult(const Bookmark &result, int flags)
{
    return addResult(m_group, result, flags, -1, 0);
}

BuildLogItem *BuildLog::addResult(const Bookmark &result, int flags, int start, int length)
{
    return addResult(m_group, result, flags, start, length);
}

BuildLogItem *BuildLog::addResult(BuildLogItem *parent, const Bookmark &result, int flags, int start, int length)
{
    BuildLogItem *row = newRow(parent);
    row->setBookmark(result);
    QString text = result.displayName();
    // Ordinary rows show the path in front of the text, and the highlight moves with it: for a
    // path of 5 characters, a match at 4 is shown at 4 + 5 + 1 = 10. A negative start means no
    // highlight and stays as it is.
    if (flags & BuildLogItem::OrdinaryRow) {
        const QString path = Path(result.path()).toString();
        text = path + QLatin1Char(':') + text;
        if (start >= 0)
            start += int(path.size()) + 1;
    }
    row->setMessage(text);
    row->setFlags(quint32(flags));
    if (start >= 0 && length > 0)
        row->setMatchHighlight(start, length, QColor(0, 102, 204));
    followRow(row);
    m_tracker->track(Path(result.path()), result.line());
    // Starts at the result's own row, so the row and all its ancestors count it.
    countUpwards(row, result.kind());
    appendEntry(result, row);
    return row;
}

void BuildLog::terminated(BuildLogItem *row)
{
    if (row)
        row->markTerminated();
}

void BuildLog::setGradient(BuildLogItem *row, const QLinearGradient &gradient)
{
    if (row)
        row->setCardColour(gradient);
}

void BuildLog::clear()
{
    m_tracker->clear();
    // Clearing the list deletes its rows, so the pointer to the current group must not survive it.
    // The entries hold row pointers too and are dropped below.
    m_group = nullptr;
    m_list->clear();
    m_transcript->clearText();
    m_results.clear();
    m_locateIndex = -1;
}

void BuildLog::setPixmap(BuildLogItem *row, const QPixmap &pixmap)
{
    if (row)
        row->setOwnPixmap(pixmap);
}

void BuildLog::fileLinesChanged(const Path &file, int line, int delta)
{
    m_tracker->changed(file, line, delta);
}

void BuildLog::showView(int view)
{
    // Stores the number as given; anything other than 1 shows the list.
    m_view = view;
    setCurrentIndex(view == 1 ? 1 : 0);
}

bool BuildLog::messagesAtLine(const Path &file, int line, QString &text) const
{
    text.clear();
    for (const Entry &entry : m_results) {
        if (Path(entry.bookmark.path()) != file || entry.bookmark.line() < 0)
            continue;
        // The entry keeps the line it was recorded with, so the comparison uses the tracker's
        // present line for it rather than the stored number.
        if (m_tracker->currentLine(file, entry.bookmark.line()) != line)
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        // Several messages on one line are joined with line breaks, in the order they were
        // recorded.
        text += entry.bookmark.displayName();
    }
    return !text.isEmpty();
}

void BuildLog::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    // Keeps the current row in sight when the new size would otherwise push it out of view.
    if (Q3ListViewItem *current = m_list->currentItem())
        m_list->ensureItemVisible(current);
}
