/*
 * Turns numbers, sizes, paths and dates into display text, and splits or converts texts that come
 * from settings and command lines. The functions keep no state, so the result depends on the
 * arguments alone, apart from the current date that the callers get as a default. The size
 * functions share the unit tables and formatThousands, and both path modes end in abbreviateTail.
 * Fractions are cut, not rounded.
 */
#include "base/TextFormatting.h"

#include "base/Encoding.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>

#include <vector>

namespace {

struct UnitStep
{
    quint32 step;
    const char *prefix;
};

// A unit system other than 0 or 1 counts as the IEC one, here and in megaStep, so the two tables
// must treat the same numbers alike.
UnitStep kiloStep(int unitSystem)
{
    switch (unitSystem) {
    case 0: return {1000, "k"};
    case 1: return {1024, "K"};
    default: return {1024, "ki"};
    }
}

UnitStep megaStep(int unitSystem)
{
    switch (unitSystem) {
    case 0: return {1000000, "M"};
    case 1: return {1048576, "M"};
    default: return {1048576, "Mi"};
    }
}

// Without a slash lastIndexOf gives -1, so the text from position 0, the whole path, is the file
// name.
QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The slash itself is dropped except for files in the root: "/a/b" gives "/a", "/a" gives "/" and
// "a" gives an empty text.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Drops leading folders until the rest fits behind the root and "...". With a maximum of 20,
// "C:/work/project/src/main.c" loses "work/" and "project/" and becomes "C:/.../src/main.c", 17
// characters. A file name that does not fit with the lead is returned whole, even when it is
// longer than the maximum.
QString abbreviateTail(const QString &path, int maximumLength)
{
    if (path.size() <= maximumLength)
        return path;
    const QString fileName = fileNameOf(path);
    if (fileName.size() > maximumLength)
        return fileName;

    // For a path that starts with two backslashes the root runs through the backslash after the
    // server name, or is empty when there is none. Other paths keep their first three characters,
    // enough for "C:/".
    QString root;
    if (path.startsWith(QLatin1String("\\\\"))) {
        const qsizetype backslash = path.indexOf(QLatin1Char('\\'), 2);
        if (backslash >= 0)
            root = path.left(backslash + 1);
    } else {
        root = path.left(3);
    }
    const QString lead = root + QLatin1String("...") + QLatin1Char('/');
    if (lead.size() + fileName.size() > maximumLength)
        return fileName;

    QString rest = path.mid(root.size());
    // Each round removes one folder, so the loop ends at the latest when the bare file name is
    // left, which the check above has found to fit.
    for (;;) {
        if (lead.size() + rest.size() <= maximumLength)
            return lead + rest;
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return lead + rest;
        rest = rest.mid(slash + 1);
    }
}

} // namespace

QString formatThousands(qint32 value, bool withSign)
{
    QString prefix;
    // The 64-bit copy lets the smallest qint32 be negated without overflow.
    qint64 v = value;
    if (withSign) {
        if (v < 0) {
            prefix = QStringLiteral("-");
            v = -v;
        } else if (v > 0) {
            prefix = QStringLiteral("+");
        }
    }
    if (v <= 999)
        return prefix + QString::number(v);

    // The groups are collected from the lowest up and printed in reverse. 1234567 gives 567, 234,
    // 1 and then "1,234,567"; all but the first are padded, so 1005 reads "1,005".
    std::vector<qint64> groups;
    for (; v > 0; v /= 1000)
        groups.push_back(v % 1000);
    QString text = QString::number(groups.back());
    for (auto group = groups.rbegin() + 1; group != groups.rend(); ++group)
        text += QStringLiteral(",%1").arg(*group, 3, 10, QLatin1Char('0'));
    return prefix + text;
}

QString formatScaledSize(quint32 value, int unitSystem, const QString &unitSuffix, bool spaced,
                         bool countBelow)
{
    const UnitStep mega = megaStep(unitSystem);
    // A value equal to the mega step still uses the kilo unit: 1000000 in system 0 gives "1,000.0
    // k".
    const UnitStep unit = value > mega.step ? mega : kiloStep(unitSystem);
    if (value < unit.step && countBelow)
        return value == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(value);
    const quint64 whole = value / unit.step;
    // The remainder is scaled to one truncated digit: 1536 in system 1 leaves 512, and 512 * 10 /
    // 1024 is 5, so the text is "1.5 K" plus the suffix.
    const quint64 tenth = quint64(value % unit.step) * 10 / unit.step;
    const QString format = spaced ? QStringLiteral("%1.%2 %3%4") : QStringLiteral("%1.%2%3%4");
    // Prefix and suffix go in with one call, so a "%1" inside the suffix is not taken for a place
    // to fill.
    return format.arg(formatThousands(qint32(whole)))
        .arg(tenth)
        .arg(QLatin1String(unit.prefix), unitSuffix);
}

QString formatByteSize(quint32 count, int unitSystem, bool countBelow)
{
    const UnitStep mega = megaStep(unitSystem);
    // Below the mega step the kilo form keeps its digit, so 2048 in system 1 reads "2.0 KB". From
    // the step on a zero digit is dropped: 3145728 reads "3 MB" and 3670016 "3.5 MB".
    if (count < mega.step)
        return formatScaledSize(count, unitSystem, QStringLiteral("B"), true, countBelow);
    const quint64 whole = count / mega.step;
    const quint64 tenth = quint64(count % mega.step) * 10 / mega.step;
    const QString prefix = QLatin1String(mega.prefix);
    if (tenth != 0)
        return QStringLiteral("%1.%2 %3B").arg(formatThousands(qint32(whole))).arg(tenth).arg(prefix);
    return QStringLiteral("%1 %2B").arg(formatThousands(qint32(whole)), prefix);
}

QString abbreviatePath(const QString &path, int mode, int maximumLength, const QString &dash)
{
    if (mode != 1)
        return abbreviateTail(path, maximumLength);
    // The folder gets the length the file name leaves over. If that is negative, abbreviateTail
    // falls back to the last folder's name.
    const QString fileName = fileNameOf(path);
    return fileName + QLatin1Char(' ') + dash + QLatin1Char(' ')
        + abbreviateTail(folderOf(path), maximumLength - int(fileName.size()));
}

QString dateGroupName(const QDate &date, const QDate &today)
{
    // A missing date sorts with the oldest entries rather than with today's.
    if (!date.isValid() || !today.isValid())
        return QStringLiteral("Ancient");
    // The tests run from the newest group to the oldest and each relies on the earlier ones having
    // failed, so their order must stay.
    if (date > today)
        return QStringLiteral("Future");
    const qint64 daysBack = date.daysTo(today);
    if (daysBack == 0)
        return QStringLiteral("Today");
    if (daysBack == 1)
        return QStringLiteral("Yesterday");
    if (daysBack <= 6)
        return QStringLiteral("Last Seven Days");

    // Calendar weeks run Monday to Sunday: last week is the seven days before this Monday.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // At least 1 here, because this Monday is at most six days back and the date at least seven.
    // If today is Wednesday the 15th, Monday is the 13th, and Wednesday the 8th lies 5 days before
    // it: "Last Week".
    const qint64 daysBeforeMonday = date.daysTo(monday);
    if (daysBeforeMonday <= 7)
        return QStringLiteral("Last Week");
    if (daysBeforeMonday <= 14)
        return QStringLiteral("Two Weeks Ago");
    if (daysBeforeMonday <= 21)
        return QStringLiteral("Three Weeks Ago");

    // addMonths shortens the day where needed, as from the 31st to a 30-day month; just the year
    // and month are used.
    const QDate lastMonthStart = today.addMonths(-1);
    if (date >= QDate(lastMonthStart.year(), lastMonthStart.month(), 1))
        return QStringLiteral("Last Month");
    if (daysBack <= 364)
        return QStringLiteral("Older");
    return QStringLiteral("Ancient");
}

QString relativeDateText(const QDate &date, bool monthOnly, const QDate &today)
{
    if (date == today)
        return QStringLiteral("Today");
    // Tested before the week, so that on a Monday the Sunday of the week before is still
    // "Yesterday".
    if (date.daysTo(today) == 1)
        return QStringLiteral("Yesterday");
    // Week numbers belong to their week's year, which differs from the date's year near New Year.
    int weekYear = 0;
    int todayWeekYear = 0;
    const int week = date.weekNumber(&weekYear);
    // Days later in the current week also get their weekday name. The C locale keeps the names
    // English whatever the user's settings are.
    if (week == today.weekNumber(&todayWeekYear) && weekYear == todayWeekYear)
        return QLocale::c().toString(date, QStringLiteral("dddd"));
    if (date.year() != today.year())
        return QLocale::c().toString(date, QStringLiteral("MMM yyyy"));
    return QLocale::c().toString(date, monthOnly ? QStringLiteral("MMM") : QStringLiteral("MMM d"));
}

QString dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QStringLiteral("(not available)");
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return QString::asprintf("%02d/%02d/%02d %02d:%02d", d.day(), d.month(), d.year(), t.hour(),
                             t.minute());
}

// Splits at spaces outside double quotes. Quotes are removed and may start inside a word, so -o"my
// dir" is the single word "-omy dir". A backslash is special just before a quote, which it makes
// literal, also within quotes. An empty pair of quotes gives no word, and an unclosed quote runs
// to the end.
QStringList splitCommandLine(const QString &text)
{
    QStringList words;
    QString word;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            word += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (c == QLatin1Char(' ') && !inQuotes) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// A backslash takes the next character literally, so "a\;b;c" gives "a;b" and "c"; one at the very
// end stays as it is. With keepEmpty an empty text gives one empty item, and "a;" gives "a" and an
// empty one.
QStringList splitSemicolonList(const QString &text, bool keepEmpty)
{
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            item += text.at(++i);
        } else if (c == QLatin1Char(';')) {
            if (keepEmpty || !item.isEmpty())
                items.append(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (keepEmpty || !item.isEmpty())
        items.append(item);
    return items;
}

void removeAdjacentDuplicates(QStringList &list)
{
    // The index stays put after a removal, so a run of three equal entries shrinks to one. Equal
    // entries that are not neighbours remain, so sort first if the list is to be unique.
    for (qsizetype i = 0; i + 1 < list.size();) {
        if (list.at(i) == list.at(i + 1))
            list.removeAt(i);
        else
            ++i;
    }
}

QString base64Text(const QByteArray &bytes)
{
    return base64Text(bytes.constData(), int(bytes.size()));
}

QString base64Text(const void *data, int length)
{
    if (length <= 0)
        return {};
    // The buffer is filled with zeros and later read up to the first zero byte, so spare room at
    // its end does not reach the text.
    QByteArray buffer(qsizetype(base64EncodedSize(size_t(length))), '\0');
    base64Encode(buffer.data(), data, size_t(length));
    return QString::fromLatin1(buffer.constData());
}

QByteArray fromBase64Text(const QString &text)
{
    const QByteArray latin1 = text.toLatin1();
    // The length is found before decoding to size the buffer; zero or less gives an empty array
    // and decodes nothing.
    const long length = base64DecodedLength(latin1.constData());
    if (length <= 0)
        return {};
    QByteArray bytes(qsizetype(length), '\0');
    base64Decode(bytes.data(), latin1.constData(), size_t(length));
    return bytes;
}

bool hasNonLatin1Characters(const QString &text)
{
    // This looks at UTF-16 units. Characters stored as surrogate pairs count too, since both
    // halves are above 0xff.
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return true;
    return false;
}

bool isDescendantObject(const QObject *object, const QObject *ancestor)
{
    // The walk stops before comparing a null object, so a null ancestor gives false.
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}
