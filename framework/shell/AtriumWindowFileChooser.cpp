// The window's file chooser: its filters, its remembered folder and filter, and choosing files.
#include "shell/AtriumWindow.h"

#include "widgets/FileDialog.h"

#include <QDir>
#include <QFileDialog>

// The chooser's own folder wins over the remembered one; the member answers only while
// fileChooser() is null. The filter getter follows the same rule.
QString AtriumWindow::fileDialogInitialDirectory() const
{
    if (FileDialog *chooser = fileChooser())
        return chooser->directory();
    return m_fileDialogDirectory;
}

void AtriumWindow::setFileDialogInitialDirectory(const QString &directory)
{
    // Stored whether or not a chooser exists, so the getter has an answer without one.
    m_fileDialogDirectory = directory;
    if (FileDialog *chooser = fileChooser())
        chooser->setDirectory(directory);
}

QString AtriumWindow::fileDialogDefaultFilter() const
{
    if (FileDialog *chooser = fileChooser())
        return chooser->selectedFilter();
    return m_fileDialogFilter;
}

void AtriumWindow::setFileDialogDefaultFilter(const QString &filter)
{
    m_fileDialogFilter = filter;
    if (FileDialog *chooser = fileChooser())
        chooser->selectFilter(filter);
}

void AtriumWindow::addFileDialogFilter(const QString &patterns, const QString &title, bool makeDefault)
{
    FileDialog *chooser = fileChooser();
    if (!chooser || patterns.isEmpty())
        return;
    // Does nothing for empty patterns or without a chooser. putFilter gives the filter's index,
    // which is what makes it selectable below.
    const int index = chooser->putFilter(patterns, title);
    if (makeDefault) {
        chooser->setSelectedFilterIndex(index);
        // The pattern text is remembered, not the title, to match what setFileDialogDefaultFilter
        // stores.
        m_fileDialogFilter = patterns;
    }
}

QStringList AtriumWindow::chooseFiles(const QString &directory, const QString &filter, const QString &caption,
                                      const QString &acceptText)
{
    FileDialog *chooser = fileChooser();
    QString start = directory;
    if (start.isEmpty() && chooser)
        start = chooser->directory();
    // Last step of the fallback: the caller's folder, then the chooser's, then the home folder.
    if (start.isEmpty())
        start = QDir::homePath();
    // Qt's own dialog stands in without a chooser. It takes the filter directly but has no place
    // for acceptText, and a cancelled dialog gives an empty list.
    if (!chooser)
        return QFileDialog::getOpenFileNames(this, caption, start, filter);
    // An unknown pattern leaves the chooser on the filter it has.
    if (!filter.isEmpty())
        chooser->selectFilter(filter);
    return chooser->selectFiles(true, false, start, QString(), caption, acceptText);
}
