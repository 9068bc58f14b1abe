#pragma once

#include <QFont>
#include <QLabel>

// A rounded title band with bold text and an optional badge, shown as a row of a popup menu.
class MenuTitle : public QLabel
{
    Q_OBJECT

public:
    explicit MenuTitle(QWidget *parent = nullptr);
    MenuTitle(const QString &text, QWidget *parent = nullptr);

    void setBadgeText(const QString &text);
    QString badgeText() const { return m_badgeText; }
    QFont badgeFont() const { return m_badgeFont; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_badgeText;
    QFont m_badgeFont;
};
