/*
 * Declares a search field that leaves text and history to its inner combo box and itself keeps
 * just the shortcut list, which the owner supplies through setShortcuts before the button has
 * anything to offer.
 */
#pragma once

#include <QList>
#include <QWidget>

class EnvironmentPropertyValue;
class PropertyHistoryComboBox;
class QToolButton;

// The find-string field: a history box bound to a setting and an arrow button, shown while
// regular expressions are on, that inserts regular-expression fragments.
class FindComboBox : public QWidget
{
    Q_OBJECT

public:
    // An empty menuText stands for a separator. caretOffset counts from the end of the inserted
    // fragment, so a negative value moves the cursor back into it.
    struct Shortcut {
        QString menuText;
        QString fragment;
        int caretOffset = 0;
    };

    FindComboBox(EnvironmentPropertyValue *history, EnvironmentPropertyValue *regexpSetting, QWidget *parent,
                 bool keepEmpty, const char *name = nullptr);

    QString text() const;
    void setText(const QString &text);
    PropertyHistoryComboBox *historyBox() const { return m_history; }
    QToolButton *arrowButton() const { return m_arrow; }
    void setShortcuts(const QList<Shortcut> &shortcuts) { m_shortcuts = shortcuts; }
    const QList<Shortcut> &shortcuts() const { return m_shortcuts; }

public slots:
    void setDescription(const QString &text);
    void buttonClicked();
    void shortcutSelected(int position);
    void regexpPropertyChanged();

signals:
    void textChanged(const QString &text);

private:
    PropertyHistoryComboBox *m_history = nullptr;
    // May be null, in which case the arrow stays hidden.
    EnvironmentPropertyValue *m_regexp = nullptr;
    QToolButton *m_arrow = nullptr;
    QList<Shortcut> m_shortcuts;
};
