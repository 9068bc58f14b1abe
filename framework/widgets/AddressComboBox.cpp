/*
 * Filters a list of candidate names by the typed text and shows the hits in a list under the
 * field. A text change in the line edit rebuilds the list through refreshMatches(), while code
 * that sets the text itself blocks that signal. Tab and Backtab are caught in the event filter,
 * other navigation keys arrive in keyPressEvent(), and both end in showHighlighted(), which copies
 * the current entry into the field.
 */
#include "widgets/AddressComboBox.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/MatchListBoxItem.h"

#include <QKeyEvent>
#include <QSignalBlocker>

QMap<QString, QString> &fileGroupNames()
{
    // One table for the whole program, created on first use; callers get a reference and can
    // change it.
    static QMap<QString, QString> table;
    return table;
}

QStringList addressCandidateNames()
{
    QStringList names;
    // A key "a.h;b.h;" yields "a.h" and "b.h"; the names come in the key order of the map.
    for (auto entry = fileGroupNames().constBegin(); entry != fileGroupNames().constEnd(); ++entry)
        names += entry.key().split(u';', Qt::SkipEmptyParts);
    return names;
}

AddressComboBox::AddressComboBox(QWidget *parent, const char *name)
    : SearchBox(parent, name, 4)
{
    // The filter lets this class see Tab before the line edit gives up the focus.
    lineEdit()->installEventFilter(this);
    setFrameStyle(QFrame::NoFrame);
    m_matchList = new AtriumListBox(0, this, nullptr, Qt::WindowFlags(9));
    m_matchList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_matchList->setLineWidth(1);
    m_matchList->setHScrollBarMode(Q3ListBox::AlwaysOff);
    // The list must not take the focus, or typing would stop when it pops up.
    m_matchList->setFocusPolicy(Qt::NoFocus);
    m_matchList->hide();
    lineEdit()->setShowBadgeWhenFocused(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &AddressComboBox::refreshMatches);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &AddressComboBox::returnPressed);
    connect(m_matchList, qOverload<Q3ListBoxItem *>(&Q3ListBox::clicked), this, &AddressComboBox::itemClicked);
}

AddressComboBox::~AddressComboBox() = default;

void AddressComboBox::setText(const QString &text)
{
    m_address = text;
    // Without the blocker the new text would start a search and could pop up the list. m_address
    // keeps this text for Escape to restore.
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(text);
}

void AddressComboBox::selectAll()
{
    lineEdit()->selectAll();
}

QString AddressComboBox::text() const
{
    return lineEdit()->text();
}

void AddressComboBox::clear()
{
    // Signals stay on here, so clearing runs refreshMatches(), which hides the list; m_address is
    // kept.
    lineEdit()->clear();
}

void AddressComboBox::refreshMatches()
{
    ++m_refreshCount;
    // Case is ignored, outer blanks are dropped and inner runs of blanks become one, so "  Foo
    // Bar " searches for "foo bar". The candidates are only lower-cased.
    const QString typed = lineEdit()->text().toLower().simplified();
    const QStringList candidates = m_candidates.isEmpty() ? addressCandidateNames() : m_candidates;
    m_matchList->clear();
    m_lastMatches.clear();
    if (typed.isEmpty()) {
        m_matchList->hide();
        return;
    }
    for (const QString &candidate : candidates) {
        const int position = candidate.toLower().indexOf(typed);
        // A candidate listed twice is offered once.
        if (position < 0 || m_lastMatches.contains(candidate))
            continue;
        MatchData match;
        // Typing "main" against "src/Main.cpp" gives position 4 and length 4.
        match.position = position;
        match.length = int(typed.size());
        match.text = candidate;
        new MatchListBoxItem(match, m_matchList);
        m_lastMatches.insert(candidate, candidate);
    }
    if (m_matchList->count() == 0) {
        m_matchList->hide();
        setBadgeText(QStringLiteral("No matches"));
        return;
    }
    // The list grows to at most 20 rows; the 2 added below makes room for the one-pixel frame at
    // top and bottom.
    int height = 0;
    for (int i = 0; i < std::min(m_matchList->count(), 20); ++i)
        height += m_matchList->itemHeight(i);
    m_matchList->setGeometry(QRect(mapToGlobal(QPoint(0, this->height())), QSize(width(), height + 2)));
    m_matchList->show();
    setBadgeText(QStringLiteral("%1 of %2").arg(1).arg(m_matchList->count()));
}

void AddressComboBox::itemClicked(Q3ListBoxItem *item)
{
    // A click that hits no entry passes null, the cast fails and the list stays open.
    if (dynamic_cast<MatchListBoxItem *>(item))
        m_matchList->hide();
}

void AddressComboBox::matchActivated(int index)
{
    itemClicked(m_matchList->item(index));
}

void AddressComboBox::returnPressed()
{
    m_matchList->hide();
    emit addressEntered(lineEdit()->text());
}

void AddressComboBox::showHighlighted()
{
    auto *item = dynamic_cast<MatchListBoxItem *>(m_matchList->item(m_matchList->currentItem()));
    if (!item)
        return;
    {
        // Announcing this text would rebuild the list from the highlighted entry and lose the
        // other matches.
        const QSignalBlocker blocker(lineEdit());
        lineEdit()->setText(item->text());
    }
    setBadgeText(QStringLiteral("%1 of %2").arg(m_matchList->currentItem() + 1).arg(m_matchList->count()));
}

bool AddressComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && m_matchList->isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int count = m_matchList->count();
        const int current = m_matchList->currentItem();
        if (key == Qt::Key_Tab && count > 0) {
            // Tab wraps round: with three matches, index 2 or no current entry leads to 0. Backtab
            // leads from 0 or none to 2. Returning true keeps the focus in the field.
            m_matchList->setCurrentItem(current < 0 || current + 1 >= count ? 0 : current + 1);
            showHighlighted();
            return true;
        }
        if (key == Qt::Key_Backtab && count > 0) {
            m_matchList->setCurrentItem(current <= 0 ? count - 1 : current - 1);
            showHighlighted();
            return true;
        }
    }
    return SearchBox::eventFilter(watched, event);
}

void AddressComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Alt) {
        m_matchList->hide();
        setText(m_address);
        SearchBox::keyPressEvent(event);
        return;
    }
    if (!m_matchList->isVisible())
        return;
    const int count = m_matchList->count();
    const int current = m_matchList->currentItem();
    const int visible = m_matchList->numItemsVisible();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Down:
        // Unlike Tab in the event filter, these moves stop at the last entry, and the upward ones
        // at the first.
        if (current + 1 < count)
            m_matchList->setCurrentItem(current + 1);
        break;
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        if (current > 0)
            m_matchList->setCurrentItem(current - 1);
        break;
    case Qt::Key_Home:
        // Home and End move through the list only when the line edit lacks the focus.
        if (lineEdit()->hasFocus()) {
            event->ignore();
            return;
        }
        m_matchList->setCurrentItem(0);
        break;
    case Qt::Key_End:
        if (lineEdit()->hasFocus()) {
            event->ignore();
            return;
        }
        m_matchList->setCurrentItem(count - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        matchActivated(current);
        return;
    case Qt::Key_PageDown:
        // Both indexes are clamped: from entry 5 with 10 visible and 12 in all, page down gives 11
        // and page up gives 0.
        m_matchList->setCurrentItem(std::min(current + visible, count - 1));
        m_matchList->setTopItem(std::min(m_matchList->topItem() + visible, count - 1));
        break;
    case Qt::Key_PageUp:
        m_matchList->setCurrentItem(std::max(current - visible, 0));
        m_matchList->setTopItem(std::max(m_matchList->topItem() - visible, 0));
        break;
    default:
        event->ignore();
        return;
    }
    showHighlighted();
}
