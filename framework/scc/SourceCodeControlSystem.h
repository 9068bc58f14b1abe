#pragma once

#include "properties/SourceControlProvider.h"
#include "scc/SourceCodeControlSystemProviderInterfaceHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLibrary;
class SourceCodeControlSystemProcess;
class SourceCodeControlSystemProviderInterface;
struct SourceControlRepository;

// The program's source-control system: the providers of the installation, which
// loadSourceControlProviders lists and loadProviders loads from their libraries, the current
// provider, and the command and log call-backs the providers use.
class SourceCodeControlSystem final : public SourceCodeControlSystemProviderInterfaceHelpers
{
public:
    SourceCodeControlSystem();
    SourceCodeControlSystem(const SourceCodeControlSystem &) = delete;
    SourceCodeControlSystem &operator=(const SourceCodeControlSystem &) = delete;
    // Releases the provider objects; their libraries stay mapped, as code of theirs may still
    // be referenced by the process.
    ~SourceCodeControlSystem();

    QList<SourceControlProvider> &providers() { return m_providers; }

    // Loads every listed provider in order from the installation's "bin" folder, then makes
    // none current. A provider that cannot be loaded is left without one and traced.
    void loadProviders();
    void loadProviders(const QString &installationDirectory);
    // True when the entry has a provider object afterwards.
    bool loadProvider(SourceControlProvider &entry, const QString &installationDirectory);
    // Releases the entry's provider through its library and closes the library.
    void unloadProvider(SourceControlProvider &entry);
    // The entry's provider object; null when it has none.
    static SourceCodeControlSystemProviderInterface *provider(const SourceControlProvider &entry);

    // The entry must be one of providers(); null makes none current.
    void setCurrentProvider(SourceControlProvider *entry);
    SourceControlProvider *currentProvider();
    // The current provider object of the program, null when there is none.
    static SourceCodeControlSystemProviderInterface *currentProviderInterface();
    // The first loaded provider, in list order, that handles the directory; fills the record.
    // The current provider does not change.
    SourceControlProvider *findProvider(const QString &directory, SourceControlRepository &repository);
    // Passes the setting's value as typed to every loaded provider that declares an option of
    // that name.
    void settingChanged(const QString &name);
    // The current provider's extra command; false without a current provider.
    bool executeExtra(const QString &name);
    // The names of the current provider's extra commands in its order.
    QStringList extras();

    // Whether command echoes are queued: the source-control log answers whether it has an
    // open group. Without a test nothing is echoed.
    void setEchoTest(std::function<bool()> test) { m_echoTest = std::move(test); }

    // SourceCodeControlSystemProviderInterfaceHelpers
    int runCommand(std::list<const char *> arguments, const char *directory) override;
    std::list<const char *> &getOutput() override;
    std::list<const char *> &getErrorOutput() override;
    int logMessage(const char *text) override;

    // The IDE's own form of the log call-back: the message is kept for the log. Answers 0.
    int logMessage(const QString &text);
    // The messages queued since the last call, oldest first; the queue is emptied.
    QStringList takeMessages();

private:
    QList<SourceControlProvider> m_providers;
    std::vector<std::unique_ptr<QLibrary>> m_libraries;
    int m_current = -1;
    std::unique_ptr<SourceCodeControlSystemProcess> m_lastProcess;
    std::list<const char *> m_noLines;
    QStringList m_messages;
    std::function<bool()> m_echoTest;
};
