#pragma once

#include <QList>
#include <QPalette>
#include <QRegularExpression>
#include <QSize>
#include <Qt>

class QChar;
class QFont;
class QImage;
class QObject;
class QString;
class QWidget;
struct QMetaObject;

namespace QTx {

// Widths in a font, with Qt's floating-point metrics.
double textWidth(const QFont &font, const QString &text);
double charWidth(const QFont &font, QChar character);

// Sizes of an aspect ratio; the ratio code is 0 (4:3), 1 (16:9) or 2 (golden ratio). Results
// are truncated. Other codes are taken as 4:3.
QSize aspectSizeForWidth(int width, int ratioCode);
QSize aspectSize(int height, int ratioCode);
QSize aspectSizeForCharacters(const QFont &font, int characters, int ratioCode);

// Indexes into a meta-object; -1 when absent, or when inherited members are excluded and the
// member comes from a base class.
int indexOfProperty(const QMetaObject *meta, const char *name, bool includeInherited);
int indexOfSlot(const QMetaObject *meta, const char *signature, bool includeInherited);

Qt::WindowFlags windowFlagsMasked(const QWidget *widget, Qt::WindowFlags flags);
void addWindowFlags(QWidget *widget, Qt::WindowFlags flags);
void removeWindowFlags(QWidget *widget, Qt::WindowFlags flags);

// A pattern list such as "*.c; *.h" or "*.c *.h": one case-sensitive wildcard expression (star,
// question mark, bracketed sets) per pattern, each matching whole texts only.
QList<QRegularExpression> wildcardRegExps(const QString &patterns);
// True when one of the expressions matches the whole text.
bool anyExactMatch(const QList<QRegularExpression> &expressions, const QString &text);

// The Qt 3 background modes by their Qt 3 numbers.
enum BackgroundMode {
    FixedColor,
    FixedPixmap,
    NoBackground,
    PaletteForeground,
    PaletteButton,
    PaletteLight,
    PaletteMidlight,
    PaletteDark,
    PaletteMid,
    PaletteText,
    PaletteBrightText,
    PaletteBase,
    PaletteBackground,
    PaletteShadow,
    PaletteHighlight,
    PaletteHighlightedText,
    PaletteButtonText,
    PaletteLink,
    PaletteLinkVisited,
    X11ParentRelative
};

// The palette role a background mode paints with; the window role for modes without one.
QPalette::ColorRole colorRoleForBackgroundMode(BackgroundMode mode);

// The nearest ancestor (the object itself excluded) whose class name is exactly the given one.
QObject *ancestorWithClassName(const QObject *object, const char *className);

// A null image when the bytes are not a PNG image.
QImage imageFromPng(const unsigned char *bytes, int count);
// The SVG drawn into a transparent image of the size, scaled to fit and centred.
QImage renderSvgImage(const char *svg, const QSize &size);

} // namespace QTx
