/*
 * Turns statement nodes of the syntax tree into bytecode and drives the compilation of programs,
 * function bodies and functions built from strings. compileStatement recurses over the tree while
 * m_statementStack records the enclosing statements, which is where break and continue look for
 * their target. Forward jumps gather in chains, with 0xffff as the empty chain, and are patched
 * once their destination is reached. Functions waiting in m_pendingFunctions are compiled before
 * the code that contains them, after which the current function, code and with depth are set
 * again.
 */
#include "script/ESCompiler.h"

#include "script/ESAtom.h"
#include "script/ESCode.h"
#include "script/ESContext.h"
#include "script/ESNativeFunction.h"
#include "script/ESNativeObject.h"
#include "script/ESObject.h"
#include "script/ESOpcode.h"

#include <cstdio>

namespace {

bool isLoop(int kind)
{
    return kind == T_WHILE || kind == T_FOR || kind == T_DO || kind == N_FORIN;
}

bool isStatementKind(int kind)
{
    switch (kind) {
    case N_LIST: case T_IF: case T_WHILE: case T_DO: case T_FOR: case N_FORIN: case T_BREAK:
    case T_CONTINUE: case T_WITH: case T_RETURN: case T_SWITCH: case N_LABEL:
        return true;
    default:
        return false;
    }
}

} // namespace

void ESCompiler::compileStatementList(ESNode *list)
{
    // Chains link backwards through c0; walk them without recursion.
    std::vector<ESNode *> items;
    // A list node holds the earlier statements in children[0] and its last one in children[1], so
    // the walk meets them last to first and the reverse pass below restores source order.
    ESNode *n = list;
    while (n && n->kind == N_LIST) {
        items.push_back(n->children[1]);
        n = n->children[0];
    }
    if (n)
        compileStatement(n, false);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (*it)
            compileStatement(*it, false);
}

// With valueWanted set, one value is left behind: the expression's own, or undefined for a null
// node and for the other statement kinds. The node stays on m_statementStack while its parts are
// compiled, so nested jumps can find it.
void ESCompiler::compileStatement(ESNode *node, bool valueWanted)
{
    if (!node) {
        if (valueWanted)
            emitOp(OP_UNDEFINED, 0);
        return;
    }
    checkDepth();
    if (!isStatementKind(node->kind)) {
        m_statementStack.push_back(node);
        compileExpression(node, valueWanted);
        patchHere(node->breakChain);
        m_statementStack.pop_back();
        return;
    }
    m_statementStack.push_back(node);
    const int line = node->line;
    ESNode *c0 = node->children[0];
    ESNode *c1 = node->children[1];
    ESNode *c2 = node->children[2];
    ESNode *c3 = node->children[3];
    switch (node->kind) {
    case N_LIST:
        compileStatementList(node);
        break;
    case T_WHILE: {
        const int top = m_currentCode->size();
        compileCondition(c0, false, node->breakChain);
        compileStatement(c1, false);
        emitBackward(OP_J, top, line);
        patchChain(node->continueChain, top);
        break;
    }
    case T_FOR: {
        compileExpression(c0, false);
        // The layout is init, jump to test, body, update, test, so a round needs only the one jump
        // back to the body. The first jump makes the test run before the body, and continue lands
        // on the update so that the step is not skipped.
        int toTest = 0xffff;
        emitJump(OP_J, toTest, line);
        const int body = m_currentCode->size();
        compileStatement(c3, false);
        const int update = m_currentCode->size();
        compileExpression(c2, false);
        patchHere(toTest);
        if (c1) {
            int again = 0xffff;
            compileCondition(c1, true, again);
            patchChain(again, body);
        } else {
            emitBackward(OP_J, body, line);
        }
        patchChain(node->continueChain, update);
        break;
    }
    case T_DO: {
        const int top = m_currentCode->size();
        compileStatement(c0, false);
        const int test = m_currentCode->size();
        compileExpression(c1, true);
        emitBackward(OP_JT, top, line);
        patchChain(node->continueChain, test);
        break;
    }
    case T_IF: {
        int otherwise = 0xffff;
        compileExpression(c0, true);
        emitJump(OP_JF, otherwise, line);
        compileStatement(c1, false);
        if (c2) {
            int end = 0xffff;
            emitJump(OP_J, end, line);
            patchHere(otherwise);
            compileStatement(c2, false);
            patchHere(end);
        } else {
            patchHere(otherwise);
        }
        break;
    }
    case T_WITH:
        // The object expression is compiled before m_withDepth rises, because its names are still
        // looked up outside the new scope.
        compileExpression(c0, true);
        ++m_withDepth;
        emitOp(OP_WITH, line);
        compileStatement(c1, false);
        emitOp(OP_ENDWITH, line);
        --m_withDepth;
        break;
    case T_RETURN:
        // A return emits no OP_ENDWITH for the with statements around it; in a function,
        // callScript puts the caller's scope chain back.
        if (c0) {
            compileExpression(c0, true);
            emitOp(OP_RET, line);
        } else {
            emitOp(OP_RETU, line);
        }
        break;
    case T_SWITCH: {
        compileExpression(c0, true);
        std::vector<ESNode *> clauses;
        for (ESNode *clause = c2; clause; clause = clause->children[0])
            clauses.push_back(clause);
        for (auto it = clauses.rbegin(); it != clauses.rend(); ++it) {
            if ((*it)->kind != T_CASE)
                continue;
            emitOp(OP_DUP, (*it)->line);
            compileExpression((*it)->children[1], true);
            emitOp(OP_IDENTITY, (*it)->line);
            // A clause's continueChain serves here as the list of jumps to its body, since
            // continue statements never target a clause. A match has to remove the switch value on
            // its way, as OP_DROP does when nothing matched, so that the bodies start at the same
            // stack height.
            emitJump(OP_JT_DROP, (*it)->continueChain, (*it)->line);
        }
        emitOp(OP_DROP, line);
        int noMatch = 0xffff;
        if (c1)
            emitJump(OP_J, c1->continueChain, line);
        else
            emitJump(OP_J, noMatch, line);
        for (auto it = clauses.rbegin(); it != clauses.rend(); ++it) {
            patchHere((*it)->continueChain);
            compileStatementList((*it)->children[2]);
        }
        if (!c1)
            patchHere(noMatch);
        break;
    }
    case N_FORIN: {
        // The enumeration state is kept in a temporary variable rather than on the stack, so break
        // and continue can leave the body without cleaning it up.
        ESAtom *temporary = temporaryName();
        declareName(temporary, 6, false);
        const Resolution t = resolveName(temporary);
        compileExpression(c1, true);
        emitOp(OP_ENUM, line);
        emitStoreOf(t, temporary, line);
        int toNext = 0xffff;
        // Entry goes straight to OP_NEXT, so the body does not run when there is nothing to
        // enumerate. A jump back to body brings the value that compileStore puts into the loop
        // variable.
        emitJump(OP_J, toNext, line);
        const int body = m_currentCode->size();
        compileStore(c0);
        compileStatement(c3, false);
        patchHere(toNext);
        patchHere(node->continueChain);
        emitLoad(t, temporary, line);
        emitBackward(OP_NEXT, body, line);
        break;
    }
    case N_LABEL:
        compileStatement(c0, false);
        break;
    case T_BREAK:
    case T_CONTINUE: {
        const bool isBreak = node->kind == T_BREAK;
        ESNode *target = nullptr;
        int withs = 0;
        const int top = int(m_statementStack.size()) - 2;
        if (!node->atom) {
            for (int i = top; i >= 0; --i) {
                ESNode *s = m_statementStack[size_t(i)];
                // A switch stops only break; continue passes through it to the loop outside. With
                // statements crossed on the way are counted.
                if (isLoop(s->kind) || (isBreak && s->kind == T_SWITCH)) {
                    target = s;
                    break;
                }
                if (s->kind == T_WITH)
                    ++withs;
            }
            if (!target) {
                if (isBreak)
                    syntaxError(QStringLiteral("'break' not in a 'for' or 'while' loop"));
                break;
            }
        } else {
            for (int i = top; i >= 0 && !target; --i) {
                ESNode *s = m_statementStack[size_t(i)];
                if (s->kind != N_LABEL || s->atom != node->atom)
                    continue;
                // The target is the first non-label statement inside the label, so in a: b: while
                // (x) both names lead to the while node, whose chains take the jumps.
                for (int j = i + 1; j < int(m_statementStack.size()); ++j) {
                    ESNode *inner = m_statementStack[size_t(j)];
                    if (inner->kind == N_LABEL)
                        continue;
                    if (inner != node)
                        target = inner;
                    break;
                }
            }
            // The next check reads target->kind, so syntaxError has to throw rather than return.
            if (!target)
                syntaxError(QStringLiteral("can't find label ") + node->atom->text);
            if (!isBreak && !isLoop(target->kind))
                syntaxError(QStringLiteral("labeled 'continue' doesn't mark a loop"));
            bool inside = false;
            for (ESNode *s : m_statementStack) {
                if (s == target)
                    inside = true;
                else if (inside && s->kind == T_WITH)
                    ++withs;
            }
        }
        // Leaving a with statement takes its scope off the chain.
        for (int i = 0; i < withs; ++i)
            emitOp(OP_ENDWITH, line);
        emitJump(OP_J, isBreak ? target->breakChain : target->continueChain, line);
        break;
    }
    default:
        break;
    }
    patchHere(node->breakChain);
    if (valueWanted)
        emitOp(OP_UNDEFINED, line);
    m_statementStack.pop_back();
}

// Empties the chains before the same nodes are compiled again, since old positions would refer to
// discarded bytes. Nested function nodes are reset but not entered, because their bodies are
// compiled separately. The work list avoids recursion on long chains.
void ESCompiler::resetChains(ESNode *root)
{
    std::vector<ESNode *> work{root};
    while (!work.empty()) {
        ESNode *n = work.back();
        work.pop_back();
        if (!n)
            continue;
        n->breakChain = 0xffff;
        n->continueChain = 0xffff;
        if (n->kind == T_FUNCTION)
            continue;
        for (ESNode *child : n->children)
            work.push_back(child);
    }
}

// The first pass may find only partway that the function needs an activation or its arguments,
// after earlier instructions were already emitted. callScript then keeps variables in the
// activation instead of stack entries, so the whole body is emitted again with the flags settled.
// Otherwise the first output stands.
void ESCompiler::compileBodyTwice(ESNode *body, int rootLine)
{
    ESCode *code = m_currentCode;
    m_pass = 1;
    compileStatement(body, false);
    emitOp(OP_RETU, rootLine);
    m_pass = 2;
    if (code->hasActivation || code->usesArguments) {
        resetChains(body);
        code->bytes.clear();
        code->lines.clear();
        compileStatement(body, false);
        emitOp(OP_RETU, rootLine);
    }
}

void ESCompiler::compileFunctionBody(ESNode *function)
{
    m_currentFunction = function;
    m_currentCode = function->code;
    m_withDepth = 0;
    compileBodyTwice(function->children[0], m_line);
    if (diagnostics & 2)
        listCode();
}

ESCode *ESCompiler::compileProgram()
{
    m_currentFunction = nullptr;
    m_program = std::make_unique<ESCode>();
    m_currentCode = m_program.get();
    ESNode *tree = parseStatementList(T_EOF);
    for (ESNode *function : m_pendingFunctions)
        compileFunctionBody(function);
    m_pendingFunctions.clear();
    m_currentFunction = nullptr;
    m_currentCode = m_program.get();
    m_withDepth = 0;
    m_pass = 1;
    // The program's value is that of its last statement, descending into a final block.
    ESNode *node = tree;
    // children[0] is compiled for its effects only, then the walk moves on to the last statement.
    // For 1; { 2; 3 } it enters the block and the result is 3, while a program ending in a loop
    // yields undefined.
    while (node && node->kind == N_LIST) {
        compileStatement(node->children[0], false);
        node = node->children[1];
    }
    compileStatement(node, true);
    emitOp(OP_RET, tree->line);
    m_pass = 2;
    if (diagnostics & 2)
        listCode();
    // The tree must not be used once m_nodes is cleared. The caller takes ownership of the
    // returned code.
    m_nodes.clear();
    return m_program.release();
}

ESObject *ESCompiler::compileFunctionConstructor(const QString &parameters, const QString &body)
{
    ESCode *savedCode = m_currentCode;
    auto *code = new ESCode;
    // owner frees the code if parsing or compiling throws, and lets go only when the record takes
    // it over.
    std::unique_ptr<ESCode> owner(code);
    m_currentCode = code;
    ESNode *function = newNode(T_FUNCTION);
    function->code = code;
    m_currentFunction = function;
    setSource(parameters);
    while (peekToken() != T_EOF) {
        expect(T_IDENTIFIER);
        declareName(m_tokenAtom, 12, true);
        if (peekToken() == T_EOF)
            break;
        expect(',');
    }
    expect(T_EOF);
    setSource(body);
    m_functionDepth = 1;
    ESNode *tree = parseStatementList(T_EOF);
    m_functionDepth = 0;
    expect(T_EOF);
    for (ESNode *pending : m_pendingFunctions)
        compileFunctionBody(pending);
    m_pendingFunctions.clear();
    m_currentFunction = function;
    m_currentCode = code;
    m_withDepth = 0;
    m_pass = 1;
    compileStatement(tree, false);
    resetChains(tree);
    // The first pass's output is dropped whole, which is why no closing OP_RETU was added to it.
    code->bytes.clear();
    code->lines.clear();
    m_pass = 2;
    compileStatement(tree, false);
    emitOp(OP_RETU, tree->line);

    ESContext *c = m_context;
    ESObject *object = c->newObject(c->functionPrototype, c->functionClass);
    auto *record = new ESFunctionCode;
    record->parameterCount = code->parameterCount;
    record->localCount = code->localCount;
    record->codeObject = owner.release();
    object->code = record;
    object->auxCode = record;
    object->value = ESValue::fromAtom(ESAtom::intern(QStringLiteral("anonymous")));
    c->defineValue(object, ESAtom::intern(QStringLiteral("length")), ESValue::fromNumber(code->parameterCount));
    ESObject *prototype = c->newPlainObject();
    c->defineValue(object, ESAtom::intern(QStringLiteral("prototype")), ESValue::fromObject(prototype));
    c->defineValue(prototype, ESAtom::intern(QStringLiteral("constructor")), ESValue::fromObject(object));
    m_nodes.clear();
    m_currentFunction = nullptr;
    m_currentCode = savedCode;
    return object;
}
