/*
 * Runs a clickable header that shows or hides a list of widgets. A left press on the header, a
 * click on the arrow and the title's shortcut all lead to toggle(), which calls reveal() or
 * conceal(); both end in changeState(), which updates the widgets, icon, title and tooltip and
 * then emits the signal. Apart from that, the arrow can be limited to the time the pointer is over
 * the header, which setIndicatorVisible() and the enter and leave handlers manage together.
 */
#include "widgets/DisclosureWidget.h"

#include "widgets/EmbeddedImages.h"
#include "widgets/TitleLabel.h"
#include "widgets/qt3/Q3Accel.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

DisclosureWidget::DisclosureWidget(QWidget *parent, const char *name, double scale)
    : QWidget(parent)
{
    setUp(name, scale);
}

DisclosureWidget::DisclosureWidget(const QString &text, QWidget *parent, const char *name, double scale)
    : QWidget(parent)
{
    setUp(name, scale);
    setText(text);
}

DisclosureWidget::DisclosureWidget(int arrowAtRight, QWidget *parent, const char *name, double scale)
    : QWidget(parent)
    , m_layoutStyle(arrowAtRight)
{
    setUp(name, scale);
}

DisclosureWidget::DisclosureWidget(int arrowAtRight, const QString &text, QWidget *parent, const char *name,
                                   double scale)
    : QWidget(parent)
    , m_layoutStyle(arrowAtRight)
{
    // Comes before setText(), which uses the accelerator and title label made here.
    setUp(name, scale);
    setText(text);
}

void DisclosureWidget::setUp(const char *name, double scale)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_concealed = true;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleLabel = new TitleLabel(QString(), this, scale);
    m_accel = new Q3Accel(this);
    connect(m_accel, &Q3Accel::activated, this, &DisclosureWidget::toggle);
    m_indicator = new QToolButton(this);
    m_indicator->setObjectName(QStringLiteral("disclosure-no-background"));
    m_indicator->setAutoRaise(true);
    m_indicator->setAutoFillBackground(false);
    if (m_layoutStyle != IndicatorFirst) {
        layout->addWidget(m_titleLabel, 100);
        layout->addWidget(m_indicator, 0);
        layout->addSpacing(5);
        layout->setSpacing(5);
    } else {
        m_indicator->setFixedWidth(6);
        layout->addWidget(m_indicator);
        layout->addWidget(m_titleLabel, 100);
        layout->setSpacing(0);
    }
    useDefaultIcons();
    // The button consumes its own left presses, so a click on the arrow toggles once, here, and
    // not again through mousePressEvent().
    connect(m_indicator, &QToolButton::clicked, this, &DisclosureWidget::toggle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    // The tallest of the three wins: a title of 18 pixels and an icon of 16 still give a header of
    // 22.
    setMinimumHeight(std::max({m_titleLabel->height(), 22, embeddedPixmap(EmbeddedImage::Revealed).height()}));
    setIndicatorVisible(false);
    // Brings icon, title and tooltip into the concealed state. Nothing can be connected yet, so
    // the signal reaches no one.
    conceal();
}

void DisclosureWidget::addWidget(QWidget *widget)
{
    if (!widget || m_widgets.contains(widget))
        return;
    m_widgets.append(widget);
    // A widget added late takes on the present state at once.
    widget->setVisible(!m_concealed);
    m_indicator->setIcon(m_concealed ? m_concealedIcon : m_revealedIcon);
    updateTooltip();
}

void DisclosureWidget::setIcons(const QIcon &revealed, const QIcon &concealed)
{
    m_revealedIcon = revealed;
    m_concealedIcon = concealed;
    const QIcon &current = m_concealed ? m_concealedIcon : m_revealedIcon;
    m_indicator->setIcon(current);
    // QIcon does not scale pixmaps up, so asking for 22 by 22 yields the real size of a smaller
    // image; a 16 by 16 one sets the icon size to 16 by 16.
    m_indicator->setIconSize(m_indicator->icon().pixmap(QSize(22, 22)).size());
}

void DisclosureWidget::useDefaultIcons()
{
    setIcons(embeddedIcon(EmbeddedImage::Revealed), embeddedIcon(EmbeddedImage::Concealed));
    setIndicatorVisible(false);
}

void DisclosureWidget::useLargeIcons()
{
    // The large set points the other way: down while revealed, up while concealed.
    QIcon revealed;
    revealed.addPixmap(embeddedPixmap(EmbeddedImage::LargeChevronDown), QIcon::Normal);
    revealed.addPixmap(embeddedPixmap(EmbeddedImage::LargeChevronDownActive), QIcon::Active);
    revealed.addPixmap(embeddedPixmap(EmbeddedImage::LargeChevronDownDisabled), QIcon::Disabled);
    QIcon concealed;
    concealed.addPixmap(embeddedPixmap(EmbeddedImage::LargeChevronUp), QIcon::Normal);
    concealed.addPixmap(embeddedPixmap(EmbeddedImage::LargeChevronUpActive), QIcon::Active);
    concealed.addPixmap(embeddedPixmap(EmbeddedImage::LargeChevronUpDisabled), QIcon::Disabled);
    setIcons(revealed, concealed);
    setIndicatorVisible(true);
}

void DisclosureWidget::setText(const QString &text)
{
    // Drops the former title's shortcut, which would otherwise go on toggling the header. A title
    // without a mnemonic then has none.
    m_accel->clear();
    const QKeySequence key = Q3Accel::shortcutKey(text);
    if (!key.isEmpty())
        m_accel->insertItem(key, 0);
    m_titleLabel->setTitle(text);
}

void DisclosureWidget::setConcealTooltip(const QString &text)
{
    m_concealTooltip = text;
    updateTooltip();
}

void DisclosureWidget::setRevealTooltip(const QString &text)
{
    m_revealTooltip = text;
    updateTooltip();
}

void DisclosureWidget::updateTooltip()
{
    m_indicator->setToolTip(QString());
    // The text tells what a click will do next, so a concealed header shows the reveal text.
    m_indicator->setToolTip(m_concealed ? m_revealTooltip : m_concealTooltip);
}

void DisclosureWidget::changeState(bool conceal)
{
    m_indicator->setIcon(conceal ? m_concealedIcon : m_revealedIcon);
    for (QWidget *widget : m_widgets)
        widget->setVisible(!conceal);
    // Set before the tooltip update, which reads it, and before the signals, so a slot that asks
    // isConcealed() gets the new state. An unchanged state is not filtered out: concealing twice
    // emits concealed() twice.
    m_concealed = conceal;
    m_titleLabel->setConcealed(conceal);
    updateTooltip();
    if (conceal)
        emit concealed();
    else
        emit revealed();
}

void DisclosureWidget::reveal()
{
    changeState(false);
}

void DisclosureWidget::conceal()
{
    changeState(true);
}

void DisclosureWidget::toggle()
{
    if (m_concealed)
        reveal();
    else
        conceal();
}

void DisclosureWidget::setConcealed(bool concealed)
{
    if (concealed)
        conceal();
    else
        reveal();
}

QWidget *DisclosureWidget::widgetUnderPointer() const
{
    return QApplication::widgetAt(QCursor::pos());
}

void DisclosureWidget::setIndicatorVisible(bool visible)
{
    m_indicatorAlwaysVisible = visible;
    if (visible) {
        m_indicator->show();
        return;
    }
    // The pointer may already be over the header, and then no enter event would come to show the
    // arrow. Title and arrow are compared too, since widgetAt() returns the innermost widget.
    QWidget *under = widgetUnderPointer();
    m_indicator->setVisible(under == this || under == m_titleLabel || under == m_indicator);
}

// Other buttons are ignored so that the press goes on to the parent widget.
void DisclosureWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        toggle();
    else
        event->ignore();
}

void DisclosureWidget::enterEvent(QEnterEvent *event)
{
    if (!m_indicatorAlwaysVisible)
        m_indicator->show();
    QWidget::enterEvent(event);
}

void DisclosureWidget::leaveEvent(QEvent *event)
{
    // While the pointer is over the title or the arrow it is still within the header, so the arrow
    // stays.
    if (!m_indicatorAlwaysVisible) {
        QWidget *under = widgetUnderPointer();
        if (under != this && under != m_titleLabel && under != m_indicator)
            m_indicator->hide();
    }
    QWidget::leaveEvent(event);
}
