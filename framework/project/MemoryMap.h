#pragma once

#include "base/XMLPP2.h"

#include <QString>

class MemoryMapElement;

// A memory-map or section-placement document. Its root's Import children are replaced by the
// root elements of the files they name.
class MemoryMap : public XMLPP2
{
public:
    MemoryMap();
    ~MemoryMap() override;

    XMLElement *createElement(char *tagName) override;
    void warning(const QString &message) override;

    // False when the file cannot be read, does not parse or has no root; the map then has none.
    bool load(const QString &fileName, const QString &macroDefinitions, bool preprocess);
    // Relative imports of a text resolve against the working directory.
    bool loadText(const QString &text);

    MemoryMapElement *rootElement() const;

    // Places the element from its start and size, then each memory-map child in turn.
    void placeElement(MemoryMapElement *element, MemoryMapElement *context);

    bool preprocess = false;
    bool readOnly = false;
    QString macroDefinitions;
    QString fileName;
    QString documentTypeName;

private:
    MemoryMapElement *loadFile(const QString &name);
    void processImports();
    void setRoot(XMLElement *element);
};
