/*
 * A text field whose extras are plain stored state: setters change it, painting turns it into
 * pixels and works out the badge's place, and mouse events read that place back. Focus matters
 * twice, as it can hide the description and the badge and it changes how the next click is
 * handled.
 */
#pragma once

#include "widgets/PaletteColor.h"

#include <QLineEdit>

// The library's single-line field: a grey description while empty, a badge at the right end
// (clickable when it has a hover colour) and a progress bar behind the description. A click
// that focuses the field selects all of it.
class AtriumLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit AtriumLineEdit(QWidget *parent = nullptr, const char *name = nullptr);
    AtriumLineEdit(const QString &text, QWidget *parent = nullptr, const char *name = nullptr);

    void setDescription(const QString &description);
    QString description() const { return m_description; }
    void setBadgeText(const QString &text);
    // Uses the colour for hovering too when it sets a new badge, so a non-null colour makes that
    // badge clickable.
    void setBadge(const QString &text, const PaletteColor &color);
    // A null hoverColor gives a badge that is shown but ignores the mouse.
    void setBadge(const QString &text, const PaletteColor &color, const PaletteColor &hoverColor);
    QString badgeText() const { return m_badgeText; }
    const PaletteColor &badgeColor() const { return m_badgeColor; }
    const PaletteColor &badgeHoverColor() const { return m_badgeHoverColor; }
    QRect badgeRect() const { return m_badgeRect; }
    bool isBadgeHovered() const { return m_badgeHovered; }
    // The fraction is not clamped here; 0.0 means no bar.
    void setProgress(double fraction);
    double progress() const { return m_progress; }
    bool showDescriptionWhenFocused() const { return m_showDescriptionWhenFocused; }
    bool showBadgeWhenFocused() const { return m_showBadgeWhenFocused; }

public slots:
    virtual void setShowDescriptionWhenFocused(bool show);
    virtual void setShowBadgeWhenFocused(bool show);

signals:
    void badgeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_description;
    QString m_badgeText;
    bool m_showDescriptionWhenFocused = true;
    bool m_showBadgeWhenFocused = true;
    // Set when focus arrives and cleared on mouse release; in between, presses outside the badge
    // are swallowed.
    bool m_focusClick = false;
    bool m_badgeHovered = false;
    PaletteColor m_badgeColor;
    PaletteColor m_badgeHoverColor;
    // In widget coordinates, written by paintEvent and therefore empty before the first paint.
    QRect m_badgeRect;
    double m_progress = 0.0;
};
