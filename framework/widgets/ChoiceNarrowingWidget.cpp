/*
 * Narrows a list to the matches of the typed text and lets the keyboard drive it from the text
 * field. A text change runs updateMatches(), which asks the match source, refills the list and
 * adapts the height. Tab and Escape are caught by an event filter on the field, while keys the
 * field ignores arrive in keyPressEvent(). Clicks and Enter both end in the virtual itemClicked(),
 * where the two selectors close the picker and then deliver the choice.
 */
#include "widgets/ChoiceNarrowingWidget.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/MatchListBoxItem.h"
#include "widgets/PaletteColor.h"
#include "widgets/SearchBox.h"

#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

// Takes ownership of source, which may be null and then yields no matches. The list starts empty:
// it is filled by updateMatches(), called directly or through a text change.
ChoiceNarrowingWidget::ChoiceNarrowingWidget(MatchIterator *source, QWidget *parent, const char *name,
                                             Qt::WindowFlags flags, bool popup)
    : AtriumFrame(parent, name, flags)
    , m_matchSource(source)
    , m_popup(popup)
    , m_noMatchText(QStringLiteral("No match"))
{
    setFrameStyle(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_searchBox = new SearchBox(this, nullptr, popup ? SearchBox::CloseButton : SearchBox::ClearButton);
    m_lineEdit = m_searchBox->lineEdit();
    m_lineEdit->setShowDescriptionWhenFocused(true);
    // The filter sees Tab before Qt uses it to move the focus.
    m_lineEdit->installEventFilter(this);
    m_list = new AtriumListBox(0, this);
    // A click in the list must not take the focus from the field, or typing would stop narrowing.
    m_list->setFocusPolicy(Qt::NoFocus);
    if (popup) {
        m_list->setFrameStyle(QFrame::NoFrame);
        m_list->setHScrollBarMode(Q3ListBox::AlwaysOff);
        m_list->hide();
    } else {
        m_list->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_list->setLineWidth(1);
    }
    m_layout = new QVBoxLayout(this);
    const int margin = popup ? 4 : 0;
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(popup ? 0 : 5);
    m_layout->addWidget(m_searchBox, 0, Qt::AlignTop);
    m_layout->addWidget(m_list);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &ChoiceNarrowingWidget::textChanged);
    if (popup) {
        connect(m_searchBox, &SearchBox::closeClicked, this, &ChoiceNarrowingWidget::close);
        connect(m_list, qOverload<Q3ListBoxItem *>(&Q3ListBox::onItem), this, &ChoiceNarrowingWidget::listBoxOnItem);
    }
    connect(m_list, qOverload<Q3ListBoxItem *>(&Q3ListBox::clicked), this, &ChoiceNarrowingWidget::itemClicked);
    setFocusProxy(m_lineEdit);
    // Stands until the first updateMatches() clears it or replaces it with the no-match text.
    m_lineEdit->setBadgeText(QStringLiteral("Working"));
}

ChoiceNarrowingWidget::~ChoiceNarrowingWidget() = default;

void ChoiceNarrowingWidget::setMargin(int margin)
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

void ChoiceNarrowingWidget::updateMatches(bool allowRepeatedTexts)
{
    ++m_fillCount;
    m_list->clear();
    const QString filter = m_lineEdit->text().toLower().simplified();
    const QList<MatchData> matches = m_matchSource ? m_matchSource->matches(filter) : QList<MatchData>();
    QSet<QString> added;
    int current = -1;
    for (const MatchData &match : matches) {
        // Of matches with the same text, the first one wins.
        if (!allowRepeatedTexts && added.contains(match.text))
            continue;
        added.insert(match.text);
        // The item adds itself to the end of the list, which owns it from then on; count() - 1
        // below is therefore its row.
        new MatchListBoxItem(match, m_list);
        // Prefers the first match that begins with the typed text over one that merely contains
        // it. An empty filter is a prefix of everything, so row 0 is chosen.
        if (current < 0 && match.text.toLower().startsWith(filter))
            current = m_list->count() - 1;
    }
    if (m_list->count() > 0)
        m_list->setCurrentItem(current < 0 ? 0 : current);
    // The list grows to 20 rows and scrolls beyond that: 30 matches of 18 pixels give a height of
    // 360, or 361 in a popup.
    const int rows = std::min(m_list->count(), 20);
    const int itemHeight = m_list->count() > 0 ? m_list->itemHeight(0) : 0;
    int listHeight = itemHeight * rows;
    if (m_popup) {
        listHeight += 1;
        const QMargins margins = m_layout->contentsMargins();
        // A popup fixes its own height too, so that it shrinks and grows with the number of
        // matches.
        setFixedHeight(listHeight + m_searchBox->sizeHint().height() + margins.top() + margins.bottom());
    }
    m_list->setFixedHeight(std::max(listHeight, m_popup ? 0 : itemHeight));
    if (m_list->count() > 0) {
        if (m_popup)
            m_list->show();
        m_lineEdit->setBadgeText(QString());
    } else {
        if (m_popup)
            m_list->hide();
        m_lineEdit->setBadge(m_noMatchText, PaletteColor(0xF01));
    }
}

void ChoiceNarrowingWidget::textChanged()
{
    updateMatches(true);
}

// Does nothing here; the selectors override it to act on the choice.
void ChoiceNarrowingWidget::itemClicked(Q3ListBoxItem *)
{
}

// Hook for subclasses that follow the current row; Tab and Backtab call it, the arrow keys do not.
void ChoiceNarrowingWidget::syncItem(int)
{
}

void ChoiceNarrowingWidget::matchActivated(int index)
{
    itemClicked(m_list->item(index));
}

// Connected for popups, where the row under the pointer becomes current as in a menu.
void ChoiceNarrowingWidget::listBoxOnItem(Q3ListBoxItem *item)
{
    if (dynamic_cast<MatchListBoxItem *>(item))
        m_list->setCurrentItem(item);
}

bool ChoiceNarrowingWidget::close()
{
    const bool closed = AtriumFrame::close();
    // Inside a menu, hiding this widget would leave the menu around it open, so the window is
    // asked to close it.
    if (qobject_cast<QMenu *>(parentWidget()))
        if (IAtriumWindow *window = atriumWindow())
            window->closeActiveMenu();
    return closed;
}

bool ChoiceNarrowingWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int count = m_list->count();
        const int current = m_list->currentItem();
        if (key == Qt::Key_Escape) {
            if (m_popup)
                close();
        } else if (key == Qt::Key_Tab) {
            // Wraps round: with three rows, Tab on row 2 goes to row 0, and Backtab on row 0 goes
            // to row 2. Returning true keeps the focus in the field.
            const int next = current < 0 || current + 1 >= count ? 0 : current + 1;
            m_list->setCurrentItem(next);
            syncItem(next);
            return true;
        } else if (key == Qt::Key_Backtab) {
            const int previous = current <= 0 ? count - 1 : current - 1;
            m_list->setCurrentItem(previous);
            syncItem(previous);
            return true;
        }
    }
    return AtriumFrame::eventFilter(watched, event);
}

// Handles what the field leaves unhandled, since Qt passes ignored keys on to the parent. Unlike
// Tab, the arrows stop at the ends. Moving through the list clears the badge.
void ChoiceNarrowingWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int current = m_list->currentItem();
    const int count = m_list->count();
    switch (key) {
    case Qt::Key_Up:
        m_lineEdit->setBadgeText(QString());
        if (current > 0)
            m_list->setCurrentItem(current - 1);
        return;
    case Qt::Key_Down:
        m_lineEdit->setBadgeText(QString());
        if (current + 1 < count)
            m_list->setCurrentItem(current + 1);
        return;
    case Qt::Key_Home:
        // Plain Home and End belong to the text cursor while the field has the focus; with Control
        // they move through the list.
        if (control || !m_lineEdit->hasFocus()) {
            m_lineEdit->setBadgeText(QString());
            m_list->setCurrentItem(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (control || !m_lineEdit->hasFocus()) {
            m_lineEdit->setBadgeText(QString());
            m_list->setCurrentItem(count - 1);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        matchActivated(current);
        return;
    case Qt::Key_PageDown:
        m_lineEdit->setBadgeText(QString());
        listBoxPageDown(m_list);
        return;
    case Qt::Key_PageUp:
        m_lineEdit->setBadgeText(QString());
        listBoxPageUp(m_list);
        return;
    case Qt::Key_Alt:
        if (m_popup) {
            close();
            return;
        }
        break;
    default:
        break;
    }
    // Lets the parent widget have the keys not used here.
    event->ignore();
}

void ProjectSelector::itemClicked(Q3ListBoxItem *item)
{
    // The cast gives null for a missing item as well as for one of another kind, so Enter without
    // a current row does nothing.
    auto *match = dynamic_cast<MatchListBoxItem *>(item);
    if (!match)
        return;
    // Copied before close(), so that the signal does not depend on the item outliving the picker.
    const QString project = match->matchData().secondText;
    close();
    emit projectSelected(project);
}

void ConfigurationSelector::itemClicked(Q3ListBoxItem *item)
{
    auto *match = dynamic_cast<MatchListBoxItem *>(item);
    if (!match)
        return;
    const QString name = match->matchData().text;
    close();
    if (IAtriumWindow *window = atriumWindow())
        window->setBuildConfiguration(name);
}

int ConfigurationSelector::selectConfiguration(const QString &name)
{
    // The loop runs to the end, so the last of several equal names becomes current; without a
    // match the current row stays. The result is the number of rows, not an index.
    for (int i = 0; i < list()->count(); ++i)
        if (auto *match = dynamic_cast<MatchListBoxItem *>(list()->item(i)); match && match->text() == name)
            list()->setCurrentItem(i);
    return list()->count();
}
