/*
 * Stores the kind text for both base classes and defines their virtual destructors.
 */
#include "editor/CodeEditParser.h"

CodeEditParser::CodeEditParser(const QString &kind)
    : m_kind(kind)
{
}

CodeEditParser::~CodeEditParser() = default;

CodeSyntaxChecker::CodeSyntaxChecker(const QString &kind)
    : m_kind(kind)
{
}

CodeSyntaxChecker::~CodeSyntaxChecker() = default;
