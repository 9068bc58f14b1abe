#pragma once

#include "widgets/PaletteColor.h"

#include <QLabel>

// A label that can paint a palette-colour background behind its text and reports context-menu
// requests and double clicks.
class AtriumLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AtriumLabel(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    AtriumLabel(const QString &text, QWidget *parent = nullptr, const char *name = nullptr,
                Qt::WindowFlags flags = {});

    void setPaletteColor(const PaletteColor &color);
    const PaletteColor &paletteColor() const { return m_color; }

signals:
    void contextMenuRequested(const QPoint &globalPos);
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    PaletteColor m_color;
};
