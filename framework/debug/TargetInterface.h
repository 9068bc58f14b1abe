#pragma once

#include "debug/MemoryRangeList.h"
#include "debug/TextFileCache.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ConnectionPropertyClass;
class LoadFileInterface;
class LoadFileList;
class LoadFileSectionInterface;
class LoadFileSections;
class ProjectTargetInterfaceHelperFunctions;
class PropertyClass;
class PropertyValueList;
class QDomElement;
class TargetInterfacePropertyValue;
class TargetMemoryInterface;
class TargetScriptPrototype;
class TargetScriptValue;

// The connection between the program and one target: a board behind a probe or a GDB server,
// a serial loader, or the simulator. It owns the target's properties, brackets long
// operations, erases, programs, verifies and uploads with progress, runs the project's target
// scripts, and answers the TargetInterface script methods. It reaches the project, the logs and
// the script engine only through its helper functions. Its memory side is TargetMemoryInterface,
// which every concrete target carries as its second base.
class TargetInterface
{
public:
    // Capability bits.
    enum Capability : std::uint32_t {
        CanReadMemory = 0x1,
        CanWriteMemory = 0x2,
        CanDownload = 0x4,
        CanVerify = 0x8,
        CanReset = 0x10,
        CanDebug = 0x20,
        CanRun = 0x40,
        SimulatesInterrupts = 0x80,
        CapabilityBit8 = 0x100,
        HasCycleCounter = 0x200,
        CanAttach = 0x400,
        CanEraseAll = 0x800,
        HasCycleCounterToo = 0x1000,
        NoVerify = 0x20000,
    };

    // The property classes every interface makes, in the order it makes them.
    enum TargetProperty {
        LoaderEraseAll,
        LoaderNoLoadSections,
        JtagPadPreIr,
        JtagPadPostIr,
        JtagPadPreDr,
        JtagPadPostDr,
        ScriptFile,
        ResetScript,
        DebugInterfaceResetScript,
        AttachScript,
        GoScript,
        StopScript,
        ConnectScript,
        DisconnectScript,
        DebugBeginScript,
        DebugEndScript,
        ExtrasScript,
        CheckLoadSectionsFit,
        TargetPropertyCount
    };

    TargetInterface(std::uint32_t capabilities, const QString &name, ProjectTargetInterfaceHelperFunctions *callbacks);
    TargetInterface(const TargetInterface &) = delete;
    TargetInterface &operator=(const TargetInterface &) = delete;
    virtual ~TargetInterface();

    // Stores the property values as attributes (those that differ from their defaults and are
    // not read-only); answers false. Loading answers true.
    virtual bool saveProperties(QDomElement &element);
    virtual bool loadProperties(const QDomElement &element);
    virtual bool canChangeConnection();
    // Rich text, or a null text when the interface has none.
    virtual QString connectionHelpText();
    virtual QStringList connectionChoices();
    virtual void spareHook();
    virtual QString connectionText();
    virtual void connect(const QString &connection, bool flag) = 0;
    virtual void connectUsing(const QString &connection);
    virtual void disconnect() = 0;
    virtual bool isConnected() = 0;
    virtual bool spareQuery();
    virtual bool isStopped() = 0;
    virtual void debugBegin();
    virtual bool debugEnd();
    virtual bool pollsForDisconnection();
    virtual bool connectionLost();
    // Downloads, erases, verifies and uploads go to this memory.
    virtual TargetMemoryInterface *programMemory() = 0;
    // Script peeks and pokes go to this one.
    virtual TargetMemoryInterface *dataMemory() = 0;
    // A second, separately erased memory; none by default.
    virtual TargetMemoryInterface *eepromMemory();
    virtual QStringList programmableItems();
    virtual void selectProgrammableItem(const QString &name);
    virtual TargetMemoryInterface *codeMemory();
    virtual void downloadFinished();
    virtual bool spareTest();
    virtual bool isCycleCounterRunning();
    virtual void setCycleCounter(bool run, bool clear);
    virtual std::uint32_t cycleCount();
    virtual bool spareYes();
    virtual std::uint32_t capabilities();
    virtual std::uint32_t setCapabilities(std::uint32_t mask, bool set);
    virtual void reset(bool stayStopped, bool forDownload) = 0;
    virtual void go() = 0;
    virtual void goFrom(bool useAddress, std::uint32_t address) = 0;
    virtual bool attach();
    virtual void step() = 0;
    virtual void stop() = 0;
    virtual void invalidateCaches() = 0;
    virtual void beginAccessHook();
    virtual void endAccessHook();

    // Whole memories, each as one log group with one progress step per memory.
    virtual void eraseAll();
    virtual void eraseAllOf(TargetMemoryInterface *memory, const QString &memoryName);
    // One address range; erased ranges already in the list are skipped, new ones added.
    virtual void eraseRanges(TargetMemoryInterface *memory, MemoryRangeList &erased, std::uint32_t address,
                             std::uint32_t length);
    virtual void blankCheck();
    virtual void lockAll();
    virtual void lockAllOf(TargetMemoryInterface *memory, const QString &memoryName);
    virtual void lockRanges(TargetMemoryInterface *memory, std::uint32_t address, std::uint32_t length);
    virtual void unlockAll();
    virtual void unlockAllOf(TargetMemoryInterface *memory, const QString &memoryName);
    virtual void unlockRanges(TargetMemoryInterface *memory, std::uint32_t address, std::uint32_t length);
    // A load file whose download mark is clear is skipped silently (verify answers true).
    virtual void eraseLoadFile(LoadFileInterface *file, const QString &fileName, bool useAlternateContents,
                               bool differential);
    virtual void download(LoadFileInterface *file, const QString &fileName, bool useAlternateContents,
                          bool differential);
    // Reads back what the file's sections occupy into sections of the same layout.
    virtual void upload(LoadFileInterface *file, const QString &fileName, LoadFileSections &result);
    virtual void checkLoadFileFits(LoadFileInterface *file);
    // A mismatch answers false after "Verify failed"; it is no exception.
    virtual bool verify(LoadFileInterface *file, const QString &fileName, bool useAlternateContents,
                        bool differential);
    virtual void prepareLoadFile(LoadFileInterface *file);
    virtual void addPrototypeMethods(TargetScriptPrototype &prototype);
    virtual bool eraseAllBeforeDownload() = 0;
    virtual bool isReady();
    // Each answers true when there is no script or it succeeded.
    virtual bool runResetScript(bool forDownload);
    virtual bool hasDebugInterfaceResetScript();
    virtual bool runDebugInterfaceResetScript();
    virtual bool runAttachScript();
    virtual bool runRunScript();
    virtual bool runStopScript();
    virtual bool runDebugBeginScript();
    virtual bool runDebugEndScript();
    virtual bool runConnectScript();
    virtual bool runDisconnectScript();
    // Appends the interface's own values (the device type while connected), each once.
    virtual void appendProperties(PropertyValueList &list);
    virtual void allProperties(PropertyValueList &list);
    virtual int interruptCount();
    virtual void interruptInfo(int index, int &number, QString &name, QString &description);
    // The extra menu entries the extras script answers; kept for runExtraScript.
    virtual QStringList runExtrasScript();
    virtual void runExtraScript(const QString &name);
    virtual std::uint64_t spareValue();
    virtual QString formatNumber(std::uint32_t value);
    virtual void loadMemoryMap();
    virtual void raiseInterrupt(int number);
    virtual void spareHookB();
    // True when target_loader_no_load_sections names the section or the segment holding it.
    virtual bool isSectionExcluded(const QString &sectionName, std::uint32_t address, std::uint32_t size);
    virtual bool programSurvivesReset();
    virtual bool isBusy();
    // The configuration target properties are read under; empty means the helper's.
    virtual QString propertyConfiguration();
    virtual QString formatAddress(std::uint32_t address);

    // The access bracket: the outermost level empties the erased-range lists and runs the hooks.
    void beginAccess();
    void endAccess();
    int accessDepth() const { return m_accessDepth; }
    ProjectTargetInterfaceHelperFunctions *callbacks() const { return m_callbacks; }

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    bool inDebugSession() const { return m_inDebugSession; }
    MemoryRangeList &erasedProgramRanges() { return m_erasedProgramRanges; }
    MemoryRangeList &erasedEepromRanges() { return m_erasedEepromRanges; }
    const QStringList &extras() const { return m_extras; }

    PropertyClass *deviceTypeClass() const { return m_deviceTypeClass.get(); }
    TargetInterfacePropertyValue *deviceTypeValue() const { return m_deviceTypeValue.get(); }
    ConnectionPropertyClass *connectionClass() const { return m_connectionClass.get(); }
    PropertyClass *targetProperty(TargetProperty which) const { return m_properties[which].get(); }
    void setDeviceType(const QString &text);
    // The helper's text of one of this interface's properties under propertyConfiguration.
    QString propertyText(const PropertyClass *propertyClass, bool expand);

    // Downloads every file of the list: overlap check, erase, then program, in one bracket.
    void downloadLoadFiles(LoadFileList &list, bool useAlternateContents);
    // Raises the fit message at the first section that the memory map does not hold.
    void checkSectionsFit(TargetMemoryInterface *memory, const std::vector<LoadFileSectionInterface *> &sections);

    // The section workers; their caller opens the log group and catches.
    void eraseSections(TargetMemoryInterface *memory, MemoryRangeList &erased,
                       const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total,
                       bool useAlternateContents, bool differential, bool eraseOnlyIfNeeded);
    void programSections(TargetMemoryInterface *memory, MemoryRangeList &erased,
                         const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total,
                         bool useAlternateContents, bool differential);
    bool verifySections(TargetMemoryInterface *memory, MemoryRangeList &erased,
                        const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total,
                        bool useAlternateContents, bool differential);
    void lockSections(TargetMemoryInterface *memory, const std::vector<LoadFileSectionInterface *> &sections,
                      std::uint64_t total);
    void unlockSections(TargetMemoryInterface *memory, const std::vector<LoadFileSectionInterface *> &sections,
                        std::uint64_t total);
    void uploadSections(TargetMemoryInterface *memory, const std::vector<LoadFileSectionInterface *> &sections,
                        std::uint64_t total, LoadFileSections &result, bool secondList);

    // Target scripts: the script file's text comes first, so snippets can call its functions.
    QString loadTargetScriptFile(QString &path, bool quiet);
    bool executeTargetScript(const QString &groupText, const QString &script, bool quiet, const QString &kind);
    bool runScript(const QString &title, const QString &script, bool quiet, const QString &context);
    QStringList runScriptForList(const QString &title, const QString &script, bool quiet, const QString &context);

    // The script class: its methods, and the dispatcher. The result goes into values[0]; a
    // number outside the class's range leaves the values alone.
    void createPrototype(TargetScriptPrototype &prototype);
    virtual void call(int method, std::vector<TargetScriptValue> &values);
    static std::vector<struct TargetScriptMethod> scriptMethods();

private:
    // The first or second section list of a file, in order.
    static std::vector<LoadFileSectionInterface *> sectionList(LoadFileSections &sections, bool second);
    static std::uint64_t sectionTotal(const std::vector<LoadFileSectionInterface *> &sections);
    // The helper functions; an interface without them cannot program or run scripts.
    ProjectTargetInterfaceHelperFunctions &checkedCallbacks();
    void reportStart(std::uint64_t total, const QString &verb);
    void reportDone();
    void checkCancel();
    bool differentialApplies(TargetMemoryInterface *memory, bool differential);
    // An excluded section is named in the message (its "%1"), counted done and not touched.
    bool passOverExcluded(const QString &name, std::uint32_t address, std::uint64_t size, const QString &message);
    QString lineFor(const QString &namedFormat, const QString &unnamedFormat, const QString &name,
                    std::uint64_t size, std::uint32_t address);
    // Runs body inside the bracket and the group, closing both the way the outcome says.
    void runGrouped(const QString &title, const QString &success, const QString &cancelled, const QString &failed,
                    const std::function<void()> &body);
    // The same; the body answers false for a verification that found a difference.
    bool runChecked(const QString &title, const QString &success, const QString &cancelled, const QString &failed,
                    const std::function<bool()> &body);
    void wholeMemory(const QString &title, const QStringList &steps, const QString &success,
                     const QString &cancelled, const QString &failed, bool erase, int operation,
                     TargetMemoryInterface *memory, bool allMemories);
    // The shared bodies of the lock and unlock operations.
    void lockOrUnlockRange(TargetMemoryInterface *memory, std::uint32_t address, std::uint32_t length, bool lock);
    void lockOrUnlockSections(TargetMemoryInterface *memory, const std::vector<LoadFileSectionInterface *> &sections,
                              std::uint64_t total, bool lock);
    bool runPropertyScript(TargetProperty which, const QString &groupText, const QString &kind);
    QString targetScriptText(QString &fileName, bool quiet);
    // Runs body inside the script's log group (none when quiet), which opens with the announcement.
    void inScriptGroup(const QString &title, bool quiet, const QString &announcement,
                       const std::function<void()> &body);

    QString m_name;
    std::uint32_t m_capabilities = 0;
    std::unique_ptr<PropertyClass> m_deviceTypeClass;
    std::unique_ptr<TargetInterfacePropertyValue> m_deviceTypeValue;
    std::unique_ptr<ConnectionPropertyClass> m_connectionClass;
    ProjectTargetInterfaceHelperFunctions *m_callbacks = nullptr;
    int m_accessDepth = 0;
    MemoryRangeList m_erasedProgramRanges;
    MemoryRangeList m_erasedEepromRanges;
    bool m_inDebugSession = false;
    std::unique_ptr<PropertyClass> m_properties[TargetPropertyCount];
    std::vector<PropertyClass *> m_declared;
    TextFileCache m_scriptFileCache;
    QStringList m_extras;
    // Bytes done of the operation in progress.
    std::uint64_t m_progressDone = 0;
};
