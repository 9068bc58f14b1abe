/*
 * Edits one input line at the end of a text log by keeping prompt, text and cursor in members and
 * rewriting the last log line from them in setInput. Typing, history recall and completion go
 * through that method, which does nothing unless startInput has opened an input. Submitting closes
 * the input, records the line and emits inputReady; the receiver has to call startInput before
 * editing can go on. Completion either rewrites the line or opens a popup list, whose events pass
 * through eventFilter until hideCompletions takes it down.
 */
#include "shell/ConsoleWidget.h"

#include "properties/PropertyValue.h"
#include "shell/AutocompleteInterface.h"
#include "widgets/AtriumListBox.h"
#include "widgets/qt3/Q3PopupMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

ConsoleWidget::ConsoleWidget(QWidget *parent, PropertyValue *historySetting, AutocompleteInterface *completer)
    : TextLogWidget(parent)
    , m_completer(completer)
    , m_historySetting(historySetting)
{
    setCursor(Qt::IBeamCursor);
    setCanPaste(true);
    if (historySetting) {
        m_history = historySetting->stringListValue(false);
        // One past the last entry means that nothing is recalled yet: with 3 entries the index
        // starts at 3 and the first Up shows entry 2, the newest.
        m_historyIndex = int(m_history.size());
    }
}

ConsoleWidget::~ConsoleWidget()
{
    if (m_completionList)
        m_completionList->removeEventFilter(this);
}

AtriumListBox *ConsoleWidget::completionList() const
{
    return m_completionList;
}

void ConsoleWidget::startInput(const QString &prompt)
{
    m_prompt = prompt;
    // Has to be set before setInputString below, since setInput returns at once while no input is
    // active.
    m_inputActive = true;
    m_inputCursor = 0;
    // setInput replaces the whole last line, so output already standing there is protected by
    // starting a new line.
    if (!lineText(lineCount() - 1).isEmpty())
        append(QStringLiteral("\n"));
    setInputString(QString());
}

void ConsoleWidget::startInput()
{
    startInput(QString());
}

void ConsoleWidget::setInput(const QString &text, int cursor)
{
    if (!m_inputActive)
        return;
    m_input = text;
    // A cursor outside the text is pulled to the nearer end, so later edits can use m_inputCursor
    // as an index without checking it.
    m_inputCursor = std::clamp(cursor, 0, int(text.size()));
    beginUpdate();
    setLastLineText(m_prompt + text);
    // The log's column counts the prompt too: with the prompt ">" and input cursor 2, the column
    // is 3.
    setCursorPosition(lineCount() - 1, int(m_prompt.size()) + m_inputCursor);
    updateWidestLine();
    endUpdate(ShowCursor);
}

void ConsoleWidget::setInputString(const QString &text)
{
    setInput(text, int(text.size()));
}

void ConsoleWidget::insertCharacter(QChar character)
{
    if (!m_inputActive)
        return;
    const char16_t c = character.unicode();
    // A carriage return submits. When it comes from insertText, the characters after it are
    // dropped unless the inputReady receiver has already started a new input.
    if (c == 13) {
        submitInput();
        return;
    }
    // Only printable ASCII enters the line; a tab, line feed or accented letter is skipped and the
    // cursor stays.
    if (c < 32 || c > 126)
        return;
    QString text = m_input;
    if (m_overwrite && m_inputCursor < text.size())
        text[m_inputCursor] = character;
    else
        text.insert(m_inputCursor, character);
    setInput(text, m_inputCursor + 1);
}

void ConsoleWidget::insertText(const QString &text)
{
    beginUpdate();
    const QByteArray bytes = text.toLatin1();
    // The uchar cast keeps bytes above 127 from turning negative where char is signed, so
    // insertCharacter sees their real code and drops them.
    for (const char byte : bytes)
        insertCharacter(QChar(uchar(byte)));
    endUpdate(0);
}

void ConsoleWidget::deleteBack()
{
    if (m_inputActive && m_inputCursor > 0)
        setInput(QString(m_input).remove(m_inputCursor - 1, 1), m_inputCursor - 1);
}

void ConsoleWidget::del()
{
    // With the cursor at the end, remove finds nothing to take out and the text stays as it is.
    if (m_inputActive)
        setInput(QString(m_input).remove(m_inputCursor, 1), m_inputCursor);
}

void ConsoleWidget::lineStart()
{
    setInput(m_input, 0);
}

void ConsoleWidget::lineEnd()
{
    setInput(m_input, int(m_input.size()));
}

void ConsoleWidget::overwriteToggle()
{
    setCursorStyle(m_overwrite ? BlockCursor : UnderlineCursor);
}

void ConsoleWidget::submitInput()
{
    commitInput();
}

void ConsoleWidget::commitInput()
{
    // A local copy is emitted because a receiver that calls startInput empties m_input while the
    // signal is still running.
    const QString line = m_input;
    m_inputActive = false;
    if (m_newlineOnEnter)
        append(QStringLiteral("\n"));
    m_inputCursor = 0;
    // Empty lines and a direct repeat of the newest entry are not recorded: after a, b another b
    // adds nothing, but another a does.
    if (!line.isEmpty() && (m_history.isEmpty() || m_history.last() != line)) {
        m_history << line;
        if (m_historySetting)
            setPropertyStringList(m_historySetting, m_history);
    }
    // Reset even when the line was not recorded, and before the signal, because the receiver may
    // start the next input from inside it.
    m_historyIndex = int(m_history.size());
    emit inputReady(line);
}

void ConsoleWidget::showHistoryEntry(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    m_historyIndex = index;
    setInputString(m_history.at(index));
}

void ConsoleWidget::historySelected(int index)
{
    showHistoryEntry(index);
}

void ConsoleWidget::addHistoryMenu(Q3PopupMenu *menu)
{
    if (!menu || m_history.isEmpty())
        return;
    auto *history = new Q3PopupMenu(menu);
    history->setTitle(QStringLiteral("History"));
    // Newest entry first. Each action captures its history index, not its menu position, so with 3
    // entries the top item recalls entry 2.
    for (int i = int(m_history.size()) - 1; i >= 0; --i) {
        QAction *entry = history->addAction(m_history.at(i));
        connect(entry, &QAction::triggered, this, [this, i] { historySelected(i); });
    }
    menu->addMenu(history);
}

void ConsoleWidget::clear()
{
    TextLogWidget::clear();
    // Opens a fresh input under the same prompt, which drops typed text and also reactivates input
    // if a submitted line had closed it.
    startInput(m_prompt);
}

void ConsoleWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Paging keys go to the log whether or not an input is active, so output can be scrolled while
    // typing.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        TextLogWidget::keyPressEvent(event);
        return;
    }
    if (!m_inputActive) {
        TextLogWidget::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        // An ignored key event travels on to the parent widget, and the input line is left alone.
        event->ignore();
        return;
    case Qt::Key_Escape: break;
    case Qt::Key_Tab:
        if (m_completer)
            complete();
        break;
    case Qt::Key_Backspace: deleteBack(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: submitInput(); break;
    case Qt::Key_Insert: overwriteToggle(); break;
    case Qt::Key_Delete: del(); break;
    case Qt::Key_Home: lineStart(); break;
    case Qt::Key_End: break;
    case Qt::Key_Left: setInput(m_input, std::max(0, m_inputCursor - 1)); break;
    case Qt::Key_Right: setInput(m_input, std::min(int(m_input.size()), m_inputCursor + 1)); break;
    case Qt::Key_Up:
        if (m_historyIndex >= 1)
            showHistoryEntry(m_historyIndex - 1);
        break;
    case Qt::Key_Down:
        // Down on the newest entry leaves the history with an empty line: with 3 entries the index
        // goes from 2 to 3. At 3 a further Down changes nothing, so newly typed text is kept.
        if (m_historyIndex < m_history.size() - 1) {
            showHistoryEntry(m_historyIndex + 1);
        } else if (m_historyIndex == m_history.size() - 1) {
            m_historyIndex = int(m_history.size());
            setInputString(QString());
        }
        break;
    default: {
        const QString text = event->text();
        if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() > 126) {
            TextLogWidget::keyPressEvent(event);
            return;
        }
        insertText(text);
        break;
    }
    }
    event->accept();
    update();
}

// Tab completion: the word before the cursor is completed to the candidates' common prefix;
// when it already is that prefix and several candidates remain, a list offers them.
void ConsoleWidget::complete()
{
    const QString before = m_input.left(m_inputCursor);
    // The index of the whitespace before the word, or -1 when the word begins the line, so start +
    // 1 is the word's first character either way. For "print fo" it is 5 and the prefix is "fo".
    int start = -1;
    for (int i = int(before.size()) - 1; i >= 0; --i)
        if (before.at(i).isSpace()) {
            start = i;
            break;
        }
    m_completionWordStart = start;
    const QString prefix = before.mid(start + 1);
    const QStringList candidates = m_completer->complete(prefix);
    if (candidates.isEmpty())
        return;
    const QString &first = candidates.first();
    int shared = int(first.size());
    for (int i = 1; i < candidates.size(); ++i) {
        const QString &other = candidates.at(i);
        int n = 0;
        // Case is ignored and the length can only shrink: "Format", "forward" and "fold" give 6,
        // then 3, then 2.
        while (n < shared && n < other.size() && first.at(n).toUpper() == other.at(n).toUpper())
            ++n;
        shared = n;
    }
    if (shared == prefix.size() && candidates.size() >= 2) {
        hideCompletions();
        auto *list = new AtriumListBox(1, this, "console-completion-list", Qt::Popup);
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->installEventFilter(this);
        // The viewport is a widget of its own that receives the mouse events over the entries, so
        // filtering the list alone would miss them.
        list->viewport()->installEventFilter(this);
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
        list->setHScrollBarMode(Q3ListBox::AlwaysOff);
        list->insertStringList(candidates);
        list->move(mapToGlobal(cursorPixelPosition()));
        list->setCurrentItem(0);
        m_pointerEnteredList = false;
        m_completionList = list;
        connect(list, qOverload<const QString &>(&Q3ListBox::selected), this, &ConsoleWidget::completionSelected);
        list->show();
        list->setFocus(Qt::PopupFocusReason);
        return;
    }
    QString text = m_input.left(start + 1) + first.left(shared);
    // A sole candidate finishes the word, so a space follows: "print fo" with only "format"
    // becomes "print format ".
    if (candidates.size() == 1)
        text += u' ';
    setInputString(text);
}

void ConsoleWidget::completionSelected(const QString &word)
{
    hideCompletions();
    setInputString(m_input.left(m_completionWordStart + 1) + word + u' ');
}

void ConsoleWidget::hideCompletions()
{
    if (!m_completionList)
        return;
    // The filters go first, since hide() sends a Hide event that would call this method again.
    // Deletion is deferred because the call may come from within the list's own event handling.
    m_completionList->removeEventFilter(this);
    m_completionList->viewport()->removeEventFilter(this);
    m_completionList->hide();
    m_completionList->deleteLater();
    m_completionList = nullptr;
}

bool ConsoleWidget::eventFilter(QObject *watched, QEvent *event)
{
    AtriumListBox *list = m_completionList;
    if (!list || (watched != list && watched != list->viewport()))
        return TextLogWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!list->rect().contains(list->mapFromGlobal(mouse->globalPosition().toPoint()))) {
            hideCompletions();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (list->rect().contains(list->mapFromGlobal(global))) {
            // A single click chooses the entry, as a double click would.
            QWidget *viewport = list->viewport();
            const QPoint local = viewport->mapFromGlobal(global);
            QMouseEvent doubleClick(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
            QApplication::sendEvent(viewport, &doubleClick);
            return true;
        }
        // A release outside closes the list only after the pointer has been over it; before that
        // the list stays open.
        if (m_pointerEnteredList) {
            hideCompletions();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (list->rect().contains(list->mapFromGlobal(global)))
            m_pointerEnteredList = true;
        if (m_pointerEnteredList && mouse->buttons() == Qt::NoButton
            && list->style()->styleHint(QStyle::SH_ComboBox_ListMouseTracking, nullptr, list)
            && list->viewport()->rect().contains(list->viewport()->mapFromGlobal(global))) {
            QWidget *viewport = list->viewport();
            // Resent as if the left button were held, so that the list treats hovering as a drag.
            // The held button also fails the NoButton test above, which keeps this filter from
            // resending its own event endlessly.
            QMouseEvent drag(QEvent::MouseMove, viewport->mapFromGlobal(global), global, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drag);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            hideCompletions();
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && (key->modifiers() & Qt::AltModifier)) {
            hideCompletions();
            return true;
        }
        break;
    }
    case QEvent::Hide:
        // Catches a list that was hidden by other means, so that its filters and m_completionList
        // are cleared as well.
        hideCompletions();
        break;
    default: break;
    }
    return TextLogWidget::eventFilter(watched, event);
}
