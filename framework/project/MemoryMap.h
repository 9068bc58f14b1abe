#pragma once

#include "preprocessor/XMLPP2.h"
#include "project/MemoryMapElement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

using MemoryMapElementList = QList<MemoryMapElement *>;

// A memory-map or section-placement document. Its root's Import children are replaced by the
// root elements of the files they name; every element is a MemoryMapElement.
class MemoryMap : public XMLPP2
{
public:
    MemoryMap();
    ~MemoryMap() override;

    XMLElement *createElement(char *tagName) override;
    void warning(const QString &message) override;

    // False when the file cannot be read, does not parse, has no root, or holds a start or size
    // that cannot be evaluated; the map then has no tree and errorText says why.
    bool load(const QString &fileName, const QString &macroDefinitions, bool preprocess);
    // Relative imports of a text resolve against the working directory.
    bool loadText(const QString &text);

    MemoryMapElement *rootElement() const;

    // Computes the starts and sizes of the element's subtree from the base. False when a start
    // or size cannot be evaluated; every such fault is listed in addressErrors, naming the file
    // and the element, and the first one is also the document's errorText. A program section's
    // texts may be linker-script expressions: those that do not evaluate are no fault.
    bool computeAddresses(MemoryMapElement *element, uint32_t base);

    // Makes an element of the tag with the attributes that are given (a null text skips one),
    // appended as the parent's last child.
    MemoryMapElement *addElement(MemoryMapElement *parent, const QString &tag, const QString &start,
                                 const QString &size, const QString &access, const QString &name,
                                 const QString &description);
    MemoryMapElement *addRegisterGroup(MemoryMapElement *parent, const QString &start, const QString &size,
                                       const QString &name, const QString &description);
    MemoryMapElement *addRegister(MemoryMapElement *parent, const QString &start, const QString &size,
                                  const QString &access, const QString &name, const QString &description);
    MemoryMapElement *addBitField(MemoryMapElement *parent, const QString &start, const QString &size,
                                  const QString &name, const QString &description);

    // Depth first in document order, the element itself first. A null attribute or value matches
    // every element of the kind; otherwise the attribute must be present and equal the value.
    static MemoryMapElement *findElement(MemoryMapElement *element, MemoryMapElement::Kind kind,
                                         const char *attributeName, const char *value, bool caseSensitive);
    static MemoryMapElement *findElementByName(MemoryMapElement *element, const QString &name,
                                               MemoryMapElement::Kind kind);
    MemoryMapElement *findSegment(const QString &name) const;

    // Elements of the kind in the subtree; a match's children are not visited.
    static void collectElements(MemoryMapElement *element, MemoryMapElement::Kind kind, bool atFront,
                                MemoryMapElementList &list);
    MemoryMapElementList segments(bool atFront) const;
    static MemoryMapElementList sectionsOf(MemoryMapElement *element, bool inOrder);
    MemoryMapElementList allElements() const;

    bool isReadOnly() const;
    static bool isReadOnlyElement(const MemoryMapElement *element);

    // A detached deep copy of the element and its element children, owned by the caller.
    static MemoryMapElement *cloneElement(const MemoryMapElement *element);

    // Whether the main file and every imported file are unchanged since they were read.
    bool isUpToDate() const;
    // Writes the map, with its imported parts written back as their Import elements.
    bool save(const QString &path);

    bool preprocess = false;
    bool readOnly = false;
    QString macroDefinitions;
    QString fileName;
    QString docTypeName;
    QStringList addressErrors;

private:
    QString resolveFileName(const QString &name) const;
    MemoryMapElement *loadFile(const QString &name);
    void processImports();
    void setRoot(XMLElement *element);
    bool finishLoading();
    // Puts the element linked to the child in its place; the link then points back.
    MemoryMapElement *swapWithLink(MemoryMapElement *current);
};
