#pragma once

#include "base/XMLElement.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

// An element of a memory-map or section-placement document: the attribute texts as read, plus
// the start and size that the map computes from them.
class MemoryMapElement : public XMLElement
{
public:
    // Fixed by the tag when the element is made.
    enum Kind {
        MemorySegment = 0,
        Register = 1,
        ProgramSection = 2,
        Root = 3,
        RegisterGroup = 4,
        BitField = 5,
        Enum = 6,
        Processor = 7,
        Vector = 8,
        Other = 9,
    };

    MemoryMapElement(char *tagName, bool readOnly);
    // Copies tag, kind, computed start and size and the attributes, but no children; the copy
    // has no import link, no file time and is writable.
    explicit MemoryMapElement(const MemoryMapElement &other);
    ~MemoryMapElement() override;

    static Kind kindOfTag(const char *tagName);
    Kind kind() const { return m_kind; }

    QString name() const { return attributeText("name"); }
    QString description() const { return attributeText("description"); }

    bool hasStart() const { return isNonEmpty("start"); }
    QString startText() const { return attributeText("start"); }
    uint32_t start() const { return m_start; }
    // False when a non-empty start does not evaluate; the start is then 0 (or the base for a
    // relative text) and the reason is in the error text.
    bool computeStart(uint32_t base, QString *error = nullptr);
    void setStart(uint32_t value) { m_start = value; }

    bool hasSize() const { return isNonEmpty("size"); }
    QString sizeText() const { return attributeText("size"); }
    uint32_t size() const { return m_size; }
    void setSize(uint32_t value) { m_size = value; }

    bool hasAddressSymbol() const { return hasAttribute("address_symbol"); }
    QString addressSymbol() const { return attributeText("address_symbol"); }
    bool hasEndSymbol() const { return hasAttribute("end_symbol"); }
    QString endSymbol() const { return attributeText("end_symbol"); }
    bool hasSizeSymbol() const { return hasAttribute("size_symbol"); }
    QString sizeSymbol() const { return attributeText("size_symbol"); }

    bool hasAlignment() const { return isNonEmpty("alignment"); }
    QString alignmentText() const { return attributeText("alignment"); }
    // The alignment read as a literal; ok is cleared when it is not a valid one.
    uint64_t alignment(bool *ok = nullptr) const;

    bool hasRunIn() const { return hasAttribute("runin"); }
    QString runIn() const { return attributeText("runin"); }
    bool hasRunOffset() const { return hasAttribute("runoffset"); }
    QString runOffset() const { return attributeText("runoffset"); }

    bool hasAccess() const { return hasAttribute("access"); }
    QString access() const { return attributeText("access"); }
    bool accessIsReadOnly() const { return attributeEquals("access", "ReadOnly"); }
    bool accessIsWriteOnly() const { return attributeEquals("access", "WriteOnly"); }
    bool accessIsNone() const { return attributeEquals("access", "None"); }

    bool hasEndian() const { return hasAttribute("endian"); }
    QString endian() const { return attributeText("endian"); }
    bool hasInputSections() const { return isNonEmpty("inputsections"); }
    QString inputSections() const { return attributeText("inputsections"); }
    bool hasLoad() const { return isNonEmpty("load"); }
    QString loadText() const { return attributeText("load"); }
    bool isLoad() const { return isYes("load"); }
    bool hasAddressSpace() const { return hasAttribute("addressSpace"); }
    QString addressSpace() const { return attributeText("addressSpace"); }
    bool hasFill() const { return hasAttribute("fill"); }
    QString fill() const { return attributeText("fill"); }
    bool hasKeep() const { return hasAttribute("keep"); }
    bool isKeep() const { return isYes("keep"); }

    // Orders by computed start, lowest first (unsigned): -1 when a's start is below b's, 0 when
    // equal, 1 otherwise. Segments and sections are listed by ascending address everywhere.
    static int compareByStart(const MemoryMapElement *a, const MemoryMapElement *b);
    static bool lessByStart(const MemoryMapElement *a, const MemoryMapElement *b)
    {
        return compareByStart(a, b) < 0;
    }

    // Reads an integer literal: blanks, an optional sign, "0x", "0b" or a leading "0" for the
    // radix, digits, then an optional U/L suffix. A digit beyond the radix, a missing digit or
    // anything after the suffix is an error; an empty text reads as 0.
    static bool readLiteral(const QString &text, uint64_t *value, QString *error = nullptr);
    // Evaluates a C integer expression whose number tokens must be valid literals; values that
    // do not fit in 32 bits (as unsigned or as a negative number) are errors.
    static bool evaluate32(const QString &text, uint32_t *value, QString *error = nullptr);
    // Whether a number in a linker-script expression is malformed ("0x1G"); the linker's K and
    // M suffixes ("64K") are allowed. The reason names the number.
    static bool hasMalformedNumber(const QString &text, QString *reason = nullptr);

    // The Import element that the file this element came from replaced; kept with it. While the
    // map is written the Import element is in the tree and holds its imported part here.
    std::unique_ptr<MemoryMapElement> importElement;
    // Set on the root element of each loaded file.
    QDateTime lastModified;
    // Elements read from a file that is not writable cannot be edited.
    bool readOnly = false;

private:
    bool isNonEmpty(const char *attributeName) const;
    bool isYes(const char *attributeName) const;
    bool attributeEquals(const char *attributeName, const char *value) const;

    Kind m_kind = Other;
    uint32_t m_start = 0;
    uint32_t m_size = 0;
};
