/*
 * Maps integer ids to window-wide shortcuts and forwards each key press as activated(id). The map
 * is the only record of the items, so an unknown id yields an empty key, a disabled state or no
 * action.
 */
#include "widgets/qt3/Q3Accel.h"

#include <QShortcut>
#include <QWidget>

Q3Accel::Q3Accel(QWidget *parent, const char *name)
    : QObject(parent)
    , m_widget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

int Q3Accel::insertItem(const QKeySequence &key, int id)
{
    if (id < 0) {
        id = m_nextId;
        while (m_items.contains(id))
            ++id;
    }
    // The counter only grows, so automatic ids do not reuse removed ones: after an explicit 10,
    // the next is 11.
    m_nextId = std::max(m_nextId, id + 1);
    // Must precede the insert below, or the shortcut replaced under this id would stay active.
    removeItem(id);
    auto *shortcut = new QShortcut(key, m_widget);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, id] { emit activated(id); });
    m_items.insert(id, shortcut);
    return id;
}

void Q3Accel::removeItem(int id)
{
    if (QShortcut *shortcut = m_items.take(id))
        delete shortcut;
}

void Q3Accel::clear()
{
    qDeleteAll(m_items);
    m_items.clear();
}

QKeySequence Q3Accel::key(int id) const
{
    const QShortcut *shortcut = m_items.value(id);
    return shortcut ? shortcut->key() : QKeySequence();
}

void Q3Accel::setItemEnabled(int id, bool enabled)
{
    if (QShortcut *shortcut = m_items.value(id))
        shortcut->setEnabled(enabled);
}

bool Q3Accel::isItemEnabled(int id) const
{
    const QShortcut *shortcut = m_items.value(id);
    return shortcut && shortcut->isEnabled();
}

QKeySequence Q3Accel::shortcutKey(const QString &text)
{
    // "&File" gives Alt+F. In "Save && E&xit" the double "&" is skipped as a literal, giving
    // Alt+X. A final "&" has no letter after it and is ignored.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        const QKeySequence letter(QString(text.at(i + 1).toUpper()));
        if (letter.isEmpty())
            return QKeySequence();
        return QKeySequence(QKeyCombination(Qt::AltModifier, letter[0].key()));
    }
    return QKeySequence();
}
