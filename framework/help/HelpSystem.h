#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class HelpContentsWindow;
class QWidget;

// The help system of the main window: the contents files its contents come from and the
// contents window that shows them.
class HelpSystem : public QObject
{
    Q_OBJECT

public:
    // The contents window is made with the main window as its parent.
    explicit HelpSystem(QWidget *mainWindow);

    // Appended only when the same path (compared with case) is not listed yet.
    void addContentsFile(const QString &path);
    const QStringList &contentsFiles() const { return m_contentsFiles; }
    // The binary contents file that a contents description names: "contents.xml" names
    // "contents.bin" beside it.
    static QString binaryContentsPath(const QString &descriptionPath);
    // The binary contents files loaded by the last initialize.
    const QStringList &availableContents() const { return m_available; }
    HelpContentsWindow *contentsWindow() const;

public slots:
    // (Re)loads the contents of every listed file whose binary contents file exists.
    void initialize();

private:
    QStringList m_contentsFiles;
    QStringList m_available;
    QPointer<HelpContentsWindow> m_contents;
};
