#pragma once

#include "base/Path.h"
#include "widgets/IAtriumWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class CodeTemplateTarget;
class ProjectElement;
class ProjectSystem;
class QMenu;
class SessionOpenFile;
class WindowGroup;

// The IDE's main window. This layer holds what the command objects, the builder and the
// session file reach; the window's construction, menus and commands build on it.
class AtriumWindow : public QMainWindow, public IAtriumWindow
{
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProject WRITE setActiveProject)
    Q_PROPERTY(QString fileDialogInitialDirectory READ fileDialogInitialDirectory WRITE setFileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter READ fileDialogDefaultFilter WRITE setFileDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)
    Q_PROPERTY(QStringList sessionSettings READ sessionSettings WRITE setSessionSettings)

public:
    explicit AtriumWindow(QWidget *parent = nullptr);
    ~AtriumWindow() override;

    // The program's main window, null before one exists.
    static AtriumWindow *mainWindow();

    static QStringList builtInPerspectives();
    QStringList perspectiveNames() const;
    // The line (from 1) of a source file named by debug information; the lines of the file read
    // last are kept.
    QString sourceLineText(const Path &file, int line);
    // The local file for a path of the debug information; empty when none is found.
    virtual QString findSourceFile(const Path &file);

    // IAtriumWindow
    QWidget *widget() override { return this; }
    bool usesBigPixmaps() const override { return false; }
    void externalBrowserShowURL(const QString &url) override;
    QString buildConfiguration() const override { return m_buildConfiguration; }
    void setBuildConfiguration(const QString &name) override { m_buildConfiguration = name; }
    void closeActiveMenu() override;
    void updateGUI(QWidget *window) override;
    QString currentPerspective() const override { return m_perspective; }

    QString activeProject() const { return m_activeProject; }
    void setActiveProject(const QString &name) { m_activeProject = name; }
    QString fileDialogInitialDirectory() const { return m_fileDialogDirectory; }
    void setFileDialogInitialDirectory(const QString &directory) { m_fileDialogDirectory = directory; }
    QString fileDialogDefaultFilter() const { return m_fileDialogFilter; }
    void setFileDialogDefaultFilter(const QString &filter) { m_fileDialogFilter = filter; }
    QStringList debugSearchPath() const { return m_debugSearchPath; }
    void setDebugSearchPath(const QStringList &paths) { m_debugSearchPath = paths; }
    QStringList debugSearchFileMap() const { return m_debugSearchFileMap; }
    void setDebugSearchFileMap(const QStringList &map) { m_debugSearchFileMap = map; }
    QStringList sessionSettings() const { return m_sessionSettings; }
    void setSessionSettings(const QStringList &settings) { m_sessionSettings = settings; }

    void showStatusMessage(const QString &text);
    void setFileSourceControlMenu(QMenu *menu);
    QMenu *fileSourceControlMenu() const;

    // The editors of both editor areas, in list order; the session file walks them.
    virtual QList<QWidget *> editors() const;
    // The editor to act on, and the code editor that template menus expand into.
    virtual QWidget *activeEdit(bool useContext);
    virtual QWidget *activeCodeEdit(bool useContext);
    virtual CodeTemplateTarget *activeTemplateTarget();
    // An editor's record for the session file (path, caret, view, kind), and the editor that
    // a record opens; the session file fills and reads the rest.
    virtual void describeEditor(QWidget *editor, SessionOpenFile &record) const;
    virtual QWidget *openSessionFile(const SessionOpenFile &record, const QString &path, WindowGroup *group);
    // The active project and the project system it belongs to; none without a solution.
    virtual ProjectElement *activeProjectElement() const { return nullptr; }
    virtual ProjectSystem *projectSystem() const { return nullptr; }
    // Takes the restored active project and build configuration into use.
    virtual void applySessionProperties();

public slots:
    virtual void showWindow(QWidget *window);
    virtual void hideWindow(QWidget *window);
    virtual void toggleWindow(QWidget *window);
    void focusWindow(QWidget *window) override;
    virtual void openFile(const Path &path, int state);
    virtual void openTextFile(const Path &path, int state, const QString &codec, const QPixmap &icon,
                              WindowGroup *group);
    virtual void focusEdit(QWidget *editor);
    virtual void setPerspective(const QString &name) { m_perspective = name; }

private:
    QString m_buildConfiguration;
    QString m_activeProject;
    QString m_fileDialogDirectory;
    QString m_fileDialogFilter;
    QStringList m_debugSearchPath;
    QStringList m_debugSearchFileMap;
    QStringList m_sessionSettings;
    QString m_perspective;
    QPointer<QObject> m_fileVcsMenu;
    Path m_cachedFile;
    QStringList m_cachedLines;
};
