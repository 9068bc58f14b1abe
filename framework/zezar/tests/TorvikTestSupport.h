#pragma once

#include "framework/debug/tests/TargetTestSupport.h"

#include "base/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <string>

// The fake probe library installed as "<installation>/bin/libtorvikarm.so" in a folder of its
// own, with its control functions; the helpers expand $(AtriumDir) to that installation.
class FakeTorvikInstallation
{
public:
    FakeTorvikInstallation()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        const QString path = libraryPath();
        QFile::link(QStringLiteral(FAKE_TORVIK_LIBRARY), path);
        m_handle = loadLibrary(QFile::encodeName(path).constData());
        if (m_handle)
            call<void()>("FakeTorvik_Reset")();
    }
    ~FakeTorvikInstallation()
    {
        if (m_handle)
            unloadLibrary(m_handle);
    }

    bool loaded() const { return m_handle != nullptr; }
    QString root() const { return m_dir.path(); }
    QString libraryPath() const { return m_dir.filePath(QStringLiteral("bin/libtorvikarm.so")); }

    template<typename Function>
    Function *call(const char *name) const
    {
        return reinterpret_cast<Function *>(librarySymbol(m_handle, name));
    }

    std::string log() const { return call<const char *()>("FakeTorvik_Log")(); }
    void clearLog() const { call<void()>("FakeTorvik_ClearLog")(); }

private:
    QTemporaryDir m_dir;
    void *m_handle = nullptr;
};

// RecordingHelpers whose system macros know the installation, and whose terminal answers
// what a test typed.
class InstalledHelpers : public RecordingHelpers
{
public:
    QString installation;
    std::string typed;
    std::string shown;

    QString expandMacros(const QString &text) override
    {
        QString result = text;
        return result.replace(QStringLiteral("$(AtriumDir)"), installation);
    }
    char *readTerminalInput(char *buffer, int size) override
    {
        shown += buffer;
        const std::size_t count = std::min<std::size_t>(typed.size(), std::size_t(size - 1));
        std::memcpy(buffer, typed.data(), count);
        buffer[count] = '\0';
        typed.clear();
        return buffer + count;
    }
};
