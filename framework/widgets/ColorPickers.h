#pragma once

#include "widgets/qt3/Q3Grid.h"

#include <QColor>
#include <QList>
#include <QToolButton>

class AtriumPopupMenu;

// A small checkable swatch of one colour; an invalid colour is "automatic".
class StaticColorToolButton : public QToolButton
{
    Q_OBJECT

public:
    StaticColorToolButton(QWidget *parent, const QColor &color);

    QColor color() const { return m_color; }
    QSize sizeHint() const override { return QSize(18, 18); }
    QSize minimumSizeHint() const override { return QSize(18, 18); }

public slots:
    void setColor(const QColor &color) { m_color = color; }
    void selected();

signals:
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

// The 40 standard colours as swatches, eight to a row.
class ColorGrid : public Q3Grid
{
    Q_OBJECT

public:
    explicit ColorGrid(QWidget *parent = nullptr);

    QList<StaticColorToolButton *> swatches() const { return m_swatches; }

public slots:
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private:
    QList<StaticColorToolButton *> m_swatches;
};

// A tool button showing the current colour; its menu offers the grid, "Automatic" and
// "More Colors...".
class ColorToolButton : public QToolButton
{
    Q_OBJECT

public:
    ColorToolButton(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    ColorGrid *colorGrid() const { return m_grid; }
    StaticColorToolButton *automaticButton() const { return m_automatic; }
    AtriumPopupMenu *colorMenu() const { return m_menu; }
    // Qt 6 keeps no popup delay on tool buttons; 0 gives the button a drop-down part.
    void setPopupDelay(int delay) { m_popupDelay = delay; update(); }
    int popupDelay() const { return m_popupDelay; }

    QSize sizeHint() const override;

public slots:
    void setColor(const QColor &color);
    virtual void chooseColor();
    void menuAboutToShow();
    QRect buttonRect() const;
    QRect dropdownRect() const;

signals:
    void colorChanged(const QColor &color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    ColorGrid *m_grid = nullptr;
    StaticColorToolButton *m_automatic = nullptr;
    AtriumPopupMenu *m_menu = nullptr;
    int m_popupDelay = 0;
};

void initStandardColors();
void setStandardColor(const QColor &color, int index, const QString &name);
const QColor *standardColor(int index);
const QList<const QColor *> &standardColors();
QString swatchColorName(const QColor &color);
QColor namedColor(const QString &name);
