/*
 * Holds one style sheet text and a list of URL patterns with replacement texts, both shared by the
 * whole process. Patterns are turned into regular expressions when added, so a lookup just tries
 * them in turn.
 */
#include "help/HtmlStyleSheets.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace {

QString &currentStyleSheet()
{
    static QString text;
    return text;
}

QList<QPair<QRegularExpression, QString>> &overrides()
{
    static QList<QPair<QRegularExpression, QString>> list;
    return list;
}

} // namespace

void setHtmlStyleSheet(const QString &text)
{
    currentStyleSheet() = text;
}

QString htmlStyleSheet()
{
    return currentStyleSheet();
}

void addStyleSheetOverride(const QString &pattern, const QString &text)
{
    // "*" and "?" match any characters, "/" included: URLs are not file paths.
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the whole URL must match: "*.htm" takes "a/b.htm" but not "b.html".
    overrides().append({QRegularExpression(QRegularExpression::anchoredPattern(expression)), text});
}

QString styleSheetOverride(const QString &url)
{
    // The earliest added match wins over later ones.
    for (const auto &entry : overrides())
        if (entry.first.match(url).hasMatch())
            return entry.second;
    return QString();
}
