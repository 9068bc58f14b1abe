/*
 * Combines a frameless line edit and a small button into one framed search field. The button's
 * click is wired by setButtonMode(), and its visibility is worked out again on each text change.
 * An event filter on the line edit sees keys before the edit does: it handles Escape first, then
 * passes navigation keys to the target widget. Keys that neither step consumes go on to the line
 * edit.
 */
#include "widgets/SearchBox.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/UserInterfaceText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>

SearchBox::SearchBox(QWidget *parent, const char *name, int buttonMode)
    : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setLineWidth(1);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_lineEdit = new AtriumLineEdit(this);
    m_lineEdit->setFrame(false);
    m_layout->addWidget(m_lineEdit, 100);
    m_button = new AtriumToolButton(this, "clear-toolbutton-no-background");
    m_button->setAutoRaise(true);
    m_button->setFixedSize(16, 16);
    m_button->setBackgroundRole(QPalette::Base);
    m_button->setAutoFillBackground(true);
    m_button->setIcon(embeddedIcon(EmbeddedImage::Clear));
    m_layout->addWidget(m_button, 0);
    m_button->hide();
    m_lineEdit->installEventFilter(this);
    // This needs both child widgets, because it connects the button and reads the edit's text.
    setButtonMode(buttonMode);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &SearchBox::textChanged);
    connect(m_lineEdit, &AtriumLineEdit::badgeClicked, this, &SearchBox::badgeClicked);
    setFocusProxy(m_lineEdit);
    if (name) {
        const QString description = lookupDescription(objectName());
        // Only a null string means no description was found; an empty one is still applied.
        if (!description.isNull())
            setDescription(description);
    }
    textChanged(QString());
}

void SearchBox::setButtonMode(int mode)
{
    m_buttonMode = mode;
    // The old click action has to go first, or one click would trigger both the old and the new
    // one.
    disconnect(m_button, &QToolButton::clicked, this, nullptr);
    switch (mode) {
    case CloseButton:
        connect(m_button, &QToolButton::clicked, this, &SearchBox::closeClicked);
        break;
    case ClearButton:
        connect(m_button, &QToolButton::clicked, this, &SearchBox::clearAndFocus);
        break;
    case CancelButton:
        connect(m_button, &QToolButton::clicked, this, &SearchBox::cancelClicked);
        break;
    default:
        break;
    }
    textChanged(m_lineEdit->text());
}

// A clear button shows only while there is text to clear; close and cancel buttons show even for
// an empty field.
void SearchBox::textChanged(const QString &text)
{
    m_button->setVisible(m_buttonMode != NoButton && (!text.isEmpty() || m_buttonMode != ClearButton));
}

void SearchBox::clearAndFocus()
{
    m_lineEdit->clear();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

// The target is not owned: it must outlive the box or be replaced by null here. With
// forwardReturn, Return and Enter go to the target instead of the line edit.
void SearchBox::setNavigationTarget(QWidget *target, bool forwardReturn)
{
    m_navigationTarget = target;
    m_forwardReturn = forwardReturn;
}

void SearchBox::setDescription(const QString &text)
{
    m_lineEdit->setDescription(text);
}

void SearchBox::setBadgeText(const QString &text)
{
    m_lineEdit->setBadgeText(text);
}

void SearchBox::setBadge(const QString &text, const PaletteColor &color, const PaletteColor &hoverColor)
{
    m_lineEdit->setBadge(text, color, hoverColor);
}

bool SearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lineEdit)
        return QFrame::eventFilter(watched, event);
    const bool press = event->type() == QEvent::KeyPress;
    // Escape is tested before the navigation target, so it works without one. Only the press is
    // taken; the release passes on.
    if (press && m_escapeAction != EscapeIgnored && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        switch (m_escapeAction) {
        case EscapeClears:
            m_lineEdit->clear();
            break;
        case EscapeCloses:
            emit closeClicked();
            break;
        case EscapeClearsThenCloses:
            // Text made only of spaces counts as empty here. With "abc" the first Escape clears
            // and the second closes; with blanks the first one closes.
            if (m_lineEdit->text().simplified().isEmpty())
                emit closeClicked();
            else
                m_lineEdit->clear();
            break;
        default:
            break;
        }
        return true;
    }
    // Releases are forwarded like presses, so the target receives complete key strokes.
    if (!m_navigationTarget || (!press && event->type() != QEvent::KeyRelease))
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Masking drops flags such as the keypad modifier, so a keypad arrow with Ctrl still compares
    // equal to plain Ctrl.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int code = key->key();
    if (modifiers == Qt::ControlModifier
        && (code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_Home || code == Qt::Key_End)) {
        // The target gets Ctrl+Home as plain Home. Home and End without Ctrl stay with the line
        // edit, where they move the cursor. sendEvent() delivers at once, so an event on the stack
        // is enough.
        QKeyEvent copy(key->type(), code, key->modifiers() & ~Qt::ControlModifier, key->text(), key->isAutoRepeat(),
                       ushort(key->count()));
        QApplication::sendEvent(m_navigationTarget, &copy);
    }
    switch (code) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QApplication::sendEvent(m_navigationTarget, key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_forwardReturn) {
            QApplication::sendEvent(m_navigationTarget, key);
            return true;
        }
        // Return stays with the line edit unless forwarding was asked for.
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
