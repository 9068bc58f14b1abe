#pragma once

#include <QWidget>

// Child widgets on top of each other, one shown at the stack's full size; with none shown the
// stack paints a placeholder text.
class AtriumWidgetStack : public QWidget
{
    Q_OBJECT

public:
    explicit AtriumWidgetStack(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    void setText(const QString &text) { m_text = text; }
    QString text() const { return m_text; }
    QWidget *visibleWidget() const { return m_current; }
    void raiseWidget(QWidget *widget);
    QWidget *findOtherVisible(QWidget *widget) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void aboutToShow(QWidget *widget);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize childrenHint(bool minimum) const;

    QWidget *m_current = nullptr;
    QString m_text;
};
