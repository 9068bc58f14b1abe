#pragma once

#include <QFrame>

class QPainter;

// A frame whose outline and contents are painted through two overridable hooks, as the widget
// library's framed panels expect; the background mode names the palette role that fills it.
class Q3Frame : public QFrame
{
    Q_OBJECT

public:
    enum BackgroundMode { PaletteBackground, PaletteBase, NoBackground };

    explicit Q3Frame(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    void setBackgroundMode(BackgroundMode mode);
    BackgroundMode backgroundMode() const { return m_backgroundMode; }
    void setMargin(int margin) { setContentsMargins(margin, margin, margin, margin); }

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void drawFrame(QPainter *painter);
    virtual void drawContents(QPainter *painter);

private:
    BackgroundMode m_backgroundMode = PaletteBackground;
};

// Applies a background mode to any widget: the role that fills it, or no filling at all.
void setWidgetBackgroundMode(QWidget *widget, Q3Frame::BackgroundMode mode);
