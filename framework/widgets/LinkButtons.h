#pragma once

#include "navigation/Bookmark.h"

#include <QPixmap>
#include <QToolButton>

class Edit;

// A line of link-coloured text that underlines under the mouse.
class PlainLinkButton : public QToolButton
{
public:
    PlainLinkButton(QWidget *parent, const QString &text, QObject *receiver, const char *slot, double fontScale = 1.0);
    PlainLinkButton(QWidget *parent, const QString &text, const QString &link, double fontScale = 1.0);
    PlainLinkButton(QWidget *parent, const QString &text, const Bookmark &bookmark, double fontScale = 1.0);

    QString text() const { return m_text; }
    QString link() const { return m_link; }
    void setLink(const QString &link) { m_link = link; }
    void setNoUnderline(bool noUnderline);
    bool noUnderline() const { return m_noUnderline; }
    QPoint pressPosition() const { return m_pressPosition; }
    const Bookmark &bookmark() const { return m_bookmark; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // A move far enough from the press drags the button's bookmark.
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void startDrag();

private:
    void finish(double fontScale);

    QString m_text;
    QString m_link;
    bool m_noUnderline = false;
    QPoint m_pressPosition;
    Bookmark m_bookmark;
};

// A link text between a leading and an optional trailing icon.
class LinkButton : public QToolButton
{
public:
    LinkButton(QWidget *parent, const QString &text, QObject *receiver, const char *slot, const QPixmap &icon,
               double fontScale = 1.0);
    LinkButton(QWidget *parent, const QString &text, const QString &link, const QPixmap &icon, double fontScale = 1.0);
    // Opens the bookmark's file: its picture, its path as tool tip.
    LinkButton(QWidget *parent, const QString &text, const Bookmark &bookmark, double fontScale = 1.0);

    QString text() const { return m_text; }
    QString link() const { return m_link; }
    void setLink(const QString &link) { m_link = link; }
    void setNoUnderline(bool noUnderline);
    void setTrailingIcon(const QPixmap &icon);
    // The text's area after the leading icon and before the trailing one.
    QRect textRect() const;
    QPoint pressPosition() const { return m_pressPosition; }
    const Bookmark &bookmark() const { return m_bookmark; }
    const QPixmap &icon() const { return m_icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // A move far enough from the press drags the button's bookmark.
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void startDrag();

private:
    void finish(double fontScale);

    QString m_text;
    QString m_link;
    Bookmark m_bookmark;
    QPixmap m_icon;
    QPixmap m_trailingIcon;
    bool m_noUnderline = false;
    QPoint m_pressPosition;
};

// The flat button that stands for one open document window.
class WindowButton : public QToolButton
{
public:
    WindowButton(Edit *edit, QWidget *window, const char *name, QWidget *parent);

    QWidget *window() const { return m_window; }
    QSize sizeHint() const override;

private:
    QWidget *m_window = nullptr;
};

// The colour of link texts: the palette's text colour with a theme, else (0,51,128).
QColor linkColor(const QPalette &palette);
