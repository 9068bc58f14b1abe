/*
 * Shows one child widget at a time at the full size of the stack. raiseWidget is the one way to
 * switch: it hides the old widget, announces the new one, then shows and sizes it. When the
 * current child is removed or destroyed, event forgets it and raises another visible child if
 * there is one. The size hints cover all children, so switching does not change them.
 */
#include "widgets/AtriumWidgetStack.h"

#include <QChildEvent>
#include <QPainter>

AtriumWidgetStack::AtriumWidgetStack(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void AtriumWidgetStack::raiseWidget(QWidget *widget)
{
    if (widget) {
        // Only direct children can be raised; a foreign widget or the current one changes nothing.
        if (widget->parentWidget() != this || widget == m_current)
            return;
    } else if (!m_current) {
        return;
    }
    if (m_current) {
        // A widget that has moved to another parent is no longer this stack's to hide.
        if (m_current->parentWidget() == this)
            m_current->hide();
    }
    // Set before aboutToShow, so a slot that calls visibleWidget already gets the new widget,
    // still not shown.
    m_current = widget;
    if (!widget)
        return;
    emit aboutToShow(widget);
    widget->show();
    widget->raise();
    widget->resize(width(), height());
}

QWidget *AtriumWidgetStack::findOtherVisible(QWidget *widget) const
{
    QWidget *found = nullptr;
    // The loop does not stop at the first match: the last one wins, which is the topmost, as Qt
    // keeps children in stacking order.
    for (QObject *child : children())
        if (child->isWidgetType() && child != widget && static_cast<QWidget *>(child)->isVisibleTo(this)
            && !static_cast<QWidget *>(child)->isHidden())
            found = static_cast<QWidget *>(child);
    return found;
}

bool AtriumWidgetStack::event(QEvent *event)
{
    if (event->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // Compared by address only: the child may be half destroyed.
        if (m_current && child == static_cast<QObject *>(m_current)) {
            QWidget *gone = m_current;
            // Cleared before raiseWidget, which would otherwise call into the widget that is
            // going.
            m_current = nullptr;
            if (QWidget *other = findOtherVisible(gone))
                raiseWidget(other);
        }
    }
    return QWidget::event(event);
}

QSize AtriumWidgetStack::childrenHint(bool minimum) const
{
    QSize size(0, 0);
    for (QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        const QSize hint = minimum ? widget->minimumSizeHint() : widget->sizeHint();
        const QSize smallest = widget->minimumSize();
        int w = std::max(size.width(), smallest.width());
        // An Ignored policy drops the hint for that axis, but the explicit minimum size still
        // counts. Each axis takes its own maximum: hints of 200 by 80 and 120 by 160 give 200 by
        // 160.
        if (widget->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
            w = std::max(w, hint.width());
        int h = std::max(size.height(), smallest.height());
        if (widget->sizePolicy().verticalPolicy() != QSizePolicy::Ignored)
            h = std::max(h, hint.height());
        size = QSize(w, h);
    }
    // Without children, or with none that asks for space, the stack still gets a usable size.
    return size == QSize(0, 0) ? QSize(150, 150) : size;
}

QSize AtriumWidgetStack::sizeHint() const
{
    return childrenHint(false);
}

QSize AtriumWidgetStack::minimumSizeHint() const
{
    return childrenHint(true);
}

void AtriumWidgetStack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    if (m_text.isEmpty())
        return;
    const QRect bounds = fontMetrics().boundingRect(m_text);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawText(width() / 2 - bounds.width() / 2, height() / 2 - bounds.height() / 2, m_text);
}

void AtriumWidgetStack::resizeEvent(QResizeEvent *event)
{
    // Only the current child follows; the others get the size when raiseWidget shows them.
    if (m_current)
        m_current->resize(size());
    QWidget::resizeEvent(event);
}
