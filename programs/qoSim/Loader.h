#pragma once

#include "debug/LoadFileList.h"

#include <QString>

class TargetInterface;
class TargetInterfaceFactory;
struct TargetInterfaceEntry;

// The run's target session: the selected target interface, its load files and the target
// loader to download through. It refuses operations in the wrong state instead of ignoring
// them.
class Loader
{
public:
    explicit Loader() = default;
    Loader(const Loader &) = delete;
    Loader &operator=(const Loader &) = delete;

    void setFactory(TargetInterfaceFactory *factory) { m_factory = factory; }
    void setLoaderName(const QString &name) { m_loaderName = name; }

    bool hasTarget() const { return m_target != nullptr; }
    TargetInterface *targetInterface() const;
    const TargetInterfaceEntry *targetEntry() const { return m_entry; }
    bool selectTargetByName(const QByteArray &name);
    void selectTarget(const QString &name);
    // No target is listed in this system.
    QString targetListText() const { return QString(); }

    void connect();
    void disconnect();
    void resetTarget();
    void download(bool eraseAll, bool download, bool verify);

    LoadFileList &loadFiles() { return m_loadFiles; }

private:
    void downloadThroughLoader(TargetInterface *target, bool download, bool verify);

    TargetInterfaceFactory *m_factory = nullptr;
    TargetInterface *m_target = nullptr;
    const TargetInterfaceEntry *m_entry = nullptr;
    LoadFileList m_loadFiles;
    QString m_loaderName;
};
