#pragma once

#include <QObject>
#include <QStringList>

// The help system of the main window: the contents files its contents and index come from.
class HelpSystem : public QObject
{
    Q_OBJECT

public:
    explicit HelpSystem(QObject *mainWindow);

    // Appended only when the same path (compared with case) is not listed yet.
    void addContentsFile(const QString &path);
    const QStringList &contentsFiles() const { return m_contentsFiles; }
    // Takes the listed files into use: those that exist are the help's contents.
    void initialize();
    const QStringList &availableContents() const { return m_available; }

private:
    QStringList m_contentsFiles;
    QStringList m_available;
};
