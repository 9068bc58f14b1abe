/*
 * Builds the popup and moves the selection through its lists. When both lists are visible they act
 * as one ring with the diagnostics above the suggestions, and the selected item tells which list
 * is active. The keys therefore clear the selection in the list they leave, and highlighting a
 * diagnostic clears the one among the suggestions. The signatures have their own index, which
 * changes in showPrototype alone; the cursor keys step through them only when neither list is
 * visible.
 */
#include "widgets/SuggestionPopup.h"

#include "widgets/AtriumListBox.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/TextIconLabel.h"
#include "widgets/WidgetSeparator.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

// Also true when no item is current, as the index is then below 0.
bool listIsAtFirst(const Q3ListBox *list)
{
    return list->currentItem() <= 0;
}

// An empty list without a current item counts as being at its end, since -1 + 1 equals the count
// of 0.
bool listIsAtLast(const Q3ListBox *list)
{
    return list->currentItem() + 1 == list->count();
}

void listSelectFirst(Q3ListBox *list)
{
    list->setCurrentItem(0);
    list->setSelected(0, true);
}

void listSelectLast(Q3ListBox *list)
{
    list->setCurrentItem(list->count() - 1);
    list->setSelected(list->count() - 1, true);
}

// Without a current item the step goes from -1 to 0. At the end of three items, wrap leads from 2
// to 0; without it the position stays.
void listStepDown(Q3ListBox *list, bool wrap)
{
    if (listIsAtLast(list)) {
        if (wrap)
            listSelectFirst(list);
        return;
    }
    list->setCurrentItem(list->currentItem() + 1);
}

void listStepUp(Q3ListBox *list, bool wrap)
{
    // With no current item, going up enters the list from below, even when wrap is off.
    if (list->currentItem() < 0) {
        listSelectLast(list);
        return;
    }
    if (list->currentItem() == 0) {
        if (wrap)
            listSelectLast(list);
        return;
    }
    list->setCurrentItem(list->currentItem() - 1);
}

namespace {
void baseBackground(QWidget *widget)
{
    widget->setBackgroundRole(QPalette::Base);
    widget->setAutoFillBackground(true);
}

// The second pixmap is for the disabled state, which showPrototype sets at either end of the
// signatures.
QIcon arrowIcon(EmbeddedImage normal, EmbeddedImage disabled)
{
    QIcon icon(embeddedPixmap(normal));
    icon.addPixmap(embeddedPixmap(disabled), QIcon::Disabled);
    return icon;
}
} // namespace

SuggestionPopup::SuggestionPopup(QWidget *parent, const char *name, Qt::WindowFlags flags, QObject *editor)
    : AtriumFrame(parent, name, flags)
    , m_editor(editor)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    ensurePolished();
    m_diagnosticList = new AtriumListBox(1, this);
    m_diagnosticList->setFrameStyle(QFrame::NoFrame);
    m_diagnosticList->setBackgroundRole(QPalette::Base);
    m_diagnosticList->setVScrollBarMode(Q3ListBox::AlwaysOff);
    m_diagnosticList->setHScrollBarMode(Q3ListBox::AlwaysOff);
    // Neither the list nor its viewport, which receives the clicks, takes the focus, so typing can
    // go on where it was.
    m_diagnosticList->setFocusPolicy(Qt::NoFocus);
    m_diagnosticList->viewport()->setFocusPolicy(Qt::NoFocus);
    m_diagnosticList->hide();
    // Reacts to each highlight, whether from a key or the mouse, so that two lists do not show a
    // selection at once.
    connect(m_diagnosticList, qOverload<int>(&Q3ListBox::highlighted), this, &SuggestionPopup::diagnosticSelected);
    m_headerSeparator = new WidgetSeparator(this);
    baseBackground(m_headerSeparator);
    m_headerSeparator->hide();
    m_header = new QWidget(this);
    baseBackground(m_header);
    m_header->hide();
    m_signatureLabel = new TextIconLabel(m_header);
    baseBackground(m_signatureLabel);
    m_prevButton = new AtriumToolButton(m_header);
    m_prevButton->setIcon(arrowIcon(EmbeddedImage::BackArrow, EmbeddedImage::BackArrowActive));
    m_prevButton->setAutoRaise(true);
    baseBackground(m_prevButton);
    m_prevButton->setFocusPolicy(Qt::ClickFocus);
    m_prevButton->setToolTip(QStringLiteral("Previous Signature"));
    connect(m_prevButton, &QToolButton::clicked, this, &SuggestionPopup::prevPrototype);
    m_nextButton = new AtriumToolButton(m_header);
    m_nextButton->setIcon(arrowIcon(EmbeddedImage::ForwardArrow, EmbeddedImage::ForwardArrowActive));
    m_nextButton->setAutoRaise(true);
    baseBackground(m_nextButton);
    m_nextButton->setFocusPolicy(Qt::ClickFocus);
    m_nextButton->setToolTip(QStringLiteral("Next Signature"));
    connect(m_nextButton, &QToolButton::clicked, this, &SuggestionPopup::nextPrototype);
    m_listSeparator = new WidgetSeparator(this);
    baseBackground(m_listSeparator);
    m_listSeparator->hide();
    m_suggestionList = new AtriumListBox(1, this);
    m_suggestionList->setFrameStyle(QFrame::NoFrame);
    m_suggestionList->setBackgroundRole(QPalette::Base);
    m_suggestionList->setHScrollBarMode(Q3ListBox::AlwaysOff);
    m_suggestionList->setFocusPolicy(Qt::NoFocus);
    m_suggestionList->viewport()->setFocusPolicy(Qt::NoFocus);
    m_suggestionList->hide();
    connect(m_suggestionList, qOverload<Q3ListBoxItem *>(&Q3ListBox::doubleClicked), this,
            &SuggestionPopup::suggestionDoubleClicked);
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(3, 3, 3, 3);
    headerLayout->setSpacing(0);
    // The stretch gives the signature all spare width and keeps the two buttons at the right.
    headerLayout->addWidget(m_signatureLabel, 100);
    headerLayout->addSpacing(5);
    headerLayout->addWidget(m_prevButton);
    headerLayout->addWidget(m_nextButton);
    auto *layout = new QVBoxLayout(this);
    // One pixel on each side leaves the frame line uncovered.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_headerSeparator);
    layout->addWidget(m_diagnosticList);
    layout->addWidget(m_listSeparator);
    layout->addWidget(m_suggestionList);
}

// Starts at the first signature; an empty list gives -1, which hides the header.
void SuggestionPopup::setPrototypes(const QStringList &prototypes)
{
    m_prototypes = prototypes;
    showPrototype(prototypes.isEmpty() ? -1 : 0);
}

// Brings index, header, text and buttons into step. With three signatures, index 0 disables the
// previous button and index 2 the next one; an index out of range hides the header and empties the
// label.
void SuggestionPopup::showPrototype(int index)
{
    m_currentPrototype = index;
    const bool shown = index >= 0 && index < m_prototypes.size();
    m_header->setVisible(shown);
    // isVisibleTo answers for the lists even while the popup itself is still hidden. The result is
    // taken only here, so lists should be shown or hidden before the signatures are set.
    m_headerSeparator->setVisible(shown && (m_diagnosticList->isVisibleTo(this) || m_suggestionList->isVisibleTo(this)));
    m_signatureLabel->setItemText(0, shown ? m_prototypes.at(index) : QString());
    m_prevButton->setEnabled(index > 0);
    m_nextButton->setEnabled(shown && index + 1 < m_prototypes.size());
}

// With two diagnostics and three suggestions the order is D0, D1, S0, S1, S2 and back to D0. The
// steps inside a list do not wrap, because the crossing is made here. If nothing is selected, the
// suggestions are moved.
void SuggestionPopup::cursorDown()
{
    const bool diagnostics = m_diagnosticList->isVisibleTo(this);
    const bool suggestions = m_suggestionList->isVisibleTo(this);
    if (diagnostics && suggestions) {
        if (m_diagnosticList->selectedItem()) {
            if (listIsAtLast(m_diagnosticList)) {
                m_diagnosticList->clearSelection();
                listSelectFirst(m_suggestionList);
            } else {
                listStepDown(m_diagnosticList, false);
            }
        } else if (listIsAtLast(m_suggestionList)) {
            m_suggestionList->clearSelection();
            listSelectFirst(m_diagnosticList);
        } else {
            listStepDown(m_suggestionList, false);
        }
    } else if (diagnostics) {
        listStepDown(m_diagnosticList, true);
    } else if (suggestions) {
        // A single visible list wraps onto itself, while the signatures below stop at the last
        // one.
        listStepDown(m_suggestionList, true);
    } else if (m_currentPrototype + 1 < m_prototypes.size()) {
        nextPrototype();
    }
}

// Runs the ring of cursorDown backwards: from the first suggestion to the last diagnostic, and
// from the first diagnostic to the last suggestion. If nothing is selected, the diagnostics are
// moved.
void SuggestionPopup::cursorUp()
{
    const bool diagnostics = m_diagnosticList->isVisibleTo(this);
    const bool suggestions = m_suggestionList->isVisibleTo(this);
    if (diagnostics && suggestions) {
        if (m_suggestionList->selectedItem()) {
            if (listIsAtFirst(m_suggestionList)) {
                m_suggestionList->clearSelection();
                listSelectLast(m_diagnosticList);
            } else {
                listStepUp(m_suggestionList, false);
            }
        } else if (listIsAtFirst(m_diagnosticList)) {
            m_diagnosticList->clearSelection();
            listSelectLast(m_suggestionList);
        } else {
            listStepUp(m_diagnosticList, false);
        }
    } else if (diagnostics) {
        listStepUp(m_diagnosticList, true);
    } else if (suggestions) {
        listStepUp(m_suggestionList, true);
    } else if (m_currentPrototype > 0) {
        prevPrototype();
    }
}

// Pages through the suggestions whenever they are visible, even if the selection is in the
// diagnostics.
void SuggestionPopup::pageDown()
{
    listBoxPageDown(m_suggestionList->isVisibleTo(this) ? m_suggestionList : m_diagnosticList);
}

void SuggestionPopup::pageUp()
{
    listBoxPageUp(m_suggestionList->isVisibleTo(this) ? m_suggestionList : m_diagnosticList);
}

// Works in two stages when both lists are visible: from a later suggestion it goes to the first
// suggestion, and from there to the first diagnostic.
void SuggestionPopup::home()
{
    const bool diagnostics = m_diagnosticList->isVisibleTo(this);
    const bool suggestions = m_suggestionList->isVisibleTo(this);
    if (diagnostics && suggestions) {
        if (m_diagnosticList->selectedItem()) {
            listSelectFirst(m_diagnosticList);
        } else if (listIsAtFirst(m_suggestionList)) {
            listSelectFirst(m_diagnosticList);
            m_suggestionList->clearSelection();
        } else {
            listSelectFirst(m_suggestionList);
        }
    } else if (diagnostics) {
        listSelectFirst(m_diagnosticList);
    } else if (suggestions) {
        listSelectFirst(m_suggestionList);
    }
}

// The counterpart of home: a selected diagnostic leads to the last diagnostic first, and a second
// call goes on to the last suggestion.
void SuggestionPopup::end()
{
    const bool diagnostics = m_diagnosticList->isVisibleTo(this);
    const bool suggestions = m_suggestionList->isVisibleTo(this);
    if (diagnostics && suggestions) {
        if (!m_diagnosticList->selectedItem()) {
            listSelectLast(m_suggestionList);
        } else if (listIsAtLast(m_diagnosticList)) {
            m_diagnosticList->clearSelection();
            listSelectLast(m_suggestionList);
        } else {
            listSelectLast(m_diagnosticList);
        }
    } else if (diagnostics) {
        listSelectLast(m_diagnosticList);
    } else if (suggestions) {
        listSelectLast(m_suggestionList);
    }
}

// Stops at the last signature, and does nothing without signatures, as -1 + 1 is not below 0.
void SuggestionPopup::nextPrototype()
{
    if (m_currentPrototype + 1 < m_prototypes.size())
        showPrototype(m_currentPrototype + 1);
}

void SuggestionPopup::prevPrototype()
{
    if (m_currentPrototype > 0)
        showPrototype(m_currentPrototype - 1);
}

void SuggestionPopup::diagnosticSelected(int)
{
    if (m_suggestionList->selectedItem())
        m_suggestionList->clearSelection();
}

// Only reports the text; inserting it and closing the popup are left to the receiver.
void SuggestionPopup::suggestionDoubleClicked(Q3ListBoxItem *item)
{
    if (item)
        emit suggestionChosen(item->text());
}
