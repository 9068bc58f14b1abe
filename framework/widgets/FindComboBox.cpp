/*
 * Joins a history box with an arrow button whose menu inserts prepared fragments at the cursor.
 * The button's visibility follows the regular-expression setting, read once in the constructor and
 * again at each change. A click builds the menu from the shortcut list, and the chosen position
 * goes to shortcutSelected, which edits the history box's line edit. Text changes in the box are
 * passed on as textChanged.
 */
#include "widgets/FindComboBox.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/PropertyHistoryComboBox.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

FindComboBox::FindComboBox(EnvironmentPropertyValue *history, EnvironmentPropertyValue *regexpSetting,
                           QWidget *parent, bool keepEmpty, const char *name)
    : QWidget(parent)
    , m_regexp(regexpSetting)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_history = new PropertyHistoryComboBox(history, this, keepEmpty, name);
    // Qt's combo box completer ignores case by default, which could turn a typed foo into a stored
    // Foo.
    if (m_history->completer())
        m_history->completer()->setCaseSensitivity(Qt::CaseSensitive);
    layout->addWidget(m_history, 100);
    m_arrow = new QToolButton(this);
    if (name)
        m_arrow->setObjectName(QString::fromLatin1(name));
    m_arrow->setArrowType(Qt::RightArrow);
    m_arrow->setAutoRepeat(false);
    if (name && QString::fromLatin1(name).endsWith(QLatin1String(":flat")))
        m_arrow->setAutoRaise(true);
    m_arrow->setFixedWidth(18);
    connect(m_arrow, &QToolButton::clicked, this, &FindComboBox::buttonClicked);
    layout->addWidget(m_arrow, 0);
    setFocusProxy(m_history);
    connect(m_history, &QComboBox::editTextChanged, this, &FindComboBox::textChanged);
    if (m_regexp)
        connect(m_regexp, &EnvironmentPropertyValue::changed, this, &FindComboBox::regexpPropertyChanged);
    regexpPropertyChanged();
}

void FindComboBox::regexpPropertyChanged()
{
    m_arrow->setVisible(m_regexp && m_regexp->boolValue());
}

void FindComboBox::setDescription(const QString &text)
{
    m_history->setDescription(text);
}

QString FindComboBox::text() const
{
    return m_history->currentText();
}

void FindComboBox::setText(const QString &text)
{
    // An existing entry is selected, with a difference in case counting as a different text.
    // Otherwise the edit field takes the text, and a box without one has its current entry
    // rewritten.
    const int found = m_history->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        m_history->setCurrentIndex(found);
    else if (m_history->isEditable())
        m_history->setEditText(text);
    else
        m_history->setItemText(m_history->currentIndex(), text);
}

void FindComboBox::buttonClicked()
{
    AtriumPopupMenu menu(this);
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        if (m_shortcuts.at(i).menuText.isEmpty()) {
            // A separator still uses up its position, so the i captured below stays an index into
            // m_shortcuts.
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(m_shortcuts.at(i).menuText);
        connect(action, &QAction::triggered, this, [this, i] { shortcutSelected(i); });
    }
    menu.exec(m_arrow->mapToGlobal(QPoint(m_arrow->width(), 0)));
}

void FindComboBox::shortcutSelected(int position)
{
    if (position < 0 || position >= m_shortcuts.size() || !m_history->lineEdit())
        return;
    QLineEdit *edit = m_history->lineEdit();
    const Shortcut &shortcut = m_shortcuts.at(position);
    edit->insert(shortcut.fragment);
    // insert leaves the cursor behind the fragment and the offset counts from there: () inserted
    // at 2 puts it at 4, and an offset of -1 moves it back to 3, between the brackets.
    edit->setCursorPosition(edit->cursorPosition() + shortcut.caretOffset);
}
