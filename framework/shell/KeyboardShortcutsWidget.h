#pragma once

#include "properties/OptionsPageInterfaces.h"

#include <QWidget>

class KeySequenceEdit;
class PropertyAcceptorInterface;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Q3Action;
class Q3ListViewItem;

// The "Keyboard" page of the environment options: find a command, see its keys and the
// commands that use a captured sequence, assign or remove keys, reset to the installed scheme.
// Changed keys are saved to the user's key scheme when the page goes.
class KeyboardShortcutsWidget : public QWidget, public WidgetInitializer, public EnvironmentOptionsPageFilterInterface
{
    Q_OBJECT

public:
    explicit KeyboardShortcutsWidget(QWidget *parent = nullptr);
    ~KeyboardShortcutsWidget() override;

    void initializeWidget() override;
    bool canLeave() override;
    void applyFilter(const QString &filter) override;

    bool modified = false;

    QListWidget *commandList() const { return m_list; }
    QLineEdit *currentShortcutField() const { return m_current; }
    QLineEdit *usedByField() const { return m_usedBy; }
    KeySequenceEdit *captureField() const { return m_capture; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *assignButton() const { return m_assign; }

    // The installed key scheme that a reset brings back.
    static QString installedKeySchemeFile();

public slots:
    void actionChanged();
    void keySequenceChanged(const QString &text);
    void removeClicked();
    void assignClicked();
    void resetClicked();
    void checkClicked();

private:
    Q3Action *selectedAction() const;
    void updateAssign();

    QListWidget *m_list = nullptr;
    QLabel *m_currentLabel = nullptr;
    QLineEdit *m_current = nullptr;
    QPushButton *m_remove = nullptr;
    QLabel *m_usedByLabel = nullptr;
    QLineEdit *m_usedBy = nullptr;
    QLabel *m_pressLabel = nullptr;
    KeySequenceEdit *m_capture = nullptr;
    QPushButton *m_assign = nullptr;
};

// Collects, depth first (children before the row, then the next sibling), every row that
// accepts a property value into the list.
void collectAcceptorItems(Q3ListViewItem *first, QList<PropertyAcceptorInterface *> &acceptors);
