#pragma once

#include <QString>

#include <memory>

class BinaryFileESClass;
class ElfFileESClass;
class ESContext;
class TessscriptArgParse;
class TessscriptTYSysESClass;
class WScriptESClass;
struct ESCompletion;

// One qoScript run: the context with its host classes, the definitions, the files and the
// script text. Script failures are thrown as HException with the text to report.
class ScriptRunner
{
public:
    ScriptRunner();
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    void run(const TessscriptArgParse &arguments);

private:
    void report(const ESCompletion &completion);

    std::unique_ptr<WScriptESClass> m_wscript;
    std::unique_ptr<TessscriptTYSysESClass> m_tysys;
    std::unique_ptr<BinaryFileESClass> m_binaryFile;
    std::unique_ptr<ElfFileESClass> m_elfFile;
    std::unique_ptr<ESContext> m_context;
};
