/*
 * Runs a checked program against the JTAG target. execute() resets the TAP and runs the procedures
 * listed by each action; runProcedure() prepares the data blocks a procedure uses and then hands
 * its body to executeStatement(), which dispatches on the tag and recurses. Assignments write into
 * declaration nodes, where the evaluator reads them back. The scopes filled by check() must exist
 * first, because variables and calls are looked up there. Errors leave as STAPLException, while
 * GOTO travels as a separate exception type that blocks catch.
 */
#include "debug/STAPLPlayer.h"

#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/STAPLDataBlock.h"
#include "debug/STAPLException.h"
#include "debug/STAPLLog.h"
#include "debug/STAPLProcedure.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"
#include "debug/TargetInterface.h"
#include "debug/TargetJTAGInterface.h"

#include <algorithm>

// The interpreter: it walks the program tree directly, with no call stack of its own; a
// procedure's variables live once, in its declaration nodes.

using namespace STAPLToken;

namespace {

// How GOTO leaves the statements it stands in.
struct STAPLTransfer
{
    // Name of the wanted label; each enclosing block compares it with its own labels.
    QString label;
};

// Counts a call for as long as the object lives. The destructor also runs when an error or a GOTO
// unwinds the stack, so the count cannot stay raised after a failed call.
class CallDepth
{
public:
    explicit CallDepth(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~CallDepth() { --m_depth; }

private:
    int &m_depth;
};

QString printed(const STAPLValue &value)
{
    if (value.kind == STAPLValue::Scalar)
        return QString::number(value.scalar);
    if (value.kind == STAPLValue::IntegerArray) {
        QStringList items;
        // The highest index is printed first, so elements 1, 2, 3 appear as [3, 2, 1].
        for (qsizetype i = value.elements.size() - 1; i >= 0; --i)
            items.append(QString::number(value.elements.at(i)));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    QString text = QStringLiteral("$");
    // Rounds up to whole hex digits, with element 0 as the lowest bit. Six elements 1, 0, 1, 1, 0,
    // 1 make (6 + 3) / 4 = 2 groups: the upper one is 2, its absent bits counting as 0, and the
    // lower is 1 + 4 + 8 = d, giving $2d.
    const qsizetype groups = (value.elements.size() + 3) / 4;
    for (qsizetype group = groups - 1; group >= 0; --group) {
        int digit = 0;
        for (int bit = 0; bit < 4; ++bit) {
            const qsizetype at = 4 * group + bit;
            if (at < value.elements.size() && value.elements.at(at) != 0)
                digit |= 1 << bit;
        }
        text += QLatin1Char("0123456789abcdef"[digit]);
    }
    return text;
}

} // namespace

// Restores the per-run state before anything can throw, so a second run does not inherit stop
// states or the list of executed data blocks from the first.
void STAPLPlayer::execute()
{
    m_executedDataBlocks.clear();
    m_tapState = Reset;
    m_irStopState = Idle;
    m_drStopState = Idle;
    m_callDepth = 0;
    m_statementsSinceCancelCheck = 0;
    if (!m_target || !m_target->isConnected())
        throw STAPLException(nullptr, QStringLiteral("No JTAG interface connected"));
    m_jtag = dynamic_cast<TargetJTAGInterface *>(m_target);
    if (!m_jtag)
        throw STAPLException(nullptr, QStringLiteral("Target interface doesn't support STAPL execution"));
    m_jtag->setTMS(true);
    // Five clocks with TMS high bring a JTAG TAP to its reset state from any other state, so six
    // are sufficient wherever the target was left.
    for (int i = 0; i < 6; ++i)
        m_jtag->clock();
    // The tracked state has to match the hardware from here on, because moveToTapState() plans its
    // path from it.
    m_tapState = Reset;
    if (!m_root)
        return;
    for (STAPLTree *item : m_root->children) {
        if (!item || item->tag != Action)
            continue;
        for (STAPLTree *entry : item->children) {
            if (STAPLProcedure *procedure = entry ? findProcedure(entry->name) : nullptr)
                runProcedure(procedure, procedure->scope);
        }
    }
}

void STAPLPlayer::runProcedure(STAPLTree *procedure, STAPLScope &scope)
{
    CallDepth depth(m_callDepth);
    // The guard has already counted this call, so 256 calls may be in progress and the next one
    // throws. This stops endless recursion in a script before it uses up the host's stack.
    if (m_callDepth > maximumCallDepth)
        throw STAPLException(procedure, QStringLiteral("procedure calls nested too deeply"));
    for (STAPLTree *uses = procedure->child(0); uses && uses->tag == Uses; uses = uses->child(0)) {
        // The cast gives null when the USES entry names a procedure, which needs no preparation
        // here.
        auto *block = dynamic_cast<STAPLDataBlock *>(scope.dataBlocks.value(uses->name));
        if (!block || std::find(m_executedDataBlocks.begin(), m_executedDataBlocks.end(), block)
                          != m_executedDataBlocks.end())
            continue;
        // A block is executed once per run, before the first procedure that uses it. Executing it
        // again would reset its arrays to zero and lose what an earlier procedure stored there.
        m_executedDataBlocks.push_back(block);
        // The block's own scope is used, so its statements see the block's names and not those of
        // the calling procedure.
        for (STAPLTree *child : block->children)
            executeStatement(child, block->scope);
    }
    try {
        executeStatement(procedure->child(1), scope);
    } catch (const STAPLTransfer &transfer) {
        throw STAPLException(procedure, QStringLiteral("Compiler error: can't find label '%1'").arg(transfer.label));
    }
}

// Called for each non-null statement and once more per loop pass. The counter keeps event
// processing, which is costly next to a simple statement, down to one call in 4096.
void STAPLPlayer::pollCancel()
{
    // A script that loops for ever must still give way to the user's cancel.
    if (++m_statementsSinceCancelCheck < cancelCheckInterval)
        return;
    m_statementsSinceCancelCheck = 0;
    ProjectTargetInterfaceHelperFunctions *callbacks = m_target ? m_target->callbacks() : nullptr;
    if (!callbacks)
        return;
    callbacks->processEvents();
    if (callbacks->cancelRequested())
        throw STAPLException(nullptr, QStringLiteral("STAPL script cancelled"));
}

void STAPLPlayer::executeStatement(STAPLTree *node, STAPLScope &scope)
{
    if (!node)
        return;
    pollCancel();
    switch (node->tag) {
    case Assign:
        // The value is complete before the target is touched, so an array can be assigned from a
        // slice of itself, even a reversed one.
        assignValue(node->child(0), evaluate(node->child(1), scope), scope);
        return;
    case Boolean:
    case Integer:
        executeDeclaration(node, scope);
        return;
    case Call: {
        auto *procedure = dynamic_cast<STAPLProcedure *>(scope.procedures.value(node->name));
        if (!procedure)
            throw STAPLException(node, QStringLiteral("Compiler error: can't find procedure '%1'").arg(node->name));
        // The callee runs in its own scope and receives no copy of its variables. A recursive call
        // therefore works on the same storage as its caller and can change the caller's values.
        runProcedure(procedure, procedure->scope);
        return;
    }
    case Goto:
        // Unwinds through any IF, loop or block on the way to the block that holds the label.
        throw STAPLTransfer{node->name};
    case If:
        // A null branch, as for an IF without an ELSE, does nothing.
        executeStatement(evaluateBoolean(node->child(0), scope) ? node->child(1) : node->child(2), scope);
        return;
    case For:
        executeFor(node, scope);
        return;
    case While:
        for (;;) {
            const STAPLValue condition = evaluate(node->child(0), scope);
            checkBoolean(node->child(0), condition);
            if (condition.scalar == 0)
                return;
            executeStatement(node->child(1), scope);
            // A null body returns from executeStatement() before its own poll, so without this
            // call an endless loop with an empty body could not be cancelled.
            pollCancel();
        }
    case Begin:
        executeBlock(node, scope);
        return;
    case Print:
        executePrint(node, scope);
        return;
    case IrScan:
    case DrScan:
        executeScan(node, scope);
        return;
    case IrStop:
        m_irStopState = node->child(0) ? node->child(0)->tag : Idle;
        return;
    case DrStop:
        m_drStopState = node->child(0) ? node->child(0)->tag : Idle;
        return;
    case State:
        if (node->child(0))
            moveToTapState(node->child(0)->tag);
        return;
    case Label:
    case Exit:
        return;
    default:
        throw STAPLException(node, QStringLiteral("Compiler error: bad token"));
    }
}

// Runs the children in order and resolves GOTO. Only direct children are searched for the label,
// so a jump can leave nested blocks but cannot enter one from outside.
void STAPLPlayer::executeBlock(STAPLTree *block, STAPLScope &scope)
{
    std::size_t next = 0;
    while (next < block->children.size()) {
        try {
            executeStatement(block->children[next], scope);
            ++next;
        } catch (const STAPLTransfer &transfer) {
            const auto label = std::find_if(block->children.begin(), block->children.end(), [&](STAPLTree *child) {
                return child && child->tag == Label && child->name == transfer.label;
            });
            // The label is not in this block, so the same transfer goes on to the next enclosing
            // one.
            if (label == block->children.end())
                throw;
            // Execution resumes at the label node, which does nothing itself, and continues with
            // the statement after it. The label may lie before or after the GOTO.
            next = std::size_t(label - block->children.begin());
        }
    }
}

void STAPLPlayer::executeFor(STAPLTree *node, STAPLScope &scope)
{
    STAPLTree *loopVariable = node->child(0);
    // Start, end and step are evaluated once, so changes the body makes to variables used in them
    // do not affect the loop.
    qint64 current = evaluateInteger(node->child(1), scope);
    const qint64 end = evaluateInteger(node->child(2), scope);
    const qint64 step = evaluateInteger(node->child(3), scope);
    // A step of 0 would never end; a negative one counts down. The next value is computed
    // wide, so a loop up to the integer limits ends there instead of wrapping.
    if (step == 0)
        throw STAPLException(node, QStringLiteral("FOR loop with STEP 0"));
    const auto passed = [&](qint64 value) { return step > 0 ? value > end : value < end; };
    // A loop whose start is already past its end leaves the loop variable untouched.
    if (passed(current))
        return;
    for (;;) {
        assignValue(loopVariable, STAPLValue::integer(qint32(current)), scope);
        executeStatement(node->child(4), scope);
        // The variable is read back, so an assignment to it in the body moves the loop. From 1 to
        // 5 with step 2 the body sees 1, 3 and 5; then 7 is past the end and the variable keeps 5.
        current = qint64(evaluateInteger(loopVariable, scope)) + step;
        if (passed(current))
            return;
        pollCancel();
    }
}

void STAPLPlayer::executePrint(STAPLTree *node, STAPLScope &scope)
{
    QString text;
    for (STAPLTree *item : node->children) {
        if (item && item->tag == String)
            text += item->name;
        else
            text += printed(evaluate(item, scope));
    }
    if (m_log)
        m_log->addMessage(text, 0);
}

// Gives an array its storage, filled with zeros, each time the declaration is executed, so a
// procedure's local arrays start cleared on every call. A scalar has no dimension and keeps the
// value it had.
void STAPLPlayer::executeDeclaration(STAPLTree *node, STAPLScope &scope)
{
    STAPLTree *dimension = node->child(0);
    if (!dimension)
        return;
    const qint32 count = evaluateInteger(dimension, scope);
    if (count < 1 || count > maximumArrayDimension)
        throw STAPLException(node, QStringLiteral("bad array dimension '%1' for '%2[]'").arg(count).arg(node->name));
    // assignValue() uses this count for its bounds check.
    node->number = count;
    node->value = STAPLValue();
    node->value.kind = node->tag == Boolean ? STAPLValue::BooleanArray : STAPLValue::IntegerArray;
    node->value.elements = QList<qint32>(count, 0);
}

// Accepts two targets: a plain name for a scalar, or a name with an index or range for an array.
void STAPLPlayer::assignValue(STAPLTree *target, const STAPLValue &value, STAPLScope &scope)
{
    if (target && target->tag == Identifier) {
        STAPLTree *declaration = scope.variables.value(target->name);
        if (!declaration)
            throw STAPLException(nullptr, QStringLiteral("compiler error: no definition of '%1' in execution context")
                                              .arg(target->name));
        // A child on the declaration is its dimension and marks the variable as an array.
        if (declaration->child(0))
            throw STAPLException(declaration, QStringLiteral("can't assign to whole array '%1', use '%1[]'")
                                                  .arg(target->name));
        if (value.isArray())
            throw STAPLException(target, QStringLiteral("can't assign array to scalar %1").arg(target->name));
        declaration->value = value;
        return;
    }
    if (!target || target->tag != LeftBracket || !target->child(0) || target->child(0)->tag != Identifier)
        throw STAPLException(target, QStringLiteral("Compiler error: bad assignment"));
    const QString &name = target->child(0)->name;
    STAPLTree *declaration = scope.variables.value(name);
    if (!declaration)
        throw STAPLException(nullptr, QStringLiteral("compiler error: no definition of '%1' in execution context").arg(name));
    // Before its declaration has been executed an array has no elements, so the count is 0 and
    // every index is reported as out of bounds.
    const qint64 count = std::min<qint64>(declaration->number, declaration->value.elements.size());
    const bool bits = declaration->tag == Boolean;
    const auto store = [&](qint64 at, qint32 element) {
        // Boolean arrays hold just 0 and 1, so a stored 6 becomes 1; integer arrays keep the
        // number as it is.
        declaration->value.elements[qsizetype(at)] = bits ? (element != 0 ? 1 : 0) : element;
    };
    STAPLTree *index = target->child(1);
    if (index && index->tag == Range) {
        qint64 from = count - 1;
        qint64 to = 0;
        if (index->children.size() == 2) {
            from = evaluateInteger(index->child(0), scope);
            to = evaluateInteger(index->child(1), scope);
        }
        // Unlike a slice that is read, which is clamped, a range that is written must lie wholly
        // inside the array.
        if (from < 0 || from >= count || to < 0 || to >= count)
            throw STAPLException(target, QStringLiteral("array index out of bounds"));
        const qint64 size = (from >= to ? from - to : to - from) + 1;
        // Uses the same order as evaluateIndex(): element 0 of the value goes to the second bound.
        // Writing to [5..2] puts value elements 0 to 3 in 2, 3, 4, 5, and [2..5] puts them in 5,
        // 4, 3, 2, so copying between equal ranges keeps every position.
        for (qint64 j = 0; j < size; ++j)
            store(from >= to ? to + j : to - j, STAPLValue::elementAt(value, j).scalar);
        return;
    }
    const qint64 at = evaluateInteger(index, scope);
    if (at < 0 || at >= count)
        throw STAPLException(target, QStringLiteral("array index out of bounds"));
    store(at, value.scalar);
}
