/*
 * Draws and handles a tool button that has two looks, chosen by isColorMode: the style's own
 * drawing, or a badge painted with the stored colours. Colour setters go through setColor, which
 * repaints on a real change only, and sizeHint and paintEvent branch on the same mode so that size
 * and drawing agree. Mouse presses with Shift or Control are kept from QToolButton and paired with
 * their release through m_shiftPress. Buttons created inside a WidgetStrip also follow the
 * window's icon size.
 */
#include "widgets/AtriumToolButton.h"

#include "widgets/AtriumPopupMenu.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/WidgetStrip.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

AtriumToolButton::AtriumToolButton(QWidget *parent, const char *name)
    : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setUpIconSize();
}

AtriumToolButton::AtriumToolButton(Qt::ArrowType arrow, QWidget *parent, const char *name)
    : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setArrowType(arrow);
    setUpIconSize();
}

AtriumToolButton::AtriumToolButton(const PaletteColor &normal, const PaletteColor &highlighted, const QString &text,
                                   QWidget *parent)
    : QToolButton(parent)
    , m_normal(normal)
    , m_hover(highlighted)
    , m_pressed(highlighted)
    , m_checked(highlighted)
{
    setObjectName(QStringLiteral("tool-no-background"));
    setText(text);
    setToolTip(QString());
    setAutoRaise(true);
    setUpIconSize();
}

AtriumToolButton::AtriumToolButton(const PaletteColor &normal, const PaletteColor &highlighted, const QString &text,
                                   QWidget *parent, const QFont &font)
    : AtriumToolButton(normal, highlighted, text, parent)
{
    setFont(font);
}

void AtriumToolButton::setUpIconSize()
{
    IAtriumWindow *window = atriumWindow();
    // The parent is checked only at construction: a button moved into a WidgetStrip later does not
    // follow the window's icon size.
    if (!window || !qobject_cast<WidgetStrip *>(parentWidget()))
        return;
    // Takes the present size first, since the signal reports later changes only.
    setUsesBigPixmap(window->usesBigPixmaps());
    connect(AtriumWindowSignals::instance(), &AtriumWindowSignals::pixmapSizeChanged, this,
            &AtriumToolButton::setUsesBigPixmap);
}

void AtriumToolButton::setUsesBigPixmap(bool big)
{
    setIconSize(big ? QSize(32, 32) : QSize(22, 22));
}

bool AtriumToolButton::setColor(PaletteColor &slot, const PaletteColor &color)
{
    // An equal colour causes no repaint; the result tells whether the slot changed.
    if (slot == color)
        return false;
    slot = color;
    update();
    return true;
}

void AtriumToolButton::setNormalColor(const PaletteColor &color)
{
    setColor(m_normal, color);
}

void AtriumToolButton::setHoverColor(const PaletteColor &color)
{
    setColor(m_hover, color);
}

void AtriumToolButton::setPressedColor(const PaletteColor &color)
{
    setColor(m_pressed, color);
}

void AtriumToolButton::setCheckedColor(const PaletteColor &color)
{
    setColor(m_checked, color);
}

void AtriumToolButton::setColors(const PaletteColor &normal, const PaletteColor &highlighted)
{
    setNormalColor(normal);
    setPressedColor(highlighted);
    setHoverColor(highlighted);
    setCheckedColor(highlighted);
}

void AtriumToolButton::setColors(const PaletteColor &normal, const PaletteColor &highlighted, const QString &text)
{
    setColors(normal, highlighted);
    setText(text);
    setToolTip(QString());
}

void AtriumToolButton::setColors(const PaletteColor &normal, const PaletteColor &pressed, const PaletteColor &hover,
                                 const PaletteColor &checked, const QString &text)
{
    setNormalColor(normal);
    setPressedColor(pressed);
    setHoverColor(hover);
    setCheckedColor(checked);
    setText(text);
    setToolTip(QString());
}

void AtriumToolButton::setButtonText(const QString &text, bool setTooltip)
{
    // Compared before setText, after which both texts would be equal.
    const bool changed = text != this->text();
    setText(text);
    if (setTooltip)
        setToolTip(text);
    if (changed && !m_hover.isNull()) {
        update();
        setToolTip(QString());
    }
    // In colour mode the size hint comes from the text, so the layout has to ask for it again.
    updateGeometry();
}

void AtriumToolButton::openPopup()
{
    // Done before the menu opens, and only for an AtriumPopupMenu; another kind of menu is shown
    // as it is.
    if (auto *popup = qobject_cast<AtriumPopupMenu *>(menu()))
        removeMenuAccelerators(popup);
    showMenu();
}

QSize AtriumToolButton::sizeHint() const
{
    if (!isColorMode())
        return QToolButton::sizeHint();
    const QRect bounds = QFontMetrics(font()).boundingRect(text());
    // QRect's right and bottom are inclusive, so each difference is one less than the extent. Text
    // bounds of 60 by 14 give 59 + 20 = 79 by 13 + 12 = 25.
    return QSize(bounds.right() - bounds.left() + 20, bounds.bottom() - bounds.top() + 12);
}

void AtriumToolButton::paintEvent(QPaintEvent *event)
{
    if (!isColorMode()) {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // With the menu feature cleared, the style draws no menu arrow, though the button may
        // still have a menu.
        option.features &= ~QStyleOptionToolButton::HasMenu;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        Q_UNUSED(event);
        return;
    }
    QPainter painter(this);
    // Checked wins over hover, so a checked button looks the same with the mouse over it.
    const PaletteColor &color = isChecked() ? m_checked : (underMouse() ? m_hover : m_normal);
    paintBadge(color, &painter, text(), font(), rect(), 0x84, 6, 2, 8, -1, 0);
}

void AtriumToolButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && isCheckable()) {
        event->accept();
        // This only ever checks; a second right click does not uncheck. The event stops here, so
        // the base class does not see the press.
        setChecked(true);
        return;
    }
    if (event->button() == Qt::LeftButton && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // The base class never sees this press, so the button does not go down and clicked() is
        // not emitted. hitButton is remembered for the release.
        m_shiftPress = hitButton(event->position().toPoint());
        event->accept();
        return;
    }
    m_shiftPress = false;
    QToolButton::mousePressEvent(event);
}

void AtriumToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // shiftClicked needs a modifier held at both press and release, and both points on the
        // button. If the modifier is let go first, the release takes the path below, which clears
        // m_shiftPress, and the base class ignores it because the button was never down.
        if (m_shiftPress && hitButton(event->position().toPoint()))
            emit shiftClicked();
        m_shiftPress = false;
        event->accept();
        return;
    }
    m_shiftPress = false;
    QToolButton::mouseReleaseEvent(event);
}

void AtriumToolButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_contextMenu) {
        event->accept();
        // popup returns at once, so the menu is still open when this handler ends.
        m_contextMenu->popup(event->globalPos());
        return;
    }
    QWidget::contextMenuEvent(event);
}
