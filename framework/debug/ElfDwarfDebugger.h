#pragma once

#include "debug/MeridixDebugger.h"

#include <memory>
#include <vector>

class ElfDwarfDebuggerDwarfExpressionEvaluator;
class ElfDwarfFile;
class ElfDwarfObjectFileInterface;
class ElfSymbol;
class Expression;

// The debugger over executables: the programs a session has loaded (most recently loaded
// first), and the symbol, line, variable and expression operations answered from their ELF
// and DWARF information. Each listed program is one use of the shared file cache; an owner
// done with the debugger unloads every program (an empty path) before destroying it.
class ElfDwarfDebugger : public MeridixDebugger
{
public:
    ElfDwarfDebugger(TargetInterface *targetInterface, TargetIOServer *targetIOServer, bool acceptGlobalCode);
    ~ElfDwarfDebugger() override;

    // Register bytes of a frame in the target's byte order, for the evaluator.
    virtual void readFrameRegister(Frame *frame, std::uint32_t number, int length, std::uint8_t *bytes) = 0;
    virtual void writeFrameRegister(Frame *frame, std::uint32_t number, int length, const std::uint8_t *bytes) = 0;
    // The program files, kept in the window's shared cache.
    virtual ElfDwarfFile *openElfFile(const Path &path, std::uint32_t offset) = 0;
    virtual void closeElfFile(ElfDwarfFile *file) = 0;
    virtual ElfDwarfObjectFileInterface *createObjectFileInterface(ElfDwarfFile *file) = 0;
    // Gives back the use the object took; the object stays valid for whoever holds it.
    virtual void releaseObjectFileInterface(ElfDwarfObjectFileInterface *objectFile) = 0;

    ElfDwarfFile *programFile(const QString &module) const;
    ElfDwarfFile *programAt(std::uint32_t address) const;
    ElfSymbol *findSymbolInPrograms(const QString &module, const QString &name, ElfDwarfFile *&program) const;
    bool describeAddress(std::uint32_t address, ElfDwarfFile *&program, QString &function, QString &returnType,
                         Path &file, int &line, std::uint32_t &lineStart, std::uint32_t &lineEnd) const;
    bool addressesOfLine(const QString &module, const Path &file, int line, std::vector<std::uint32_t> &addresses) const;
    bool lowestAddressOfLine(const QString &module, const Path &file, int line, std::uint32_t &address) const;
    // The expression parsed in the location; none when it does not parse.
    std::unique_ptr<Expression> parseInLocation(const EvaluationLocation &location, const QString &expression);

    const std::vector<ElfDwarfFile *> &programs() const { return m_programs; }
    const std::vector<ElfDwarfObjectFileInterface *> &objectFiles() const { return m_objectFiles; }
    ElfDwarfDebuggerDwarfExpressionEvaluator *evaluator() const { return m_evaluator; }
    bool acceptsGlobalCode() const { return m_acceptGlobalCode; }

    bool sourceLineForAddress(std::uint32_t address, QString &module, Path &file, int &line, std::uint32_t &lineStart,
                              std::uint32_t &lineEnd) override;
    int lineForAddress(std::uint32_t address, QString &module, Path &file) override;
    bool sourceLineStartingAt(std::uint32_t address, Path &file, int &line) override;
    void codeSymbolForAddress(std::uint32_t address, QString &name, std::uint32_t &value) override;
    bool symbolAt(std::uint32_t address, QString &name) override;
    void dataSymbolForAddress(std::uint32_t address, QString &name, std::uint32_t &value) override;
    std::uint32_t addressForLine(const QString &module, const Path &file, int line) override;
    QStringList moduleNames() override;
    QStringList sourceFileNames(const QString &module) override;
    void linesWithCode(const QString &module, const Path &file, QList<int> &lines) override;
    QStringList functionNames(const QString &module, bool functionsOnly) override;
    ObjectFileInterface *objectFile(const QString &module) override;
    bool readProgramWord(std::uint32_t address, bool halfword, std::uint32_t &value) override;
    void addProgramMemoryRanges(MemoryRangeList &ranges) override;
    void listGlobals(Frame *frame, VariableListBuilder *builder) override;
    void listLocals(Frame *frame, VariableListBuilder *builder) override;
    void listParameters(Frame *frame, VariableListBuilder *builder) override;
    bool evaluate(const EvaluationLocation &location, const QString &text, const QString &expression,
                  VariableListBuilder *builder) override;
    bool evaluateValue(const EvaluationLocation &location, const QString &expression, ExpressionValue &value) override;
    void assign(const EvaluationLocation &location, const QString &expression, const ExpressionValue &value) override;
    void loadProgram(const Path &file, std::uint32_t offset) override;
    void unloadProgram(const Path &file) override;

protected:
    // The subclass makes the evaluator and keeps it for the debugger's life.
    void setEvaluator(ElfDwarfDebuggerDwarfExpressionEvaluator *evaluator) { m_evaluator = evaluator; }

private:
    enum class Listing { Globals, Locals, Parameters };
    void listVariables(Frame *frame, VariableListBuilder *builder, Listing listing);

    std::vector<ElfDwarfFile *> m_programs;
    std::vector<ElfDwarfObjectFileInterface *> m_objectFiles;
    ElfDwarfDebuggerDwarfExpressionEvaluator *m_evaluator = nullptr;
    bool m_acceptGlobalCode = false;
};
