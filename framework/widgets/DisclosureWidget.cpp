#include "widgets/DisclosureWidget.h"

#include "widgets/EmbeddedImages.h"
#include "widgets/TitleLabel.h"
#include "widgets/qt3/Q3Accel.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

DisclosureWidget::DisclosureWidget(QWidget *parent, const char *name, const QString &text, int layoutStyle)
    : QWidget(parent)
    , m_layoutStyle(layoutStyle)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new TitleLabel(QString(), this);
    m_indicator = new QToolButton(this);
    m_indicator->setObjectName(QStringLiteral("disclosure-no-background"));
    m_indicator->setAutoRaise(true);
    m_indicator->setAutoFillBackground(false);
    if (layoutStyle == IndicatorFirst) {
        layout->setSpacing(0);
        m_indicator->setFixedWidth(std::max(6, m_indicator->sizeHint().width()));
        layout->addWidget(m_indicator);
        layout->addWidget(m_titleLabel, 100);
    } else {
        layout->setSpacing(5);
        layout->addWidget(m_titleLabel, 100);
        layout->addWidget(m_indicator);
        layout->addSpacing(5);
    }
    m_accel = new Q3Accel(this);
    connect(m_accel, &Q3Accel::activated, this, &DisclosureWidget::toggle);
    connect(m_indicator, &QToolButton::clicked, this, &DisclosureWidget::toggle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    setIcons(embeddedIcon(EmbeddedImage::Revealed), embeddedIcon(EmbeddedImage::Concealed));
    setMinimumHeight(std::max({22, m_titleLabel->sizeHint().height(), m_indicator->iconSize().height()}));
    setText(text);
    setIndicatorVisible(false);
    conceal();
}

void DisclosureWidget::addWidget(QWidget *widget)
{
    if (!widget || m_widgets.contains(widget))
        return;
    m_widgets.append(widget);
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
    const QList<QSize> sizes = current.availableSizes();
    if (!sizes.isEmpty())
        m_indicator->setIconSize(sizes.first());
}

void DisclosureWidget::setText(const QString &text)
{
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
    m_indicator->setToolTip(m_concealed ? m_revealTooltip : m_concealTooltip);
}

void DisclosureWidget::changeState(bool conceal)
{
    m_indicator->setIcon(conceal ? m_concealedIcon : m_revealedIcon);
    for (QWidget *widget : m_widgets)
        widget->setVisible(!conceal);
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
    QWidget *under = widgetUnderPointer();
    m_indicator->setVisible(under == this || under == m_titleLabel || under == m_indicator);
}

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
    if (!m_indicatorAlwaysVisible) {
        QWidget *under = widgetUnderPointer();
        if (under != this && under != m_titleLabel && under != m_indicator)
            m_indicator->hide();
    }
    QWidget::leaveEvent(event);
}
