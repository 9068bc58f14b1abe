#pragma once

#include <QString>
#include <QStringList>

class CodeEditParser;
class CodeSyntaxChecker;

// The process-wide language registry: the scanner of each language by name, exact file name and
// lower-cased suffix, and the syntax checkers by suffix. The registry owns what it is given and
// keeps it for the whole run; a later registration of a key replaces the earlier value.
void registerCodeEditLanguage(const QStringList &suffixes, const QStringList &fileNames, const QString &name,
                              CodeEditParser *scanner);
void registerCodeSyntaxChecker(const QStringList &suffixes, const QString &name, CodeSyntaxChecker *checker);
// Language names in code-unit order ("&Assembly Language" before "CMake File").
QStringList codeEditLanguageNames();
CodeEditParser *parserForLanguage(const QString &name);
CodeEditParser *parserForSuffix(const QString &suffix);
CodeEditParser *parserForFileName(const QString &fileName);
CodeSyntaxChecker *syntaxCheckerForSuffix(const QString &suffix);
// The scanner of a file: by its exact file name, else by its suffix (after the last ".").
CodeEditParser *parserForFile(const QString &path);
