#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class Q3Accel;
class QToolButton;
class TitleLabel;

// A one-line header, a title beside a small indicator, that shows or hides the widgets it
// manages. Alt plus the title's mnemonic letter toggles it.
class DisclosureWidget : public QWidget
{
    Q_OBJECT

public:
    enum LayoutStyle { TitleFirst = 0, IndicatorFirst = 1 };

    explicit DisclosureWidget(QWidget *parent = nullptr, const char *name = nullptr, const QString &text = QString(),
                              int layoutStyle = TitleFirst);

    void addWidget(QWidget *widget);
    bool isConcealed() const { return m_concealed; }
    TitleLabel *titleLabel() const { return m_titleLabel; }
    QToolButton *indicatorButton() const { return m_indicator; }
    void setIcons(const QIcon &revealed, const QIcon &concealed);
    void setIndicatorVisible(bool visible);
    QString concealTooltip() const { return m_concealTooltip; }
    QString revealTooltip() const { return m_revealTooltip; }

public slots:
    virtual void setConcealed(bool concealed);
    virtual void reveal();
    virtual void conceal();
    virtual void setText(const QString &text);
    virtual void setConcealTooltip(const QString &text);
    virtual void setRevealTooltip(const QString &text);
    void toggle();

signals:
    void revealed();
    void concealed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void changeState(bool conceal);
    void updateTooltip();
    QWidget *widgetUnderPointer() const;

    TitleLabel *m_titleLabel = nullptr;
    QToolButton *m_indicator = nullptr;
    QList<QWidget *> m_widgets;
    QString m_concealTooltip;
    QString m_revealTooltip;
    Q3Accel *m_accel = nullptr;
    bool m_concealed = false;
    bool m_indicatorAlwaysVisible = false;
    int m_layoutStyle = TitleFirst;
    QIcon m_revealedIcon;
    QIcon m_concealedIcon;
};
