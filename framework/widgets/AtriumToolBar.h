#pragma once

#include "widgets/qt3/Q3ToolBar.h"

#include <QMap>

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

    // The record of a perspective; the tool bar does not own it.
    void setVisibilityRecord(const QString &perspective, PropertyValue *record);
    PropertyValue *visibilityRecord(const QString &perspective) const { return m_records.value(perspective); }
    static void setSuppressVisibilityRecording(bool suppress);

public slots:
    void toolbarVisibilityChanged(bool visible);

private:
    void setUp();

    QMap<QString, PropertyValue *> m_records;
};

// A 3-pixel spacer for tool bars.
QWidget *createToolBarDecoration(QWidget *parent);
