#pragma once

#include "navigation/FindFilesSearch.h"

#include <QDialog>
#include <QPointer>

class BuildLog;
class QCheckBox;
class QComboBox;
class QLabel;

// The find-in-files dialog: the text, the folder and the kind of files to search, with the
// search options; accepting it searches and lists every match in the results log.
class FindFilesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindFilesDialog(QWidget *parent = nullptr);

    // Selects an equal entry of the find history, else puts the text in the box.
    void setFindText(const QString &text);
    QString findText() const;
    void setFolder(const QString &folder);
    // Filters from the file-group entries ("C Files|c;h"); the first becomes the current one.
    void setFileGroups(const QStringList &groups);
    void selectAll();
    void setResultsLog(BuildLog *log);

    // The search the dialog's fields describe.
    FindFilesSearch::Request request() const;
    // Runs the search into the results log; the number of matches, -1 when the request is bad
    // (the log then says why).
    int search();
    // Modal run; a search starts when the dialog is accepted.
    int runModal();

private:
    void remember(const char *key, const QString &text);

    QComboBox *m_text = nullptr;
    QComboBox *m_folder = nullptr;
    QComboBox *m_filter = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_regularExpression = nullptr;
    QCheckBox *m_subfolders = nullptr;
    QStringList m_groups;
    QPointer<BuildLog> m_results;
};
