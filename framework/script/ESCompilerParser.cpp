/*
 * Builds the syntax tree by recursive descent, pulling tokens from the scanner with one token of
 * lookahead. Statements call down through the expression levels, from comma and assignment to
 * primaries. Names are declared while parsing: m_currentFunction and m_currentCode say where they
 * go, and parseFunction switches and restores both. Finished functions are collected in
 * m_pendingFunctions. Many lists are chained backwards, the newest node holding the earlier ones
 * in child 0, so whoever walks the tree must know which way each list runs. Syntax errors leave
 * through syntaxError, which is relied on not to return.
 */
#include "script/ESCompiler.h"

#include "script/ESAtom.h"
#include "script/ESCode.h"
#include "script/ESContext.h"
#include "script/ESObject.h"

namespace {

// Relies on the compound assignment codes being contiguous, from &= to %=.
bool isAssignmentOperator(int token)
{
    return token == '=' || (token >= T_ANDASSIGN && token <= T_MODASSIGN);
}

// A higher level binds tighter. Logical && and || have their own functions and give -1 here. So
// does "in", which makes an expression stop before it, and that is how parseStatement recognises a
// for-in head.
int binaryLevelOf(int token)
{
    switch (token) {
    case '|': return 0;
    case '^': return 1;
    case '&': return 2;
    case T_EQ: case T_NE: return 3;
    case '<': case '>': case T_LE: case T_GE: return 4;
    case T_SHL: case T_SHR: case T_USHR: return 5;
    case '+': case '-': return 6;
    case '*': case '/': case '%': return 7;
    default: return -1;
    }
}

} // namespace

// The address of the stored node is handed out and kept in other nodes, so m_nodes must be a
// container that does not move its elements as it grows.
ESNode *ESCompiler::newNode(int kind, ESNode *c0, ESNode *c1, ESNode *c2, ESNode *c3)
{
    ESNode &node = m_nodes.emplace_back();
    node.kind = kind;
    node.children[0] = c0;
    node.children[1] = c1;
    node.children[2] = c2;
    node.children[3] = c3;
    // This is the scanner's line at creation. A node made after its operands can therefore carry
    // the line of its last token or of the one peeked after it.
    node.line = m_line;
    return &node;
}

// Turns exhaustion of the native stack into a script error. A new recursive parse function needs a
// call to this on its path, since nesting depth is set by the script.
void ESCompiler::checkDepth()
{
    if (m_context->nativeStackExhausted())
        syntaxError(QStringLiteral("script nested too deeply"));
}

// Accepts a missing semicolon before '}', at the end of input or when the next token is on a new
// line. The closing brace is only peeked, because the enclosing block still has to consume it.
void ESCompiler::endStatement()
{
    // The peek must come first: it is what makes m_newlineBefore describe the token after the
    // statement.
    const int token = peekToken();
    if (token == ';') {
        nextToken();
        return;
    }
    if (token == '}' || token == T_EOF || m_newlineBefore)
        return;
    nextToken();
    syntaxError(QStringLiteral("expected ; found ") + tokenName(token));
}

// Function declarations go into a list of their own, placed ahead of the statements, so a function
// can be called above the place where it is declared. Either list may be null.
ESNode *ESCompiler::parseStatementList(int terminator)
{
    ESNode *declarations = nullptr;
    ESNode *statements = nullptr;
    for (;;) {
        const int token = peekToken();
        // End of input also stops the list. Inside a block, the missing brace is then reported by
        // the expect call in parseBlock.
        if (token == terminator || token == T_EOF)
            break;
        if (token == T_FUNCTION) {
            nextToken();
            ESNode *function = parseFunction(false);
            ESNode *name = newNode(T_IDENTIFIER);
            name->atom = function->atom;
            // A declaration is turned into an assignment of the function to its name.
            declarations = newNode(N_LIST, declarations, newNode(N_ASSIGN, name, function));
        } else {
            statements = newNode(N_LIST, statements, parseStatement());
        }
    }
    return newNode(N_LIST, declarations, statements);
}

ESNode *ESCompiler::parseBlock()
{
    expect('{');
    ESNode *list = parseStatementList('}');
    expect('}');
    return list;
}

// Tells "name:" from an expression that starts with a name. The push-back slot already holds the
// identifier, so this looks at the raw text instead. It is correct only while that identifier is
// the last token scanned, with m_position right behind it.
bool ESCompiler::labelFollows() const
{
    int i = m_position;
    while (i < m_length) {
        const ushort c = charAt(i);
        if (c == 9 || c == 11 || c == 12 || c == 32) {
            ++i;
            continue;
        }
        return c == ':';
    }
    return false;
}

// The list nests to the right: "a, b = 1, c" becomes a comma node of a and a second comma node of
// b = 1 and c. A single variable gives no comma node, which the for-in check depends on.
ESNode *ESCompiler::parseVariableList()
{
    expect(T_IDENTIFIER);
    ESNode *name = newNode(T_IDENTIFIER);
    // Has to be copied before the next peek, which may overwrite m_tokenAtom.
    name->atom = m_tokenAtom;
    // Without replace, repeating a var keeps the entry that is already there.
    declareName(name->atom, 6, false);
    ESNode *declaration = name;
    if (peekToken() == '=') {
        nextToken();
        ESNode *value = parseAssignment();
        declaration = newNode(N_ASSIGN, name, value);
    }
    if (peekToken() == ',') {
        nextToken();
        return newNode(N_COMMA, declaration, parseVariableList());
    }
    return declaration;
}

// Parses one statement. The result may be null, as for an empty statement, so lists and bodies
// must allow for null children.
ESNode *ESCompiler::parseStatement()
{
    checkDepth();
    const int token = peekToken();
    switch (token) {
    case ';':
        nextToken();
        return nullptr;
    case '{':
        return parseBlock();
    case T_VAR: {
        nextToken();
        ESNode *list = parseVariableList();
        endStatement();
        return list;
    }
    case T_IF: {
        nextToken();
        expect('(');
        ESNode *test = parseExpression();
        expect(')');
        ESNode *then = parseStatement();
        ESNode *otherwise = nullptr;
        // The innermost open "if" looks for the "else" first and so gets it.
        if (peekToken() == T_ELSE) {
            nextToken();
            otherwise = parseStatement();
        }
        return newNode(T_IF, test, then, otherwise);
    }
    case T_WHILE: {
        nextToken();
        expect('(');
        ESNode *test = parseExpression();
        expect(')');
        ESNode *body = parseStatement();
        return newNode(T_WHILE, test, body);
    }
    case T_DO: {
        nextToken();
        ESNode *body = parseBlock();
        expect(T_WHILE);
        expect('(');
        ESNode *test = parseExpression();
        expect(')');
        return newNode(T_DO, body, test);
    }
    case T_FOR: {
        nextToken();
        expect('(');
        ESNode *init = nullptr;
        bool declared = false;
        if (peekToken() == T_VAR) {
            nextToken();
            init = parseVariableList();
            declared = true;
        } else if (peekToken() != ';' && peekToken() != ')') {
            init = parseExpression();
        }
        if (peekToken() == T_IN) {
            // Calling init->kind is fine without a null check because parseVariableList returns a
            // node whenever declared is set.
            if (declared && init->kind == N_COMMA)
                syntaxError(QStringLiteral("too many variables in for-in expression"));
            nextToken();
            ESNode *object = parseExpression();
            expect(')');
            ESNode *body = parseStatement();
            // The third child is left null so that the body sits in the same slot as in an
            // ordinary for loop.
            return newNode(N_FORIN, init, object, nullptr, body);
        }
        expect(';');
        // An omitted test or update stays null instead of becoming a node.
        ESNode *test = peekToken() == ';' ? nullptr : parseExpression();
        expect(';');
        ESNode *update = peekToken() == ')' ? nullptr : parseExpression();
        expect(')');
        ESNode *body = parseStatement();
        return newNode(T_FOR, init, test, update, body);
    }
    case T_BREAK:
    case T_CONTINUE: {
        nextToken();
        ESNode *node = newNode(token);
        // A label has to be on the same line. With "break" on one line and "foo" on the next, the
        // break has no label and foo starts a new statement.
        if (peekToken() == T_IDENTIFIER && !m_newlineBefore) {
            nextToken();
            node->atom = m_tokenAtom;
        }
        endStatement();
        return node;
    }
    case T_WITH: {
        nextToken();
        expect('(');
        ESNode *object = parseExpression();
        expect(')');
        ESNode *body = parseStatement();
        return newNode(T_WITH, object, body);
    }
    case T_RETURN: {
        nextToken();
        ESNode *value = nullptr;
        const int next = peekToken();
        // A value must begin on the same line as the return; otherwise the return ends there and
        // the next line is a separate statement.
        if (next != ';' && next != '}' && next != T_EOF && !m_newlineBefore)
            value = parseExpression();
        endStatement();
        // parseFunction raises the depth only around a function body, so zero means top-level
        // code.
        if (m_functionDepth == 0)
            syntaxError(tokenName(T_RETURN) + QStringLiteral(" not in a function"));
        return newNode(T_RETURN, value);
    }
    case T_SWITCH: {
        nextToken();
        expect('(');
        ESNode *discriminant = parseExpression();
        expect(')');
        expect('{');
        // The default clause sits in the clause chain like any other, wherever it was written, and
        // is also remembered separately so it can be reached directly.
        ESNode *defaultClause = nullptr;
        ESNode *lastClause = nullptr;
        for (;;) {
            const int next = peekToken();
            if (next == '}' || next == T_EOF)
                break;
            nextToken();
            ESNode *value = nullptr;
            if (next == T_CASE) {
                value = parseExpression();
                expect(':');
            } else if (next == T_DEFAULT) {
                if (defaultClause)
                    syntaxError(QStringLiteral("default case already defined"));
                expect(':');
            } else {
                syntaxError(QStringLiteral("expected 'case' or 'default' but found '") + tokenName(next)
                            + QStringLiteral("'"));
            }
            ESNode *statements = nullptr;
            for (;;) {
                const int t = peekToken();
                if (t == '}' || t == T_EOF || t == T_CASE || t == T_DEFAULT)
                    break;
                statements = newNode(N_LIST, statements, parseStatement());
            }
            // Each clause points back to the one before it. For case 1, default, case 2 the switch
            // node gets case 2 as its last clause, leading to default and then to case 1.
            lastClause = newNode(next, lastClause, value, statements);
            if (next == T_DEFAULT)
                defaultClause = lastClause;
        }
        expect('}');
        return newNode(T_SWITCH, discriminant, defaultClause, lastClause);
    }
    case T_THROW:
        nextToken();
        parseExpression();
        endStatement();
        return nullptr;
    case T_TRY: {
        nextToken();
        parseBlock();
        const int next = peekToken();
        if (next == T_CATCH) {
            nextToken();
            expect('(');
            expect(T_IDENTIFIER);
            expect(')');
            parseBlock();
            if (peekToken() == T_FINALLY) {
                nextToken();
                parseBlock();
            }
        } else if (next == T_FINALLY) {
            nextToken();
            parseBlock();
        } else {
            syntaxError(QStringLiteral("'catch' or 'finally' clause expected after 'try'"));
        }
        return nullptr;
    }
    case T_IDENTIFIER:
        if (labelFollows()) {
            nextToken();
            // Saved now, since parsing the labelled statement overwrites m_tokenAtom.
            ESAtom *label = m_tokenAtom;
            expect(':');
            ESNode *statement = parseStatement();
            ESNode *node = newNode(N_LABEL, statement);
            node->atom = label;
            return node;
        }
        [[fallthrough]];
    default: {
        ESNode *expression = parseExpression();
        endStatement();
        return expression;
    }
    }
}

// Parses from the name onwards; the caller has consumed the "function" keyword. A name is required
// for a declaration and optional for an expression.
ESNode *ESCompiler::parseFunction(bool isExpression)
{
    checkDepth();
    m_functionStack.emplace_back(m_currentFunction, m_currentCode);
    ESAtom *name = nullptr;
    if (!isExpression) {
        expect(T_IDENTIFIER);
        name = m_tokenAtom;
    } else if (peekToken() == T_IDENTIFIER) {
        nextToken();
        name = m_tokenAtom;
    }
    if (name)
        declareName(name, 0, true);
    expect('(');
    auto *code = new ESCode;
    // Registered before the body is parsed, so the code object of an outer function is added ahead
    // of those nested in it.
    const int codeIndex = m_context->addCodeObject(code);
    ESNode *function = newNode(T_FUNCTION);
    function->parentFunction = m_currentFunction;
    function->code = code;
    function->atom = name;
    function->codeIndex = codeIndex;
    ESCode *enclosingCode = m_currentCode;
    // From here on, declareName puts parameters and variables into the new function, until the
    // saved pair is restored after the body.
    m_currentCode = code;
    m_currentFunction = function;
    if (peekToken() != ')') {
        for (;;) {
            expect(T_IDENTIFIER);
            // With replace set, a repeated parameter name refers to the last one: in f(a, a) the
            // first entry gets a temporary name and keeps its position.
            declareName(m_tokenAtom, 12, true);
            if (peekToken() != ',')
                break;
            nextToken();
        }
    }
    expect(')');
    ++m_functionDepth;
    function->children[0] = parseBlock();
    --m_functionDepth;
    m_currentFunction = m_functionStack.back().first;
    m_currentCode = m_functionStack.back().second;
    m_functionStack.pop_back();
    if (name && m_currentFunction) {
        // The function's own name is a plain variable of the enclosing function.
        bool found = false;
        for (ESProperty &entry : enclosingCode->variables) {
            if (entry.name == name) {
                entry.attributes = 0;
                entry.value.setUndefined();
                found = true;
            }
        }
        if (!found)
            enclosingCode->variables.push_back(ESProperty{name, 0, ESValue()});
    }
    // Replaces the line set at creation, before the parameters were read, with the line of the
    // closing brace.
    function->line = m_line;
    // Added after the body, so nested functions come before the one that contains them.
    m_pendingFunctions.push_back(function);
    return function;
}

// Records a name in the current code object. Inside a function the Argument bit decides which
// count goes up; at top level the name also becomes a property of the global object, unless one
// exists already.
void ESCompiler::declareName(ESAtom *name, int attributes, bool replace)
{
    if (m_currentFunction) {
        if (attributes & ESProperty::Argument)
            ++m_currentCode->parameterCount;
        else
            ++m_currentCode->localCount;
    } else if (m_context->globalObject->findOwn(name) < 0) {
        m_context->globalObject->append(name, attributes, ESValue());
    }
    std::vector<ESProperty> &variables = m_currentCode->variables;
    if (replace) {
        // The old entry is renamed, not removed, so the positions of the other entries do not
        // shift.
        for (ESProperty &entry : variables)
            if (entry.name == name)
                entry.name = temporaryName();
        variables.push_back(ESProperty{name, attributes, ESValue()});
        return;
    }
    for (const ESProperty &entry : variables)
        if (entry.name == name)
            return;
    variables.push_back(ESProperty{name, attributes, ESValue()});
}

// Comma expressions nest to the left, unlike variable lists: a, b, c has the node of a and b as
// its first child.
ESNode *ESCompiler::parseExpression()
{
    ESNode *left = parseAssignment();
    while (peekToken() == ',') {
        nextToken();
        left = newNode(N_COMMA, left, parseAssignment());
    }
    return left;
}

// Recursing for the value makes assignment group to the right, so a = b = c assigns to b first.
// Compound operators keep their token code as the node kind.
ESNode *ESCompiler::parseAssignment()
{
    checkDepth();
    ESNode *target = parseConditional();
    const int token = peekToken();
    if (!isAssignmentOperator(token))
        return target;
    nextToken();
    ESNode *value = parseAssignment();
    return newNode(token == '=' ? N_ASSIGN : token, target, value);
}

// Both branches are assignments, so a ? b : c ? d : e nests in the last branch, and a bare comma
// ends the expression.
ESNode *ESCompiler::parseConditional()
{
    ESNode *test = parseLogicalOr();
    if (peekToken() != '?')
        return test;
    nextToken();
    ESNode *then = parseAssignment();
    expect(':');
    ESNode *otherwise = parseAssignment();
    return newNode(N_CONDITIONAL, test, then, otherwise);
}

ESNode *ESCompiler::parseLogicalOr()
{
    ESNode *left = parseLogicalAnd();
    while (peekToken() == T_OROR) {
        nextToken();
        left = newNode(T_OROR, left, parseLogicalAnd());
    }
    return left;
}

// Each operand is a full binary expression, and parseLogicalOr takes these results as its
// operands, so && binds tighter than ||.
ESNode *ESCompiler::parseLogicalAnd()
{
    ESNode *left = parseBinary(0);
    while (peekToken() == T_ANDAND) {
        nextToken();
        left = newNode(T_ANDAND, left, parseBinary(0));
    }
    return left;
}

// Reads operators of the given level or tighter. In 1 + 2 * 3 the plus is met at level 6, and
// parseBinary(7) takes 2 * 3 as its right side. In 8 - 3 - 2 the right side is only 3, so the loop
// goes on and the result groups to the left.
ESNode *ESCompiler::parseBinary(int level)
{
    checkDepth();
    if (level > 7)
        return parseUnary();
    ESNode *left = parseUnary();
    // Going down is enough: the right operand has already taken every tighter operator, so none
    // can turn up after its level has passed.
    for (int l = 7; l >= level; --l) {
        while (binaryLevelOf(peekToken()) == l) {
            const int token = nextToken();
            ESNode *right = parseBinary(l + 1);
            left = newNode(token, left, right);
        }
    }
    return left;
}

ESNode *ESCompiler::parseUnary()
{
    checkDepth();
    const int token = peekToken();
    switch (token) {
    case T_DELETE: case T_VOID: case T_TYPEOF: case T_INC: case T_DEC: case '+': case '-':
    case '~': case '!': {
        nextToken();
        ESNode *operand = parseUnary();
        // Minus and plus get kinds of their own because the binary forms use the plain characters
        // as their kind.
        const int kind = token == '-' ? N_NEG : token == '+' ? N_POS : token;
        return newNode(kind, operand);
    }
    default:
        return parsePostfix();
    }
}

ESNode *ESCompiler::parsePostfix()
{
    ESNode *operand = parseMember();
    const int token = peekToken();
    // After a line break, ++ or -- belongs to the next statement as a prefix.
    if ((token == T_INC || token == T_DEC) && !m_newlineBefore) {
        nextToken();
        return newNode(token == T_INC ? N_POSTINC : N_POSTDEC, operand);
    }
    return operand;
}

ESNode *ESCompiler::parseMember()
{
    checkDepth();
    if (peekToken() == T_NEW) {
        nextToken();
        // The inner call reads the suffixes too, so "new A(1)" becomes a T_NEW node over the call
        // node, and no suffix loop is needed here.
        ESNode *operand = parseMember();
        return newNode(T_NEW, operand);
    }
    ESNode *node = parsePrimary();
    for (;;) {
        const int token = peekToken();
        if (token == '.') {
            nextToken();
            // Keywords have token codes of their own, so they are not accepted as a name after the
            // dot.
            expect(T_IDENTIFIER);
            ESNode *name = newNode(T_IDENTIFIER);
            name->atom = m_tokenAtom;
            node = newNode(N_MEMBER, node, name);
        } else if (token == '[') {
            nextToken();
            ESNode *index = parseExpression();
            expect(']');
            // A constant index is turned into a named member, so a["b"] gives the same tree as
            // a.b, and a[1] uses the atom made from the number. Other indexes, such as a[i], stay
            // N_INDEX and are evaluated.
            if (index->kind == T_STRING || index->kind == T_NUMBER) {
                ESNode *name = newNode(T_IDENTIFIER);
                name->atom = index->kind == T_STRING ? index->atom
                                                     : m_context->toAtom(ESValue::fromNumber(index->number));
                node = newNode(N_MEMBER, node, name);
            } else {
                node = newNode(N_INDEX, node, index);
            }
        } else if (token == '(') {
            nextToken();
            ESNode *first = nullptr;
            ESNode *last = nullptr;
            if (peekToken() != ')') {
                for (;;) {
                    // Arguments are chained forwards, first to last, with child 1 as the link.
                    // Each is wrapped even when it is the only one, and an empty argument list is
                    // null.
                    ESNode *link = newNode(N_COMMA, parseAssignment());
                    if (last)
                        last->children[1] = link;
                    else
                        first = link;
                    last = link;
                    if (peekToken() != ',')
                        break;
                    nextToken();
                }
            }
            expect(')');
            node = newNode(N_CALL, node, first);
        } else {
            return node;
        }
    }
}

// The payload fields are read before another token is scanned, as the next identifier, string or
// number would overwrite them.
ESNode *ESCompiler::parsePrimary()
{
    const int token = nextToken();
    switch (token) {
    case '(': {
        ESNode *inner = parseExpression();
        expect(')');
        // Parentheses leave no node behind; grouping shows only in the shape of the tree.
        return inner;
    }
    case '[':
        return parseArrayInitialiser();
    case '{':
        return parseObjectInitialiser();
    case T_NUMBER: {
        ESNode *node = newNode(T_NUMBER);
        node->number = m_tokenNumber;
        return node;
    }
    case T_STRING:
    case T_IDENTIFIER: {
        ESNode *node = newNode(token);
        node->atom = m_tokenAtom;
        return node;
    }
    case T_THIS:
    case T_TRUE:
    case T_FALSE:
    case T_NULL:
        return newNode(token);
    case T_FUNCTION: {
        ESNode *function = parseFunction(true);
        if (!function->atom)
            return function;
        ESNode *name = newNode(T_IDENTIFIER);
        name->atom = function->atom;
        // A named function expression also assigns the function to its name, which parseFunction
        // has declared in the enclosing scope.
        return newNode(N_ASSIGN, name, function);
    }
    default:
        syntaxError(QStringLiteral("expected an expression, found ") + tokenName(token));
    }
}

// Elements are chained backwards from the last one, with N_ELISION for places left empty: [a,,b]
// has three entries and [a,] has two.
ESNode *ESCompiler::parseArrayInitialiser()
{
    ESNode *last = nullptr;
    if (peekToken() == ']') {
        nextToken();
        return newNode(N_ARRAYINIT, last);
    }
    for (;;) {
        const int token = peekToken();
        if (token == ',') {
            nextToken();
            last = newNode(N_COMMA, last, newNode(N_ELISION));
            continue;
        }
        if (token == ']') {
            // Only reached after a comma: the trailing comma adds one element.
            nextToken();
            last = newNode(N_COMMA, last, newNode(N_ELISION));
            break;
        }
        last = newNode(N_COMMA, last, parseAssignment());
        const int next = nextToken();
        if (next == ']')
            break;
        if (next != ',')
            syntaxError(QStringLiteral("']' or ',' expected, found ") + tokenName(next));
        // The trailing comma is handled here when it follows an element, and at the top of the
        // loop when it follows an empty place.
        if (peekToken() == ']') {
            nextToken();
            last = newNode(N_COMMA, last, newNode(N_ELISION));
            break;
        }
    }
    return newNode(N_ARRAYINIT, last);
}

// Properties are chained backwards, each holding its key as the atom. A comma before the closing
// brace is allowed and adds nothing, because the loop tests for the brace again.
ESNode *ESCompiler::parseObjectInitialiser()
{
    ESNode *last = nullptr;
    while (peekToken() != '}') {
        const int token = nextToken();
        // Taken before the value is parsed, which would overwrite the token payload. Numeric keys
        // are converted to atoms, so 1 and "1" can name the same property.
        ESAtom *key = nullptr;
        if (token == T_NUMBER)
            key = m_context->toAtom(ESValue::fromNumber(m_tokenNumber));
        else if (token == T_IDENTIFIER || token == T_STRING)
            key = m_tokenAtom;
        else
            syntaxError(QStringLiteral("number, string, or identifier expected in object initialiser"));
        expect(':');
        ESNode *value = parseAssignment();
        last = newNode(N_PROPERTY, last, value);
        last->atom = key;
        if (peekToken() != '}')
            expect(',');
    }
    // Consumes the closing brace that ended the loop. End of input cannot get here, since it is
    // rejected above as a key.
    nextToken();
    return newNode(N_OBJECTINIT, last);
}
