/*
 * Matches arguments against a table of registered options and hands each match to a member
 * function or stores it through pointers. An argument beginning with "@" opens a file whose lines
 * are split and fed back into the same matching, so parsing and file reading call each other while
 * a depth counter bounds the nesting. The caller repeats the parse with another pass number, and
 * options registered for other passes are stepped over. Errors are written to a shared diagnostics
 * record and counted there; parsing returns no status, so the caller has to look at the count.
 */
#include "base/ArgParse.h"

#include "base/CommandLineDiagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <ostream>

#include <sys/stat.h>

namespace {

// Option values point into the texts split from indirect files, so those texts live for the
// rest of the run.
const char *keepForRun(std::string &&text)
{
    // A deque does not move its elements when it grows at the end. In a vector, short strings
    // stored inside the string object would move, and pointers handed out earlier would dangle.
    static std::deque<std::string> texts;
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

constexpr int chunkSize = 1024; // 1,023 characters and the terminator

} // namespace

ArgParse::ArgParse()
    : m_diagnostics(CommandLineDiagnostics::current())
{
}

ArgParse::ArgParse(CommandLineDiagnostics &diagnostics)
    : m_diagnostics(diagnostics)
{
}

ArgParse::~ArgParse() = default;

// Registers an option that is stored rather than handled: hasHandler stays false, so parse writes
// through the two pointers, either of which may be null. They must outlive the parsing. A second
// registration under the same name replaces the first.
void ArgParse::addOption(const char *name, int kind, int pass, const char **value, bool *seen)
{
    Option option;
    option.kind = kind;
    option.pass = pass;
    option.value = value;
    option.seen = seen;
    m_options[name] = option;
}

std::ostream &ArgParse::errorStream()
{
    // Each call counts one error, so a caller takes the stream once per message, however many
    // pieces it writes.
    ++m_diagnostics.errorCount;
    std::ostream &stream = *m_diagnostics.stream;
    stream << m_diagnostics.programName.constData() << ": error: ";
    return stream;
}

void ArgParse::error(const std::string &message)
{
    std::ostream &stream = errorStream();
    stream << message << '\n';
    stream.flush();
}

void ArgParse::parse(int argc, const char *const *argv, int pass)
{
    // Starts at index 0, so the caller passes the arguments without the program name.
    for (int i = 0; i < argc; ++i) {
        const char *argument = argv[i];
        if (!argument)
            continue;

        const std::string *name = nullptr;
        const Option *option = nullptr;
        const char *attached = nullptr;
        // A whole-argument match comes before any prefix match. For an Attached option it leaves
        // the value pointing at the terminator, an empty string rather than null.
        auto exact = m_options.find(argument);
        if (exact != m_options.end()) {
            name = &exact->first;
            option = &exact->second;
            attached = argument + exact->first.size();
        } else {
            // The map is walked in name order and the first fitting prefix wins: with "-W" and
            // "-Wl" both Attached, "-Wlx" goes to "-W" with the value "lx".
            for (const auto &[optionName, candidate] : m_options) {
                if (candidate.kind == Attached
                    && std::strncmp(argument, optionName.c_str(), optionName.size()) == 0) {
                    name = &optionName;
                    option = &candidate;
                    attached = argument + optionName.size();
                    break;
                }
            }
        }

        if (!option) {
            if (argument[0] == '@')
                readIndirectFile(argument + 1, pass);
            else if (argument[0] == '-')
                error(std::string("unrecognised option ") + argument);
            else if (pass == 1)
                plainArgument(argument);
            continue;
        }

        const char *value = nullptr;
        if (option->kind == Attached) {
            value = attached;
        } else if (option->kind == NextArgument) {
            if (i + 1 >= argc) {
                // Each line of an indirect file is parsed as a list of its own, so an option at
                // the end of a line cannot take its value from the next line. The return gives up
                // that list, not the whole file.
                error(std::string("expected argument for option ") + argument);
                return;
            }
            value = argv[++i];
        }

        // Tested after the value has been consumed. Otherwise the value of an option from another
        // pass would be taken for an argument of its own.
        if (option->pass != pass)
            continue;
        if (option->hasHandler) {
            if (option->handler)
                (this->*(option->handler))(name->c_str(), value);
        } else {
            if (option->seen)
                *option->seen = true;
            if (option->value)
                *option->value = value;
        }
    }
}

void ArgParse::readIndirectFile(const char *fileName, int pass)
{
    // Also ends a file that names itself: 100 levels are opened and the next one is refused.
    if (m_depth >= maximumIndirectDepth) {
        error("too many indirect files");
        return;
    }
    FILE *file = std::fopen(fileName, "r");
    // A folder opens, but every read of it fails: it would look like an empty file.
    struct stat status;
    if (file && ::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        file = nullptr;
        // Set after fclose, which may change errno itself; the message below is built from it.
        errno = EISDIR;
    }
    if (!file) {
        const int code = errno;
        error(std::string("can't open indirect file ") + fileName + ": " + std::strerror(code));
        return;
    }
    ++m_depth;
    char chunk[chunkSize];
    int lineNumber = 0;
    std::vector<std::string> arguments;
    while (std::fgets(chunk, sizeof chunk, file)) {
        ++lineNumber;
        // Counts as a comment only with "#" in the first column; the line has already been
        // numbered, so later messages stay right.
        if (chunk[0] == '#')
            continue;
        arguments.clear();
        const int count = splitLine(fileName, lineNumber, chunk, arguments);
        if (count == 0)
            continue;
        std::vector<const char *> list;
        list.reserve(arguments.size());
        for (std::string &argument : arguments)
            list.push_back(keepForRun(std::move(argument)));
        parse(int(list.size()), list.data(), pass);
    }
    if (std::ferror(file)) {
        const int code = errno;
        error(std::string("can't read indirect file ") + fileName + ": " + std::strerror(code));
    }
    std::fclose(file);
    --m_depth;
}

int ArgParse::splitLine(const char *fileName, int lineNumber, const char *line,
                        std::vector<std::string> &arguments)
{
    arguments.clear();
    const char *p = line;
    for (;;) {
        // A space is the one separator; a tab becomes part of an argument.
        while (*p == ' ')
            ++p;
        if (*p == '\0' || *p == '\n')
            break;
        // Quotes count only at the start of an argument and have no escapes: "a b" in quotes is
        // one argument and an empty pair gives an empty one, while x"a b" splits into x"a and b".
        if (*p == '"') {
            const char *start = ++p;
            while (*p != '\0' && *p != '\n' && *p != '"')
                ++p;
            if (*p != '"') {
                // Drops the arguments already found, so that none of a faulty line takes effect;
                // the reader goes on with the next line.
                arguments.clear();
                error(std::string("unterminated string in indirect file ") + fileName + "("
                      + std::to_string(lineNumber) + ")");
                return 0;
            }
            arguments.emplace_back(start, p);
            ++p;
        } else {
            const char *start = p;
            while (*p != '\0' && *p != '\n' && *p != ' ')
                ++p;
            arguments.emplace_back(start, p);
        }
    }
    return int(arguments.size());
}
