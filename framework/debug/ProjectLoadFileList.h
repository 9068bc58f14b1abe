#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class LoadFileFactory;
class LoadFileInterface;
class LoadFileList;
class ProjectElement;

// Gathers the load files of a download or debug start: the project's executable (or the file
// that replaces it), up to four additional load files with their addresses and formats, and
// the files named on a command line. The product window and the command-line loader derive
// from it; they supply the load-file factory and the question for a missing load address.
class ProjectLoadFileList
{
public:
    // Loads the symbols of one file at an offset into the current debugger.
    using ProgramLoader = std::function<void(const QString &file, std::uint32_t offset)>;

    virtual ~ProjectLoadFileList();

    // Throws "No executable to load", "<name> does not exist." or "Cannot load unknown load
    // file type <name>"; an empty format is unknown.
    virtual LoadFileInterface *openLoadFile(const QString &path, const QString &format);
    virtual bool askLoadAddress(std::uint32_t &address) = 0;
    virtual bool defaultLoadAddress(std::uint32_t &address);
    virtual QString defaultFormat();
    virtual LoadFileFactory *loadFileFactory() = 0;
    // What collectLoadFiles asks: the reader type ("Detect" chooses by name), a given load
    // address and an entry point that applies to files without their own.
    virtual QString loadFileType();
    virtual bool loadAddress(std::uint32_t &address);
    virtual bool entryPoint(std::uint32_t &address);

    // The main load file; the additional files stand before it in the list.
    LoadFileInterface *openExecutable(ProjectElement *project, const QString &configuration, LoadFileList &list);
    void addAdditionalLoadFiles(ProjectElement *project, const QString &configuration, LoadFileList &list,
                                bool owned);
    // Opens the executable and loads the symbols of every debuggable file and symbol file
    // through loader (none skips that); startAddress gets the text the debugger starts from.
    LoadFileInterface *prepareDebugLoad(const ProgramLoader &loader, ProjectElement *project,
                                        const QString &configuration, LoadFileList &list, QString &startAddress);
    LoadFileInterface *openWithAddresses(const QString &fileName, const QString &format, ProjectElement *project,
                                         const QString &configuration);
    QString loadFileFormat(const QString &fileName, ProjectElement *project, const QString &configuration);
    // Destroys the files the list opened; the others stay.
    void releaseLoadFiles(LoadFileList &list);
    // Opens each named file; answers the last one (none for an empty list).
    LoadFileInterface *collectLoadFiles(const QStringList &fileNames, LoadFileList &list);
};
