/*
 * Declares a tool button whose look depends on its stored colours. The constructors that take
 * colours, like the two-colour setColors, use one highlighted colour for hover, pressed and
 * checked; the longer setColors sets each by itself. Painting and size hint follow isColorMode,
 * and the mouse handlers decide between shiftClicked and the inherited clicked.
 */
#pragma once

#include "widgets/PaletteColor.h"

#include <QToolButton>

class QMenu;

// The library's tool button: a flat tool button until it gets a checked colour, then a rounded
// badge in its normal, hover and checked colours. Shift- and Control-clicks report
// shiftClicked() instead of clicked(); the right button checks a checkable button.
class AtriumToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit AtriumToolButton(QWidget *parent = nullptr, const char *name = nullptr);
    AtriumToolButton(Qt::ArrowType arrow, QWidget *parent, const char *name = nullptr);
    AtriumToolButton(const PaletteColor &normal, const PaletteColor &highlighted, const QString &text,
                     QWidget *parent = nullptr);
    AtriumToolButton(const PaletteColor &normal, const PaletteColor &highlighted, const QString &text,
                     QWidget *parent, const QFont &font);

    void setNormalColor(const PaletteColor &color);
    void setHoverColor(const PaletteColor &color);
    void setPressedColor(const PaletteColor &color);
    void setCheckedColor(const PaletteColor &color);
    void setColors(const PaletteColor &normal, const PaletteColor &highlighted);
    void setColors(const PaletteColor &normal, const PaletteColor &highlighted, const QString &text);
    void setColors(const PaletteColor &normal, const PaletteColor &pressed, const PaletteColor &hover,
                   const PaletteColor &checked, const QString &text);
    const PaletteColor &normalColor() const { return m_normal; }
    const PaletteColor &hoverColor() const { return m_hover; }
    const PaletteColor &pressedColor() const { return m_pressed; }
    const PaletteColor &checkedColor() const { return m_checked; }
    // The checked colour alone decides: setting just the normal or hover colour does not switch
    // the look.
    bool isColorMode() const { return !m_checked.isNull(); }
    void setButtonText(const QString &text, bool setTooltip);
    // Stores the pointer only; the button does not delete the menu. It must stay alive while set,
    // as contextMenuEvent uses any non-null pointer.
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    QMenu *contextMenu() const { return m_contextMenu; }

    QSize sizeHint() const override;

public slots:
    void openPopup();
    void setUsesBigPixmap(bool big);

signals:
    void shiftClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setUpIconSize();
    // Shared by the colour setters; slot must be one of this button's own colour fields, as it is
    // written in place.
    bool setColor(PaletteColor &slot, const PaletteColor &color);

    // True between a Shift or Control press on the button and the next release.
    bool m_shiftPress = false;
    QMenu *m_contextMenu = nullptr;
    PaletteColor m_normal;
    PaletteColor m_hover;
    PaletteColor m_pressed;
    PaletteColor m_checked;
};
