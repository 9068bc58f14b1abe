/*
 * Collects search options in a dialog and runs the search they describe. The fields go through
 * request() into a FindFilesSearch, whose matches search() writes to the results log as one group.
 * Texts and folders of valid searches are put at the front of two history settings, which fill the
 * combo boxes when the next dialog is built. setFileGroups() and setResultsLog() belong before the
 * run, though a search also works without either.
 */
#include "navigation/FindFilesDialog.h"

#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHistoryDepth = 20;

// Null when there are no environment settings or the key is not found. The helpers below then fall
// back to an empty list or false, and remember() does nothing.
PropertyValue *setting(const char *key)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    return settings ? settings->findSetting(QString::fromLatin1(key)) : nullptr;
}

QStringList history(const char *key)
{
    const PropertyValue *value = setting(key);
    return value ? value->stringListValue(false) : QStringList();
}

bool boolSetting(const char *key)
{
    const PropertyValue *value = setting(key);
    return value && value->boolValue();
}

QComboBox *editableCombo(QWidget *parent, const QStringList &entries)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Typed text must not enter the list by itself; the history is changed through remember(),
    // which also orders and limits it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    // Adding items to an empty combo box selects the first one, so the index is reset to leave the
    // box blank.
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

FindFilesDialog::FindFilesDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FindFilesDialog"));
    setWindowTitle(tr("Find in Files"));
    m_text = editableCombo(this, history("Find In Files/Find History"));
    m_folder = editableCombo(this, history("Find In Files/Folder History"));
    m_filter = new QComboBox(this);
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_wholeWord = new QCheckBox(tr("Match &whole word"), this);
    m_regularExpression = new QCheckBox(tr("Use &regular expression"), this);
    m_subfolders = new QCheckBox(tr("Look in &subfolders"), this);
    m_matchCase->setChecked(boolSetting("Find In Files/Match Case"));
    m_wholeWord->setChecked(boolSetting("Find In Files/Match Whole Word"));
    m_regularExpression->setChecked(boolSetting("Find In Files/Use RegExp"));
    // Unlike the three options above, this one has no setting behind it and starts checked in each
    // new dialog.
    m_subfolders->setChecked(true);
    auto *form = new QFormLayout;
    form->addRow(tr("Fi&nd what:"), m_text);
    form->addRow(tr("&Look in:"), m_folder);
    form->addRow(tr("File &types:"), m_filter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *find = buttons->addButton(tr("&Find"), QDialogButtonBox::AcceptRole);
    find->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox *option : {m_matchCase, m_wholeWord, m_regularExpression, m_subfolders})
        layout->addWidget(option);
    layout->addWidget(buttons);
}

void FindFilesDialog::setFindText(const QString &text)
{
    // The lookup respects case, so a history entry "Foo" is not picked when the text is "foo".
    const int index = m_text->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_text->setCurrentIndex(index);
    else
        m_text->setEditText(text);
}

QString FindFilesDialog::findText() const
{
    return m_text->currentText();
}

void FindFilesDialog::setFolder(const QString &folder)
{
    m_folder->setEditText(folder);
}

void FindFilesDialog::setFileGroups(const QStringList &groups)
{
    // The full entries are kept beside the combo box in the same order, because request() uses the
    // current row as an index into m_groups.
    m_groups = groups;
    m_filter->clear();
    for (const QString &group : groups)
        m_filter->addItem(group.left(group.indexOf(QLatin1Char('|'))));
    m_filter->setCurrentIndex(groups.isEmpty() ? -1 : 0);
}

void FindFilesDialog::setResultsLog(BuildLog *log)
{
    // The log is not owned. The pointer clears itself if the log is destroyed, and search() then
    // still runs and returns its count.
    m_results = log;
}

void FindFilesDialog::selectAll()
{
    if (QLineEdit *edit = m_text->lineEdit())
        edit->selectAll();
}

FindFilesSearch::Request FindFilesDialog::request() const
{
    FindFilesSearch::Request request;
    // The text is taken as typed, because leading and trailing spaces can be part of what is
    // sought; only the folder is trimmed.
    request.text = m_text->currentText();
    request.folder = m_folder->currentText().trimmed();
    // With no group chosen the index is -1 and the patterns stay empty, which makes the search
    // cover every file name.
    const int group = m_filter->currentIndex();
    if (group >= 0 && group < m_groups.size())
        request.patterns = FindFilesSearch::patternsOfGroup(m_groups.at(group));
    request.matchCase = m_matchCase->isChecked();
    request.wholeWord = m_wholeWord->isChecked();
    request.regularExpression = m_regularExpression->isChecked();
    request.subfolders = m_subfolders->isChecked();
    return request;
}

void FindFilesDialog::remember(const char *key, const QString &text)
{
    PropertyValue *value = setting(key);
    if (!value || text.isEmpty())
        return;
    QStringList entries = value->stringListValue(false);
    // Removing the text before putting it in front moves a repeated entry instead of doubling it:
    // remembering "c" in a, b, c gives c, a, b.
    entries.removeAll(text);
    entries.prepend(text);
    while (entries.size() > kHistoryDepth)
        entries.removeLast();
    setPropertyStringList(value, entries);
}

int FindFilesDialog::search()
{
    const FindFilesSearch::Request wanted = request();
    FindFilesSearch search(wanted);
    // The log is emptied before the request is checked, so an error never stands below the results
    // of an earlier search.
    if (m_results)
        m_results->clear();
    if (!search.isValid()) {
        if (m_results)
            m_results->addError(search.errorText());
        return -1;
    }
    // Reached only by a valid request, which keeps missing folders and broken expressions out of
    // the histories.
    remember("Find In Files/Find History", wanted.text);
    remember("Find In Files/Folder History", wanted.folder);
    const QList<Bookmark> matches = search.run();
    if (m_results) {
        // Passing both strings to one arg() call replaces them together, so a "%2" inside the
        // search text is not mistaken for a placeholder.
        m_results->beginGroup(QStringLiteral("Find \"%1\" in %2").arg(wanted.text, wanted.folder), 0);
        for (const Bookmark &match : matches)
            m_results->addResult(match, BuildLogItem::OrdinaryRow, match.column() - 1, match.length());
        m_results->endGroup(QStringLiteral("%1 matches in %2 files").arg(matches.size()).arg(search.filesSearched()));
    }
    return int(matches.size());
}

int FindFilesDialog::runModal()
{
    const int result = exec();
    if (result == QDialog::Accepted)
        search();
    // The caller gets the dialog's result code, not the number of matches.
    return result;
}
