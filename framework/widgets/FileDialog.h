#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

// The IDE's front end to the file chooser. It keeps, between uses, named filters, the filter
// used last and the folder used last, and learns from each accepted choice: the next chooser
// opens in that folder on the filter of that file's extension (made when missing).
class FileDialog : public QObject
{
    Q_OBJECT

public:
    explicit FileDialog(QObject *parent = nullptr, const char *name = nullptr);

    // pattern: one or more wildcards separated by ';'.
    void addFilter(const QString &pattern, const QString &name);
    // Renames the filter of exactly that pattern, else adds it; its 1-based position.
    int putFilter(const QString &pattern, const QString &name);
    // 1-based position of the first filter whose pattern, or one of its ';' parts, equals the
    // pattern exactly; 0 for none.
    int indexOfFilter(const QString &pattern) const;
    int selectFilter(const QString &pattern);
    // The pattern of the selected filter; empty for none or beyond the list.
    QString selectedFilter() const;
    int selectedFilterIndex() const { return m_selected; }
    // Positions outside the list are ignored.
    void setSelectedFilterIndex(int index);
    int filterCount() const { return int(m_filters.size()); }
    void setDirectory(const QString &path);
    QString directory() const { return m_directory; }

    // The first name chosen, or empty when cancelled.
    QString selectFile(bool open, bool create, const QString &directory, const QString &fileName,
                       const QString &caption, const QString &okText);
    QStringList selectFiles(bool open, bool create, const QString &directory, const QString &fileName,
                            const QString &caption, const QString &okText);

    // "name (pattern)" entries joined with ";;".
    QString filterText() const;
    // The entry the chooser starts on: the file name's extension picks it, else the selection;
    // empty when neither names a filter.
    QString initialFilter(const QString &fileName) const;
    // Name, NUL, pattern, NUL for each filter that fits, then one more NUL; nothing below size 2.
    void writeFilterList(char *buffer, int size) const;

private:
    struct Filter {
        QString pattern;
        QString name;
    };

    QStringList run(bool open, bool multiple, bool create, const QString &directory, const QString &fileName,
                    const QString &caption, const QString &okText);
    QString entryText(int index) const;

    QList<Filter> m_filters;
    int m_selected = 2;
    QString m_directory;
};
