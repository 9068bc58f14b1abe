/*
 * Keeps overlay changes as an ordered list of entries and converts them from and to text.
 * tokenizeDeviceTree is the shared scanner: read uses it here, and the device-tree editor uses it
 * for the full source. read feeds what it finds through set, which keeps each label and name pair
 * unique, and body turns the entries back into text that read understands. readFile and writeFile
 * only move text between disk and memory; parsing stays a separate step.
 */
#include "projectui/DeviceTreeOverlay.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Characters outside this set, such as "@", ":", "<" and ";", become tokens of their own, so
// "serial@4000" splits into three.
bool isWordCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral(",._+-#").contains(c);
}

// A cursor over the tokens; past the end it yields the empty token.
class TokenCursor
{
public:
    explicit TokenCursor(QStringList tokens)
        : m_tokens(std::move(tokens))
    {
    }
    QString next() { return m_at < m_tokens.size() ? m_tokens.at(m_at++) : QString(); }

private:
    QStringList m_tokens;
    qsizetype m_at = 0;
};

} // namespace

QStringList tokenizeDeviceTree(const QString &text)
{
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype size = text.size();
    // Each round consumes at least one character, and no token is ever empty. The cursors depend
    // on this, because they use the empty token as their end mark.
    while (i < size) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            // The token keeps both quotes, so a quoted text with spaces, braces or semicolons
            // stays whole and cannot be mistaken for punctuation.
            tokens << text.mid(i, end - i + 1);
            i = end + 1;
        } else if (isWordCharacter(c)) {
            const qsizetype start = i;
            while (i < size && isWordCharacter(text.at(i)))
                ++i;
            tokens << text.mid(start, i - start);
        } else {
            tokens << QString(c);
            ++i;
        }
    }
    return tokens;
}

QString DeviceTreeOverlay::headerLine()
{
    return QStringLiteral("// Velkor Ambrel auto generated");
}

void DeviceTreeOverlay::read(const QString &input)
{
    QString text = input;
    // The extra character skipped is the line end that writeFile puts after the header.
    if (text.startsWith(headerLine()))
        text = text.mid(headerLine().size() + 1);
    TokenCursor tokens(tokenizeDeviceTree(text));
    for (QString token = tokens.next(); !token.isEmpty(); token = tokens.next()) {
        // Anything outside an "&" group is passed over and not stored, so it does not reappear
        // when the overlay is written.
        if (token != QLatin1String("&"))
            continue;
        const QString label = tokens.next();
        if (tokens.next() != QLatin1String("{"))
            continue;
        QString at = tokens.next();
        // For &uart0 { status = "okay"; wakeup-source; }; this stores status with its quoted
        // value, then wakeup-source with an empty one, because its semicolon follows the name
        // directly. The empty token also ends both loops on truncated input.
        while (!at.isEmpty() && at != QLatin1String("}")) {
            const QString name = at;
            QString value;
            at = tokens.next();
            if (at == QLatin1String("="))
                at = tokens.next();
            while (!at.isEmpty() && at != QLatin1String(";")) {
                if (!value.isEmpty())
                    value += QLatin1Char(' ');
                value += at;
                at = tokens.next();
            }
            set(label, name, value);
            at = tokens.next();
        }
        // Swallows the semicolon after the closing brace.
        tokens.next();
    }
}

void DeviceTreeOverlay::set(const QString &label, const QString &name, const QString &value)
{
    // A linear search keeps each pair unique, since appending is reached only when nothing
    // matches. A changed entry keeps its place in the order. An empty value removes an existing
    // entry, but for an unknown pair it is appended.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).label == label && m_entries.at(i).name == name) {
            if (value.isEmpty())
                m_entries.removeAt(i);
            else
                m_entries[i].value = value;
            return;
        }
    }
    // A hand-written boolean property (no value) is kept so that it is written back.
    m_entries.append(Entry{label, name, value});
}

bool DeviceTreeOverlay::contains(const QString &label, const QString &name) const
{
    for (const Entry &entry : m_entries)
        if (entry.label == label && entry.name == name)
            return true;
    return false;
}

QString DeviceTreeOverlay::value(const QString &label, const QString &name) const
{
    for (const Entry &entry : m_entries)
        if (entry.label == label && entry.name == name)
            return entry.value;
    // An absent entry and a property without a value both give an empty text; contains tells them
    // apart.
    return QString();
}

QString DeviceTreeOverlay::body() const
{
    QString text;
    for (const Entry &entry : m_entries) {
        // All parts are passed to one arg call, which substitutes them in a single pass, so a "%1"
        // inside a value is not expanded.
        if (entry.value.isEmpty())
            text += QStringLiteral("&%1 { %2; };\n").arg(entry.label, entry.name);
        else
            text += QStringLiteral("&%1 { %2 = %3; };\n").arg(entry.label, entry.name, entry.value);
    }
    return text;
}

bool DeviceTreeOverlay::readFile(const QString &fileName, QString *text)
{
    text->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // Text after a zero byte is cut off before decoding. Latin-1 maps every remaining byte to one
    // character, so decoding cannot fail.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    *text = QString::fromLatin1(bytes);
    return true;
}

bool DeviceTreeOverlay::writeFile(const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = (headerLine() + QLatin1Char('\n') + body()).toLatin1();
    // commit runs only after a complete write, so a short write never replaces the old file.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        // The error text has to be fetched before this call, because cancelling sets an error of
        // its own.
        file.cancelWriting();
        return false;
    }
    return true;
}
