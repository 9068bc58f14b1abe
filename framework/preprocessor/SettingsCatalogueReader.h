#pragma once

class QDomDocument;
class QString;

// Reads the settings catalogue through the XML preprocessor with the product macros
// (ATRIUM_NAME, OWNER) defined; the reader that programs give the environment settings.
bool readPreprocessedCatalogue(const QString &fileName, QDomDocument &document, int *line,
                               int *column);
