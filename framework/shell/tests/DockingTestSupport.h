#pragma once

#include "base/Path.h"
#include "shell/AtriumDockWindow.h"
#include "shell/WorkspaceLayout.h"
#include "shell/WindowGroup.h"
#include "widgets/Edit.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QMap>
#include <QWidget>

#include <utility>

// A main window stand-in for the docking shell: it shows and hides windows through their
// groups, as the main window does, and records the files it is asked to open.
class FakeShellWindow : public FakeAtriumWindow
{
public:
    FakeShellWindow()
    {
        window.setObjectName(QStringLiteral("AtriumWindow"));
        perspective = QStringLiteral("Standard");
    }
    ~FakeShellWindow() override { clearDockWindowList(); }

    QStringList perspectiveNames() const override { return perspectives; }
    void showWindow(QWidget *shown, bool focus) override { showWindowInItsGroup(shown, focus); }
    void hideWindow(QWidget *hidden) override { hideWindowInItsGroup(hidden); }
    void toggleWindow(QWidget *toggled) override { toggleWindowInItsGroup(toggled); }
    int ideState() const override { return state; }
    QList<QWidget *> recentWindows() const override { return recent; }
    QList<QWidget *> editorWindows() const override { return editors; }
    void openTextFile(const QString &path, QWidget *group) override { opened << std::make_pair(path, group); }

    // The perspective switch of the main window, as far as the dock windows go.
    void switchPerspective(const QString &name)
    {
        saveSplitterSizes(&window, perspective);
        perspective = name;
        restoreWorkspaceLayout(&window, name);
        QApplication::processEvents();
    }

    QStringList perspectives{QStringLiteral("Standard"), QStringLiteral("Debug")};
    int state = 0;
    QList<QWidget *> recent;
    QList<QWidget *> editors;
    QList<std::pair<QString, QWidget *>> opened;
};

// A dock window whose default place is given per perspective.
class TestDock : public AtriumDockWindow
{
public:
    TestDock(const QString &caption, const QString &name, QWidget *parent, QMap<QString, QString> sites = {})
        : AtriumDockWindow(caption, QIcon(), name, parent, ("$ide_" + name.toLower()).toLatin1().constData())
        , m_sites(std::move(sites))
    {
    }
    QString defaultDockSite(const QString &perspective) const override
    {
        return m_sites.value(perspective, QStringLiteral("DockBottom"));
    }

private:
    QMap<QString, QString> m_sites;
};

// An editor window with a file and an unsaved-changes flag.
class FakeEditor : public QWidget, public Edit
{
public:
    explicit FakeEditor(const QString &file, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_file(file)
    {
        setWindowTitle(QFileInfo(file).fileName());
    }
    bool readOnly() const override { return false; }
    int lineCount() const override { return lines; }
    int size() const override { return bytes; }
    Path fileName() const override { return Path(m_file); }
    bool isModified() const override { return modified; }
    bool save() override
    {
        ++saves;
        return saveResult;
    }

    bool modified = false;
    bool saveResult = true;
    int saves = 0;
    int lines = 10;
    int bytes = 100;

private:
    QString m_file;
};

inline void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}
