/*
 * Declares an icon engine that draws from SVG text held as a raw pointer, with a flag for who
 * frees it and a serial that names it in the pixmap cache. Icons are normally made through
 * makeSvgIcon(), which hands the engine to a QIcon.
 */
#pragma once

#include <QIconEngine>

class QIcon;

// Draws an icon from SVG text at any size; one program-wide style element recolours them all.
class SVGIconEngine : public QIconEngine
{
public:
    SVGIconEngine(const char *text, bool copy);
    ~SVGIconEngine() override;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;

    int serial() const { return m_serial; }
    const char *text() const { return m_text; }
    bool ownsText() const { return m_ownsText; }
    QString cacheKey(const QSize &size, QIcon::Mode mode, QIcon::State state) const;

private:
    // Serves clone(), which must pass on the serial instead of drawing a new one.
    SVGIconEngine(const char *text, bool ownsText, int serial);
    QPixmap render(const QSize &size) const;

    const char *m_text = nullptr;
    // True only when m_text was duplicated with new[]; the destructor relies on this.
    bool m_ownsText = false;
    int m_serial = 0;
};

void makeSvgIcon(QIcon &icon, const char *text, bool copy);
void setSvgIconStyleSheet(const QString &css, const QString &type);
QString svgIconStyleElement();
