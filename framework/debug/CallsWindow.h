#pragma once

#include "debug/DebugDockWindow.h"

#include <QStringList>

class QTreeWidget;

// The call stack dock window: one row per call frame, the innermost (frame 0) first.
class CallsWindow : public DebugDockWindow
{
    Q_OBJECT

public:
    CallsWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                const char *objectName, const QString &className = QStringLiteral("CallsWindow"));

    QTreeWidget *listView() const { return m_list; }
    // The text of each frame as the call-frame combo box shows it.
    void setFrameTexts(const QStringList &texts);
    QStringList frameTexts() const;
    // The frame of the current row, -1 for none.
    int currentFrame() const;

public slots:
    // Empties the call stack list.
    void reset();
    // Marks the row of that frame as the current one; any other index leaves none current.
    void selectFrame(int index);

private:
    QTreeWidget *m_list = nullptr;
};
