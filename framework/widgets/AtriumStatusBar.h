#pragma once

#include <QDateTime>
#include <QStatusBar>

// The main window's status bar: errors, warnings and find messages take a coloured overlay at
// once; a plain note replaces them only after the error display time.
class AtriumStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    enum Kind { Note = 0, Find = 1, Warning = 3, Error = 4 };

    explicit AtriumStatusBar(QWidget *parent = nullptr, const char *name = nullptr);

    QString storedText() const { return m_text; }
    int storedKind() const { return m_kind; }
    // Seconds a plain note waits behind an important message; read from the settings each time.
    static int errorDisplayTimeout();
    // Moves the time of the last important message; lets tests stand in for a waiting user.
    static void setLastImportantTime(const QDateTime &time);

public slots:
    void removeMessage();
    void error(const QString &text);
    void warning(const QString &text);
    void note(const QString &text);
    void find(const QString &text);
    void newText(const QString &text);

signals:
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showKind(int kind, const QString &text);

    QString m_text;
    int m_kind = Note;
    bool m_contextMenuOpen = false;
};
