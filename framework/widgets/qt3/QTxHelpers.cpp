/*
 * Collects small helpers around Qt for font measures, aspect-ratio sizes, meta-object lookups,
 * window flags, wildcard lists, palette roles and images. They keep no state between calls.
 * Wildcards take two steps: wildcardRegExps splits a list and converts its patterns, and
 * anyExactMatch then tests a text against the expressions. The size functions share one ratio
 * table and cut their results through truncatedLength, so they round alike.
 */
#include "widgets/qt3/QTxHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace QTx {

namespace {

// The decimal values, not the exact fractions: 300 high at 4:3 is 399 wide, not 400.
double aspectRatio(int ratioCode)
{
    switch (ratioCode) {
    case 1: return 1.778;
    case 2: return 1.618;
    default: return 1.333;
    }
}

// The converted pattern of one wildcard: star and question mark match any characters, a
// bracketed set (with "!" or "^" for negation) one character; everything else stands for
// itself. An unclosed bracket is a plain character.
QString wildcardToPattern(const QString &wildcard)
{
    QString pattern;
    // Plain characters gather here and are flushed before a wildcard's own pattern is added, or
    // the text would end up in the wrong order. For "*.c" the star gives ".*" at once, and the
    // final flush adds the escaped ".c".
    QString literal;
    // Literal runs are escaped whole, so surrogate pairs stay together.
    const auto flush = [&] {
        pattern += QRegularExpression::escape(literal);
        literal.clear();
    };
    const qsizetype length = wildcard.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = wildcard.at(i++);
        if (c == u'*') {
            flush();
            pattern += QStringLiteral(".*");
        } else if (c == u'?') {
            flush();
            pattern += u'.';
        } else if (c == u'[') {
            // Looks ahead for the closing bracket. In "[!a]b" the search starts at index 1, steps
            // over "!" and stops at 3; the set becomes "[^a]" and reading goes on at index 4.
            qsizetype close = i;
            if (close < length && (wildcard.at(close) == u'!' || wildcard.at(close) == u'^'))
                ++close;
            // A closing bracket first in the set is one of its characters.
            if (close < length && wildcard.at(close) == u']')
                ++close;
            while (close < length && wildcard.at(close) != u']')
                ++close;
            // Only the bracket becomes literal; i still points just behind it, so the rest is read
            // as usual and a star in "[*" keeps its meaning.
            if (close >= length) {
                literal += c;
                continue;
            }
            flush();
            pattern += u'[';
            qsizetype k = i;
            if (wildcard.at(k) == u'!' || wildcard.at(k) == u'^') {
                pattern += u'^';
                ++k;
            }
            for (; k < close; ++k) {
                const QChar member = wildcard.at(k);
                // Characters that mean something else inside a set stand for themselves.
                if (member == u'\\' || member == u'[' || member == u']' || member == u'^')
                    pattern += u'\\';
                // A hyphen goes through unescaped, so "[a-c]" remains a range.
                pattern += member;
            }
            pattern += u']';
            i = close + 1;
        } else {
            literal += c;
        }
    }
    flush();
    return pattern;
}

// Truncated towards zero; lengths beyond the range of int stop at its ends rather than wrap.
int truncatedLength(double length)
{
    // Converting a double outside the range of int is undefined in C++, so the clamp has to come
    // before the cast.
    return int(std::clamp(length, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

double textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double charWidth(const QFont &font, QChar character)
{
    return QFontMetricsF(font).horizontalAdvance(character);
}

QSize aspectSizeForWidth(int width, int ratioCode)
{
    // With code 1 a width of 1920 gives 1920 / 1.778 = 1079.86, cut to a height of 1079.
    return QSize(width, truncatedLength(width / aspectRatio(ratioCode)));
}

QSize aspectSize(int height, int ratioCode)
{
    return QSize(truncatedLength(height * aspectRatio(ratioCode)), height);
}

QSize aspectSizeForCharacters(const QFont &font, int characters, int ratioCode)
{
    // The product is formed in double, so a large character count cannot overflow int before
    // truncatedLength limits it.
    return aspectSizeForWidth(truncatedLength(double(characters) * QFontMetrics(font).averageCharWidth()), ratioCode);
}

int indexOfProperty(const QMetaObject *meta, const char *name, bool includeInherited)
{
    if (!meta || !name)
        return -1;
    const int index = meta->indexOfProperty(name);
    // Meta-object indexes count the base classes' members first. With a property offset of 5,
    // index 3 is inherited and index 5 is the class's own first property.
    if (index < 0 || (!includeInherited && index < meta->propertyOffset()))
        return -1;
    return index;
}

int indexOfSlot(const QMetaObject *meta, const char *signature, bool includeInherited)
{
    if (!meta || !signature)
        return -1;
    // Qt looks slots up by normalized signature, so spacing and const references in the caller's
    // text must be removed first: "f( const QString & )" becomes "f(QString)".
    const int index = meta->indexOfSlot(QMetaObject::normalizedSignature(signature).constData());
    if (index < 0 || (!includeInherited && index < meta->methodOffset()))
        return -1;
    return index;
}

Qt::WindowFlags windowFlagsMasked(const QWidget *widget, Qt::WindowFlags flags)
{
    return widget ? widget->windowFlags() & flags : Qt::WindowFlags();
}

// Qt hides a visible window when its flags are changed this way, so a caller that wants it on
// screen has to show it again. The same holds for removeWindowFlags.
void addWindowFlags(QWidget *widget, Qt::WindowFlags flags)
{
    if (widget)
        widget->setWindowFlags(widget->windowFlags() | flags);
}

void removeWindowFlags(QWidget *widget, Qt::WindowFlags flags)
{
    if (widget)
        widget->setWindowFlags(widget->windowFlags() & ~flags);
}

QList<QRegularExpression> wildcardRegExps(const QString &patterns)
{
    QList<QRegularExpression> expressions;
    if (patterns.isEmpty())
        return expressions;
    // A semicolon anywhere wins over spaces, so "my file.c;*.h" gives two patterns and the first
    // keeps its space. With neither separator the text stays one pattern.
    const QChar separator = patterns.contains(u';') ? u';' : patterns.contains(u' ') ? u' ' : u';';
    const QStringList parts = patterns.split(separator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Trimming removes the blank after the semicolon in "*.c; *.h". The option lets a star or
        // question mark match line breaks too.
        expressions.append(QRegularExpression(QRegularExpression::anchoredPattern(wildcardToPattern(part.trimmed())),
                                              QRegularExpression::DotMatchesEverythingOption));
    }
    return expressions;
}

bool anyExactMatch(const QList<QRegularExpression> &expressions, const QString &text)
{
    for (const QRegularExpression &expression : expressions) {
        const QRegularExpressionMatch match =
            expression.match(text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            continue;
        // The match is tied to offset 0, so equal length means the whole text was taken.
        // Expressions from wildcardRegExps are anchored already and finish here. For "a|ab"
        // against "ab" the first match takes one character of two, and the anchored copy below
        // finds the longer way.
        if (match.capturedLength() == text.size())
            return true;
        // The first match found may stop short (an alternative that takes less); only an
        // anchored copy can tell whether another way reaches the end.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(expression.pattern()),
                                       expression.patternOptions());
        if (whole.match(text).hasMatch())
            return true;
    }
    return false;
}

QPalette::ColorRole colorRoleForBackgroundMode(BackgroundMode mode)
{
    switch (mode) {
    case PaletteForeground: return QPalette::WindowText;
    case PaletteButton: return QPalette::Button;
    case PaletteLight: return QPalette::Light;
    case PaletteMidlight: return QPalette::Midlight;
    case PaletteDark: return QPalette::Dark;
    case PaletteMid: return QPalette::Mid;
    case PaletteText: return QPalette::Text;
    case PaletteBrightText: return QPalette::BrightText;
    case PaletteBase: return QPalette::Base;
    case PaletteBackground: return QPalette::Window;
    case PaletteShadow: return QPalette::Shadow;
    case PaletteHighlight: return QPalette::Highlight;
    case PaletteHighlightedText: return QPalette::HighlightedText;
    case PaletteButtonText: return QPalette::ButtonText;
    case PaletteLink: return QPalette::Link;
    case PaletteLinkVisited: return QPalette::LinkVisited;
    default: return QPalette::Window;
    }
}

QObject *ancestorWithClassName(const QObject *object, const char *className)
{
    if (!object || !className)
        return nullptr;
    // The comparison uses the ancestor's own class name, namespace included; unlike
    // QObject::inherits, it does not accept an ancestor whose class merely derives from the named
    // one.
    for (QObject *ancestor = object->parent(); ancestor; ancestor = ancestor->parent()) {
        if (qstrcmp(ancestor->metaObject()->className(), className) == 0)
            return ancestor;
    }
    return nullptr;
}

QImage imageFromPng(const unsigned char *bytes, int count)
{
    QImage image;
    if (!bytes || count <= 0 || !image.loadFromData(bytes, count, "PNG"))
        return QImage();
    return image;
}

QImage renderSvgImage(const char *svg, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An empty size gives a null image, which cannot be painted on.
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    if (!svg)
        return image;
    QSvgRenderer renderer{QByteArray(svg)};
    if (!renderer.isValid())
        return image;
    // A default size of 100 by 50 scaled into 64 by 64 becomes 64 by 32 and is later drawn at
    // height (64 - 32) / 2 = 16. An empty default size stays unscaled, makes a null picture below
    // and leaves the result transparent.
    QSize fitted = renderer.defaultSize();
    if (!fitted.isEmpty())
        fitted.scale(size, Qt::KeepAspectRatio);
    // Rendering without bounds fills the whole paint device, so this direct way is right only when
    // the proportions agree; otherwise the drawing gets an image of its own.
    if (fitted == size) {
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImage picture(fitted, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return image;
    picture.fill(Qt::transparent);
    {
        // This painter lives in its own block so that it has finished before the picture is drawn
        // into the result.
        QPainter painter(&picture);
        renderer.render(&painter);
    }
    QPainter painter(&image);
    painter.drawImage(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), picture);
    return image;
}

} // namespace QTx
