// A stand-in toolchain for the build engine's tests: plain file operations, no shell.
//   compile <source> <object> <dependency file>   copies the source and writes a make rule with
//                                                  the files it names in #include "..." lines;
//                                                  a "#error" line fails with a diagnostic
//   archive|link <output> <input>...              concatenates the inputs
//   gate <file>                                    waits until the file exists (20 s at most)
//   touch <file>, append <file> <text>, fail <text>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string escaped(const std::string &name)
{
    std::string text;
    for (char c : name) {
        if (c == ' ' || c == '#')
            text += '\\';
        text += c;
    }
    return text;
}

// The whole source is read before the object is opened, so a missing source or an #error line
// leaves no new object or rule behind.
int compile(const std::string &source, const std::string &object, const std::string &dependencies)
{
    std::ifstream in(source);
    if (!in) {
        std::cerr << source << ": error: cannot open\n";
        return 1;
    }
    std::ostringstream contents;
    std::vector<std::string> headers;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // rfind from position 0 is a prefix test, so only a line that starts with the directive
        // counts. An #error on the third line of x.c is reported as x.c:3:1.
        if (line.rfind("#error", 0) == 0) {
            std::cerr << source << ':' << number << ":1: error: " << line.substr(6) << '\n';
            return 1;
        }
        if (line.rfind("#include \"", 0) == 0) {
            // The name begins at column 10, after the quote: in #include "a.h" the closing quote
            // is at 13, which gives three characters. The header is not opened; its name, joined
            // to the source's directory, only goes into the rule.
            const std::string name = line.substr(10, line.find('"', 10) - 10);
            headers.push_back((std::filesystem::path(source).parent_path() / name).string());
        }
        contents << line << '\n';
    }
    std::ofstream out(object, std::ios::trunc);
    out << "object of " << source << '\n' << contents.str();
    std::ofstream rule(dependencies, std::ios::trunc);
    rule << escaped(object) << ": " << escaped(source);
    for (const std::string &header : headers)
        rule << " \\\n " << escaped(header);
    rule << '\n';
    return out && rule ? 0 : 1;
}

// arguments[0] is the output, so the list must not be empty; main checks that. With no inputs the
// output is an empty file.
int concatenate(const std::vector<std::string> &arguments)
{
    std::ofstream out(arguments[0], std::ios::trunc | std::ios::binary);
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        std::ifstream in(arguments[index], std::ios::binary);
        if (!in) {
            std::cerr << arguments[index] << ": error: cannot open\n";
            return 1;
        }
        out << in.rdbuf();
    }
    return out ? 0 : 1;
}

// The file is tested before the clock, so an existing file returns at once. A timeout gives 2,
// unlike the 1 of a failed command.
int gate(const std::string &file)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > end)
            return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // 64 is returned for no command, an unknown one or a wrong number of arguments, which keeps a
    // mistaken call apart from a command that failed.
    if (arguments.empty())
        return 64;
    const std::string &command = arguments[0];
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (command == "compile" && rest.size() == 3)
        return compile(rest[0], rest[1], rest[2]);
    if ((command == "archive" || command == "link") && !rest.empty())
        return concatenate(rest);
    if (command == "gate" && rest.size() == 1)
        return gate(rest[0]);
    if (command == "touch" && rest.size() == 1) {
        // Append mode creates a missing file and keeps the contents of one already there.
        std::ofstream out(rest[0], std::ios::app);
        return out ? 0 : 1;
    }
    if (command == "append" && rest.size() == 2) {
        std::ofstream out(rest[0], std::ios::app);
        out << rest[1] << '\n';
        return out ? 0 : 1;
    }
    if (command == "fail") {
        std::cerr << (rest.empty() ? std::string("failed") : rest[0]) << '\n';
        return 1;
    }
    return 64;
}
