#pragma once

#include "scc/SourceCodeControlSystemProviderInterfaceHelpers.h"

#include <list>
#include <string>

// The working copy a provider found: its local root, its remote location and its path inside
// the repository (may be empty).
struct SourceControlRepository
{
    std::string repositoryDirectory;
    std::string repositoryUrl;
    std::string repositoryPath;
};

struct SourceControlCredentials
{
    std::string user;
    std::string password;
};

// One file's state as the provider answers it; the texts belong to the provider and stay valid
// until its next call. A null text reads as empty.
struct SourceControlFileStatus
{
    enum Flag {
        Controlled = 0x01,
        Locked = 0x02,
        Modified = 0x04,
        UpdateAvailable = 0x08,
        InConflict = 0x10,
        Removed = 0x20,
        Added = 0x40,
    };
    int flags = 0;
    const char *statusText = nullptr;
    const char *localRevision = nullptr;
    const char *remoteRevision = nullptr;
    const char *lastAuthor = nullptr;
};

// The one class a provider library implements. Providers are built apart from the IDE, so the
// virtual slot order below is binary interface: add nothing in between, reorder nothing.
// Paths of file operations are relative to the working-copy root, "/"-separated; all texts are
// 8-bit.
class SourceCodeControlSystemProviderInterface
{
public:
    // Keeps the helpers (not owned) for all later calls.
    virtual void init(SourceCodeControlSystemProviderInterfaceHelpers *helpers) = 0;
    virtual bool probeRepository(const char *directory, SourceControlRepository &repository) = 0;
    virtual int setOption(const char *name, const char *value) = 0;
    virtual bool getCredentials(SourceControlCredentials &credentials) = 0;
    virtual bool login(SourceControlCredentials &credentials, SourceControlRepository &repository) = 0;
    virtual void logout() = 0;
    virtual bool locksSupported() = 0;
    virtual void refresh() = 0;
    // With a null record: whether the answer is at hand; with a record: whether it was filled.
    virtual bool status(const char *path, SourceControlFileStatus *status) = 0;
    virtual bool addFile(const char *path) = 0;
    virtual bool saved(const char *path) = 0;
    virtual bool update(const char *path) = 0;
    virtual bool getTo(const char *path, const char *revision, const char *destination) = 0;
    virtual bool revert(const char *path) = 0;
    virtual bool lock(const char *path, const char *comment) = 0;
    virtual bool unlock(const char *path) = 0;
    virtual bool resolved(const char *path) = 0;
    virtual bool commit(const char *path, const char *comment) = 0;
    virtual bool merged(const char *path, const char *revision) = 0;
    virtual bool remove(const char *path) = 0;
    virtual const char *getRoot() = 0;
    virtual bool refreshDirectoriesList(const char *path) = 0;
    virtual bool iterateRemoteDirectory(const char *path, bool directories, unsigned *count) = 0;
    virtual const char *getRemoteDirectoryEntry() = 0;
    virtual bool createDirectory(const char *parent, const char *name) = 0;
    virtual const char *getLastErrorCommand() = 0;
    virtual const char *getLastError() = 0;
    virtual void preMulti() {}
    virtual bool postMulti() { return true; }
    // Appends the names of the provider's own commands.
    virtual void getExtras(std::list<const char *> & /*extras*/) {}
    virtual bool executeExtra(const char * /*name*/) { return false; }
    // The current branch (null for none); the list receives the other branches.
    virtual const char *getBranches(std::list<const char *> & /*branches*/) { return nullptr; }
    virtual bool createBranch(const char * /*name*/) { return false; }
    virtual bool deleteBranch(const char * /*name*/) { return false; }
    virtual bool switchToBranch(const char * /*name*/) { return false; }
    virtual ~SourceCodeControlSystemProviderInterface() = default;
};

// The two exports of a provider library, with unmangled names.
extern "C" {
using AllocateSourceCodeControlSystemInterfaceFunction = SourceCodeControlSystemProviderInterface *(*)();
using ReleaseSourceCodeControlSystemInterfaceFunction = void (*)(SourceCodeControlSystemProviderInterface *);
}
