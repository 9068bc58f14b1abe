// Containers shown through type descriptions: expressions over HEAD and CURRENT that say how
// to find an object's elements.
#include "debug/DwarfExpressionEvaluator.h"

#include "base/XMLElement.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/Expression.h"
#include "debug/MemoryBlockInterface.h"
#include "debug/VarInfo.h"
#include "debug/VariableListBuilder.h"

#include <algorithm>
#include <cstring>

namespace {

// Shows a value through a matching description instead of its raw members. tryTypeDescription
// picks the description element, fills a substitution table with the type's names and the
// expression, and parses the element's attributes into expressions. These are evaluated with HEAD
// bound to the object's address and CURRENT to the node being visited, and the results go to
// m_builder as rows. Lists and trees share listWalkElement for their rows and differ in how the
// next node is found. A false result tells the caller to list the value by its DWARF type instead.
constexpr std::uint32_t defaultLimit = 256;
// No walk over target memory takes more steps than this, whatever its Length says: a damaged
// list or tree must not hang the debugger.
constexpr std::uint32_t maxWalkSteps = 10000;
// Descriptions that show an object through another description nest no deeper.
constexpr int maxDescriptionNesting = 8;

// Cuts the template arguments off, so "List<int>" gives "List". A name without '<' comes back
// whole.
QString baseName(const QString &typeName)
{
    const int open = typeName.indexOf(QLatin1Char('<'));
    return open < 0 ? typeName : typeName.left(open);
}

} // namespace

// Adds the record's address, its offset and the position of the top memory block, wrapping at 32
// bits. The result depends on where that block stands, so it must be taken before anything moves
// the position.
std::uint32_t DwarfExpressionEvaluator::objectAddress(VarInfo *record) const
{
    const MemoryBlockInterface *block = topMemoryBlock();
    return std::uint32_t(record->address() + std::uint32_t(record->offset())
                         + std::uint32_t(block ? block->position() : 0));
}

// An absent or empty attribute gives null, which callers treat as "not described". Text that is
// present but does not parse throws, and the message carries the text after substitution, so the
// user sees what was really parsed.
std::unique_ptr<Expression> DwarfExpressionEvaluator::parseDescription(const XMLElement &element, const char *attribute,
                                                                       const std::map<QString, QString> &table)
{
    const QString text = element.attributeText(attribute);
    if (text.isEmpty())
        return nullptr;
    const QString copied = copyText(text, table);
    std::unique_ptr<Expression> expression;
    try {
        expression = parse(copied);
    } catch (const ParserException &) {
        expression.reset();
    }
    if (!expression)
        throw ParserException(QStringLiteral("Expression ") + copied + QStringLiteral(" failed"));
    return expression;
}

// Returning true means the value has been dealt with, even if no row was added, as with an Expr
// element whose attribute is empty. The depth here counts "Type" redirections and is separate from
// the nesting depth of the listing.
bool DwarfExpressionEvaluator::tryTypeDescription(const QString &name, const QString &expression,
                                                  const DwarfDebuggingInformationEntry *type, VarInfo *record, int depth)
{
    if (!type || !m_builder || depth > maxDescriptionNesting)
        return false;
    QStringList parts;
    QString name0 = typeName(type);
    // A display the builder holds for this very expression wins over one found by type name. In
    // that case parts stays empty and the table holds just T and E.
    const XMLElement *description = m_builder->listDisplay(expression);
    if (!description)
        description = findTypeDescription(name0, parts);
    // A typedef's own name is tried first, so it can have its own description. If it has none, the
    // underlying type is tried, and T then stands for that type's name.
    if (!description && type->tag() == Dwarf::DW_TAG_typedef) {
        const DwarfDebuggingInformationEntry *target = stripped(type);
        if (target && target != type) {
            name0 = typeName(target);
            parts.clear();
            description = findTypeDescription(name0, parts);
        }
    }
    if (!description)
        return false;
    std::map<QString, QString> table;
    table[QStringLiteral("T")] = name0;
    // Entry 0 of parts is skipped and the numbering shifts down by one: parts[1] becomes T0 and
    // parts[2] becomes T1.
    for (int i = 1; i < parts.size(); ++i)
        table[QStringLiteral("T") + QString::number(i - 1)] = parts[i].simplified();
    table[QStringLiteral("E")] = expression;

    const char *tag = description->tagName();
    const std::uint32_t head = objectAddress(record);
    if (std::strcmp(tag, "Type") == 0) {
        // The same record is shown again as another type. Two descriptions that name each other
        // end at maxDescriptionNesting, and the false from there falls back to the ordinary
        // listing.
        const DwarfDebuggingInformationEntry *other = findType(copyText(description->attributeText("Type"), table));
        return other && tryTypeDescription(name, expression, other, record, depth + 1);
    }
    if (std::strcmp(tag, "String") == 0) {
        const std::unique_ptr<Expression> data = parseDescription(*description, "Data", table);
        const std::unique_ptr<Expression> length = parseDescription(*description, "Length", table);
        listStringDescription(name, expression, record, data.get(), length.get());
        return true;
    }
    if (std::strcmp(tag, "Expr") == 0) {
        const std::unique_ptr<Expression> shown = parseDescription(*description, "Expr", table);
        if (!shown)
            return true;
        shown->bind("HEAD", head);
        shown->bind("CURRENT", 0);
        const ExpressionValue value = shown->evaluate();
        VariableListBuilder *builder = m_builder;
        // A marker stands for an object in the target, which is listed with all its structure.
        // Other results are plain values and make a single row.
        if (value.kind() == ExpressionValue::Marker) {
            if (auto *object = dynamic_cast<VarInfo *>(value.marker()))
                listVariable(name, shown->toString(), object, builder, 0);
        } else {
            builder->addValue(name, shown->toString(), value, value.typeName(false), QString());
        }
        // listVariable assigns m_builder, so the builder saved before the call is put back for the
        // rows that follow.
        m_builder = builder;
        return true;
    }
    if (std::strcmp(tag, "List") == 0) {
        const auto condition = parseDescription(*description, "Condition", table);
        const auto first = parseDescription(*description, "Head", table);
        const auto data = parseDescription(*description, "Data", table);
        const auto length = parseDescription(*description, "Length", table);
        const auto next = parseDescription(*description, "Next", table);
        walkList(name, expression, name0, record, length.get(), condition.get(), first.get(), data.get(), next.get());
        return true;
    }
    if (std::strcmp(tag, "RBTree") == 0) {
        const auto condition = parseDescription(*description, "Condition", table);
        const auto first = parseDescription(*description, "Head", table);
        const auto data = parseDescription(*description, "Data", table);
        const auto left = parseDescription(*description, "Left", table);
        const auto length = parseDescription(*description, "Length", table);
        const auto right = parseDescription(*description, "Right", table);
        const auto parent = parseDescription(*description, "Parent", table);
        walkTree(name, expression, name0, record, length.get(), condition.get(), first.get(), data.get(), left.get(),
                 right.get(), parent.get());
        return true;
    }
    return false;
}

// Data has to evaluate to an object; its address plus offset is where the characters begin.
// Without Data, or with a plain value as its result, no row is added.
void DwarfExpressionEvaluator::listStringDescription(const QString &name, const QString &expression, VarInfo *record,
                                                     Expression *data, Expression *length)
{
    const std::uint32_t head = objectAddress(record);
    if (!data)
        return;
    data->bind("HEAD", head);
    data->bind("CURRENT", 0);
    const ExpressionValue value = data->evaluate();
    auto *text = value.kind() == ExpressionValue::Marker ? dynamic_cast<VarInfo *>(value.marker()) : nullptr;
    if (!text)
        return;
    VariableListBuilder *builder = m_builder;
    int bytes = int(defaultLimit);
    if (length) {
        // An empty string gets its row without a read of target memory, since its character
        // pointer need not point anywhere useful.
        const auto n = std::uint32_t(integerValue(length, head, 0));
        if (n == 0) {
            builder->addValue(name, expression, ExpressionValue(QString(), 1), QStringLiteral("char *"), text->toText(0));
            return;
        }
        // One byte beyond the length is read while it fits: length 5 reads 6 bytes, and length 300
        // reads 256.
        bytes = n < defaultLimit ? int(n) + 1 : int(defaultLimit);
    }
    VarInfo characters(this, DebugMarkerType::MemorySpace3, std::uint32_t(text->address() + std::uint32_t(text->offset())),
                       text->type(), 0, bytes, 0, 0, !isBigEndianTarget(), m_addressSize);
    PushedBlock pushed(*this, characters, false);
    std::vector<char> buffer(std::size_t(bytes), 0);
    pushed.block().read(bytes, buffer.data());
    builder->addValue(name, expression, ExpressionValue(buffer.data(), bytes, true, false), QStringLiteral("char *"),
                      text->toText(0));
}

// Evaluates Data for one node and names the row by the node's index. Without Data no row is added,
// yet the walk itself goes on.
void DwarfExpressionEvaluator::listWalkElement(int index, Expression *data, std::uint32_t head, std::uint32_t current)
{
    VariableListBuilder *builder = m_builder;
    if (!data)
        return;
    data->bind("HEAD", head);
    data->bind("CURRENT", current);
    const ExpressionValue value = data->evaluate();
    if (value.kind() == ExpressionValue::Marker) {
        if (auto *object = dynamic_cast<VarInfo *>(value.marker()))
            listVariable(QString::number(index), data->toString(), object, builder, 0);
    } else {
        builder->addValue(QString::number(index), data->toString(), value, value.typeName(false), QString());
    }
    m_builder = builder;
}

// Starts at the node Head gives, or at the object itself when there is no Head, and follows Next
// until it yields 0, an unacceptable address, a false Condition or the limit. Without Next just
// one node is visited. A Length of 20000 is cut to 10000, and a missing one counts as 256.
void DwarfExpressionEvaluator::walkList(const QString &name, const QString &expression, const QString &typeName,
                                        VarInfo *record, Expression *length, Expression *condition, Expression *head,
                                        Expression *data, Expression *next)
{
    VariableListBuilder *builder = m_builder;
    const std::uint32_t object = objectAddress(record);
    const std::uint32_t limit = std::min(length ? std::uint32_t(integerValue(length, object, object)) : defaultLimit,
                                         maxWalkSteps);
    std::uint32_t current = head ? std::uint32_t(integerValue(head, object, object)) : object;
    void *token = builder->beginArray(name, expression, ExpressionValue(QLatin1Char('<') + baseName(typeName) + QLatin1Char('>'), 0),
                                      typeName, record->toText(topMemoryBlock() ? topMemoryBlock()->position() : 0), 0);
    for (std::uint32_t i = 0; current != 0; ++i) {
        if (!acceptsAddress(current) || i == limit)
            break;
        // Tested before the node is listed, so a description can stop at the sentinel of a
        // circular list without showing it as an element.
        if (condition && integerValue(condition, object, current) == 0)
            break;
        listWalkElement(int(i), data, object, current);
        current = next ? std::uint32_t(integerValue(next, object, current)) : 0;
    }
    builder->endArray(token);
    m_builder = builder;
}

// Visits nodes in order, so Head should give the leftmost node. The ending rules are those of
// walkList, with one more bound: steps adds up the links followed inside all successor searches,
// so a cycle among damaged nodes also ends the walk.
void DwarfExpressionEvaluator::walkTree(const QString &name, const QString &expression, const QString &typeName,
                                        VarInfo *record, Expression *length, Expression *condition, Expression *head,
                                        Expression *data, Expression *left, Expression *right, Expression *parent)
{
    VariableListBuilder *builder = m_builder;
    const std::uint32_t object = objectAddress(record);
    const std::uint32_t limit = std::min(length ? std::uint32_t(integerValue(length, object, object)) : defaultLimit,
                                         maxWalkSteps);
    std::uint32_t current = head ? std::uint32_t(integerValue(head, object, object)) : object;
    // A link the description leaves out reads as 0, which means no such child or parent.
    auto link = [&](Expression *expression, std::uint32_t node) {
        return expression ? std::uint32_t(integerValue(expression, object, node)) : 0u;
    };
    void *token = builder->beginArray(name, expression, ExpressionValue(QLatin1Char('<') + baseName(typeName) + QLatin1Char('>'), 0),
                                      typeName, record->toText(topMemoryBlock() ? topMemoryBlock()->position() : 0), 0);
    std::uint32_t steps = 0;
    for (std::uint32_t i = 0; current != 0; ++i) {
        if (!acceptsAddress(current) || i == limit)
            break;
        if (condition && integerValue(condition, object, current) == 0)
            break;
        listWalkElement(int(i), data, object, current);
        // The in-order successor: the leftmost node of the right subtree, else the first
        // ancestor reached from a left subtree.
        std::uint32_t g = link(right, current);
        if (g != 0 && acceptsAddress(g)) {
            std::uint32_t m = link(left, g);
            // Going from node 5 to right child 8, whose left child is 6, makes g 6, the next in
            // order. The m != g test stops at a node whose left link points to itself.
            while (m != 0 && acceptsAddress(m) && m != g && ++steps < maxWalkSteps) {
                g = m;
                m = link(left, m);
            }
            current = g;
        } else {
            std::uint32_t x = current;
            std::uint32_t y = link(parent, x);
            while (++steps < maxWalkSteps) {
                const std::uint32_t yRight = link(right, y);
                if (x != yRight || !acceptsAddress(y) || !acceptsAddress(yRight))
                    break;
                x = y;
                y = link(parent, y);
            }
            // The test matters for trees whose header links back to the root. With a single root R
            // and header H, the climb ends with x at H and y at R; H's right link is R, so H is
            // chosen and R is not visited twice.
            current = link(right, x) == y ? x : y;
        }
        // When the budget ran out the search may have stopped halfway, so current need not be the
        // true successor and must not be listed.
        if (steps >= maxWalkSteps)
            break;
    }
    builder->endArray(token);
    m_builder = builder;
}
