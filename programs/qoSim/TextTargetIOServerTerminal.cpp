/*
 * Turns bytes from a descriptor into edited lines and characters for the served program, and sends
 * its output to standard output. pollKeyboard hands each waiting byte to editByte, which changes
 * the last entry of m_lines; Enter appends a new entry, so all entries but the last are completed
 * lines. Reads take from the front, after waiting for a whole line if the input is piped. The list
 * must never become empty, because the code uses first() and last() without checking.
 */
#include "TextTargetIOServerTerminal.h"

#include "debug/TargetIOServer.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

struct TextTargetIOServerTerminal::SavedSettings
{
    termios settings{};
};

TextTargetIOServerTerminal::TextTargetIOServerTerminal(const QStringList &arguments, int inputFd)
    : m_inputFd(inputFd)
{
    Line first;
    first.touched = true;
    m_lines.append(first);
    m_interactive = inputFd >= 0 && isatty(inputFd) == 1;
    // The server gets this object in both its roles, as terminal and as helper functions. It is
    // created after the first line exists, since character reads rely on one.
    m_server = std::make_unique<TargetIOServer>(this, this);
    m_server->reset(arguments);
    if (m_interactive) {
        auto saved = std::make_unique<SavedSettings>();
        // The old settings are kept only if the switch succeeds, so the destructor restores
        // nothing that was not changed.
        if (tcgetattr(inputFd, &saved->settings) == 0) {
            termios raw = saved->settings;
            // Without ICANON bytes arrive as they are typed, and without ECHO the editor alone
            // decides what appears. Signal keys keep working because ISIG is not cleared.
            raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            if (tcsetattr(inputFd, TCSANOW, &raw) == 0)
                m_saved = std::move(saved);
        }
    }
}

TextTargetIOServerTerminal::~TextTargetIOServerTerminal()
{
    if (m_saved)
        tcsetattr(m_inputFd, TCSANOW, &m_saved->settings);
}

void TextTargetIOServerTerminal::put(const QByteArray &bytes)
{
    // Does not flush; callers that need the bytes visible at once flush themselves or go on to
    // write().
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void TextTargetIOServerTerminal::write(const QString &text)
{
    put(text.toLocal8Bit());
    std::fflush(stdout);
}

void TextTargetIOServerTerminal::waitForPipedLine()
{
    // A program reading piped input waits for it, as it would on a host: up to a whole line
    // or the end of the input, whose last unfinished line then counts as complete.
    if (m_interactive || m_inputFd < 0)
        return;
    // Two entries mean one completed line plus the one being filled. The poll blocks without
    // limit, and an interrupted one simply goes round again.
    while (!m_inputAtEnd && m_lines.size() < 2) {
        pollfd descriptor{m_inputFd, POLLIN, 0};
        if (poll(&descriptor, 1, -1) < 0 && errno != EINTR)
            m_inputAtEnd = true;
        pollKeyboard();
    }
    // For input ending in "second" without a newline, the appended empty entry completes it. The
    // last entry is then empty, so this cannot happen twice.
    if (m_inputAtEnd && m_lines.size() == 1 && !m_lines.last().text.isEmpty())
        m_lines.append(Line());
}

QString TextTargetIOServerTerminal::readLine()
{
    pollKeyboard();
    waitForPipedLine();
    return takeCompletedLine();
}

QString TextTargetIOServerTerminal::takeTypedLine()
{
    pollKeyboard();
    // Completes an unfinished last line as waitForPipedLine does, but never blocks for more input.
    if (m_inputAtEnd && m_lines.size() == 1 && !m_lines.last().text.isEmpty())
        m_lines.append(Line());
    return takeCompletedLine();
}

QString TextTargetIOServerTerminal::takeCompletedLine()
{
    if (m_lines.size() < 2)
        return QString();
    const Line line = m_lines.takeFirst();
    // Empty lines and immediate repeats stay out of the history, which grows only when a line is
    // taken, not when Enter is typed.
    if (line.touched && !line.text.isEmpty() && (m_history.isEmpty() || m_history.last() != line.text))
        m_history.append(line.text);
    // One past the newest entry, so the next cursor-up recalls the newest.
    m_historyPosition = int(m_history.size());
    // An untouched line gives an empty but non-null text, because null means that no line is
    // complete.
    return line.touched ? line.text : QStringLiteral("");
}

int TextTargetIOServerTerminal::completedLineCount()
{
    waitForPipedLine();
    return int(m_lines.size()) - 1;
}

int TextTargetIOServerTerminal::readCharacter()
{
    pollKeyboard();
    waitForPipedLine();
    Line &oldest = m_lines.first();
    if (!oldest.text.isEmpty()) {
        const QChar c = oldest.text.at(0);
        oldest.text.remove(0, 1);
        // The oldest line may also be the one being edited; the cursor then moves with the text.
        // Reading 'a' from "ab" with the cursor at 2 leaves "b" with the cursor at 1.
        if (m_lines.size() == 1 && m_cursor > 0)
            --m_cursor;
        return c.unicode();
    }
    // A completed line whose text is used up yields its newline once and is then dropped.
    if (m_lines.size() > 1) {
        m_lines.removeFirst();
        return '\n';
    }
    return 0;
}

bool TextTargetIOServerTerminal::characterAvailable()
{
    pollKeyboard();
    waitForPipedLine();
    return m_lines.size() > 1 || !m_lines.last().text.isEmpty();
}

void TextTargetIOServerTerminal::targetExited(int code)
{
    m_exitCode = code;
    m_ended = true;
}

void TextTargetIOServerTerminal::showPrompt(const QString &text)
{
    // The prompt stays empty for piped input, so printLines has nothing to erase or redraw there.
    if (!m_interactive)
        return;
    m_prompt = text;
    write(text);
}

void TextTargetIOServerTerminal::printLine(const QString &text)
{
    printLines(QStringList{text});
}

void TextTargetIOServerTerminal::printLines(const QStringList &texts)
{
    // Each "\b \b" wipes one prompt character, so the lines start where the prompt stood; the
    // prompt is written again below them.
    if (!m_prompt.isEmpty()) {
        QByteArray erase;
        for (int i = 0; i < m_prompt.size(); ++i)
            erase += "\b \b";
        put(erase);
    }
    for (const QString &text : texts) {
        if (text.isEmpty())
            continue;
        put(text.toLocal8Bit() + '\n');
        std::fflush(stdout);
    }
    if (!m_prompt.isEmpty())
        write(m_prompt);
}

void TextTargetIOServerTerminal::pollKeyboard()
{
    if (m_inputAtEnd || m_inputFd < 0)
        return;
    // A terminal is read without waiting (VMIN and VTIME 0); a pipe or file only when poll
    // says that a read will not block, and until its end.
    for (;;) {
        if (m_interactive) {
            int waiting = 0;
            if (ioctl(m_inputFd, FIONREAD, &waiting) != 0 || waiting <= 0)
                return;
        } else {
            pollfd descriptor{m_inputFd, POLLIN, 0};
            // POLLHUP counts as readable so that a closed pipe reaches read(), whose result of 0
            // marks the end of the input.
            if (poll(&descriptor, 1, 0) <= 0 || !(descriptor.revents & (POLLIN | POLLHUP)))
                return;
        }
        unsigned char byte = 0;
        const ssize_t count = read(m_inputFd, &byte, 1);
        if (count <= 0) {
            // On a terminal an empty read only means that no key is waiting.
            if (!m_interactive)
                m_inputAtEnd = true;
            return;
        }
        editByte(byte);
    }
}

bool TextTargetIOServerTerminal::inputReady(bool wholeLine)
{
    pollKeyboard();
    waitForPipedLine();
    if (m_lines.size() > 1 || (!wholeLine && !m_lines.last().text.isEmpty()))
        return true;
    // After the end of the input a line read finds the end of file; a character read has no
    // way to tell it and waits, as it would on a console nobody types at.
    return wholeLine && (m_inputFd < 0 || m_inputAtEnd);
}

void TextTargetIOServerTerminal::waitForInput(int milliseconds)
{
    // Nothing more can come from an ended input: the wait is only a pause.
    pollfd descriptor{m_inputFd, POLLIN, 0};
    poll(m_inputFd < 0 || m_inputAtEnd ? nullptr : &descriptor, m_inputFd < 0 || m_inputAtEnd ? 0 : 1, milliseconds);
}

void TextTargetIOServerTerminal::replaceLine(const QString &text)
{
    Line &line = m_lines.last();
    QByteArray erase;
    for (int i = 0; i < line.text.size(); ++i)
        erase += "\b \b";
    line.text = text;
    line.touched = true;
    // The cursor goes to the end of the recalled text, where further typing continues.
    m_cursor = int(text.size());
    if (m_interactive) {
        put(erase);
        write(text);
    }
}

void TextTargetIOServerTerminal::editByte(unsigned char byte)
{
    Line &line = m_lines.last();
    // Key sequences span several bytes, with m_escape carrying the state between calls. ESC sets
    // 1, a following "[" sets 2, and the next byte names the key and resets it to 0; "ESC [ D"
    // thus becomes 75, the same key as ESC followed by byte 75.
    if (m_escape == 1 && byte == '[') {
        m_escape = 2;
        return;
    }
    if (m_escape != 0) {
        // The scan codes of the escape prefixes, and the letters a Linux terminal sends after
        // "ESC [".
        const bool csi = m_escape == 2;
        m_escape = 0;
        const int key = !csi ? byte : byte == 'A' ? 72 : byte == 'B' ? 80 : byte == 'D' ? 75 : byte == 'C' ? 77 : 0;
        const int historySize = int(m_history.size());
        switch (key) {
        case 72:
            // With "ab" and "abc" in the history the position starts at 2: up gives "abc" (1), up
            // again "ab" (0), and a further up changes nothing. Down from "abc" clears the line
            // and returns to 2.
            if (m_historyPosition > 0) {
                --m_historyPosition;
                replaceLine(m_history.at(m_historyPosition));
            }
            break;
        case 80:
            if (m_historyPosition < historySize - 1) {
                ++m_historyPosition;
                replaceLine(m_history.at(m_historyPosition));
            } else if (m_historyPosition == historySize - 1) {
                replaceLine(QString());
                m_historyPosition = historySize;
            }
            break;
        case 75:
            if (m_cursor > 0) {
                --m_cursor;
                if (m_interactive)
                    write(QStringLiteral("\b"));
            }
            break;
        case 77:
            if (m_cursor < line.text.size()) {
                // Printing the character under the cursor moves the terminal's cursor one place
                // right.
                if (m_interactive)
                    write(line.text.mid(m_cursor, 1));
                ++m_cursor;
            }
            break;
        default:
            break;
        }
        return;
    }
    if (byte == 0 || byte == 27 || byte == 224) {
        m_escape = 1;
        return;
    }
    if (byte == 8 || byte == 127) {
        if (m_cursor > 0) {
            --m_cursor;
            const int oldLength = int(line.text.size());
            // Steps left, blanks the old tail, then prints the shortened tail and steps back over
            // it. Deleting 'b' from "abc" with the cursor at 2 sends a backspace, two spaces, two
            // backspaces, "c" and one backspace.
            QByteArray echo("\b");
            echo += QByteArray(oldLength - m_cursor, ' ') + QByteArray(oldLength - m_cursor, '\b');
            line.text.remove(m_cursor, 1);
            line.touched = true;
            echo += line.text.mid(m_cursor).toLocal8Bit() + QByteArray(line.text.size() - m_cursor, '\b');
            if (m_interactive)
                put(echo);
            std::fflush(stdout);
        }
        return;
    }
    // Enter completes the whole line wherever the cursor stands.
    if (byte == 10 || byte == 13) {
        m_lines.append(Line());
        m_cursor = 0;
        if (m_interactive) {
            put("\n");
            std::fflush(stdout);
            write(m_prompt);
        }
        return;
    }
    // Only printable ASCII enters the line; other bytes that get this far, such as a tab, are
    // dropped.
    if (byte >= 32 && byte <= 126) {
        line.text.insert(m_cursor, QChar(byte));
        line.touched = true;
        ++m_cursor;
        if (m_interactive) {
            // The cursor has already advanced, so this prints the new character and the tail, then
            // steps back. Inserting 'b' into "ac" at 1 prints "bc" and one backspace.
            put(line.text.mid(m_cursor - 1).toLocal8Bit() + QByteArray(line.text.size() - m_cursor, '\b'));
            std::fflush(stdout);
        }
    }
}
