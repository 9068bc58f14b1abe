#pragma once

#include "widgets/PaletteColor.h"

#include <QLabel>
#include <QPixmap>

// A one-line heading that paints itself: background, icon before the title or at the right
// edge, the title, a grey subtitle while concealed, and a rule to the right edge.
class TitleLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TitleLabel(const QString &title, QWidget *parent = nullptr, double fontFactor = 1.0);
    TitleLabel(const QString &title, const QPixmap &icon, int spacing, QWidget *parent = nullptr,
               double fontFactor = 1.0);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setSubtitle(const QString &subtitle);
    QString subtitle() const { return m_subtitle; }
    void setConcealed(bool concealed);
    bool isConcealed() const { return m_concealed; }
    void setPixmap(const QPixmap &pixmap, int spacing = -1);
    const QPixmap &iconPixmap() const { return m_pixmap; }
    void setTextColor(const QColor &color);
    void setPixmapPosition(int position);
    int pixmapPosition() const { return m_pixmapPosition; }
    void setBackground(const PaletteColor &color, bool paint = true);
    virtual void setLineColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_title;
    QString m_subtitle;
    QColor m_textColor;
    int m_pixmapPosition = 1;
    int m_pixmapSpacing = 0;
    bool m_concealed = true;
    PaletteColor m_background;
    bool m_paintBackground = false;
    QColor m_lineColor;
};
