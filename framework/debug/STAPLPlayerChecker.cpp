/*
 * Gives the names used in procedure bodies a declaration node that the interpreter can look up
 * later. For each procedure, check() imports what its USES list names, then gathers the
 * declarations in the body, then looks for uses that match neither, so each step depends on the
 * scope filled by the one before. Scopes hold pointers to tree nodes, so procedures that use the
 * same data block share its variables. Problems go to error() and the pass carries on, keeping the
 * first definition or adding an assumed one.
 */
#include "debug/STAPLPlayer.h"

#include "debug/STAPLDataBlock.h"
#include "debug/STAPLLog.h"
#include "debug/STAPLProcedure.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"

// The checking pass: scopes of procedures and data blocks, names defined twice, and names used
// without a definition, each repaired so that it is reported once.

using namespace STAPLToken;

void STAPLPlayer::check()
{
    m_programScope = std::make_unique<STAPLScope>();
    if (!m_root)
        return;
    for (STAPLTree *item : m_root->children) {
        if (auto *procedure = dynamic_cast<STAPLProcedure *>(item)) {
            declare(*m_programScope, procedure);
            if (m_log)
                m_log->addMessage(QStringLiteral("Checking procedure %1").arg(procedure->name), 0);
            // Imports come first, so when the body repeats an imported variable name, the body's
            // declaration is the one reported and the imported node stays in the scope.
            declareUses(procedure->child(0), procedure->scope);
            collectDeclarations(procedure->child(1), procedure->scope);
            resolveNames(procedure->child(1), procedure->scope);
        } else if (auto *block = dynamic_cast<STAPLDataBlock *>(item)) {
            collectDeclarations(block, block->scope);
        }
    }
}

// Files the node in the map for its tag; null and other tags are ignored, so callers can pass any
// child. Each kind has its own map, which lets a label and a variable share a name.
void STAPLPlayer::declare(STAPLScope &scope, STAPLTree *node)
{
    QMap<QString, STAPLTree *> *names = nullptr;
    const char *message = nullptr;
    switch (node ? node->tag : -1) {
    case Label:
        names = &scope.labels;
        message = "label '%1' already defined";
        break;
    case Boolean:
    case Integer:
        names = &scope.variables;
        message = "variable '%1' already defined";
        break;
    case Data:
        names = &scope.dataBlocks;
        message = "data block '%1' already defined";
        break;
    case Procedure:
        names = &scope.procedures;
        message = "procedure '%1' already defined";
        break;
    default:
        return;
    }
    if (names->contains(node->name)) {
        error(QString::fromLatin1(message).arg(node->name));
        return;
    }
    names->insert(node->name, node);
}

void STAPLPlayer::collectDeclarations(STAPLTree *node, STAPLScope &scope)
{
    if (!node)
        return;
    // The search stops at a declaration but goes through other nodes to full depth, so a variable
    // declared inside a nested block belongs to the whole procedure.
    if (node->tag == Boolean || node->tag == Integer || node->tag == Label) {
        declare(scope, node);
        return;
    }
    for (STAPLTree *child : node->children)
        collectDeclarations(child, scope);
}

void STAPLPlayer::resolveNames(STAPLTree *node, STAPLScope &scope)
{
    if (!node)
        return;
    switch (node->tag) {
    case Identifier:
        if (!scope.variables.contains(node->name)) {
            error(QStringLiteral("undeclared variable '%1', assuming 'BOOLEAN %2;'").arg(node->name, node->name));
            declare(scope, make<STAPLTree>(Boolean, node->name));
        }
        return;
    case Call:
        if (!scope.procedures.contains(node->name)) {
            error(QStringLiteral("undeclared procedure '%1', assuming 'PROCEDURE %2;'").arg(node->name, node->name));
            // The assumed node is a plain STAPLTree, not a STAPLProcedure, so executing this call
            // would fail the interpreter's cast and throw.
            declare(scope, make<STAPLTree>(Procedure, node->name));
        }
        return;
    case Goto:
        if (!scope.labels.contains(node->name)) {
            error(QStringLiteral("undeclared label '%1', assuming '%2:'").arg(node->name, node->name));
            declare(scope, make<STAPLTree>(Label, node->name));
        }
        return;
    default:
        for (STAPLTree *child : node->children)
            resolveNames(child, scope);
    }
}

void STAPLPlayer::declareUses(STAPLTree *uses, STAPLScope &scope)
{
    // USES entries form a chain through child 0. A data block is looked up before a procedure, so
    // it wins when both carry the name.
    for (; uses && uses->tag == Uses; uses = uses->child(0)) {
        if (STAPLDataBlock *block = findDataBlock(uses->name)) {
            declare(scope, block);
            for (STAPLTree *child : block->children)
                declare(scope, child);
        } else if (STAPLProcedure *procedure = findProcedure(uses->name)) {
            declare(scope, procedure);
        } else {
            error(QStringLiteral("using undeclared procedure or data block '%1'").arg(uses->name));
        }
    }
}

STAPLProcedure *STAPLPlayer::findProcedure(const QString &name) const
{
    if (!m_root)
        return nullptr;
    // The first match in program order is returned, which is also the one declare() keeps when a
    // name is defined twice.
    for (STAPLTree *item : m_root->children) {
        if (item && item->tag == Procedure && item->name == name)
            return dynamic_cast<STAPLProcedure *>(item);
    }
    return nullptr;
}

STAPLDataBlock *STAPLPlayer::findDataBlock(const QString &name) const
{
    if (!m_root)
        return nullptr;
    for (STAPLTree *item : m_root->children) {
        if (item && item->tag == Data && item->name == name)
            return dynamic_cast<STAPLDataBlock *>(item);
    }
    return nullptr;
}
