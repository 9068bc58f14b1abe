/*
 * Drives the DOM preprocessor: each process method parses its input into document and, if that
 * succeeds, runs processConditionals over it. The macro table starts with the preprocessor
 * definitions, and setMacro must come before the call that should see the macro. A failed parse
 * returns false without a walk.
 */
#include "preprocessor/XmlPP.h"

#include "preprocessor/XMLPP2.h"
#include "properties/PropertyClassList.h"

#include <QFile>
#include <QXmlStreamReader>

XmlPP::XmlPP()
    : macroTable(preprocessorDefinitions())
{
}

XmlPP::~XmlPP() = default;

void XmlPP::setMacro(const QString &name, const QString &value)
{
    macroTable.insert(name, value);
}

bool XmlPP::processFile(const QString &fileName, const QString &macroDefinitions, bool expandAll,
                        int *errorLine, int *errorColumn)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Definitions of this file and of its walk stay out of the driver's own table.
    MacroMap table = macroTableWithDefinitions(macroTable, macroDefinitions);
    const QByteArray content = file.readAll();
    // readAll returns what it got even after a read error, so the error state is checked before
    // the content is parsed.
    if (file.error() != QFileDevice::NoError)
        return false;
    int line = 0;
    int column = 0;
    // The position goes through local variables because the caller may pass null for either
    // pointer.
    if (!document.setContent(QString::fromUtf8(content), false, nullptr, &line, &column)) {
        if (errorLine)
            *errorLine = line;
        if (errorColumn)
            *errorColumn = column;
        return false;
    }
    processConditionals(document, fileName, table, expandAll);
    file.close();
    return true;
}

bool XmlPP::processText(const QString &text, bool expandAll, QString *errorMessage, int *errorLine,
                        int *errorColumn, const QString &fileName)
{
    if (!document.setContent(text, false, errorMessage, errorLine, errorColumn))
        return false;
    // The member table itself is passed, so definitions from one text are still there for the
    // next, unlike in processFile.
    processConditionals(document, fileName, macroTable, expandAll);
    return true;
}

bool XmlPP::processWithReader(QXmlStreamReader &reader, bool expandAll, QString *errorMessage,
                              int *errorLine, int *errorColumn, const QString &fileName)
{
    if (!document.setContent(&reader, false, errorMessage, errorLine, errorColumn))
        return false;
    processConditionals(document, fileName, macroTable, expandAll);
    return true;
}
