// The main window's side of the project explorer, which lives above the shell: the window finds
// it by object name, calls its slots by name and connects by signal and slot text.
#include "shell/AtriumWindow.h"

#include "script/ESClass.h"

#include <QMetaMethod>
#include <QMetaObject>

QWidget *AtriumWindow::projectExplorer() const
{
    return findChild<QWidget *>(QString::fromLatin1(projectExplorerObjectName));
}

bool AtriumWindow::invokeProjectExplorer(const char *slot, const QString &text)
{
    QWidget *explorer = projectExplorer();
    if (!explorer)
        return false;
    const int index = explorer->metaObject()->indexOfMethod(QByteArray(slot).append("(QString)").constData());
    if (index < 0)
        return false;
    return explorer->metaObject()->method(index).invoke(explorer, Qt::DirectConnection, Q_ARG(QString, text));
}

void AtriumWindow::connectProjectExplorer()
{
    QWidget *explorer = projectExplorer();
    if (!explorer)
        return;
    connect(this, SIGNAL(fileSaved(Path)), explorer, SLOT(fileSaved(Path)), Qt::UniqueConnection);
    connect(explorer, SIGNAL(message(QString)), this, SLOT(showMessage(QString)), Qt::UniqueConnection);
}

void AtriumWindow::registerScriptObject(const QString &name, ESClass *scriptClass, QObject *owner)
{
    m_scriptObjects.insert(name, ScriptObjectEntry{scriptClass, owner});
}

ESClass *AtriumWindow::scriptObject(const QString &name) const
{
    const auto it = m_scriptObjects.constFind(name);
    if (it == m_scriptObjects.constEnd() || !it->owner)
        return nullptr;
    return it->scriptClass;
}

void AtriumWindow::installScriptObjects(ESContext *context)
{
    for (const QString &name : m_scriptObjects.keys())
        if (ESClass *scriptClass = scriptObject(name))
            scriptClass->install(context);
}
