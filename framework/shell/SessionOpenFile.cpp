/*
 * Supplies the one spelling of the session files' document type name.
 */
#include "shell/SessionOpenFile.h"

QString sessionDocumentType()
{
    return QStringLiteral("Meridix_Session_File");
}
