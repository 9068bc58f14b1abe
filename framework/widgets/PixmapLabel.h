/*
 * Declares a clickable label whose link string is separate from the text it shows. Setting the
 * link asks for no repaint because it's never drawn; it only travels with the signals.
 */
#pragma once

#include <QPixmap>
#include <QWidget>

// A small hyperlink: an optional icon and link-coloured text, underlined under the mouse.
class PixmapLabel : public QWidget
{
    Q_OBJECT

public:
    explicit PixmapLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setLink(const QString &link) { m_link = link; }
    QString link() const { return m_link; }
    void setPixmap(const QPixmap &pixmap);
    const QPixmap &pixmap() const { return m_pixmap; }
    virtual void setSpacing(int spacing);
    virtual void setMargin(int margin);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void linkClicked(const QString &link);
    // Carries the link when the mouse enters and an empty string when it leaves.
    void linkHighlighted(const QString &link);
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_text;
    QString m_link;
    // Pixels at the left and right; the height takes no account of it.
    int m_margin = 2;
    // Pixels between icon and text, unused without an icon.
    int m_spacing = 4;
    bool m_hovered = false;
};
