#pragma once

#include "widgets/qt3/Q3ToolBar.h"

#include <QMap>
#include <QPointer>

class EnvironmentPropertyValue;
class PropertyValue;

// The main window's dockable tool bar, with compact margins and a visibility record per
// perspective.
class AtriumToolBar : public Q3ToolBar
{
    Q_OBJECT

public:
    AtriumToolBar(QMainWindow *mainWindow, const char *name);
    AtriumToolBar(const QString &label, QMainWindow *mainWindow, QWidget *parent, bool newLine, const char *name,
                  Qt::WindowFlags flags = {});

    // Whether the tool bar shows in the perspective: a setting made on first request with the
    // given default.
    PropertyValue *perspectiveShowSetting(const QString &perspective, bool defaultShown);
    // The perspectives (comma-separated) that show the tool bar by default; all others hide it.
    void setPerspectives(const QString &names);
    void applyPerspective(const QString &perspective);
    // Set while the main window applies its saved tool bar arrangement, which is not recorded.
    static void setSuppressVisibilityRecording(bool suppress);
    static bool isVisibilityRecordingSuppressed();

public slots:
    void toolbarVisibilityChanged(bool visible);

private:
    void setUp();

    // Guarded: the settings registry may go before the tool bar.
    QMap<QString, QPointer<EnvironmentPropertyValue>> m_showSettings;
};

// A 3-pixel spacer for tool bars.
QWidget *createToolBarDecoration(QWidget *parent);
