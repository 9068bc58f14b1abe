// A provider library for the loader's tests. It lists the options it was given as extras, and
// its extras run real commands through the IDE's call-backs.
#include "scc/SourceCodeControlSystemProviderInterface.h"

#include <string>
#include <vector>

namespace {

// Keeps the options it is given so that a test can read them back through the extras list. Version
// control operations such as update or commit do nothing and answer false. init must come before
// executeExtra, because "Pull" and "Broken" call through m_helpers.
class FakeProvider final : public SourceCodeControlSystemProviderInterface
{
public:
    void init(SourceCodeControlSystemProviderInterfaceHelpers *helpers) override { m_helpers = helpers; }
    // The directory is written even when the answer is no, so a filled repository does not mean
    // that this provider accepted it. A null directory is stored as an empty text.
    bool probeRepository(const char *directory, SourceControlRepository &repository) override
    {
        repository.repositoryDirectory = directory ? directory : "";
        return m_probeAnswer;
    }
    int setOption(const char *name, const char *value) override
    {
        const std::string option = std::string(name) + "=" + value;
        // Appended, never replaced: setting "Fake/Tool" twice leaves two entries, so a test can
        // count how often an option arrived.
        m_options.push_back(option);
        // Makes later probes accept; no other value turns this off again.
        if (option == "Fake/Probe=yes")
            m_probeAnswer = true;
        return 0;
    }
    bool getCredentials(SourceControlCredentials &) override { return false; }
    bool login(SourceControlCredentials &, SourceControlRepository &) override { return false; }
    void logout() override {}
    bool locksSupported() override { return false; }
    void refresh() override {}
    bool status(const char *, SourceControlFileStatus *) override { return false; }
    bool addFile(const char *) override { return false; }
    bool saved(const char *) override { return false; }
    bool update(const char *) override { return false; }
    bool getTo(const char *, const char *, const char *) override { return false; }
    bool revert(const char *) override { return false; }
    bool lock(const char *, const char *) override { return false; }
    bool unlock(const char *) override { return false; }
    bool resolved(const char *) override { return false; }
    bool commit(const char *, const char *) override { return false; }
    bool merged(const char *, const char *) override { return false; }
    bool remove(const char *) override { return false; }
    const char *getRoot() override { return ""; }
    bool refreshDirectoriesList(const char *) override { return false; }
    bool iterateRemoteDirectory(const char *, bool, unsigned *) override { return false; }
    const char *getRemoteDirectoryEntry() override { return ""; }
    bool createDirectory(const char *, const char *) override { return false; }
    const char *getLastErrorCommand() override { return m_errorCommand.c_str(); }
    const char *getLastError() override { return m_error.c_str(); }

    void getExtras(std::list<const char *> &extras) override
    {
        extras.push_back("Pull");
        extras.push_back("Broken");
        // These pointers lead into m_options, so they hold only until setOption adds the next
        // entry.
        for (const std::string &option : m_options)
            extras.push_back(option.c_str());
    }
    // "Pull" echoes through a real program in /tmp and logs its output; "Broken" runs a
    // command that fails and keeps its error output as the error text.
    bool executeExtra(const char *name) override
    {
        const std::string extra = name;
        if (extra == "Pull") {
            const int status = m_helpers->runCommand({"echo", "pulled", "main"}, "/tmp");
            for (const char *line : m_helpers->getOutput())
                m_helpers->logMessage(line);
            return status == 0;
        }
        if (extra == "Broken") {
            // A fixed text, shorter than the command really run below, so a report showing it must
            // have got it from getLastErrorCommand.
            m_errorCommand = "sh -c exit";
            m_helpers->runCommand({"sh", "-c", "echo no remote >&2; exit 3"}, nullptr);
            // Starts afresh, so a second "Broken" does not add to the first one's text. The lines
            // are joined without a separator, which does not show here as there is just one, "no
            // remote".
            m_error.clear();
            for (const char *line : m_helpers->getErrorOutput())
                m_error += line;
            return false;
        }
        return false;
    }

private:
    // Borrowed from the caller of init and not deleted here.
    SourceCodeControlSystemProviderInterfaceHelpers *m_helpers = nullptr;
    std::vector<std::string> m_options;
    std::string m_errorCommand;
    std::string m_error;
    bool m_probeAnswer = false;
};

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so it can be looked up by
// name in the loaded library.
extern "C" __attribute__((visibility("default"))) SourceCodeControlSystemProviderInterface *
AllocateSourceCodeControlSystemInterface()
{
#ifdef FAKE_PROVIDER_NONE
    // This build has the entry point but yields no provider, a different failure from a library
    // that lacks the entry point.
    return nullptr;
#else
    return new FakeProvider;
#endif
}

extern "C" __attribute__((visibility("default"))) void
ReleaseSourceCodeControlSystemInterface(SourceCodeControlSystemProviderInterface *provider)
{
    // Deleted in the library that made it, so new and delete match.
    delete provider;
}
