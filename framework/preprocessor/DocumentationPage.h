#pragma once

#include "base/XMLUtilities.h"

#include <QDateTime>
#include <QDomDocument>

// One page of the package documentation: the macros its preprocessing starts with and the
// documents made from it.
class DocumentationPage
{
public:
    // The table starts with Day, Month and Year of today's date.
    DocumentationPage();

    void clearDocuments();
    bool hasContent() const;
    QDomDocument firstDocument() const { return m_firstDocument; }
    QDomDocument secondDocument() const { return m_secondDocument; }

    MacroMap macroTable;
    QDateTime timeStamp;

private:
    QDomDocument m_firstDocument;
    QDomDocument m_secondDocument;
};
