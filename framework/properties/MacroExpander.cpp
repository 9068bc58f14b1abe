/*
 * Expands references by rewriting the text in passes, each copying characters from one traced text
 * into the next and replacing the references it meets. A name found in no table yields its default
 * or, without one, the reference itself. Another pass runs only when a lead character was seen
 * inside a reference's body. Each character carries an origin, an index into the name sets, by
 * which later passes know the macros it came from and keep a macro from expanding inside its own
 * value.
 */
#include "properties/MacroExpander.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <vector>

namespace {

// Text of a pass together with, for every character, the set of macro names whose values it
// came from. A name met again inside its own value is a recursion and is left as written.
struct TracedText
{
    // Both members keep the same length, since origins[i] belongs to text[i]; whatever is added to
    // one must be added to the other.
    QString text;
    std::vector<int> origins;

    void append(QChar c, int origin)
    {
        text.append(c);
        origins.push_back(origin);
    }

    void append(const QString &value, int origin)
    {
        text.append(value);
        origins.insert(origins.end(), size_t(value.size()), origin);
    }

    void appendRange(const TracedText &from, qsizetype begin, qsizetype end)
    {
        text.append(QStringView(from.text).mid(begin, end - begin));
        origins.insert(origins.end(), from.origins.begin() + begin, from.origins.begin() + end);
    }
};

class NameSets
{
public:
    // Set 0 is empty and stands for characters of the caller's text, which came from no macro.
    NameSets() { m_sets.emplace_back(); }

    // The names behind any character of the range, and whether name is among them.
    QStringList namesOf(const TracedText &from, qsizetype begin, qsizetype end) const
    {
        QStringList names;
        // Values arrive as runs with one origin, so comparing with the previous index avoids
        // gathering the same set for each character; -1 matches no index.
        int previous = -1;
        for (qsizetype i = begin; i < end; ++i) {
            const int origin = from.origins[size_t(i)];
            if (origin == previous)
                continue;
            previous = origin;
            for (const QString &name : m_sets[size_t(origin)])
                if (!names.contains(name))
                    names.append(name);
        }
        return names;
    }

    int add(QStringList names)
    {
        // Sets are added but not removed, so an origin handed out in one pass stays valid in later
        // ones.
        m_sets.push_back(std::move(names));
        return int(m_sets.size() - 1);
    }

private:
    std::vector<QStringList> m_sets;
};

bool isDateTimeName(const QString &name)
{
    // Has to list the same names as dateTimeValue(): a name only here would expand to nothing, and
    // one only there would take its table value.
    static const QStringList names = {
        QStringLiteral("Date"),       QStringLiteral("DateYear"),   QStringLiteral("DateMonth"),
        QStringLiteral("DateDay"),    QStringLiteral("Time"),       QStringLiteral("TimeHour"),
        QStringLiteral("TimeMinute"), QStringLiteral("TimeSecond"), QStringLiteral("UnixTime"),
    };
    return names.contains(name);
}

} // namespace

MacroExpander::MacroExpander(const Table &table, const Table *globalTable, const Table *systemTable,
                             char leadCharacter)
    : m_table(table)
    , m_globalTable(globalTable)
    , m_systemTable(systemTable)
    , m_lead(QLatin1Char(leadCharacter))
{
}

QString MacroExpander::dateTimeValue(const QString &name)
{
    // Each branch reads the clock for itself, so two names in one text may fall on either side of
    // midnight.
    if (name == QLatin1String("Date"))
        return QLocale::system().toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
    if (name == QLatin1String("DateYear"))
        return QDate::currentDate().toString(QStringLiteral("yyyy"));
    if (name == QLatin1String("DateMonth"))
        return QDate::currentDate().toString(QStringLiteral("MM"));
    if (name == QLatin1String("DateDay"))
        return QDate::currentDate().toString(QStringLiteral("dd"));
    if (name == QLatin1String("Time"))
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (name == QLatin1String("TimeHour"))
        return QTime::currentTime().toString(QStringLiteral("hh"));
    if (name == QLatin1String("TimeMinute"))
        return QTime::currentTime().toString(QStringLiteral("mm"));
    if (name == QLatin1String("TimeSecond"))
        return QTime::currentTime().toString(QStringLiteral("ss"));
    if (name == QLatin1String("UnixTime"))
        return QString::number(quint64(QDateTime::currentSecsSinceEpoch()));
    return QString();
}

QString MacroExpander::expand(const QString &text) const
{
    if (!text.contains(m_lead))
        return text;

    auto lookUp = [this](const QString &name) -> const QString * {
        for (const Table *table : {&m_table, m_globalTable, m_systemTable}) {
            if (!table)
                continue;
            const auto found = table->constFind(name);
            // A name with an empty value counts as found: its default is not used and later tables
            // are not asked.
            if (found != table->constEnd())
                return &found.value();
        }
        return nullptr;
    };

    NameSets nameSets;
    TracedText work;
    work.append(text, 0);

    for (int passes = 0;; ++passes) {
        TracedText result;
        bool rescan = false;
        const QString &w = work.text;
        const qsizetype n = w.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = w.at(i);
            const int origin = work.origins[size_t(i)];
            if (c != m_lead) {
                result.append(c, origin);
                ++i;
                continue;
            }
            if (i + 1 >= n) {
                result.append(c, origin);
                break;
            }
            const QChar next = w.at(i + 1);
            if (next == m_lead) {
                result.append(c, origin);
                i += 2;
                continue;
            }
            if (next != QLatin1Char('(')) {
                result.append(c, origin);
                ++i;
                continue;
            }

            const qsizetype bodyStart = i + 2;
            qsizetype close = bodyStart;
            // Parentheses inside the body are counted, so in $(A:f(x)) the second closing one ends
            // the reference.
            int depth = 1;
            for (; close < n; ++close) {
                const QChar b = w.at(close);
                if (b == QLatin1Char('(')) {
                    ++depth;
                } else if (b == QLatin1Char(')')) {
                    if (--depth == 0)
                        break;
                } else if (b == m_lead) {
                    // The body may hold a reference of its own, such as the default in $(A:$(B)),
                    // which can be expanded only after this pass has brought it to the top level.
                    rescan = true;
                }
            }
            if (close >= n) {
                // Unterminated: drop the lead character and read the rest as ordinary text.
                ++i;
                continue;
            }

            const QStringView body = QStringView(w).mid(bodyStart, close - bodyStart);
            const qsizetype colon = body.indexOf(QLatin1Char(':'));
            QString name;
            qsizetype fallbackBegin = i;
            qsizetype fallbackEnd = close + 1;
            if (colon < 0) {
                name = body.toString();
            } else if (colon + 1 < body.size() && body.at(colon + 1) == QLatin1Char(':')) {
                name = body.left(colon).toString();
                // A double colon turns off the re-scan that the body asked for: with A unknown,
                // $(A::$(B)) gives $(B) and leaves it unexpanded.
                fallbackBegin = bodyStart + colon + 2;
                fallbackEnd = close;
                rescan = false;
            } else {
                name = body.left(colon).toString();
                // For $(A:x) at position 0, bodyStart is 2 and colon is 1, so the range from 4 to
                // 5 holds the x; an empty default, as in $(A:), yields nothing.
                fallbackBegin = bodyStart + colon + 1;
                fallbackEnd = close;
            }

            if (const QString *value = lookUp(name)) {
                // The clock replaces the table's value, but only for a name that some table has;
                // otherwise the reference falls back like any other.
                if (isDateTimeName(name)) {
                    result.append(dateTimeValue(name), origin);
                } else {
                    // If A holds $(A), the text $(A:$(B)) becomes $(A) with the set {A}; the next
                    // pass finds A among the names and copies the reference unchanged.
                    QStringList names = nameSets.namesOf(work, i, close + 1);
                    if (names.contains(name)) {
                        result.appendRange(work, i, close + 1);
                    } else {
                        names.append(name);
                        result.append(*value, nameSets.add(std::move(names)));
                    }
                }
            } else {
                result.appendRange(work, fallbackBegin, fallbackEnd);
            }
            i = close + 1;
        }

        // A pass that reproduces its input would do so for ever.
        if (!rescan || result.text == work.text || passes + 1 >= maximumPasses)
            return result.text;
        work = std::move(result);
    }
}
