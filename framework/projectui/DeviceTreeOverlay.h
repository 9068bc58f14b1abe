#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Splits a device-tree source text into tokens: white space separates and is dropped; a double
// quote runs to the next one inclusive (an unterminated one ends the text); a run of letters,
// digits and ",._+-#" is one token; every other character is a token by itself.
QStringList tokenizeDeviceTree(const QString &text);

// The user's changes to a device tree: one value per (node label, property name), kept in the
// order they were first set, read from and written to the overlay file format.
class DeviceTreeOverlay
{
public:
    struct Entry
    {
        QString label;
        QString name;
        QString value;
    };

    static QString headerLine();

    // Reads "&label { name = value; ... };" groups; a leading header line is skipped.
    void read(const QString &text);
    // A new entry is appended; an empty value removes the entry.
    void set(const QString &label, const QString &name, const QString &value);
    bool contains(const QString &label, const QString &name) const;
    QString value(const QString &label, const QString &name) const;
    const QList<Entry> &entries() const { return m_entries; }
    // One "&label { name = value; };" line per entry; a property without value is written as
    // "&label { name; };", which reads back the same.
    QString body() const;

    // The file's text up to its first zero byte as single-byte characters; an empty text when
    // the file cannot be read.
    static bool readFile(const QString &fileName, QString *text);
    // Writes the header line and the body through a new file renamed over the old one; false,
    // with the reason, when any step fails, leaving the old file as it was.
    bool writeFile(const QString &fileName, QString *error) const;

private:
    QList<Entry> m_entries;
};
