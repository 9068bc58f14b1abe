#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Edit;
class PropertyClass;
class PropertyEditor;
class QWidget;

// What the widgets need of the main window, which lives above them: the main window implements
// this and registers itself; widgets ask through atriumWindow(), null while there is none.
class IAtriumWindow
{
public:
    virtual ~IAtriumWindow();

    virtual QWidget *widget() = 0;
    virtual bool usesBigPixmaps() const = 0;
    virtual void externalBrowserShowURL(const QString &url) = 0;
    virtual QString buildConfiguration() const = 0;
    virtual void setBuildConfiguration(const QString &name) = 0;
    virtual void closeActiveMenu() = 0;
    virtual void focusWindow(QWidget *window) = 0;
    virtual void updateGUI(QWidget *window) = 0;
    virtual QString currentPerspective() const = 0;

    // The docking shell's needs; the defaults serve a program without a main window of its own.
    virtual QStringList perspectiveNames() const;
    virtual void showWindow(QWidget *window, bool focus);
    virtual void hideWindow(QWidget *window);
    virtual void toggleWindow(QWidget *window);
    // 0 idle, 1 building, 2 running, 3 stopped.
    virtual int ideState() const;
    // The windows in most-recently-used order, and every editor window.
    virtual QList<QWidget *> recentWindows() const;
    virtual QList<QWidget *> editorWindows() const;
    // Opens a file as text, in the given window group when it is one.
    virtual void openTextFile(const QString &path, QWidget *group);
    // Opens the file with the caret at the 1-based line and column; the editor, or null.
    virtual Edit *locateTextEditor(const QString &path, int line, int column);
    // The tools' needs: the user's external editor, the code editor a query runs in (null when
    // none) and the IDE's own build log widget (null when none).
    virtual void openWithExternalEditor(const QString &path);
    virtual QWidget *activeCodeEditor() const;
    virtual QWidget *mainBuildLog() const;
    // Adds the page to the output window under the name when it is new there, makes it the
    // visible page and shows the output window.
    virtual void showOutputPage(const QString &name, QWidget *page);
    // Every editor's destructor reports here.
    virtual void noteEditorDestroyed();

    // The window's own editor for particular property classes, asked before the editor of the
    // class's type; none by default. The caller owns the editor.
    virtual bool hasPropertyEditor(const PropertyClass *propertyClass) const;
    virtual PropertyEditor *createPropertyEditor(const PropertyClass *propertyClass);
};

IAtriumWindow *atriumWindow();
void setAtriumWindow(IAtriumWindow *window);

// The main window's notifications that widgets follow; the main window emits them.
class AtriumWindowSignals : public QObject
{
    Q_OBJECT

public:
    static AtriumWindowSignals *instance();

signals:
    void pixmapSizeChanged(bool big);
    // Sent before a target interface is connected, and when it has been disconnected.
    void preConnect();
    void onDisconnect();
};
