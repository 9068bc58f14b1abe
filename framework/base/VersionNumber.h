#pragma once

#include <QString>

// A product or package version: major, minor and revision (shown as a letter, 1 = "a"), each -1
// when unset. An unset minor or revision compares as a wildcard.
class VersionNumber
{
public:
    VersionNumber() = default;
    VersionNumber(int major, int minor, int revision) : m_major(major), m_minor(minor), m_revision(revision) {}

    // Replaces the version with the one read from a dotted text such as 4.22, 4.22a or 4.22.3.
    void parse(const QString &text);
    static VersionNumber fromString(const QString &text);
    // Major, "." and the minor as at least two digits, then the revision letter: 4.05, 4.22a.
    QString toString() const;

    bool isNull() const { return m_major == -1 && m_minor == -1 && m_revision == -1; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int revision() const { return m_revision; }

    // Negative, zero or positive. An unset major is less than every set one; an unset minor or
    // revision on either side makes the versions equal from there.
    int compare(const VersionNumber &other) const;

    bool operator<(const VersionNumber &other) const { return compare(other) < 0; }
    bool operator>(const VersionNumber &other) const { return compare(other) > 0; }
    bool operator<=(const VersionNumber &other) const { return compare(other) <= 0; }
    bool operator>=(const VersionNumber &other) const { return compare(other) >= 0; }
    bool operator==(const VersionNumber &other) const { return compare(other) == 0; }
    bool operator!=(const VersionNumber &other) const { return compare(other) != 0; }

private:
    int m_major = -1;
    int m_minor = -1;
    int m_revision = -1;
};

// Orders installations by name ascending and, for equal names, the newer version first.
bool lessByNameThenNewerVersion(const QString &nameA, const VersionNumber &versionA, const QString &nameB,
                                const VersionNumber &versionB);
