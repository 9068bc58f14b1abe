#pragma once

#include "navigation/Bookmark.h"
#include "widgets/AtriumListViewItem.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPixmap>
#include <QString>

#include <memory>


// One row of a build log: a group or a message under one. It counts the levels of the
// messages below it, carries a step total and done count for progress, times itself when
// asked to, and holds the file position it stands for.
class BuildLogItem : public AtriumListViewItem
{
public:
    // The row flags; the low byte is the level.
    enum Flag : quint32 {
        LevelMask = 0xFF,
        Bold = 0x100,
        Underlined = 0x200,
        FixedPitch = 0x400,
        NotCounted = 0x800,
        Timed = 0x4000,
        ProgressBytes = 0x8000,
        ProgressTargets = 0x10000,
        ProgressFiles = 0x20000,
        ProgressProjects = 0x40000,
        ProgressFolders = 0x80000,
        MultiLine = 0x100000,
        Opened = 0x200000,
        NoResultBadge = 0x400000,
        CompletedAtOnce = 0x800000,
        CardFill35 = 0x1000000,
        CardFill37 = 0x2000000,
        Terminated = 0x4000000,
        OrdinaryRow = 0x8000000,
    };

    BuildLogItem(Q3ListView *list, Q3ListViewItem *after, int resultsIndex);
    BuildLogItem(Q3ListViewItem *parent, Q3ListViewItem *after, int resultsIndex);
    ~BuildLogItem() override;

    int index() const { return m_resultsIndex; }
    int rtti() const override { return m_resultsIndex; }

    void setFlags(quint32 flags);
    quint32 flags() const { return m_flags; }
    void setMessage(const QString &text);
    QString message() const { return m_message; }
    void refresh();
    void countLevel(int level);
    // Answers whether the row was already done.
    bool markCompleted();
    void markTerminated();
    bool isDone() const { return m_done; }
    QString statusText() const { return m_status; }
    void setStatusText(const QString &text);
    QString secondText() const { return m_second; }
    void setSecondText(const QString &text) { m_second = text; }

    void setTotal(int total);
    void restart(int total);
    void setDone(int done);
    void step();
    int total() const { return m_total; }
    int doneCount() const { return m_doneCount; }
    static void setTaskTotal(BuildLogItem *row, int total);
    static void resetTask(BuildLogItem *row, int total);
    static void setTaskDone(BuildLogItem *row, int done);
    static void stepTask(BuildLogItem *row);
    void setWarnings(int count) { m_warnings = count; }

    int level5Count() const { return m_level5; }
    int errorCount() const { return m_errors; }
    int warningCount() const { return m_warnings; }
    int noteCount() const { return m_notes; }
    int level1Count() const { return m_level1; }

    void setBookmark(const Bookmark &bookmark);
    Bookmark bookmark() const { return m_bookmark; }
    bool isDraggable() const { return !m_bookmark.path().isEmpty(); }
    QDateTime startTime() const { return m_start; }
    void setStartTime(const QDateTime &time) { m_start = time; }
    void setOwnPixmap(const QPixmap &pixmap);
    bool hasOwnPixmap() const { return !m_ownPixmap.isNull(); }
    void setCardColour(const QLinearGradient &gradient);
    const QLinearGradient *cardColour() const { return m_card.get(); }

    // Elapsed time or time to go, and the rate, of a timed row.
    void updateTiming();
    void updateTiming(const QDateTime &now);
    QString timeText() const { return m_timeText; }
    QString rateText() const { return m_rateText; }
    // The time text for a value in milliseconds.
    static QString formatTime(qint64 milliseconds, bool done);
    static qint64 elapsedMilliseconds(const QDateTime &from, const QDateTime &to);

    // The busy animation of a running timed row; true when the frame changed.
    bool advanceBusyFrame();
    bool advanceBusyFrame(const QDateTime &now);
    static void advanceBusyFrames(BuildLogItem *row);
    int busyFrame() const { return m_busyFrame; }

    QString annotationText(int column, int index) const override;
    int width(const QFontMetrics &metrics, const Q3ListView *list, int column) const override;
    void updateHeight() override;

    // The level icons of the log's rows.
    static QPixmap levelIcon(int level);

    // A top-level row is drawn as a two-line card: icon, title and status line in the
    // "Message" column, progress, counts and a result badge in the "Status" column.
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;
    enum CardIcon { SuccessIcon = -1, FailureIcon = -2 };
    // The card's icon: a CardIcon or a busy frame from 0 to 3. A running timed row moves its
    // busy frame on.
    int cardIcon();
    QString cardStatusLine() const;
    // The counts, time and rate texts of a timed row; empty when the row shows none.
    QString cardProgressText() const;
    // The badge of the "Status" column and its fill; false when the row shows none.
    bool cardBadge(QString &text, int &fill) const;
    static QPixmap cardIconPixmap(int icon);
    static QPixmap indicatorPixmap(bool open);

private:
    void start(int resultsIndex);

    int m_level5 = 0;
    int m_errors = 0;
    int m_warnings = 0;
    int m_notes = 0;
    int m_level1 = 0;
    quint32 m_flags = 0;
    int m_resultsIndex = 0;
    bool m_done = false;
    QDateTime m_start;
    QString m_message;
    QString m_status;
    QString m_second;
    QString m_timeText;
    QString m_rateText;
    QPixmap m_ownPixmap;
    int m_total = 0;
    int m_doneCount = 0;
    Bookmark m_bookmark;
    std::unique_ptr<QLinearGradient> m_card;
    int m_busyFrame = -1;
};
