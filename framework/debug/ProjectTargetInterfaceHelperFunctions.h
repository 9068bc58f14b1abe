#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class LoadFileInterface;
class MemoryMap;
class MemoryRangeList;
class ProjectElement;
class PropertyClass;
class TargetIOServerTerminalInterface;

// What a target interface may ask of its surroundings: nothing, at this level.
class TargetInterfaceHelperFunctions
{
public:
    virtual ~TargetInterfaceHelperFunctions();
};

// Everything a target interface needs from the program around it goes through this object:
// progress and the target log, questions to the user, project and target properties, macros,
// the target script file, memory segments, property declarations and script runs. The IDE and
// the command-line loader implement the pure operations; the project operations have bodies
// here that read the project set by the owner.
class ProjectTargetInterfaceHelperFunctions : public TargetInterfaceHelperFunctions
{
public:
    ProjectTargetInterfaceHelperFunctions();
    ~ProjectTargetInterfaceHelperFunctions() override;

    // A total of -1 keeps the total; both counts are bytes of the whole operation.
    virtual void setProgress(std::int64_t done, std::int64_t total, const QString &text, const QString &unit,
                             bool flag) = 0;
    // Each non-empty line becomes a row of the target log.
    virtual void output(const QString &text, int flags) = 0;
    virtual int error(const QString &text) = 0;
    virtual bool askYesNo(const QString &question) = 0;
    virtual void logMessage(const QString &text, bool isError, bool emphasis) = 0;
    virtual void spareCallback() = 0;
    virtual void beginLogGroup(const QString &text, bool a, bool b, bool c) = 0;
    virtual void endLogGroup(const QString &result) = 0;
    virtual bool cancelRequested();
    virtual bool differentialDownload() = 0;
    virtual std::uint64_t evaluateExpression(const QString &expression) = 0;
    virtual bool readProgramWord(std::uint32_t address, bool halfword, std::uint32_t &value) = 0;
    virtual void processEvents() = 0;
    virtual bool executeScript(const QString &script, const QString &fileName, const QString &description) = 0;
    virtual QStringList evaluateScript(const QString &script, const QString &fileName,
                                       const QString &description) = 0;
    // Empty without a project or configuration; an empty configuration means the object's own.
    virtual QString propertyText(const PropertyClass *propertyClass, bool expand, const QString &configuration);
    // A null text when no property of that save name exists.
    virtual QString projectPropertyText(const QString &saveName, bool expand, const QString &configuration);
    // The value stored for the target in the project's "Target" group wins over the plain one.
    virtual QString targetPropertyText(const PropertyClass *propertyClass, bool expand, const QString &configuration);
    virtual QString expandMacros(const QString &text);
    virtual QString expandSystemMacros(const QString &text);
    virtual QString expandProjectMacros(const QString &text);
    // Only the ";"-separated name=value definitions are expanded.
    virtual QString expandMacrosWith(const QString &definitions, const QString &text);
    virtual QString targetScriptFile();
    virtual void memorySegments(MemoryRangeList &ranges);
    virtual std::shared_ptr<MemoryMap> memoryMap();
    virtual LoadFileInterface *openProgramFile(const QString &path, std::uint32_t offset);
    virtual void releaseProgramFile(LoadFileInterface *file);
    virtual void declareProperty(PropertyClass *propertyClass);
    virtual void undeclareProperty(PropertyClass *propertyClass);
    virtual QString formatNumber(std::uint32_t value);
    virtual QString formatByteCount(std::uint64_t count);
    virtual QString chooseItem(const QString &title, const QString &label, const QStringList &items) = 0;
    virtual QString projectName();
    virtual void debuggerHookA(int a, int b, int c) = 0;
    virtual void debuggerHookB(int a, int b, int c) = 0;
    virtual void debuggerHookC(int a, int b, int c) = 0;
    virtual int debuggerHookD(int a) = 0;
    // Shows the NUL-terminated text in the buffer on the debug terminal, then fills the buffer
    // with what the user typed (at most size - 1 characters) and a NUL; answers that NUL.
    virtual char *readTerminalInput(char *buffer, int size) = 0;
    virtual void addProgramMemoryRanges(MemoryRangeList &ranges) = 0;

    // The body of readTerminalInput over a terminal: the buffer's text (up to its first NUL or
    // its size) is shown, then at most size - 1 typed characters replace it, NUL-terminated.
    static char *exchangeTerminalText(TargetIOServerTerminalInterface &terminal, char *buffer, int size);

    ProjectElement *project() const { return m_project; }
    const QString &configuration() const { return m_configuration; }
    void setProject(ProjectElement *project) { m_project = project; }
    void setConfiguration(const QString &configuration) { m_configuration = configuration; }

private:
    ProjectElement *m_project = nullptr;
    QString m_configuration;
};
