/*
 * Looks up matches while the user types and offers them in the drop-down. A text change queries
 * the source, rebuilds the list box and opens the popup; the event filter on the line edit
 * redirects navigation keys to the list while the popup is visible. Row numbers index m_matches
 * directly, except for the placeholder row, which is shown when m_matches is empty. m_typed holds
 * the user's own text so that moving through the rows does not replace it.
 */
#include "widgets/MatchComboBox.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/MatchListBoxItem.h"

#include <QKeyEvent>
#include <QSignalBlocker>

MatchComboBox::MatchComboBox(MatchIterator *source, QWidget *parent, const char *name)
    : AtriumComboBox(true, parent, name)
    , m_source(source)
{
    setSizeLimit(20);
    atriumLineEdit()->setDescription(QStringLiteral("Address"));
    setDuplicatesEnabled(false);
    setInsertionPolicy(NoInsertion);
    auto *list = new AtriumListBox(1, this, nullptr, Qt::WindowFlags(9));
    setListBox(list);
    list->setFixedWidth(400);
    list->installEventFilter(this);
    // No match stands behind this row, so activating it emits nothing.
    insertItem(QStringLiteral("(No matches)"));
    atriumLineEdit()->installEventFilter(this);
    connect(this, &Q3ComboBox::textChanged, this, &MatchComboBox::refreshMatchesAndPopup);
    connect(this, qOverload<int>(&Q3ComboBox::activated), this, qOverload<int>(&MatchComboBox::matchActivated));
}

MatchComboBox::~MatchComboBox() = default;

void MatchComboBox::resetToPlaceholder()
{
    listBox()->clear();
    listBox()->insertItem(QStringLiteral("(No matches)"));
    m_matches.clear();
}

void MatchComboBox::setCurrentItem(int index)
{
    // The typed text is put back after the base call. Signals are blocked because a textChanged
    // from here would run refreshMatchesAndPopup() and rebuild the list during navigation.
    const QSignalBlocker boxBlocker(this);
    const QSignalBlocker listBlocker(listBox());
    Q3ComboBox::setCurrentItem(index);
    const QSignalBlocker editBlocker(lineEdit());
    lineEdit()->setText(m_typed);
}

void MatchComboBox::refreshMatchesAndPopup()
{
    m_typed = lineEdit()->text();
    // The source gets normalized text while m_typed stays raw: "  Foo   Bar " is looked up as "foo
    // bar". A null source counts as no matches.
    m_matches = m_source ? m_source->matches(m_typed.toLower().simplified()) : QList<MatchData>();
    listBox()->clear();
    if (m_matches.isEmpty()) {
        resetToPlaceholder();
        hidePopup();
        return;
    }
    // Each item inserts itself into the list box, in the order of m_matches, which keeps row and
    // match indexes equal.
    for (const MatchData &match : m_matches)
        new MatchListBoxItem(match, listBox());
    popup();
}

void MatchComboBox::popup()
{
    if (m_matches.isEmpty())
        return;
    Q3ComboBox::popup();
    // Focus goes back to the edit so that typing can continue with the list open.
    lineEdit()->setFocus(Qt::OtherFocusReason);
}

void MatchComboBox::matchActivated(int index)
{
    // Rejects -1 (no current row) and the placeholder row, whose index 0 is out of range for an
    // empty m_matches.
    if (index >= 0 && index < m_matches.size())
        emit matchActivated(m_matches.at(index));
}

bool MatchComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            hidePopup();
            resetToPlaceholder();
            // Clearing with signals on would start a new lookup for the empty text.
            const QSignalBlocker blocker(lineEdit());
            lineEdit()->clear();
            m_typed.clear();
            return true;
        }
        // With the popup closed these keys keep their normal meaning in the line edit.
        if (isPopupVisible()) {
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                keyPressEvent(key);
                return true;
            default:
                break;
            }
        }
    }
    return AtriumComboBox::eventFilter(watched, event);
}

void MatchComboBox::keyPressEvent(QKeyEvent *event)
{
    Q3ListBox *list = listBox();
    const int current = list->currentItem();
    const int count = list->count();
    // A page is the visible row limit or the whole list if shorter: with 50 rows and a limit of
    // 20, Page Down goes from row 10 to 30, and from row 45 to the last row, 49.
    const int page = std::max(1, std::min(count, sizeLimit()));
    switch (event->key()) {
    case Qt::Key_Up: list->setCurrentItem(std::max(0, current - 1)); break;
    case Qt::Key_Down: list->setCurrentItem(std::min(count - 1, current + 1)); break;
    case Qt::Key_Home: list->setCurrentItem(0); break;
    case Qt::Key_End: list->setCurrentItem(count - 1); break;
    case Qt::Key_PageUp: list->setCurrentItem(std::max(0, current - page)); break;
    case Qt::Key_PageDown: list->setCurrentItem(std::min(count - 1, current + page)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        hidePopup();
        matchActivated(list->currentItem());
        break;
    default:
        AtriumComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
}
