/*
 * Draws flat tool buttons that look like links, and builds the button for a document window. The
 * link buttons keep their text in a member of their own and do the painting, eliding and size
 * hints themselves. A click either invokes a slot given by name or is left for the creator to
 * connect. A press records its position, and later moves are measured from there until they count
 * as a drag of the button's bookmark.
 */
#include "widgets/LinkButtons.h"

#include "base/Path.h"
#include "widgets/BookmarkDragObject.h"
#include "widgets/Edit.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaintingFunctions.h"

#include <QApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Resolves the slot by name at run time. A null receiver, a null slot or an unknown name leaves
// the button unconnected without any message.
void connectClicked(QToolButton *button, QObject *receiver, const char *slot)
{
    if (!receiver || !slot)
        return;
    // Slot names come as written with SLOT(), a leading code digit first.
    const QByteArray signature = QMetaObject::normalizedSignature(slot[0] >= '0' && slot[0] <= '9' ? slot + 1 : slot);
    const int index = receiver->metaObject()->indexOfSlot(signature.constData());
    if (index >= 0) {
        const QMetaMethod method = receiver->metaObject()->method(index);
        // The slot is invoked without arguments, so it must take none. Passing the receiver as
        // context ends the connection when the receiver is destroyed.
        QObject::connect(button, &QToolButton::clicked, receiver, [receiver, method] { method.invoke(receiver); });
    }
}

void scaleFont(QWidget *widget, double fontScale)
{
    // Returning early leaves the widget without a font of its own, so it keeps following its
    // parent's font.
    if (fontScale == 1.0)
        return;
    QFont font = widget->font();
    // The size is cut to whole points: 10 points scaled by 1.25 give 12.
    font.setPointSize(int(font.pointSize() * fontScale));
    widget->setFont(font);
}

// Past the toolkit's start-drag distance the press becomes a drag.
bool dragStarts(const QMouseEvent *event, const QPoint &pressPosition)
{
    // Only a held button drags; a hover move never does.
    return event->buttons() != Qt::NoButton
        && (event->position().toPoint() - pressPosition).manhattanLength() >= QApplication::startDragDistance();
}

QSize linkHint(const QWidget *widget, int textWidth)
{
    // Two pixels are added to the line height, with a floor of 18: a line spacing of 14 gives 18,
    // one of 20 gives 22.
    return QSize(textWidth, std::max(widget->fontMetrics().lineSpacing() + 2, 18));
}
} // namespace

QColor linkColor(const QPalette &palette)
{
    return styleSheetActive ? palette.color(QPalette::Text) : QColor(0, 51, 128);
}

PlainLinkButton::PlainLinkButton(QWidget *parent, const QString &text, QObject *receiver, const char *slot,
                                 double fontScale)
    : QToolButton(parent)
    , m_text(text)
{
    connectClicked(this, receiver, slot);
    finish(fontScale);
}

// Stores the link for link() to return; nothing here connects the click.
PlainLinkButton::PlainLinkButton(QWidget *parent, const QString &text, const QString &link, double fontScale)
    : QToolButton(parent)
    , m_text(text)
    , m_link(link)
{
    setToolTip(QString());
    finish(fontScale);
}

PlainLinkButton::PlainLinkButton(QWidget *parent, const QString &text, const Bookmark &bookmark, double fontScale)
    : QToolButton(parent)
    , m_text(text)
    , m_bookmark(bookmark)
{
    setToolTip(bookmark.path());
    finish(fontScale);
}

void PlainLinkButton::mouseMoveEvent(QMouseEvent *event)
{
    // Short moves and hover moves go to the base class, so normal button behaviour is kept until
    // the drag distance is reached.
    if (!dragStarts(event, m_pressPosition)) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    event->accept();
    startDrag();
}

// Virtual, so a subclass can start a different drag while the distance test stays the same.
void PlainLinkButton::startDrag()
{
    (new BookmarkDragObject(this, nullptr, m_bookmark))->dragCopy();
}

void PlainLinkButton::finish(double fontScale)
{
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    scaleFont(this, fontScale);
}

void PlainLinkButton::setNoUnderline(bool noUnderline)
{
    m_noUnderline = noUnderline;
    update();
}

// Measured here because the text is never handed to QToolButton, whose own hint would not account
// for it.
QSize PlainLinkButton::minimumSizeHint() const
{
    return linkHint(this, fontMetrics().horizontalAdvance(m_text));
}

QSize PlainLinkButton::sizeHint() const
{
    return minimumSizeHint();
}

void PlainLinkButton::mousePressEvent(QMouseEvent *event)
{
    // Must be recorded for each press, since dragStarts() measures from this point; a stale one
    // could start a drag at the first small move.
    m_pressPosition = event->position().toPoint();
    QToolButton::mousePressEvent(event);
}

void PlainLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill is skipped only when auto-fill is off and the widget is marked as having no system
    // background, which lets whatever lies behind show through.
    if (autoFillBackground() || !testAttribute(Qt::WA_NoSystemBackground))
        painter.fillRect(rect(), palette().color(QPalette::Base));
    QFont linkFont = font();
    // The underline goes on a copy of the font, so hovering does not change the widget's font or
    // its layout.
    if (underMouse() && !m_noUnderline)
        linkFont.setUnderline(true);
    painter.setFont(linkFont);
    painter.setPen(linkColor(palette()));
    // Text too wide for the button is shortened for drawing only; text() still returns it whole.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, elidedText(m_text, fontMetrics(), width()));
}

LinkButton::LinkButton(QWidget *parent, const QString &text, QObject *receiver, const char *slot, const QPixmap &icon,
                       double fontScale)
    : QToolButton(parent)
    , m_text(text)
    , m_icon(icon)
{
    connectClicked(this, receiver, slot);
    finish(fontScale);
}

LinkButton::LinkButton(QWidget *parent, const QString &text, const QString &link, const QPixmap &icon, double fontScale)
    : QToolButton(parent)
    , m_text(text)
    , m_link(link)
    , m_icon(icon)
{
    setToolTip(QString());
    finish(fontScale);
}

LinkButton::LinkButton(QWidget *parent, const QString &text, const Bookmark &bookmark, double fontScale)
    : QToolButton(parent)
    , m_text(text)
    , m_bookmark(bookmark)
    , m_icon(bookmarkPixmap(bookmark, 1))
{
    setToolTip(bookmark.path());
    // finish() sets an expanding width, so the tool button's standard policy is saved before the
    // call and put back after it. Without this, bookmark buttons would stretch like the other link
    // buttons.
    const QSizePolicy standard = sizePolicy();
    finish(fontScale);
    setSizePolicy(standard);
}

void LinkButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragStarts(event, m_pressPosition)) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    event->accept();
    startDrag();
}

void LinkButton::startDrag()
{
    (new BookmarkDragObject(this, nullptr, m_bookmark))->dragCopy();
}

void LinkButton::finish(double fontScale)
{
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    scaleFont(this, fontScale);
    // These go beyond the plain variant's setup: the button fills itself with the palette's Base
    // colour, the same colour paintEvent() uses.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void LinkButton::setNoUnderline(bool noUnderline)
{
    m_noUnderline = noUnderline;
    update();
}

void LinkButton::setTrailingIcon(const QPixmap &icon)
{
    m_trailingIcon = icon;
    update();
}

QRect LinkButton::textRect() const
{
    QRect area = rect();
    // The icon is drawn 5 pixels in, and 5 more separate it from the text. In a button 200 wide
    // with a 16-pixel icon the text spans 26 to 194; a trailing icon of 16 pixels moves the right
    // end to 173.
    area.setLeft(m_icon.width() + 10);
    area.setRight(area.right() - 5);
    if (!m_trailingIcon.isNull())
        area.setRight(area.right() - m_trailingIcon.width() - 5);
    return area;
}

QSize LinkButton::minimumSizeHint() const
{
    // The 15 pixels are the 10 on the left and 5 on the right that textRect() takes off, so
    // without a trailing icon the text fits exactly at this width.
    return linkHint(this, fontMetrics().horizontalAdvance(m_text) + m_icon.width() + 15);
}

QSize LinkButton::sizeHint() const
{
    return minimumSizeHint();
}

void LinkButton::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position().toPoint();
    QToolButton::mousePressEvent(event);
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (!m_icon.isNull())
        painter.drawPixmap(5, (height() - m_icon.height()) / 2, m_icon);
    QFont linkFont = font();
    if (underMouse() && !m_noUnderline)
        linkFont.setUnderline(true);
    painter.setFont(linkFont);
    painter.setPen(linkColor(palette()));
    const QRect area = textRect();
    const QString shown = elidedText(m_text, fontMetrics(), area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Placed after the text as drawn, elided or not, so the icon follows a short text instead of
    // sitting at the right edge.
    if (!m_trailingIcon.isNull())
        painter.drawPixmap(area.left() + fontMetrics().horizontalAdvance(shown) + 20,
                           (height() - m_trailingIcon.height() + 1) / 2, m_trailingIcon);
}

WindowButton::WindowButton(Edit *edit, QWidget *window, const char *name, QWidget *parent)
    : QToolButton(parent)
    , m_window(window)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAutoRaise(true);
    setIcon(embeddedIcon(EmbeddedImage::Window));
    // The window may be null, which leaves the text and tool tip empty.
    const QString title = window ? window->windowTitle() : QString();
    setText(title);
    setToolTip(title);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Comes after the title was set as tool tip, so that a button with an editor shows the file
    // name instead.
    if (edit)
        setToolTip(edit->fileName().toString());
}

QSize WindowButton::sizeHint() const
{
    return QToolButton::sizeHint();
}
