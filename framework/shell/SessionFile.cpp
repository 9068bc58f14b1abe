/*
 * Saves and restores an IDE session as an XML document with a "session" root. Each participant
 * gets a child element named by its key, followed by a "Files" element with one record per open
 * editor and an element for the main window's properties. Reading resets the participants first,
 * then loads them, applies the window's properties, reopens the files and finally sets the focus.
 * Paths are stored in relation to the session file's folder where possible, so both directions
 * work out that folder from the file name.
 */
#include "shell/SessionFile.h"

#include "base/Path.h"
#include "properties/ObjectPropertiesXml.h"
#include "properties/PropertyClassList.h"
#include "shell/AtriumWindow.h"
#include "shell/ObjectPropertiesWriter.h"
#include "base/SafeFileWriter.h"
#include "shell/SessionObject.h"
#include "shell/SessionOpenFile.h"
#include "shell/WindowGroup.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

// Null means that the editor is in no group, which the writer treats as a group of its own.
WindowGroup *enclosingGroup(QWidget *widget)
{
    for (QWidget *walk = widget; walk; walk = walk->parentWidget())
        if (auto *group = qobject_cast<WindowGroup *>(walk))
            return group;
    return nullptr;
}

QString editorPath(AtriumWindow *window, QWidget *editor)
{
    SessionOpenFile record;
    window->describeEditor(editor, record);
    return record.path();
}

// Without a global property class list, a default-constructed one shared between calls expands the
// macros, with both flags off.
QString expandSessionPath(const QString &path)
{
    if (const PropertyClassList *list = PropertyClassList::global())
        return list->expandMacros(QMap<QString, QString>(), path, true, true);
    static PropertyClassList fallback;
    return fallback.expandMacros(QMap<QString, QString>(), path, false, false);
}

} // namespace

// Works without a main window too: the participants are still saved and "Files" stays empty.
bool writeSessionFile(const SessionParticipants &participants, const QString &fileName)
{
    AtriumWindow *window = AtriumWindow::mainWindow();
    QDomDocument document(sessionDocumentType());
    QDomElement root = document.createElement(QStringLiteral("session"));
    document.appendChild(root);
    const QString sessionDirectory = QFileInfo(fileName).absolutePath();
    QWidget *current = window ? window->activeCodeEdit(true) : nullptr;

    // A null participant still gets an empty element. Keys must differ from "Files" and from the
    // window's element name, because reading takes the first child of a name and participants come
    // first.
    for (auto it = participants.constBegin(); it != participants.constEnd(); ++it) {
        QDomElement element = document.createElement(it.key());
        root.appendChild(element);
        if (it.value())
            it.value()->save(document, element, sessionDirectory);
    }

    QDomElement files = document.createElement(QStringLiteral("Files"));
    root.appendChild(files);
    if (window) {
        const QList<QWidget *> editors = window->editors();
        QList<WindowGroup *> groups;
        // Groups are listed in the order of their first editor with a path. The null group counts
        // as one entry, and a group whose editors all lack a path is left out altogether.
        for (QWidget *editor : editors) {
            WindowGroup *group = enclosingGroup(editor);
            if (!groups.contains(group) && !editorPath(window, editor).isEmpty())
                groups.append(group);
        }
        for (WindowGroup *group : groups) {
            QList<QWidget *> members;
            for (QWidget *editor : editors)
                if (enclosingGroup(editor) == group)
                    members.append(editor);
            // Editors are saved in tab order, so that reopening them one after another follows it.
            // Those outside a group keep the order of the window's list.
            if (group)
                std::stable_sort(members.begin(), members.end(), [group](QWidget *a, QWidget *b) {
                    return group->indexOf(a) < group->indexOf(b);
                });
            for (QWidget *editor : members) {
                SessionOpenFile record;
                window->describeEditor(editor, record);
                record.setSelected(editor == current ? 1 : 0);
                if (!record.path().isEmpty())
                    record.setPath(relativeOrAbsoluteFilePath(sessionDirectory, record.path()));
                record.setWindowGroup(group ? group->objectName() : QString());
                QDomElement element;
                // QDomNode copies share the underlying node, so a record added through parent
                // lands in the document's own "Files" element.
                QDomNode parent = files;
                saveObjectPropertiesToXml(document, parent, &record, element, "SessionOpenFile");
            }
        }
        QDomElement element;
        QDomNode parent = root;
        saveObjectPropertiesToXml(document, parent, window, element, "AtriumWindow");
    }

    return writeFileSafely(fileName, document.toByteArray(1));
}

// Returns false only when the file cannot be opened or parsed. By then the participants have
// already been reset, so a failed read leaves them cleared, not as they were. Files that cannot be
// reopened do not make it fail.
bool readSessionFile(const SessionParticipants &participants, const QString &fileName)
{
    for (SessionObject *participant : participants)
        if (participant)
            participant->reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document(sessionDocumentType());
    if (!document.setContent(&file))
        return false;
    file.close();
    const QString sessionDirectory = QFileInfo(fileName).absolutePath();
    const QDomElement root = document.firstChildElement(QStringLiteral("session"));
    // A participant with no element in the file still has load called, with a null element it must
    // cope with.
    for (auto it = participants.constBegin(); it != participants.constEnd(); ++it)
        if (it.value())
            it.value()->load(document, root.firstChildElement(it.key()), sessionDirectory);

    AtriumWindow *window = AtriumWindow::mainWindow();
    if (!window)
        return true;
    // The window's properties are applied before any file is opened.
    const QDomElement windowElement = root.firstChildElement(QString::fromLatin1(window->metaObject()->className()));
    if (!windowElement.isNull())
        applyXmlAttributesToObject(windowElement, window);
    window->applySessionProperties();

    QWidget *selected = nullptr;
    const QDomElement files = root.firstChildElement(QStringLiteral("Files"));
    for (QDomElement element = files.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        SessionOpenFile record;
        applyXmlAttributesToObject(element, &record);
        QString path = expandSessionPath(record.path());
        if (path.isEmpty())
            continue;
        // Tested after the macros are expanded, because a macro may itself give an absolute path.
        // With the session in /work/app, "src/a.c" becomes /work/app/src/a.c.
        if (QFileInfo(path).isRelative())
            path = sessionDirectory + QLatin1Char('/') + path;
        // Skips files that have since been removed, and directories.
        if (!QFileInfo(path).isFile())
            continue;
        // Looks the group up by the object name that the writer stored, which is empty for editors
        // outside a group.
        WindowGroup *group = findWindowGroup(record.windowGroup());
        QWidget *editor = window->openSessionFile(record, path, group);
        if (record.selected() != 0 && editor)
            selected = editor;
    }
    // Focus waits until the loop is done, so files opened after the selected one do not decide
    // where it ends up. If several records are marked, the last one opened wins.
    if (selected)
        window->focusEdit(selected);
    return true;
}
