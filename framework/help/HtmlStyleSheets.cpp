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
    const QString expression =
        QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion);
    overrides().append({QRegularExpression(QRegularExpression::anchoredPattern(expression)), text});
}

QString styleSheetOverride(const QString &url)
{
    for (const auto &entry : overrides())
        if (entry.first.match(url).hasMatch())
            return entry.second;
    return QString();
}
