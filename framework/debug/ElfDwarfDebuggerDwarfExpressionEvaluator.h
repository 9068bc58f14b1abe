/*
 * Declares the evaluator that answers the DWARF location machine and the expression parser from a
 * debugger, its target memory and one selected frame. The overrides are called by the base class
 * while it evaluates; the setters prepare the context they read. Since setFrame resets the scope
 * and the source position, setScope and setSourcePosition only last when called after it, the
 * order setLocation follows.
 */
#pragma once

#include "base/Path.h"
#include "debug/DwarfExpressionEvaluator.h"

#include <memory>

class CStyleLexer;
class ElfDwarfDebugger;
class ElfDwarfFile;
class ElfDwarfFrame;
class Frame;
class TargetMemoryInterface;
struct EvaluationLocation;

// The evaluator bound to one ELF/DWARF debugger: target memory through the debugger's target
// interface, registers through the selected frame, and the scope from the evaluation
// location the debugger selects before every evaluation.
class ElfDwarfDebuggerDwarfExpressionEvaluator : public DwarfExpressionEvaluator
{
public:
    ElfDwarfDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger *debugger, bool bigEndian, int addressSize);
    ~ElfDwarfDebuggerDwarfExpressionEvaluator() override;

    // The location machine's host.
    std::uint32_t readWord(std::uint32_t address) override;
    std::uint32_t frameQuery() override;
    std::uint32_t currentPC() override;
    std::uint32_t readRegister(std::uint32_t number) override;
    std::uint64_t readRegisterWide(std::uint32_t number, const DwarfDebuggingInformationEntry *type) override;
    std::uint64_t readSized(std::uint32_t address, int size) override;
    std::uint64_t tlsBase() override;
    std::uint32_t frameCFA() override;
    std::uint32_t relocateAddress(std::uint32_t address) override;

    int readMemory(std::uint32_t address, int length, void *buffer) override;
    int writeMemory(std::uint32_t address, int length, const void *buffer) override;

    // The parser's target access. A read or write the target refuses is a ParserException.
    int readMemorySpace3(uint32_t address, int length, void *data) override;
    int writeMemorySpace3(uint32_t address, int length, const void *data) override;
    int readMemorySpace2(uint32_t address, int length, void *data) override;
    int writeMemorySpace2(uint32_t address, int length, const void *data) override;
    int readMemorySpace1(uint32_t address, int length, void *data) override;
    int writeMemorySpace1(uint32_t address, int length, const void *data) override;
    int readMemorySpace0(uint32_t address, int length, void *data) override;
    int writeMemorySpace0(uint32_t address, int length, const void *data) override;
    int readRegister(uint32_t registerNumber, int length, void *data) override;
    int writeRegister(uint32_t registerNumber, int length, const void *data) override;

    int registerNumber(const QString &name) override;
    QString registerName(std::uint32_t number) override;
    bool hasScope() override;
    std::uint32_t scopeAddress() override;
    // Returns the file and stores its line in the argument; after setFrame alone these are an
    // empty path and 0.
    Path sourcePosition(int &line) override;

    // The evaluation context.
    void setProgram(ElfDwarfFile *file);
    void setFrame(Frame *frame);
    // Overrides the frame's pc as the scope until the next setFrame.
    void setScope(std::uint32_t address);
    void setSourcePosition(const Path &file, int line);
    void setLocation(const EvaluationLocation &location);

    ElfDwarfDebugger *debugger() const { return m_debugger; }
    ElfDwarfFrame *frame() const { return m_frame; }

private:
    // The public constructor delegates to this one, so that the lexer exists before the base class
    // is built.
    ElfDwarfDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger *debugger, bool bigEndian, int addressSize,
                                             std::unique_ptr<CStyleLexer> lexer);
    TargetMemoryInterface *memoryOfKind(int kind) const;
    int readKind(int kind, std::uint32_t address, int length, void *data);
    int writeKind(int kind, std::uint32_t address, int length, const void *data);

    // Owned here, while the base class was given the plain pointer at construction.
    std::unique_ptr<CStyleLexer> m_lexer;
    // Not owned. The methods check it for null before use.
    ElfDwarfDebugger *m_debugger = nullptr;
    bool m_explicitScope = false;
    // Meaningful only while m_explicitScope is true; setFrame leaves the old value in place.
    std::uint32_t m_scopeAddress = 0;
    Path m_sourceFile;
    int m_sourceLine = 0;
    // Not owned, and null when no ELF/DWARF frame is selected. It must stay alive until setFrame
    // replaces it, because register and pc queries go straight to it.
    ElfDwarfFrame *m_frame = nullptr;
};
