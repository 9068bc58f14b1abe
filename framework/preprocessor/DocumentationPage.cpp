/*
 * Fills a new page's macro table with today's date and manages its two documents, which start out
 * null and become null again when cleared.
 */
#include "preprocessor/DocumentationPage.h"

#include <QDate>
#include <QLocale>

DocumentationPage::DocumentationPage()
{
    const QDate today = QDate::currentDate();
    macroTable.insert(QStringLiteral("Day"), QString::number(today.day()));
    // The month is a name in the system's language, not a number.
    macroTable.insert(QStringLiteral("Month"), QLocale::system().monthName(today.month(), QLocale::LongFormat));
    macroTable.insert(QStringLiteral("Year"), QString::number(today.year()));
}

void DocumentationPage::clearDocuments()
{
    m_firstDocument = QDomDocument();
    m_secondDocument = QDomDocument();
}

bool DocumentationPage::hasContent() const
{
    // Only the first document counts.
    return !m_firstDocument.isNull();
}
