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
    // With the arrow at the right the title comes first; otherwise a narrow arrow leads.
    enum LayoutStyle { IndicatorFirst = 0, ArrowAtRight = 1 };

    explicit DisclosureWidget(QWidget *parent = nullptr, const char *name = nullptr, double scale = 1.0);
    DisclosureWidget(const QString &text, QWidget *parent, const char *name = nullptr, double scale = 1.0);
    DisclosureWidget(int arrowAtRight, QWidget *parent, const char *name = nullptr, double scale = 1.0);
    DisclosureWidget(int arrowAtRight, const QString &text, QWidget *parent, const char *name = nullptr,
                     double scale = 1.0);

    void addWidget(QWidget *widget);
    bool isConcealed() const { return m_concealed; }
    TitleLabel *titleLabel() const { return m_titleLabel; }
    QToolButton *indicatorButton() const { return m_indicator; }
    void setIcons(const QIcon &revealed, const QIcon &concealed);
    // Small chevrons shown only under the mouse; large three-mode chevrons always shown.
    void useDefaultIcons();
    void useLargeIcons();
    int layoutStyle() const { return m_layoutStyle; }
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
    void setUp(const char *name, double scale);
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
    int m_layoutStyle = ArrowAtRight;
    QIcon m_revealedIcon;
    QIcon m_concealedIcon;
};
