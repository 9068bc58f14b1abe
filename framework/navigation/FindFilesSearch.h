#pragma once

#include "navigation/Bookmark.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

// One search over the files of a folder: each match is a bookmark of the file, the line and
// column (from 1), the line's text as display name and the match's length.
class FindFilesSearch
{
public:
    struct Request {
        QString text;
        QString folder;
        // Wildcards of the file names searched ("*.c"); none searches every file.
        QStringList patterns;
        bool matchCase = false;
        bool wholeWord = false;
        bool regularExpression = false;
        bool subfolders = true;
    };
    // Files larger than this are passed over: they are not source files.
    static constexpr qint64 maximumFileSize = 32 * 1024 * 1024;

    explicit FindFilesSearch(const Request &request);

    // False with errorText for an empty text, a bad expression or a missing folder.
    bool isValid() const { return m_error.isEmpty(); }
    const QString &errorText() const { return m_error; }
    // The matches in file-name order; cancelled is asked between files.
    QList<Bookmark> run(const std::function<bool()> &cancelled = {});
    int filesSearched() const { return m_filesSearched; }

    // The patterns of a file-group entry ("C Files|c;h" gives "*.c", "*.h"; "*" every file).
    static QStringList patternsOfGroup(const QString &entry);

private:
    void searchFile(const QString &path, QList<Bookmark> &matches);

    Request m_request;
    QRegularExpression m_expression;
    QString m_error;
    int m_filesSearched = 0;
};
