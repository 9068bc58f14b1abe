/*
 * Parses a CSS-like declaration text into a map of values with units, and derives from that map
 * where a window docks. The dock lookup prefers entries that carry the perspective's name as a
 * prefix and falls back to the general ones.
 */
#include "help/WebViewStyle.h"

#include "base/TraceLog.h"

#include <QStringList>

WebViewStyle parseWebViewStyle(const QString &text)
{
    WebViewStyle style;
    for (const QString &declaration : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList fields = declaration.split(QLatin1Char(':'));
        // QStringList::value gives an empty string for a missing field, so "odd" without a colon
        // is still stored, with an empty value in pixels.
        const QString name = fields.value(0).trimmed();
        QString value = fields.value(1).trimmed();
        StyleUnit unit = StyleUnit::Pixels;
        const QChar quote = value.isEmpty() ? QChar() : value.at(0);
        // For 'My Page' in quotes the closing quote is at index 8, and the seven characters from
        // index 1 are the value. Without a closing quote the result is -1 and the text is treated
        // as unquoted.
        const int closing = (quote == QLatin1Char('\'') || quote == QLatin1Char('"')) ? value.indexOf(quote, 1) : -1;
        if (closing > 0) {
            value = value.mid(1, closing - 1);
            unit = StyleUnit::Text;
        } else {
            // Lower case comes before the suffix tests, so "12EM" gives "12" in Em. Quoted text
            // skips this and keeps its case.
            value = value.toLower();
            if (value.endsWith(QLatin1String("em"))) {
                value.chop(2);
                unit = StyleUnit::Em;
            } else if (value.endsWith(QLatin1String("px"))) {
                value.chop(2);
            } else if (value.endsWith(QLatin1Char('%'))) {
                value.chop(1);
                unit = StyleUnit::Percent;
            } else if (value == QLatin1String("auto")) {
                unit = StyleUnit::Auto;
            }
        }
        // A repeated name replaces the earlier declaration. Names keep their case.
        style.insert(name, {value, unit});
    }
    return style;
}

QString styleValue(const WebViewStyle &style, const QString &name, const QString &fallback)
{
    // The fallback stands in for a missing name, not for an empty value.
    const auto found = style.constFind(name);
    return found == style.constEnd() ? fallback : found->first;
}

QString webViewDockSite(const WebViewStyle &style, const QString &perspective)
{
    static const QMap<QString, QString> sites{
        {QStringLiteral("top-left"), QStringLiteral("DockLeftTop")},
        {QStringLiteral("middle-left"), QStringLiteral("DockLeftMiddle")},
        {QStringLiteral("bottom-left"), QStringLiteral("DockLeftBottom")},
        {QStringLiteral("top-right"), QStringLiteral("DockRightTop")},
        {QStringLiteral("middle-right"), QStringLiteral("DockRightMiddle")},
        {QStringLiteral("bottom-right"), QStringLiteral("DockRightBottom")},
        {QStringLiteral("edit-left"), QStringLiteral("DockEditLeft")},
        {QStringLiteral("edit-right"), QStringLiteral("DockEditRight")},
        {QStringLiteral("bottom-center"), QStringLiteral("DockBottom")},
        {QStringLiteral("bottom-center-left"), QStringLiteral("DockBottom")},
        {QStringLiteral("bottom-center-right"), QStringLiteral("DockBottomRight")},
    };
    const QString prefix = perspective.toLower();
    // For "Debug" this asks for "debug-dock-site" first and then for "dock-site".
    const QString value = styleValue(style, prefix + QStringLiteral("-dock-site"),
                                     styleValue(style, QStringLiteral("dock-site")));
    if (value.isNull())
        return QString();
    QString site = sites.value(value);
    if (site.isEmpty() && (traceMask & 1u))
        traceLog("error", TraceLineEnd, "unknown dock-site value: %s", qPrintable(value));
    const QString visibility = styleValue(style, prefix + QStringLiteral("-dock-visibility"),
                                          styleValue(style, QStringLiteral("dock-visibility")));
    // The prefix carries the visibility: "edit-left" with "front" gives "^DockEditLeft". With
    // "hidden", or with no visibility named, the site stays without a prefix.
    if (visibility == QLatin1String("visible"))
        site.prepend(QLatin1Char('*'));
    else if (visibility == QLatin1String("front"))
        site.prepend(QLatin1Char('^'));
    else if (!visibility.isEmpty() && visibility != QLatin1String("hidden") && (traceMask & 1u))
        traceLog("error", TraceLineEnd, "unknown dock-visibility value: %s", qPrintable(visibility));
    return site;
}
