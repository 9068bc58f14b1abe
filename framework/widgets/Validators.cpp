/*
 * Checks text while it is typed in input fields for numbers, hex bytes, file names and Java names.
 * Invalid makes the field refuse the keystroke, whereas Intermediate lets typing go on but is not
 * yet an acceptable value, so input that more typing could complete has to yield Intermediate. The
 * two hex validators also have a fixup() that turns text into their regular form. The validators
 * keep only their settings, and each call judges the whole text anew.
 */
#include "widgets/Validators.h"

#include <QSet>
#include <QStringList>

BaseValidator::BaseValidator(QObject *parent, const char *name, int base)
    : QIntValidator(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setBase(base);
}

BaseValidator::BaseValidator(int bottom, int top, int base, QObject *parent, const char *name)
    : QIntValidator(bottom, top, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setBase(base);
}

void BaseValidator::setBase(int base)
{
    // A base outside 2 to 36, the range that toInt() can use, falls back to 16.
    m_base = base >= 2 && base <= 36 ? base : 16;
}

QValidator::State BaseValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    const int value = input.toInt(&ok, m_base);
    if (!ok)
        return Invalid;
    // Out of range is not refused, since more typing may fix it: with a bottom of 10, the "1" of
    // "15" must be allowed.
    if (value < bottom() || value > top())
        return Intermediate;
    return Acceptable;
}

HexValidator::HexValidator(QObject *parent, int maxBytes)
    : QValidator(parent)
    , m_maxBytes(maxBytes)
{
}

QValidator::State HexValidator::validate(QString &input, int &position) const
{
    // Changes the caller's text, so the field shows capitals and the check below needs only A to
    // F.
    input = input.toUpper();
    if (input.isEmpty() && position == 0)
        return Intermediate;
    int bytes = 0;
    int digitsInGroup = 0;
    // Counts a byte at every second digit, and a single digit before a space or the end as one
    // too. "1 AB CD3" gives 4 bytes: 1, AB, CD and 3.
    for (const QChar c : input) {
        if (c.isSpace()) {
            if (digitsInGroup > 0)
                ++bytes;
            digitsInGroup = 0;
            continue;
        }
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return Invalid;
        if (++digitsInGroup == 2) {
            ++bytes;
            digitsInGroup = 0;
        }
    }
    if (digitsInGroup > 0)
        ++bytes;
    // -1 stands for no limit on the number of bytes.
    if (m_maxBytes == -1)
        return Acceptable;
    return bytes > m_maxBytes ? Invalid : Acceptable;
}

void HexValidator::fixup(QString &input) const
{
    int position = 0;
    // Forces the form "AB CD": positions 0 and 1 of each three hold digits, position 2 a space. A
    // blank in a digit place is removed without advancing, because the next character moves into
    // that place and must be tested too; "AB  CD" loses its second blank this way.
    while (position < input.size()) {
        const bool blank = input.at(position) == u' ';
        if (position % 3 == 2) {
            if (!blank)
                input.insert(position, u' ');
            ++position;
        } else if (blank) {
            input.remove(position, 1);
        } else {
            ++position;
        }
    }
    // A remainder of 1 means a lone last digit, which gets a leading zero: "ABC" is "AB C" after
    // the loop and ends as "AB 0C".
    if (input.size() % 3 == 1)
        input.insert(input.size() - 1, u'0');
}

// Accepts at most 16 bytes, with the parsing and fixup of the base class.
AIDValidator::AIDValidator(QObject *parent)
    : HexValidator(parent, 16)
{
}

PrefixedHexValidator::PrefixedHexValidator(QObject *parent, int digits)
    : QValidator(parent)
    , m_digits(digits)
{
}

QValidator::State PrefixedHexValidator::validate(QString &input, int &) const
{
    // These are the steps on the way to a first digit, so they must not be refused.
    if (input.isEmpty() || input == QLatin1String("0") || input.compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        return Intermediate;
    if (!input.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return Invalid;
    const QString digits = input.mid(2);
    if (digits.size() > m_digits)
        return Invalid;
    for (const QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'F')))
            return Invalid;
    return Acceptable;
}

void PrefixedHexValidator::fixup(QString &input) const
{
    // Drops the prefix first, or its "0" would be kept as a digit.
    QString digits = input.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? input.mid(2) : input;
    QString kept;
    for (const QChar c : digits)
        if ((c >= u'0' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'F'))
            kept += c;
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    // Keeps the rightmost digits when there are too many: with a limit of 4, "0x12345" becomes
    // "0x2345".
    input = QStringLiteral("0x") + kept.right(m_digits);
}

FileNameValidator::FileNameValidator(QObject *parent, const char *name)
    : QValidator(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

QValidator::State FileNameValidator::validate(QString &input, int &) const
{
    if (input.trimmed().isEmpty())
        return Intermediate;
    // Path separators and colons are not in the set, so only a bare name passes, never a path.
    for (const QChar c : input)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u' ' || c == u'.' || c == u'-'))
            return Invalid;
    return Acceptable;
}

JavaClassNameValidator::JavaClassNameValidator(QObject *parent, const char *name, int mode)
    : QValidator(parent)
    , m_mode(mode)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

QValidator::State JavaClassNameValidator::validate(QString &input, int &) const
{
    static const QSet<QString> reserved = {
        QStringLiteral("abstract"), QStringLiteral("boolean"), QStringLiteral("break"), QStringLiteral("byte"),
        QStringLiteral("case"), QStringLiteral("catch"), QStringLiteral("char"), QStringLiteral("class"),
        QStringLiteral("const"), QStringLiteral("continue"), QStringLiteral("default"), QStringLiteral("do"),
        QStringLiteral("double"), QStringLiteral("else"), QStringLiteral("extends"), QStringLiteral("final"),
        QStringLiteral("finally"), QStringLiteral("float"), QStringLiteral("for"), QStringLiteral("goto"),
        QStringLiteral("if"), QStringLiteral("implements"), QStringLiteral("import"), QStringLiteral("instanceof"),
        QStringLiteral("int"), QStringLiteral("interface"), QStringLiteral("long"), QStringLiteral("native"),
        QStringLiteral("new"), QStringLiteral("package"), QStringLiteral("private"), QStringLiteral("protected"),
        QStringLiteral("public"), QStringLiteral("return"), QStringLiteral("short"), QStringLiteral("static"),
        QStringLiteral("super"), QStringLiteral("switch"), QStringLiteral("synchronized"), QStringLiteral("this"),
        QStringLiteral("throw"), QStringLiteral("throws"), QStringLiteral("transient"), QStringLiteral("try"),
        QStringLiteral("void"), QStringLiteral("volatile"), QStringLiteral("while"),
    };
    for (const QChar c : input)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            return Invalid;
    // Splitting an empty text would give one empty part, hence the empty list. Empty parts are
    // kept so that "a." or "a..b" is noticed below.
    const QStringList parts = input.isEmpty() ? QStringList() : input.split(u'.', Qt::KeepEmptyParts);
    const qsizetype count = parts.size();
    // Mode 0 wants a single name, mode 1 one or more parts, and other modes at least two: in mode
    // 2 "Main" is Intermediate and "pkg.Main" is Acceptable.
    const bool countFits = m_mode == 0 ? count == 1 : m_mode == 1 ? count >= 1 : count >= 2;
    if (!countFits)
        return Intermediate;
    for (const QString &part : parts) {
        // A reserved word may be the start of a longer name, as "int" is of "integer", so it stays
        // Intermediate.
        if (part.isEmpty() || reserved.contains(part))
            return Intermediate;
        if (!(part.at(0).isLetter() || part.at(0) == u'_'))
            return Intermediate;
    }
    return Acceptable;
}
