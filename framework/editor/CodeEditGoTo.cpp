// The code editor's moves to a place: line and column jumps, the item a located bookmark names,
// and the diagnostic popup shown beside the caret.
#include "editor/CodeEdit.h"

#include "navigation/Bookmark.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/TextIconLabel.h"
#include "widgets/WidgetStrip.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QTextBlock>

#include <algorithm>

namespace {

// One popup for the whole program: showing it for one editor removes the other's.
QPointer<QWidget> g_diagnosticPopup;

// A setting counts as off when there are no environment settings or the key isn't found.
bool settingOn(const char *key)
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QString::fromLatin1(key)))
            return value->boolValue();
    return false;
}

// Kind 2 gives the information icon, 3 the warning and 4 or 5 the critical one; other kinds give a
// null pixmap.
QPixmap diagnosticIcon(int kind)
{
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
    if (kind == 3)
        which = QStyle::SP_MessageBoxWarning;
    else if (kind == 4 || kind == 5)
        which = QStyle::SP_MessageBoxCritical;
    else if (kind != 2)
        return QPixmap();
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

} // namespace

// Commands may nest: each call needs its own endCommand, and only the outermost end scrolls the
// caret into view.
void CodeEdit::beginCommand()
{
    ++m_commandDepth;
}

void CodeEdit::endCommand()
{
    // An end without a begin is ignored, so the depth stays at zero.
    if (m_commandDepth == 0)
        return;
    if (--m_commandDepth == 0)
        ensureCursorVisible();
}

QWidget *CodeEdit::diagnosticPopup()
{
    return g_diagnosticPopup;
}

void CodeEdit::gotoLine(int line, int column)
{
    QTextDocument *text = document();
    const int lastLine = std::max(text->blockCount() - 1, 0);
    const QTextBlock block = text->findBlockByNumber(std::clamp(line - 1, 0, lastLine));
    int offset = 0;
    if (column > 0) {
        // A block's length includes its separator, so length() - 1 is the end of the text: for
        // "abc" the length is 4, and column 9 gives offset 3.
        offset = std::min(column - 1, block.length() - 1);
    } else {
        const QString content = block.text();
        while (offset < content.size() && content.at(offset).isSpace())
            ++offset;
    }
    beginCommand();
    QTextCursor caret(block);
    caret.setPosition(block.position() + std::max(offset, 0));
    setTextCursor(caret);
    // The line lands in the middle when it has to scroll into view.
    if (!viewport()->rect().contains(cursorRect()))
        centerCursor();
    endCommand();
}

// Marks the given text on the line. Unlike in the other overload, the column counts from 0 here
// and a negative one means unknown, in which case the text is searched for.
void CodeEdit::gotoLine(int line, int column, const QString &text)
{
    if (text.isEmpty()) {
        // Converts to the other overload's counting: column 0 becomes 1, because 0 there would
        // mean the first non-blank character.
        gotoLine(line, column < 0 ? -1 : column + 1);
        return;
    }
    QTextDocument *document = this->document();
    // A line past the end gives an invalid block. With a column the last block is used instead;
    // without one the search loop doesn't run and the plain line jump clamps the line.
    QTextBlock block = document->findBlockByNumber(std::max(line - 1, 0));
    int found = -1;
    if (column >= 0) {
        if (!block.isValid())
            block = document->lastBlock();
        found = std::min(column, block.length() - 1);
    } else {
        // Searches the line itself and then the next one, no further.
        for (int tries = 0; tries < 2 && block.isValid() && found < 0; ++tries) {
            found = int(block.text().indexOf(text));
            if (found < 0)
                block = block.next();
        }
        if (found < 0) {
            gotoLine(line, -1);
            return;
        }
    }
    beginCommand();
    const int start = block.position() + std::max(found, 0);
    // The selection stops at the end of the line, even when the text is longer than what is left
    // of it.
    const int end = std::min(start + int(text.size()), block.position() + block.length() - 1);
    QTextCursor caret(document);
    // The anchor goes to the end and the caret to the start, so scrolling follows the beginning of
    // the text.
    caret.setPosition(end);
    caret.setPosition(start, QTextCursor::KeepAnchor);
    setTextCursor(caret);
    if (!viewport()->rect().contains(cursorRect()))
        centerCursor();
    endCommand();
}

// The position counts from the start of the line the caret is already on, so the caret must be
// moved to that line first. A negative position changes nothing.
void CodeEdit::putCursorOn(int position, int length)
{
    if (position < 0)
        return;
    QTextCursor caret = textCursor();
    const QTextBlock block = caret.block();
    const int lineEnd = block.position() + block.length() - 1;
    // Both ends are held within the line: for "int x;" at document position 100, lineEnd is 106,
    // and position 4 with length 9 marks 104 to 106.
    const int start = std::min(block.position() + position, lineEnd);
    const int end = std::min(start + std::max(length, 0), lineEnd);
    beginCommand();
    // The caret stands on the item, its characters marked from there.
    caret.setPosition(end);
    caret.setPosition(start, QTextCursor::KeepAnchor);
    setTextCursor(caret);
    endCommand();
}

// The guarded pointer clears itself when the popup is destroyed along with its owner. Deletion is
// left to the event loop, so an event still being handled by the popup can finish.
void CodeEdit::hideDiagnosticPopup()
{
    if (!g_diagnosticPopup)
        return;
    g_diagnosticPopup->hide();
    g_diagnosticPopup->deleteLater();
    g_diagnosticPopup = nullptr;
}

void CodeEdit::showDiagnosticPopup(const Bookmark &diagnostic)
{
    // Comes before the checks, so an old popup disappears even when the new diagnostic isn't
    // shown.
    hideDiagnosticPopup();
    if (!settingOn("Text Editor/Enable Popup Diagnostics") || diagnostic.kind() <= 1)
        return;
    IAtriumWindow *main = atriumWindow();
    // The main window is the preferred parent, which lets the popup reach beyond the editor's own
    // area; without it the editor's window serves.
    QWidget *owner = main && main->widget() ? main->widget() : window();
    auto *strip = new WidgetStrip(owner, "DiagnosticPopup");
    strip->setMargin(3);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setLineWidth(1);
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::ToolTipBase);
    strip->rowLayout()->setSpacing(3);
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setAttribute(Qt::WA_ShowWithoutActivating);

    auto *label = new TextIconLabel(strip);
    QString message = diagnostic.displayName();
    QString caption;
    // A trailing "[...]" (a warning option, say) goes on a button of its own.
    const qsizetype open = message.endsWith(QLatin1Char(']')) ? message.lastIndexOf(QLatin1Char('[')) : -1;
    if (open >= 0) {
        // For "unused value [-Wunused]" the caption becomes "-Wunused" and the message "unused
        // value": the character before the bracket is dropped too. The lower bound of 0 covers a
        // message that starts with the bracket.
        caption = message.mid(open + 1, message.size() - open - 2);
        message = message.left(std::max<qsizetype>(open - 1, 0));
    }
    label->setItemText(0, message);
    label->setIcon(0, diagnosticIcon(diagnostic.kind()));
    if (settingOn("Text Editor/Bold Popup Diagnostics"))
        label->setItemBold(0, true);
    strip->addWidget(label);
    if (open >= 0) {
        auto *button = new AtriumToolButton(strip);
        button->setText(caption);
        QFont smaller = strip->font();
        smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
        button->setFont(smaller);
        button->setFocusPolicy(Qt::NoFocus);
        strip->addWidget(button);
    }
    strip->addSpacing(5);

    const QRect caret = cursorRect();
    // 20 pixels right of the caret and 32 above it. The point goes through global coordinates
    // because the popup's parent is not the viewport.
    const QPoint global = viewport()->mapToGlobal(QPoint(caret.x() + 20, caret.y() - 32));
    strip->adjustSize();
    strip->move(owner->mapFromGlobal(global));
    g_diagnosticPopup = strip;
    strip->show();
    strip->raise();
}
