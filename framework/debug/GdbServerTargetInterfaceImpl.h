#pragma once

#include "debug/GdbServerClientLinkHelper.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class GdbServerClientLink;
class GdbServerProcess;
class ProjectElement;
class ProjectTargetInterfaceHelperFunctions;
class PropertyClass;
class TargetInterface;
struct GdbServerBreakpoint;

// What a GDB-server target has apart from its processor: the GDB-server properties of the
// project, the server program it may start, the client link, the breakpoints put into the
// target while it runs, and the flash bracket of downloads. A processor's GDB-server target
// holds one and forwards its operations.
class GdbServerTargetInterfaceImpl : public QObject, public GdbServerClientLinkHelper
{
    Q_OBJECT

public:
    enum Property {
        Hostname,
        Type,
        CommandLine,
        AutoStartServer,
        Port,
        ResetCommand,
        IgnoreChecksumErrors,
        AllowMemoryAccessDuringExecution,
        RegisterAccess,
        LogFile,
        TargetXmlFile,
        ConnectTimeout,
        PropertyCount
    };

    // Neither is owned. The properties are declared through the helper functions.
    GdbServerTargetInterfaceImpl(TargetInterface *owner, ProjectTargetInterfaceHelperFunctions *callbacks);
    ~GdbServerTargetInterfaceImpl() override;

    // Starts the server when the project asks for it, then connects and negotiates.
    void connect(int defaultRegisterBits, bool bigEndian = false);
    void disconnect();
    bool isConnected() const { return m_link != nullptr; }
    GdbServerClientLink *clientLink() const { return m_link.get(); }
    QString connectionText() const;

    // Run control.
    void go();
    void step();
    void stop(bool wait);
    bool isStopped(bool &justStopped);

    // Memory; inside a download bracket, writes to flash go through the flash packets.
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer);
    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data);
    // Erases the flash blocks that the range touches, inside a download bracket; reports the
    // range erased (the request itself when nothing was erased).
    void eraseFlashBlocks(std::uint32_t address, std::uint32_t length, std::uint32_t &erasedAddress,
                          std::uint32_t &erasedLength);
    void eraseAll();
    void beginAccess();
    bool endAccess();
    bool isDownloading() const { return m_downloading; }

    // Breakpoint records: equal records share one with a use count.
    GdbServerBreakpoint *acquireBreakpoint(int type, std::uint64_t address, std::uint64_t kind);
    int releaseBreakpoint(GdbServerBreakpoint *breakpoint);
    void clearBreakpoints();
    const std::vector<std::unique_ptr<GdbServerBreakpoint>> &breakpoints() const { return m_breakpoints; }
    // Each sends one packet per record; a record the server refuses is reported and the answer
    // is false.
    bool insertBreakpoints();
    bool removeBreakpoints();

    // Sends the reset command as a monitor command.
    void reset();

    void consoleOutput(const char *text) override;

    PropertyClass *property(Property which) const { return m_properties[which].get(); }
    // The four options that follow the server type.
    static bool isPresetOption(const QString &propertyName);

public slots:
    void propertyChanged(ProjectElement *node, const QString &configuration, const PropertyClass *propertyClass);

private:
    QString text(Property which, bool expand = false) const;
    GdbServerClientLink &link() const;

    TargetInterface *m_owner = nullptr;
    ProjectTargetInterfaceHelperFunctions *m_callbacks = nullptr;
    std::unique_ptr<GdbServerClientLink> m_link;
    std::unique_ptr<PropertyClass> m_properties[PropertyCount];
    bool m_downloading = false;
    std::vector<std::unique_ptr<GdbServerBreakpoint>> m_breakpoints;
    std::unique_ptr<GdbServerProcess> m_serverProcess;
};
