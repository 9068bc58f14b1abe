/*
 * Declares the state and steps that turn script text into bytecode. Text passes through the lexer
 * into syntax trees, and the generator walks the trees and appends to m_currentCode, the target of
 * the emit methods. Names are bound to slots by resolveName during generation, and forward jumps
 * are collected in chains until patchChain is given their target. In the generator, valueWanted
 * tells a method whether it must leave its result on the stack.
 */
#pragma once

#include "script/ESNode.h"

#include <QString>

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class ESAtom;
class ESCode;
class ESContext;
class ESObject;

// One compilation: the lexer, the recursive-descent parser that builds syntax trees and
// declares names, and the code generator that turns the trees into bytecode.
class ESCompiler
{
public:
    explicit ESCompiler(ESContext *context);
    ~ESCompiler();
    ESCompiler(const ESCompiler &) = delete;
    ESCompiler &operator=(const ESCompiler &) = delete;

    void setSource(const QString &text);
    // The program's code object, owned by the caller.
    ESCode *compileProgram();
    ESObject *compileFunctionConstructor(const QString &parameters, const QString &body);
    // Prints the current code object, one instruction per line.
    void listCode();

    // Lexer
    int nextToken();
    int peekToken();
    void expect(int token);
    static QString tokenName(int code);
    [[noreturn]] void syntaxError(const QString &message);
    int addNumber(double value);
    // Process-wide diagnostic switches; bit 1 lists each function's code after compiling it.
    static int diagnostics;

private:
    // Where a name lives as far as the compiler can tell: kinds 0 to 2 give a slot in index, while
    // kind 3 leaves the search to run time and index is unused.
    struct Resolution
    {
        int kind = 0; // 0 global, 1 argument, 2 local, 3 by name
        int index = 0;
    };

    // Lexer
    int scanToken();
    int scanNumber(ushort first);
    int scanString(ushort quote);
    // Reads as 0 past the end, so looking ahead needs no length test; i must not be negative.
    ushort charAt(int i) const { return i < m_length ? m_source.at(i).unicode() : 0; }

    // Parser
    ESNode *newNode(int kind, ESNode *c0 = nullptr, ESNode *c1 = nullptr, ESNode *c2 = nullptr,
                    ESNode *c3 = nullptr);
    ESNode *parseStatementList(int terminator);
    ESNode *parseBlock();
    ESNode *parseStatement();
    ESNode *parseVariableList();
    ESNode *parseFunction(bool isExpression);
    ESNode *parseExpression();
    ESNode *parseAssignment();
    ESNode *parseConditional();
    ESNode *parseLogicalOr();
    ESNode *parseLogicalAnd();
    ESNode *parseBinary(int level);
    ESNode *parseUnary();
    ESNode *parsePostfix();
    ESNode *parseMember();
    ESNode *parsePrimary();
    ESNode *parseArrayInitialiser();
    ESNode *parseObjectInitialiser();
    void endStatement();
    void declareName(ESAtom *name, int attributes, bool replace);
    bool labelFollows() const;
    void checkDepth();

    // Code generation
    void compileFunctionBody(ESNode *function);
    void compileBodyTwice(ESNode *body, int rootLine);
    void compileStatement(ESNode *node, bool valueWanted);
    void compileStatementList(ESNode *list);
    void compileExpression(ESNode *node, bool valueWanted);
    void compileStore(ESNode *target);
    // Adds its jump to chain, which the caller patches once the target is known.
    void compileCondition(ESNode *test, bool jumpIfTrue, int &chain);
    void compileCall(ESNode *node);
    void compileIncrement(ESNode *node, bool valueWanted);
    void compileCompound(ESNode *node, bool valueWanted);
    void compileDelete(ESNode *node, bool valueWanted);
    // Not a pure lookup: it may declare a name, mark functions as needing an activation or append
    // a global slot.
    Resolution resolveName(ESAtom *name);
    void setActivationOutward();
    bool isSideEffectFree(ESNode *node);
    ESAtom *temporaryName();
    void resetChains(ESNode *root);
    void emitLoad(const Resolution &r, ESAtom *name, int line);
    void emitStoreOf(const Resolution &r, ESAtom *name, int line);

    // Emission
    void emitOp(int opcode, int line);
    void emitU16(int opcode, int operand, int line);
    void emitU16U16(int opcode, int first, int second, int line);
    // chain holds the offset of the newest unpatched operand, or 0xffff when empty, and must start
    // out as 0xffff.
    void emitJump(int opcode, int &chain, int line);
    void patchChain(int chain, int target);
    void patchHere(int chain);
    void emitBackward(int opcode, int target, int line);
    int atomIndex(ESAtom *atom);
    int atomIndex(const QString &text);
    void useCode(ESCode *code);

    ESContext *m_context;
    // Lexer state
    QString m_source;
    int m_length = 0;
    int m_position = 0;
    int m_line = 1;
    int m_pushedBack = -1;
    bool m_pushedNewline = false;
    ESAtom *m_tokenAtom = nullptr;
    double m_tokenNumber = 0;
    bool m_newlineBefore = false;
    // Parser state
    ESNode *m_currentFunction = nullptr;
    ESCode *m_currentCode = nullptr;
    std::vector<std::pair<ESNode *, ESCode *>> m_functionStack;
    int m_functionDepth = 0;
    std::vector<ESNode *> m_pendingFunctions;
    // A deque keeps its elements in place while growing at the end, so node pointers held in trees
    // stay valid.
    std::deque<ESNode> m_nodes;
    // Code generation state
    int m_withDepth = 0;
    // resolveName declares arguments only while this is 1.
    int m_pass = 1;
    std::vector<ESNode *> m_statementStack;
    // Reverse lookup for the pools of m_poolCode, from atom or number bits to pool index; useCode
    // rebuilds both maps when it is given another code object.
    std::unordered_map<const ESAtom *, int> m_atomPool;
    std::unordered_map<unsigned long long, int> m_numberPool;
    ESCode *m_poolCode = nullptr;
    std::unique_ptr<ESCode> m_program;
};
