/*
 * Reads, prints and orders version numbers of up to three parts. Parsing starts from the unset
 * state and fills in what the text offers, and the unset parts then act as wildcards in compare,
 * on which the operators and the sort helper rest.
 */
#include "base/VersionNumber.h"

#include <QStringList>

namespace {

// A part that is not a decimal integer, or does not fit, reads as 0.
int decimalPart(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

void VersionNumber::parse(const QString &text)
{
    m_major = m_minor = m_revision = -1;
    // Skipping empty parts ensures that the minor text has a last character to look at below.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() >= 2) {
        QString minor = parts.at(1);
        const QChar last = minor.back();
        bool letter = false;
        // A lower-case letter is the revision and wins over a third part: "4.22a" gives 4, 22, 1
        // and "4.22.3" gives 4, 22, 3. Plain "4.22" gets revision 0, while "4" leaves minor and
        // revision unset.
        if (last >= QLatin1Char('a') && last <= QLatin1Char('z')) {
            m_revision = last.unicode() - 'a' + 1;
            minor.chop(1);
            letter = true;
        } else {
            m_revision = 0;
        }
        m_minor = decimalPart(minor);
        if (!letter && parts.size() >= 3)
            m_revision = decimalPart(parts.at(2));
    }
    if (!parts.isEmpty())
        m_major = decimalPart(parts.at(0));
}

VersionNumber VersionNumber::fromString(const QString &text)
{
    VersionNumber version;
    version.parse(text);
    return version;
}

QString VersionNumber::toString() const
{
    if (m_major < 0)
        return QString();
    QString text = QString::number(m_major);
    if (m_minor >= 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(m_minor, 2, 10, QLatin1Char('0'));
    // Revisions past 26 print the characters after "z", as the stored number says.
    if (m_revision > 0 && m_revision <= 0xffff - 96)
        text += QChar(char16_t(96 + m_revision));
    return text;
}

int VersionNumber::compare(const VersionNumber &other) const
{
    // Differences of ints may overflow; answer by sign only.
    auto sign = [](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (m_major != other.m_major)
        return sign(m_major, other.m_major);
    // Equality is therefore not transitive: 4 equals both 4.10 and 4.20, which differ from each
    // other.
    if (m_minor < 0 || other.m_minor < 0)
        return 0;
    if (m_minor != other.m_minor)
        return sign(m_minor, other.m_minor);
    if (m_revision < 0 || other.m_revision < 0)
        return 0;
    return sign(m_revision, other.m_revision);
}

bool lessByNameThenNewerVersion(const QString &nameA, const VersionNumber &versionA, const QString &nameB,
                                const VersionNumber &versionB)
{
    if (nameA != nameB)
        return nameA < nameB;
    // Equal versions give false in both directions, as a sort predicate must.
    return versionA > versionB;
}
