#pragma once

#include <QString>

class HistoryManager;

// The sample project of a first start: a "Hello" executable from the product's flash template,
// written into the folder and entered in the project history. A project file already there is
// never replaced, only entered in the history.
class SampleProject
{
public:
    enum Outcome { NoTemplate, Written, AlreadyThere, Failed };

    SampleProject(const QString &templatesFile, const QString &directory);

    // The folder the documents folder gives a first start.
    static QString defaultDirectory();
    QString projectFile() const;

    Outcome create(HistoryManager &history);
    // Why the last create failed.
    const QString &errorText() const { return m_error; }

private:
    bool write(const QString &target);

    QString m_templatesFile;
    QString m_directory;
    QString m_error;
};
