#pragma once

#include "widgets/qt3/QTxPopupMenu.h"
#include "widgets/qt3/QTxToolTip.h"

#include <memory>

class MenuItemTip;
class QToolButton;

// The IDE's popup menu: caption from the user-interface definition, tool tips of entries,
// optional removal of entry shortcuts, arrow keys that step over title rows and the Control
// key mode that shows menu suffixes.
class AtriumPopupMenu : public QTx::PopupMenu
{
    Q_OBJECT

public:
    explicit AtriumPopupMenu(QWidget *parent = nullptr, const char *name = nullptr);
    ~AtriumPopupMenu() override;

    void setKeepShortcuts(bool keep) { m_keepShortcuts = keep; }
    bool keepShortcuts() const { return m_keepShortcuts; }
    virtual void setFlag(bool flag) { m_flag = flag; }
    bool flag() const { return m_flag; }
    virtual void setItemToolTip(int id, const QString &text);
    MenuItemTip *itemTip() const { return m_itemTip; }

public slots:
    void conditionallyRemoveAccels();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool m_keepShortcuts = true;
    bool m_flag = false;
    MenuItemTip *m_itemTip = nullptr;
};

// Shows the tool tip of the action under the mouse unless it only repeats the action's label.
class MenuItemTip : public QTx::ToolTip
{
public:
    explicit MenuItemTip(QMenu *menu);

protected:
    void maybeTip(const QPoint &position) override;
};

// A menu label as a tool tip would say it: "..." dropped, "&&" kept as one "&", other "&"
// dropped, trimmed.
QString cleanedMenuText(const QString &text);

void removeMenuAccelerators(Q3PopupMenu *menu);
// Runs the menu at the point; the id of the chosen entry, or -1.
int execPopupMenu(Q3PopupMenu *menu, const QPoint &globalPos);
// "&1 text" ... "&9 text" for the first nine entries when "Environment/Number Menus" is on.
QString numberedMenuText(int index, const QString &text);
// Gives the button a menu that the receiver fills in registerPopupMenuAboutToShow().
AtriumPopupMenu *attachMenuToToolButton(QObject *receiver, QToolButton *button);
// Shows or hides the menu suffixes of every suffixed action.
void controlKeyMode(bool on);
bool controlKeyModeActive();
