/*
 * Builds the node tree under m_root from a script's tokens by recursive descent, looking one token
 * ahead in m_token; runScript calls begin before parseProgram so that a token is current.
 * Statement bodies go through parseStatementList and parseStatement, operands through
 * parseExpression, parseLevel and parsePrimary. A node's meaning depends on the position of its
 * children, so an absent optional part is kept as a null child. Names stay plain text here and are
 * not looked up. Failed constructs can also leave nulls, which is why runScript stops after
 * parsing when m_errorCount is not zero.
 */
#include "debug/STAPLPlayer.h"

#include "debug/STAPLDataBlock.h"
#include "debug/STAPLLog.h"
#include "debug/STAPLProcedure.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"
#include "editor/PunctuationProvider.h"

#include <algorithm>

// The statement grammar and the expression parser: each operation reads one construct from
// the current token on and leaves the token after it current. Errors are reported and parsing
// goes on, so one run reports as many as it can.

using namespace STAPLToken;

namespace {

// Statements and expressions nested deeper than this are not parsed, so a hostile script
// cannot exhaust the parser's stack.
constexpr int maximumParseDepth = 200;

// Counts one level of nesting for as long as it lives. The destructor takes the level back on
// every return path, including the early return after tooDeep, so the counter stays balanced.
// Level 200 is still parsed, level 201 is refused.
class DepthGuard
{
public:
    explicit DepthGuard(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    bool tooDeep() const { return m_depth > maximumParseDepth; }

private:
    int &m_depth;
};

// A false answer is what ends parseStatementList. Closing keywords such as END, NEXT, WEND and
// UNTIL fall to the default, and so does EndOfFile, so a list in an unfinished script stops as
// well.
bool startsStatement(int token)
{
    switch (token) {
    case Identifier: case Boolean: case Call: case DrScan: case DrStop: case Exit: case For: case Goto:
    case If: case Integer: case IrScan: case IrStop: case PostDr: case PostIr: case PreDr: case PreIr:
    case Print: case State: case Wait: case Begin: case While: case Repeat:
        return true;
    default:
        return false;
    }
}

// A null child is stored too, since readers such as executeScan find children by index. Only the
// parent's depth is raised, not that of nodes above it, so a child must be complete before it is
// attached.
void addChild(STAPLTree *parent, STAPLTree *child)
{
    parent->children.push_back(child);
    if (child)
        parent->depth = std::max(parent->depth, child->depth + 1);
}

} // namespace

// The block is made on the first call, so a list without statements stays null. A statement that
// yields no node, such as WAIT, still adds a null entry.
void STAPLPlayer::appendChild(STAPLTree *&block, STAPLTree *node)
{
    if (!block)
        block = make<STAPLTree>(Begin, node);
    else
        addChild(block, node);
}

void STAPLPlayer::parseProgram()
{
    while (m_token == Note) {
        nextToken();
        expect(String);
        expect(String);
        expect(Semicolon);
    }
    // CRC ends the program just as the end of the text does; it is not consumed here.
    while (m_token != Crc && m_token != EndOfFile) {
        STAPLTree *item = nullptr;
        if (accept(Action)) {
            item = parseAction();
        } else if (accept(Data)) {
            item = parseDataBlock();
        } else if (accept(Procedure)) {
            item = parseProcedure();
        } else {
            error(QStringLiteral("unexpected token"));
            // Without this step the same token would be met again on the next round and the loop
            // would not advance.
            nextToken();
        }
        if (item) {
            appendChild(m_root, item);
            checkDepth(item);
        }
        // Tested once per top-level item, so a single long procedure can report more than 100
        // errors before parsing stops.
        if (m_errorCount > 99) {
            error(QStringLiteral("too many errors"));
            return;
        }
    }
}

// Each listed procedure becomes a child whose tag tells how it was marked: "ACTION A = P, Q
// OPTIONAL;" gives P tagged RequiredItem and Q tagged Optional. Without an action name no node is
// made.
STAPLTree *STAPLPlayer::parseAction()
{
    QString name;
    if (!expectText(Identifier, name))
        return nullptr;
    QString description;
    acceptText(String, description);
    expect(Assign);
    STAPLTree *action = make<STAPLTree>(Action, name);
    for (;;) {
        QString procedure;
        expectText(Identifier, procedure);
        int tag = RequiredItem;
        if (accept(Optional))
            tag = Optional;
        else if (accept(Recommended))
            tag = Recommended;
        addChild(action, make<STAPLTree>(tag, procedure));
        if (accept(Semicolon))
            break;
        if (!expect(Comma)) {
            error(QStringLiteral("identifier or ';' expected"));
            break;
        }
    }
    return action;
}

STAPLTree *STAPLPlayer::parseDataBlock()
{
    QString name;
    if (expectText(Identifier, name) && m_log)
        m_log->addMessage(QStringLiteral("Parsing data block ") + PunctuationProvider::instance().quoted(name), 0);
    STAPLDataBlock *block = make<STAPLDataBlock>(name);
    expect(Semicolon);
    while (m_token == Boolean || m_token == Integer) {
        const int tag = m_token;
        nextToken();
        STAPLTree *declaration = parseDeclaration(tag);
        // The pair from parseDeclaration is unpacked, so the block's children alternate:
        // declaration, its initial assignment, next declaration, and so on. Both are always
        // present, as parseDeclaration makes them even after an error.
        addChild(block, declaration->child(0));
        addChild(block, declaration->child(1));
    }
    expect(EndData);
    expect(Semicolon);
    return block;
}

STAPLTree *STAPLPlayer::parseProcedure()
{
    QString name;
    if (expectText(Identifier, name) && m_log)
        m_log->addMessage(QStringLiteral("Parsing procedure ") + PunctuationProvider::instance().quoted(name), 0);
    STAPLProcedure *procedure = make<STAPLProcedure>(name);
    STAPLTree *uses = nullptr;
    if (accept(Uses)) {
        do {
            QString used;
            expectText(Identifier, used);
            // Each name wraps the chain read so far, so "USES A, B" ends as B with A as its child,
            // and the innermost node has a null child.
            uses = make<STAPLTree>(Uses, uses);
            uses->name = used;
        } while (accept(Comma));
    }
    expect(Semicolon);
    STAPLTree *body = parseStatementList();
    expect(EndProc);
    expect(Semicolon);
    addChild(procedure, uses);
    addChild(procedure, body);
    return procedure;
}

// Stops at the first token that cannot start a statement and leaves it current; the caller then
// expects its own closing keyword there.
STAPLTree *STAPLPlayer::parseStatementList()
{
    STAPLTree *block = nullptr;
    while (startsStatement(m_token))
        appendChild(block, parseStatement());
    return block;
}

STAPLTree *STAPLPlayer::parseStatement()
{
    // The counter is shared with parseExpression, so statements nested in each other and the
    // expressions inside them add up to one limit.
    DepthGuard guard(m_parseDepth);
    if (guard.tooDeep()) {
        error(QStringLiteral("statement or expression nested too deeply"));
        skipPastSemicolon();
        return nullptr;
    }
    // Both are saved before nextToken replaces the current token: the line goes to the finished
    // node, the keyword becomes the tag of several nodes.
    const int start = m_tokenLine;
    const int keyword = m_token;
    STAPLTree *node = nullptr;
    switch (keyword) {
    case Identifier:
        node = parseAssignmentOrLabel();
        break;
    case Boolean:
    case Integer:
        nextToken();
        node = parseDeclaration(keyword);
        break;
    case Call:
        nextToken();
        node = parseCall();
        break;
    case Goto:
        nextToken();
        node = parseGoto();
        break;
    case DrScan:
    case IrScan:
        nextToken();
        node = parseScan(keyword);
        break;
    case DrStop:
    case IrStop:
        nextToken();
        node = parseStopState(keyword);
        break;
    case Exit:
        nextToken();
        node = parseExit();
        break;
    case For:
        nextToken();
        node = parseFor();
        break;
    case If:
        nextToken();
        node = parseIf();
        break;
    case PostDr:
    case PostIr:
    case PreDr:
    case PreIr:
        nextToken();
        node = parsePadding(keyword);
        break;
    case Print:
        nextToken();
        node = parsePrint();
        break;
    case State:
        nextToken();
        node = parseState();
        break;
    case Begin:
        nextToken();
        node = parseBegin();
        break;
    case While:
        nextToken();
        node = parseWhile();
        break;
    case Repeat:
        nextToken();
        node = parseRepeat();
        break;
    case Push:
        nextToken();
        return parsePush();
    case Pop:
        nextToken();
        return parsePop();
    case Wait:
        nextToken();
        return parseWait();
    default:
        error(QStringLiteral("bad statement"));
        skipPastSemicolon();
        return nullptr;
    }
    // BEGIN has no node of its own: parseBegin hands back the statement list's block, whose line
    // is left as it is.
    if (node && keyword != Begin)
        node->line = start;
    checkDepth(node);
    return node;
}

STAPLTree *STAPLPlayer::parsePush()
{
    return nullptr;
}

STAPLTree *STAPLPlayer::parsePop()
{
    return nullptr;
}

// The token after the name decides: a colon makes a label, which takes no semicolon, and anything
// else is read as an assignment to the name or to an indexed part of it.
STAPLTree *STAPLPlayer::parseAssignmentOrLabel()
{
    const QString name = m_tokenText;
    nextToken();
    if (accept(Colon))
        return make<STAPLTree>(Label, name);
    STAPLTree *target = make<STAPLTree>(Identifier, name);
    if (accept(LeftBracket))
        target = parseIndex(target);
    expect(Assign);
    STAPLTree *value = parseExpression();
    expect(Semicolon);
    return make<STAPLTree>(Assign, target, value);
}

// Returns a BEGIN pair: the declaration, with the dimension as its child (null for a scalar), and
// an assignment of the initial value. "INTEGER A[4];" gives a declaration with child 4 and an
// assignment of an empty integer array to A[].
STAPLTree *STAPLPlayer::parseDeclaration(int tag)
{
    const int start = m_tokenLine;
    QString name;
    expectText(Identifier, name);
    STAPLTree *dimension = nullptr;
    bool isArray = false;
    if (accept(LeftBracket)) {
        isArray = true;
        dimension = parseExpression();
        expect(RightBracket);
    }
    STAPLTree *initial = nullptr;
    if (accept(Assign))
        initial = parseExpression();
    expect(Semicolon);

    // Made after the ';': they take the line the declaration started on.
    STAPLTree *declaration = make<STAPLTree>(tag, dimension);
    declaration->name = name;
    declaration->line = start;
    STAPLTree *target = make<STAPLTree>(Identifier, name);
    // A Range without children stands for the whole array, the same shape parseIndex gives for
    // "A[]".
    if (isArray)
        target = make<STAPLTree>(LeftBracket, target, make<STAPLTree>(Range, QString()));
    STAPLTree *value = initial;
    if (!value && isArray) {
        value = make<STAPLTree>(tag == Boolean ? BitVector : IntegerVector, QString());
        value->value.kind = tag == Boolean ? STAPLValue::BooleanArray : STAPLValue::IntegerArray;
    } else if (!value) {
        // The new node's number is 0 by default, so a scalar without an initial value is assigned
        // 0.
        value = make<STAPLTree>(Number, QString());
    }
    STAPLTree *initialisation = make<STAPLTree>(Assign, target, value);
    initialisation->line = start;
    return make<STAPLTree>(Begin, declaration, initialisation);
}

STAPLTree *STAPLPlayer::parseCall()
{
    QString name;
    expectText(Identifier, name);
    expect(Semicolon);
    return make<STAPLTree>(Call, name);
}

// Only the label's name is kept, so a jump to a label further down the script parses like any
// other.
STAPLTree *STAPLPlayer::parseGoto()
{
    QString name;
    expectText(Identifier, name);
    expect(Semicolon);
    return make<STAPLTree>(Goto, name);
}

// CAPTURE may be followed by COMPARE, but not the other way round.
STAPLTree *STAPLPlayer::parseScan(int tag)
{
    STAPLTree *length = parseExpression();
    expect(Comma);
    STAPLTree *data = parseExpression();
    STAPLTree *capture = nullptr;
    STAPLTree *compare = nullptr;
    if (accept(Comma)) {
        if (accept(Capture)) {
            capture = parseCapture();
            if (accept(Comma)) {
                if (accept(Compare))
                    compare = parseCompare();
                else
                    error(QStringLiteral("expected 'CAPTURE' or 'COMPARE'"));
            }
        } else if (accept(Compare)) {
            compare = parseCompare();
        } else {
            error(QStringLiteral("expected 'CAPTURE' or 'COMPARE'"));
        }
    }
    expect(Semicolon);
    STAPLTree *scan = make<STAPLTree>(tag, length, data);
    // Both are added even when null, because executeScan reads the capture from child 2 and the
    // comparison from child 3. With COMPARE alone, child 2 is null and the comparison is still
    // child 3.
    addChild(scan, capture);
    addChild(scan, compare);
    return scan;
}

STAPLTree *STAPLPlayer::parseCapture()
{
    return make<STAPLTree>(Capture, parseVariable());
}

// Children are the expected bits, the mask and the variable that executeScan sets to 1 on a match
// and 0 otherwise.
STAPLTree *STAPLPlayer::parseCompare()
{
    STAPLTree *expected = parseExpression();
    expect(Comma);
    STAPLTree *mask = parseExpression();
    expect(Comma);
    STAPLTree *compare = make<STAPLTree>(Compare, expected, mask);
    addChild(compare, parseVariable());
    return compare;
}

STAPLTree *STAPLPlayer::parseStopState(int tag)
{
    // The state code itself is the tag of the child node. Idle stands in after an error, so the
    // node has a child with a valid state in any case.
    int state = Idle;
    if (isState()) {
        if (isStableState(m_token)) {
            state = m_token;
            nextToken();
        } else {
            error(QStringLiteral("invalid stop state"));
        }
    } else {
        error(QStringLiteral("expected JTAG state machine state"));
        // The wrong token is skipped so that the semicolon after it can match below; a semicolon
        // is kept for the same reason.
        if (m_token != Semicolon)
            nextToken();
    }
    expect(Semicolon);
    return make<STAPLTree>(tag, make<STAPLTree>(state, QString()));
}

STAPLTree *STAPLPlayer::parseExit()
{
    STAPLTree *value = parseExpression();
    expect(Semicolon);
    return make<STAPLTree>(Exit, value);
}

STAPLTree *STAPLPlayer::parseFor()
{
    QString name;
    expectText(Identifier, name);
    expect(Assign);
    STAPLTree *start = parseExpression();
    expect(To);
    STAPLTree *end = parseExpression();
    STAPLTree *step = nullptr;
    if (accept(Step)) {
        step = parseExpression();
    } else {
        // A loop without STEP gets a constant 1, so the children keep one order: variable, start,
        // end, step, body. An empty body is a null child 4.
        step = make<STAPLTree>(Number, QString());
        step->number = 1;
    }
    expect(Semicolon);
    STAPLTree *body = parseStatementList();
    expect(Next);
    QString next;
    expectText(Identifier, next);
    expect(Semicolon);
    STAPLTree *loop = make<STAPLTree>(For, make<STAPLTree>(Identifier, name), start);
    addChild(loop, end);
    addChild(loop, step);
    addChild(loop, body);
    return loop;
}

// Each branch is one statement and reads its own semicolon, as in "IF c THEN x = 1; ELSE x = 2;".
// In nested IFs the inner call sees ELSE first, so ELSE belongs to the nearest IF.
STAPLTree *STAPLPlayer::parseIf()
{
    STAPLTree *condition = parseExpression();
    expect(Then);
    STAPLTree *then = parseStatement();
    STAPLTree *otherwise = accept(Else) ? parseStatement() : nullptr;
    STAPLTree *node = make<STAPLTree>(If, condition, then);
    addChild(node, otherwise);
    return node;
}

STAPLTree *STAPLPlayer::parsePadding(int tag)
{
    STAPLTree *length = parseExpression();
    STAPLTree *data = accept(Comma) ? parseExpression() : nullptr;
    expect(Semicolon);
    return make<STAPLTree>(tag, length, data);
}

STAPLTree *STAPLPlayer::parsePrint()
{
    STAPLTree *print = make<STAPLTree>(Print, QString());
    if (m_token != Semicolon) {
        do {
            // Strings are picked out here because parsePrimary does not take them; each part
            // becomes a child in printing order.
            if (m_token == String) {
                addChild(print, make<STAPLTree>(String, m_tokenText));
                nextToken();
            } else {
                addChild(print, parseExpression());
            }
        } while (accept(Comma));
    }
    expect(Semicolon);
    return print;
}

STAPLTree *STAPLPlayer::parseState()
{
    STAPLTree *last = nullptr;
    if (!isState()) {
        error(QStringLiteral("bad state requested"));
    } else {
        while (isState()) {
            // The chain runs backwards, as with USES: for "STATE DRPAUSE IDLE;" the outer node is
            // Idle and its child is DrPause, so script order starts at the innermost node.
            last = make<STAPLTree>(m_token, last);
            nextToken();
        }
    }
    expect(Semicolon);
    return make<STAPLTree>(State, last);
}

STAPLTree *STAPLPlayer::parseBegin()
{
    STAPLTree *body = parseStatementList();
    expect(End);
    expect(Semicolon);
    return body;
}

STAPLTree *STAPLPlayer::parseWhile()
{
    STAPLTree *condition = parseExpression();
    expect(Semicolon);
    STAPLTree *body = parseStatementList();
    expect(Wend);
    expect(Semicolon);
    return make<STAPLTree>(While, condition, body);
}

STAPLTree *STAPLPlayer::parseRepeat()
{
    expect(Semicolon);
    STAPLTree *body = parseStatementList();
    expect(Until);
    STAPLTree *condition = parseExpression();
    expect(Semicolon);
    // The body is child 0 and the condition child 1, the reverse of WHILE.
    return make<STAPLTree>(Repeat, body, condition);
}

STAPLTree *STAPLPlayer::parseWait()
{
    // WAIT [wait-state,] [count CYCLES [, count USEC] | count USEC] [, end-state] ;
    // Nothing waits when the script runs, so no node is made.
    if (isState()) {
        if (!isStableState(m_token)) {
            error(QStringLiteral("invalid wait-state for WAIT"));
            skipPastSemicolon();
            return nullptr;
        }
        nextToken();
        if (m_token != Semicolon)
            expect(Comma);
    }
    if (m_token != Semicolon && !isState()) {
        parseExpression();
        if (accept(Cycles)) {
            // The comma after CYCLES can lead to a second count or to the end state, so the token
            // after it is tested. In "WAIT IDLE, 10 CYCLES, 5 USEC, IDLE;" it leads to the count
            // 5, and the comma after USEC leads to the end state.
            if (accept(Comma) && !isState()) {
                parseExpression();
                expect(Usec);
                accept(Comma);
            }
        } else if (expect(Usec)) {
            accept(Comma);
        }
    }
    if (isState()) {
        if (isStableState(m_token))
            nextToken();
        else
            error(QStringLiteral("invalid end-state for WAIT"));
    }
    expect(Semicolon);
    return nullptr;
}

// The node serves as an assignment target, so only a name or an indexed name passes. Parentheses
// leave no node, so "(x)" passes too.
STAPLTree *STAPLPlayer::parseVariable()
{
    STAPLTree *expression = parseExpression();
    if (!expression || (expression->tag != Identifier && expression->tag != LeftBracket))
        error(QStringLiteral("variable expected"));
    return expression;
}

STAPLTree *STAPLPlayer::parseExpression()
{
    DepthGuard guard(m_parseDepth);
    if (guard.tooDeep()) {
        // Reported once per run, since parsing goes on and may reach the limit again; runScript
        // resets the flag.
        if (!m_depthReported)
            error(QStringLiteral("statement or expression nested too deeply"));
        m_depthReported = true;
        return nullptr;
    }
    // Each nested parenthesis or index costs this call, eleven of parseLevel and one of
    // parsePrimary, 13 in all, so 200 levels of expressions mean about 2600 nested calls.
    return parseLevel(11);
}

// Level 1 takes the unary operators and levels 2 to 11 the binary ones, a lower level binding
// tighter. The right operand is read one level down, so operators of equal level group to the
// left: a - b - c becomes (a - b) - c.
STAPLTree *STAPLPlayer::parseLevel(int level)
{
    if (level == 0)
        return parsePrimary();
    if (level == 1) {
        if (m_token == Not || m_token == Complement) {
            const int tag = m_token;
            nextToken();
            return make<STAPLTree>(tag, parsePrimary());
        }
        return parsePrimary();
    }
    STAPLTree *left = parseLevel(level - 1);
    while (isBinaryOperator(level)) {
        const int tag = m_token;
        nextToken();
        STAPLTree *right = parseLevel(level - 1);
        left = make<STAPLTree>(tag, left, right);
        // A long chain of operators deepens the tree by one node each in this loop without deeper
        // recursion, so DepthGuard does not notice it and the tree's own depth is checked instead.
        checkDepth(left);
    }
    return left;
}

STAPLTree *STAPLPlayer::parsePrimary()
{
    switch (m_token) {
    case Number: {
        STAPLTree *node = make<STAPLTree>(Number, QString());
        node->number = m_numberValue;
        nextToken();
        return node;
    }
    case BitVector: {
        STAPLTree *node = make<STAPLTree>(BitVector, QString());
        node->value = m_bitVector;
        nextToken();
        return node;
    }
    case Identifier: {
        STAPLTree *node = make<STAPLTree>(Identifier, m_tokenText);
        nextToken();
        if (accept(LeftBracket))
            return parseIndex(node);
        return node;
    }
    case LeftParen: {
        nextToken();
        STAPLTree *inner = parseExpression();
        expect(RightParen);
        return inner;
    }
    default:
        // The token is left current for the caller: in "EXIT ;" the semicolon is reported here and
        // still matches parseExit's expect.
        error(QStringLiteral("bad expression"));
        return nullptr;
    }
}

// Called with the opening bracket already read. The index child is a bare Range for "a[]", a Range
// with two children for "a[7..0]", and the expression itself for "a[3]".
STAPLTree *STAPLPlayer::parseIndex(STAPLTree *base)
{
    if (accept(RightBracket))
        return make<STAPLTree>(LeftBracket, base, make<STAPLTree>(Range, QString()));
    STAPLTree *index = parseExpression();
    if (accept(Range))
        index = make<STAPLTree>(Range, index, parseExpression());
    expect(RightBracket);
    return make<STAPLTree>(LeftBracket, base, index);
}
