#pragma once

#include "debug/DebugExpressionParser.h"
#include "debug/DwarfAttributeValue.h"
#include "debug/DwarfLocationExpressionEvaluator.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class DwarfCompilationUnit;
class DwarfDebuggingInformationEntry;
class DwarfFile;
class ElfFile;
class Expression;
class MemoryBlockInterface;
class Path;
class VarInfo;
class VariableListBuilder;
class XMLElement;
class XMLNode;

// The evaluator of C expressions over a program's DWARF information: the parser's hooks
// (names, registers, types, members, elements, addresses, sizes, values) and the host of the
// location machine. Objects of the program travel through the parser as markers whose marker
// is a VarInfo; the evaluator makes and owns every one of them until the pool is released.
// Every failure is a ParserException. Target access is left to derived classes.
class DwarfExpressionEvaluator : public DwarfLocationExpressionEvaluator, public DebugExpressionParser
{
public:
    // Where a scope address lies: its function and the innermost lexical block (or the
    // function itself).
    struct Scope
    {
        DwarfFile *file = nullptr;
        DwarfDebuggingInformationEntry *function = nullptr;
        DwarfDebuggingInformationEntry *innermost = nullptr;
    };

    // The evaluator's own base types, for values the DWARF does not type.
    enum BaseRole {
        CharType, UnsignedCharType, ShortType, UnsignedShortType, IntType, UnsignedIntType, LongType,
        UnsignedLongType, LongLongType, UnsignedLongLongType, VoidType, DoubleType, FloatType, BaseRoleCount
    };

    // An object's block on the parser's stack for one scope: popped when the scope is left,
    // also by an exception, so the stack is as before.
    class PushedBlock
    {
    public:
        PushedBlock(DwarfExpressionEvaluator &evaluator, const DebugMarkerType &object, bool lazy);
        ~PushedBlock();
        PushedBlock(const PushedBlock &) = delete;
        PushedBlock &operator=(const PushedBlock &) = delete;

        // Throws ParserException when the object has no block.
        MemoryBlockInterface &block() const;
        void pop();

    private:
        DwarfExpressionEvaluator &m_evaluator;
        bool m_pushed = false;
    };

    // Walks and type names go no deeper.
    static constexpr int maxDepth = 10;
    // Elements of one array or pointed-to range that a listing reports at most; a marker row
    // stands for the rest.
    static constexpr int maxListedElements = 1000;

    DwarfExpressionEvaluator(bool bigEndian, int addressSize, Lexer *lexer);
    ~DwarfExpressionEvaluator() override;

    // Target memory of the default memory kind.
    using DebugExpressionParser::readMemory;
    using DebugExpressionParser::writeMemory;
    using DebugExpressionParser::readRegister;
    using DwarfLocationExpressionEvaluator::readRegister;
    // The location machine's and the parser's.
    using DwarfLocationExpressionEvaluator::evaluate;
    using DebugExpressionParser::evaluate;
    virtual int readMemory(std::uint32_t address, int length, void *buffer) = 0;
    virtual int writeMemory(std::uint32_t address, int length, const void *buffer) = 0;

    // Parser hooks.
    MarkerType *lookupScopedSymbol(const QStringList &names) override;
    MarkerType *lookupSymbol(const QString &name) override;
    MarkerType *lookupRegister(const QString &name) override;
    bool isTypeName(const QString &text) override;
    bool isTypeNamePrefix(const QString &text) override;
    ExpressionValue cast(const BaseType *type, const ExpressionValue &value) override;
    bool isPointer(MarkerType *marker) override;
    bool isArray(MarkerType *marker) override;
    ExpressionValue index(MarkerType *marker, int index) override;
    ExpressionValue member(MarkerType *marker, const QString &name) override;
    ExpressionValue scopedMember(MarkerType *marker, const QStringList &names) override;
    ExpressionValue addressOf(MarkerType *marker) override;
    ExpressionValue sizeofExpression(MarkerType *marker) override;
    ExpressionValue sizeofType(const BaseType *type) override;
    ExpressionValue addressOfLine(const QString &fileName, int line) override;
    ExpressionValue assign(MarkerType *marker, const ExpressionValue &value) override;
    ExpressionValue valueOf(MarkerType *marker) override;
    ExpressionValue call(MarkerType *marker, const QList<ExpressionValue> &arguments) override = 0;
    ExpressionValue pointerAdd(MarkerType *marker, int offset) override;

    // Registers and the evaluation context, from the derived class.
    virtual int registerNumber(const QString &name) = 0;
    virtual QString registerName(std::uint32_t number) = 0;
    virtual bool hasScope() = 0;
    virtual std::uint32_t scopeAddress() = 0;
    virtual Path sourcePosition(int &line) = 0;

    // Hooks with defaults.
    virtual void noteLocationKind(int kind);
    virtual int memoryKind();
    // True when the evaluator has dealt with a member of that name itself.
    virtual bool textHook(const QString &text);
    // Whether a container walk may follow a node at the address.
    virtual bool acceptsAddress(std::uint32_t address);
    // The root of the type-description document; none by default.
    virtual const XMLNode *typeDescriptions();
    virtual const XMLElement *findTypeDescription(const QString &typeName, QStringList &parts);
    virtual QString copyText(const QString &text, const std::map<QString, QString> &table);

    // The program whose information names resolve in; both may be none.
    void setFiles(ElfFile *elf, DwarfFile *dwarf);
    ElfFile *elfFile() const { return m_elf; }
    DwarfFile *dwarfFile() const { return m_dwarf; }
    // The byte order of operands, blocks and synthetic entries.
    void setByteOrder(bool bigEndian);
    bool isBigEndianTarget() const { return DwarfLocationExpressionEvaluator::isBigEndian(); }
    int addressSize() const { return m_addressSize; }
    bool openSize() const { return m_openSize; }
    bool registerTypeFlag() const { return m_registerType; }
    void clearRegisterTypeFlag() { m_registerType = false; }

    // The variable pool.
    VarInfo *newVariable(int kind, std::uint64_t location, const DwarfDebuggingInformationEntry *type, int offset,
                         int size, int bitOffset = 0, int bitSize = 0);
    VarInfo *keep(std::unique_ptr<VarInfo> variable);
    void releaseVariables();
    std::size_t variableCount() const { return m_pool.size(); }

    // Symbol, scope and register lookup.
    static bool isDiscarded(const DwarfDebuggingInformationEntry *entry);
    bool findScope(Scope &scope, std::uint32_t address);
    const DwarfDebuggingInformationEntry *findMember(const DwarfDebuggingInformationEntry *aggregate,
                                                     const QString &name, bool searchBases, int depth);
    const DwarfDebuggingInformationEntry *enclosingClass(const DwarfDebuggingInformationEntry *function, int depth = 0);
    const DwarfDebuggingInformationEntry *findType(const QString &name, int depth = 0);
    const DwarfDebuggingInformationEntry *definitionOf(const DwarfDebuggingInformationEntry *entry, int depth = 0);
    DwarfDebuggingInformationEntry *scopedEntry(const QStringList &names);
    VarInfo *variableFor(const DwarfDebuggingInformationEntry *entry);
    void collectLocals(const Scope &scope, std::vector<const DwarfDebuggingInformationEntry *> &list);
    void collectGlobals(const DwarfDebuggingInformationEntry *first, std::vector<const DwarfDebuggingInformationEntry *> &list,
                        int depth = 0);
    static QString functionName(const Scope &scope);
    static QString unitName(const Scope &scope);
    // The location expression of an attribute that applies at the scope address (a block, or
    // the entry of a location list); null when none applies.
    const std::uint8_t *locationAt(const DwarfDebuggingInformationEntry *entry, const DwarfAttributeValue &value,
                                   std::uint32_t &length);

    // Operators over DWARF types.
    VarInfo *thisMember(VarInfo *object);
    VarInfo *memberOf(VarInfo *object, const QString &name, const DwarfDebuggingInformationEntry *explicitMember);
    const DwarfDebuggingInformationEntry *typeEntryFor(const BaseType *type);
    int arrayDimensionsText(const DwarfDebuggingInformationEntry *firstChild, QString &text, QList<int> &counts);

    // Values of objects.
    ExpressionValue readObject(VarInfo *object);
    ExpressionValue readTyped(const DwarfDebuggingInformationEntry *type, int depth = 0);
    ExpressionValue readBase(const DwarfDebuggingInformationEntry *type);
    // Writes the value into the object's block and the block back to the target.
    void storeObject(VarInfo *object, const ExpressionValue &value);
    void writeTyped(const DwarfDebuggingInformationEntry *type, const ExpressionValue &value, int depth = 0);
    void writeBase(const DwarfDebuggingInformationEntry *type, const ExpressionValue &value);
    std::uint64_t integerValue(Expression *expression, std::uint32_t head, std::uint32_t current);

    // Type names and sizes.
    QString typeName(const DwarfDebuggingInformationEntry *type, int depth = 0);
    const DwarfDebuggingInformationEntry *resolveType(const DwarfAttributeValue &value, int depth = 0);
    // The entry's DW_AT_type through resolveType; none without one.
    const DwarfDebuggingInformationEntry *typeOf(const DwarfDebuggingInformationEntry *entry, int depth = 0);
    int typeSize(const DwarfDebuggingInformationEntry *type, int depth = 0);
    void declarationDetails(const DwarfDebuggingInformationEntry *entry, QString &typeText, QString &fileName, int &line);
    const DwarfDebuggingInformationEntry *typeForBaseKind(int rank, bool isUnsigned) const;
    const DwarfDebuggingInformationEntry *unsignedTypeOfSize(int bytes) const;
    const DwarfDebuggingInformationEntry *structTypeEntry(const BaseType *type) const;
    const DwarfDebuggingInformationEntry *baseType(BaseRole role) const { return m_baseTypes[role]; }

    // Value listing.
    bool listVariable(const QString &name, const QString &expression, VarInfo *record, VariableListBuilder *builder,
                      int depth);
    void listByType(const QString &name, const QString &expression, const DwarfDebuggingInformationEntry *type,
                    VarInfo *record, int depth);
    void listMembers(std::uint32_t tag, const QString &name, const QString &expression,
                     const DwarfDebuggingInformationEntry *aggregate, VarInfo *record, const QString &separator,
                     const QString &locationOverride, int depth);
    void listPointer(const QString &name, const QString &expression, const DwarfDebuggingInformationEntry *target,
                     VarInfo *record, int depth);
    void listArray(const QString &name, const QString &expression, const DwarfDebuggingInformationEntry *array,
                   VarInfo *record, int depth);
    bool listStaticMember(const QString &name, const DwarfDebuggingInformationEntry *entry, int depth);
    void listEnumValue(const QString &name, const QString &expression, const DwarfDebuggingInformationEntry *type,
                       VarInfo *record);
    void positionAtMember(int start, const DwarfDebuggingInformationEntry *member);
    std::uint32_t findVirtualTablePointer(int start, const DwarfDebuggingInformationEntry *classEntry, int depth = 0);
    VariableListBuilder *currentBuilder() const { return m_builder; }

    // Type descriptions of containers.
    bool tryTypeDescription(const QString &name, const QString &expression, const DwarfDebuggingInformationEntry *type,
                            VarInfo *record, int depth = 0);

    // Entries the evaluator makes; they live as long as the evaluator.
    DwarfDebuggingInformationEntry *newEntry(std::uint32_t tag);
    void addAttribute(DwarfDebuggingInformationEntry *entry, std::uint32_t attribute, std::uint32_t form,
                      DwarfValueClass valueClass, std::uint32_t value, const std::uint8_t *data = nullptr);
    void addName(DwarfDebuggingInformationEntry *entry, const QString &name);
    // A DW_AT_type value that resolves to the entry, whichever unit holds it.
    static DwarfAttributeValue typeReference(const DwarfDebuggingInformationEntry *entry);
    DwarfCompilationUnit *syntheticUnit() const { return m_synthetic.get(); }

private:
    // The object of a marker, which must be one of this evaluator's records.
    VarInfo *objectOf(MarkerType *marker) const;
    const DwarfDebuggingInformationEntry *stripped(const DwarfDebuggingInformationEntry *type) const;
    // Reads the pointer stored in the object through its block.
    std::uint64_t readPointer(VarInfo *object);
    bool searchMembers(VarInfo *object, const DwarfDebuggingInformationEntry *firstChild, const QString &name,
                       const DwarfDebuggingInformationEntry *explicitMember, std::int64_t baseOffset, int depth);
    std::int64_t memberOffset(const DwarfDebuggingInformationEntry *member);
    // Bit-field placement of a member: byte offset from the member location, unit size, and the
    // bit offset counted as DW_AT_bit_offset counts; false for a whole member.
    bool bitFieldOf(const DwarfDebuggingInformationEntry *member, int &byteOffset, int &unitSize, int &bitOffset,
                    int &bitSize);
    VarInfo *memoryObjectAt(std::uint64_t address, const DwarfDebuggingInformationEntry *type, int size);
    void makeBaseTypes();
    DwarfDebuggingInformationEntry *syntheticArray(const DwarfDebuggingInformationEntry *element,
                                                   const std::vector<std::uint32_t> &upperBounds);
    DwarfDebuggingInformationEntry *syntheticPointer(const DwarfDebuggingInformationEntry *target);
    QString locationText(VarInfo *record) const;
    void reportTooMany(const QString &expression, int shown, int total);
    std::unique_ptr<Expression> parseDescription(const XMLElement &element, const char *attribute,
                                                 const std::map<QString, QString> &table);
    void listStringDescription(const QString &name, const QString &expression, VarInfo *record, Expression *data,
                               Expression *length);
    void walkList(const QString &name, const QString &expression, const QString &typeName, VarInfo *record,
                  Expression *length, Expression *condition, Expression *head, Expression *data, Expression *next);
    void walkTree(const QString &name, const QString &expression, const QString &typeName, VarInfo *record,
                  Expression *length, Expression *condition, Expression *head, Expression *data, Expression *left,
                  Expression *right, Expression *parent);
    void listWalkElement(int index, Expression *data, std::uint32_t head, std::uint32_t current);
    std::uint32_t objectAddress(VarInfo *record) const;

    int m_addressSize = 4;
    bool m_openSize = false;
    ElfFile *m_elf = nullptr;
    DwarfFile *m_dwarf = nullptr;
    VariableListBuilder *m_builder = nullptr;
    const DwarfDebuggingInformationEntry *m_baseTypes[BaseRoleCount] = {};
    std::unique_ptr<DwarfCompilationUnit> m_synthetic;
    std::deque<QByteArray> m_texts;
    QString m_pendingText;
    bool m_registerType = false;
    std::vector<std::unique_ptr<VarInfo>> m_pool;
};
