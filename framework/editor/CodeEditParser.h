#pragma once

#include <QString>

// A language's scanner as the language registry holds it. The registry keeps one object per
// language for the whole run, shared by every editor that shows the language; the scanning
// itself is the job of the scanner kinds that derive from this.
class CodeEditParser
{
public:
    explicit CodeEditParser(const QString &kind);
    CodeEditParser(const CodeEditParser &) = delete;
    CodeEditParser &operator=(const CodeEditParser &) = delete;
    virtual ~CodeEditParser();

    // The scanner's kind ("CodeEditCParser", ...).
    const QString &kind() const { return m_kind; }

private:
    QString m_kind;
};

// A syntax checker as the checker registry holds it; one object per checker for the whole run.
class CodeSyntaxChecker
{
public:
    explicit CodeSyntaxChecker(const QString &kind);
    CodeSyntaxChecker(const CodeSyntaxChecker &) = delete;
    CodeSyntaxChecker &operator=(const CodeSyntaxChecker &) = delete;
    virtual ~CodeSyntaxChecker();

    const QString &kind() const { return m_kind; }

private:
    QString m_kind;
};
