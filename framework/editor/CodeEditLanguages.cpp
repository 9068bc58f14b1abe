/*
 * Keeps the scanners and syntax checkers in one static registry and finds them again by key.
 * Registering stores the object in an owning list and then points its keys at it; lookups hand out
 * borrowed pointers, or null for an unknown key. The lookup by path combines those by file name
 * and by suffix.
 */
#include "editor/CodeEditLanguages.h"

#include "editor/CodeEditParser.h"

#include <QMap>

#include <memory>
#include <vector>

namespace {

// The maps hold plain pointers to objects owned by the two vectors. Replacing a key leaves the
// earlier object alive, so pointers already handed out stay valid.
struct LanguageRegistry {
    std::vector<std::unique_ptr<CodeEditParser>> scanners;
    QMap<QString, CodeEditParser *> names;
    QMap<QString, CodeEditParser *> fileNames;
    QMap<QString, CodeEditParser *> suffixes;
    std::vector<std::unique_ptr<CodeSyntaxChecker>> checkers;
    QMap<QString, CodeSyntaxChecker *> checkerSuffixes;
    QMap<QString, CodeSyntaxChecker *> checkerNames;
};

LanguageRegistry &registry()
{
    // Created on first use, so it is ready even for a registration made during static
    // initialisation.
    static LanguageRegistry languages;
    return languages;
}

// Takes ownership once per object. The same object may be registered under several names, and a
// second unique_ptr to it would delete it twice.
template <typename T>
void keep(std::vector<std::unique_ptr<T>> &list, T *object)
{
    for (const auto &held : list)
        if (held.get() == object)
            return;
    list.emplace_back(object);
}

} // namespace

void registerCodeEditLanguage(const QStringList &suffixes, const QStringList &fileNames, const QString &name,
                              CodeEditParser *scanner)
{
    if (!scanner)
        return;
    LanguageRegistry &languages = registry();
    keep(languages.scanners, scanner);
    // Suffixes are lower-cased here and again at lookup, so "CPP" and "cpp" match; file names and
    // language names stay case-sensitive.
    for (const QString &suffix : suffixes)
        languages.suffixes.insert(suffix.toLower(), scanner);
    for (const QString &fileName : fileNames)
        languages.fileNames.insert(fileName, scanner);
    languages.names.insert(name, scanner);
}

void registerCodeSyntaxChecker(const QStringList &suffixes, const QString &name, CodeSyntaxChecker *checker)
{
    if (!checker)
        return;
    LanguageRegistry &languages = registry();
    keep(languages.checkers, checker);
    for (const QString &suffix : suffixes)
        languages.checkerSuffixes.insert(suffix.toLower(), checker);
    languages.checkerNames.insert(name, checker);
}

QStringList codeEditLanguageNames()
{
    return registry().names.keys();
}

CodeEditParser *parserForLanguage(const QString &name)
{
    return registry().names.value(name, nullptr);
}

CodeEditParser *parserForSuffix(const QString &suffix)
{
    return registry().suffixes.value(suffix.toLower(), nullptr);
}

CodeEditParser *parserForFileName(const QString &fileName)
{
    return registry().fileNames.value(fileName, nullptr);
}

CodeSyntaxChecker *syntaxCheckerForSuffix(const QString &suffix)
{
    return registry().checkerSuffixes.value(suffix.toLower(), nullptr);
}

CodeEditParser *parserForFile(const QString &path)
{
    // Without a slash lastIndexOf gives -1 and the whole path is the name.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (CodeEditParser *byName = parserForFileName(name))
        return byName;
    // Only the last suffix counts: "a.tar.gz" is looked up as "gz".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? nullptr : parserForSuffix(name.mid(dot + 1));
}
