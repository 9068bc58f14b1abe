#pragma once

#include "SimulatedTapChain.h"
#include "TargetTestSupport.h"
#include "debug/STAPLLog.h"
#include "debug/STAPLPlayer.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"

#include <QString>

#include <string>
#include <vector>

// The STAPL log as lines: "group <title>", "end", "message <text>", "error <text>" for errors
// without a place, and the diagnostic lines as they are.
class RecordingSTAPLLog : public STAPLLog
{
public:
    std::vector<std::string> lines;
    int clears = 0;

    void clear() override
    {
        lines.clear();
        ++clears;
    }
    void beginGroup(const QString &text, int, int) override { lines.push_back("group " + text.toStdString()); }
    void endGroup() override { lines.push_back("end"); }
    void processOutput(const QString &line, bool) override { lines.push_back(line.toStdString()); }
    void addMessage(const QString &text, int) override { lines.push_back("message " + text.toStdString()); }
    void addError(const QString &text) override { lines.push_back("error " + text.toStdString()); }

    // The lines that report errors, diagnostics and plain errors alike.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> found;
        for (const std::string &line : lines) {
            if (line.rfind("error ", 0) == 0 || line.find("): error: ") != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
    // The PRINT output and other messages, without the phase messages.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> found;
        for (const std::string &line : lines) {
            if (line.rfind("message ", 0) == 0 && line != "message Parsing successful"
                && line.rfind("message Checking procedure", 0) != 0 && line.rfind("message Parsing procedure", 0) != 0
                && line.rfind("message Parsing data block", 0) != 0)
                found.push_back(line.substr(8));
        }
        return found;
    }
};

// A connected target whose JTAG side is a simulated chain.
class JtagTestTarget : public TestTarget, public SimulatedTapChain
{
public:
    JtagTestTarget(RecordingHelpers *helpers, std::vector<SimulatedTapChain::Device> chain)
        : TestTarget(helpers)
        , SimulatedTapChain(std::move(chain))
    {
        connected = true;
    }
};

// A node as text: the tag (keywords by their spelling), the name or number in parentheses and
// the children in brackets.
inline std::string treeText(const STAPLPlayer &player, const STAPLTree *node)
{
    using namespace STAPLToken;
    if (!node)
        return "null";
    std::string text;
    switch (node->tag) {
    case Identifier: text = "ID"; break;
    case Number: text = "NUM(" + std::to_string(node->number) + ")"; break;
    case Label: text = "LABEL"; break;
    case BitVector: text = "BITS"; break;
    case IntegerVector: text = "INTS"; break;
    case String: text = "STR"; break;
    case RequiredItem: text = "REQ"; break;
    default: text = player.tokenName(node->tag).toStdString(); break;
    }
    if (!node->name.isEmpty())
        text += "(" + node->name.toStdString() + ")";
    if (node->tag == BitVector || node->tag == IntegerVector) {
        text += "{";
        for (qint32 e : node->value.elements)
            text += std::to_string(e);
        text += "}";
    }
    if (!node->children.empty()) {
        text += "[";
        for (std::size_t i = 0; i < node->children.size(); ++i)
            text += (i ? "," : "") + treeText(player, node->children[i]);
        text += "]";
    }
    return text;
}
