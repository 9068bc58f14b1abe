#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class CommandLineDiagnostics;

// The framework's command-line parser. A program derives its parser, registers its options
// in the derived constructor and calls parse once per pass. An argument "@file" reads
// further arguments from that file, line by line, nested up to 100 files deep.
class ArgParse
{
public:
    using Handler = void (ArgParse::*)(const char *name, const char *value);

    enum Kind {
        Switch = 0,      // takes no value
        NextArgument = 1, // takes the next argument as its value
        Attached = 2     // takes the rest of the same argument as its value
    };

    struct Option
    {
        int kind = Switch;
        bool hasHandler = false;
        Handler handler = nullptr;
        const char **value = nullptr;
        bool *seen = nullptr;
        int pass = 0;
    };

    static constexpr int maximumIndirectDepth = 100;

    ArgParse();
    explicit ArgParse(CommandLineDiagnostics &diagnostics);
    virtual ~ArgParse();
    ArgParse(const ArgParse &) = delete;
    ArgParse &operator=(const ArgParse &) = delete;

    void parse(int argc, const char *const *argv, int pass);
    void readIndirectFile(const char *fileName, int pass);
    // Splits one line of an indirect file; answers the number of arguments, 0 after an error.
    int splitLine(const char *fileName, int lineNumber, const char *line,
                  std::vector<std::string> &arguments);

    CommandLineDiagnostics &diagnostics() const { return m_diagnostics; }
    int indirectDepth() const { return m_depth; }

protected:
    // Receives, in pass 1 only, each argument that is neither an option nor "@file" nor
    // begins with "-".
    virtual void plainArgument(const char *argument) = 0;
    // The stream for one error message, already holding the message prefix.
    virtual std::ostream &errorStream();

    template<typename Derived>
    void addOption(const char *name, int kind, int pass, void (Derived::*handler)(const char *, const char *))
    {
        Option option;
        option.kind = kind;
        option.pass = pass;
        option.hasHandler = handler != nullptr;
        option.handler = static_cast<Handler>(handler);
        m_options[name] = option;
    }
    void addOption(const char *name, int kind, int pass, const char **value, bool *seen = nullptr);

private:
    void error(const std::string &message);

    std::map<std::string, Option> m_options;
    int m_depth = 0;
    CommandLineDiagnostics &m_diagnostics;
};
