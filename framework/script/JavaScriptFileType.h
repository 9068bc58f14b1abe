#pragma once

class Path;
class ScriptSystem;
class ScriptSystemHost;

// Runs a JavaScript file of the project through the IDE's script system.
class JavaScriptFileType
{
public:
    JavaScriptFileType(ScriptSystem *system, ScriptSystemHost *host);

    // False (after telling the user) when the file cannot be opened.
    bool run(const Path &path);

private:
    ScriptSystem *m_system;
    ScriptSystemHost *m_host;
};
