#pragma once

#include "debug/TargetIOServerHelperFunctions.h"
#include "debug/TargetIOServerTerminalInterface.h"

#include <QStringList>

#include <memory>

class TargetIOServer;

// The console as the served program's terminal: its output goes to standard output, its
// input comes from standard input through a small line editor (cursor keys, history), and
// its exit code is kept. A terminal on standard input is switched to unbuffered input without
// echo for the terminal's life; piped input is read as it arrives, to its end.
class TextTargetIOServerTerminal : public TargetIOServerTerminalInterface, public TargetIOServerHelperFunctions
{
public:
    // inputFd is the descriptor read for input: standard input, or -1 for none.
    explicit TextTargetIOServerTerminal(const QStringList &arguments, int inputFd = 0);
    ~TextTargetIOServerTerminal() override;
    TextTargetIOServerTerminal(const TextTargetIOServerTerminal &) = delete;
    TextTargetIOServerTerminal &operator=(const TextTargetIOServerTerminal &) = delete;

    TargetIOServer &server() const { return *m_server; }
    int exitCode() const { return m_exitCode; }
    bool hasEnded() const { return m_ended; }
    void end() { m_ended = true; }
    bool isInteractive() const { return m_interactive; }

    // TargetIOServerTerminalInterface
    void write(const QString &text) override;
    QString readLine() override;
    int completedLineCount() override;
    int readCharacter() override;
    bool characterAvailable() override;

    // TargetIOServerHelperFunctions: only the exit does something on the console.
    void reportTargetError(const QString &) override {}
    void stopTarget() override {}
    void inputWanted() override {}
    void outputWritten() override {}
    void targetExited(int code) override;
    void loadDebugFile(const QString &, std::uint32_t, const QString &) override {}
    void unloadDebugFile(const QString &) override {}

    // A line typed or piped so far, without waiting for one; a null text when none is complete.
    QString takeTypedLine();
    void showPrompt(const QString &text);
    void printLine(const QString &text);
    void printLines(const QStringList &texts);
    // Reads whatever input is waiting, without blocking.
    void pollKeyboard();
    // A character (or a completed line) is there to read; for a line read also the end of
    // the input.
    bool inputReady(bool wholeLine);
    // Waits for input up to the time given; an ended input does not wait.
    void waitForInput(int milliseconds);
    // The line editor, one input byte at a time.
    void editByte(unsigned char byte);

private:
    void waitForPipedLine();
    QString takeCompletedLine();
    void put(const QByteArray &bytes);
    void replaceLine(const QString &text);

    struct Line
    {
        QString text;
        bool touched = false;
    };

    std::unique_ptr<TargetIOServer> m_server;
    int m_exitCode = 0;
    bool m_ended = false;
    QList<Line> m_lines;
    bool m_interactive = false;
    int m_inputFd = 0;
    bool m_inputAtEnd = false;
    int m_historyPosition = -1;
    int m_cursor = 0;
    QStringList m_history;
    QString m_prompt;
    // 0 none, 1 after an escape byte, 2 after the escape byte and "["
    int m_escape = 0;
    struct SavedSettings;
    std::unique_ptr<SavedSettings> m_saved;
};
