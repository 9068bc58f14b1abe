/*
 * Turns project properties or command-line names into opened load files and collects them in a
 * list. A file is opened with a format that is set or detected from its name, given a load address
 * or entry point it lacks, and added to the list last. Until then a refused file has to be
 * destroyed on the spot; afterwards the entry's owned flag decides whether releaseLoadFiles
 * destroys it. Errors are thrown as HException, and files added before one stay in the list.
 */
#include "debug/ProjectLoadFileList.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "base/Path.h"
#include "debug/LoadFileFactory.h"
#include "debug/LoadFileInterface.h"
#include "debug/LoadFileList.h"
#include "project/ProjectSystem.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Index 0 is the bare name; 1 to 3 append the digit.
QString numbered(const char *name, int index)
{
    return index == 0 ? QLatin1String(name) : QLatin1String(name) + QString::number(index);
}

// Without a project or project system the answer is a null text, which the callers here take as
// unset.
QString rawProperty(ProjectElement *project, const QString &name, const QString &configuration)
{
    if (!project || !projectSystem)
        return QString();
    return projectSystem->propertyValueByName(project, name, configuration);
}

QString expandedProperty(ProjectElement *project, const QString &name, const QString &configuration)
{
    if (!project || !projectSystem)
        return QString();
    return projectSystem->expandMacros(project, rawProperty(project, name, configuration), configuration);
}

// C rules: 0x hexadecimal, a leading 0 octal, else decimal; 0 for an empty text.
std::uint32_t numberOf(const QString &text)
{
    // The cast keeps only the low 32 bits of the parsed value.
    return std::uint32_t(parseUInt64(text.trimmed().toLatin1().constData()));
}

QString absoluteIn(ProjectElement *project, const QString &path)
{
    // An empty path stays empty rather than becoming the project directory, so openLoadFile can
    // still notice a missing file name.
    if (path.isEmpty() || !QFileInfo(path).isRelative() || !project || !projectSystem)
        return path;
    return projectSystem->projectDirectory(project) + QLatin1Char('/') + path;
}

} // namespace

ProjectLoadFileList::~ProjectLoadFileList() = default;

// The checks run in order: empty path, missing file, unknown format. The returned reader is the
// caller's to destroy through loadFileFactory() or to hand to an owned list entry.
LoadFileInterface *ProjectLoadFileList::openLoadFile(const QString &path, const QString &format)
{
    if (path.isEmpty())
        throw HException("No executable to load");
    const Path file(path);
    if (!QFileInfo::exists(path))
        throw HException(file.fileName() + QStringLiteral(" does not exist."));
    // An empty format and a factory that answers null end in the same error below.
    if (!format.isEmpty()) {
        if (LoadFileInterface *reader = loadFileFactory()->create(path.toLocal8Bit().constData(),
                                                                  format.toLatin1().constData()))
            return reader;
    }
    throw HException(QStringLiteral("Cannot load unknown load file type ") + file.fileName());
}

bool ProjectLoadFileList::defaultLoadAddress(std::uint32_t &address)
{
    address = 0;
    return true;
}

QString ProjectLoadFileList::defaultFormat()
{
    return QStringLiteral("Detect");
}

QString ProjectLoadFileList::loadFileType()
{
    return QStringLiteral("Detect");
}

// Answers that no address is given, so collectLoadFiles refuses a file without addresses unless a
// derived class overrides this.
bool ProjectLoadFileList::loadAddress(std::uint32_t &)
{
    return false;
}

// Answers 0 as a given entry point, which collectLoadFiles then sets on files that have none of
// their own.
bool ProjectLoadFileList::entryPoint(std::uint32_t &address)
{
    address = 0;
    return true;
}

LoadFileInterface *ProjectLoadFileList::openExecutable(ProjectElement *project, const QString &configuration,
                                                       LoadFileList &list)
{
    // The external file name, when set, replaces the project's own build output. Only if it is
    // empty is the output name looked up, expanded and made absolute.
    QString path = expandedProperty(project, QStringLiteral("external_build_file_name"), configuration);
    if (path.isEmpty() && project && projectSystem)
        path = absoluteIn(project, projectSystem->expandMacros(
                                       project,
                                       projectSystem->propertyValue(
                                           project, projectSystem->generalProperty(ProjectSystem::BuildExecutableFileName),
                                           configuration),
                                       configuration));
    const QString format = loadFileFormat(path, project, configuration);
    // The main file is opened before the list is touched, so a failure here leaves the list as it
    // was.
    LoadFileInterface *file = openWithAddresses(path, format, project, configuration);
    try {
        // The additional files enter the list first, which puts the main file after them. If one
        // fails, the main file is in no list yet and has to be destroyed here.
        addAdditionalLoadFiles(project, configuration, list, true);
    } catch (...) {
        loadFileFactory()->destroy(file);
        throw;
    }
    list.add(file, path.toLocal8Bit().constData(), true);
    return file;
}

void ProjectLoadFileList::addAdditionalLoadFiles(ProjectElement *project, const QString &configuration,
                                                 LoadFileList &list, bool owned)
{
    // Gaps between the four slots are allowed: an empty one is skipped and the later ones still
    // count.
    for (int index = 0; index < 4; ++index) {
        QString path = expandedProperty(project, numbered("debug_additional_load_file", index), configuration);
        if (path.isEmpty())
            continue;
        path = absoluteIn(project, path);
        if (!QFileInfo::exists(path))
            throw HException(QStringLiteral("Additional Load File[%1] \"%2\" does not exist.").arg(index).arg(path));
        QString format = rawProperty(project, numbered("debug_additional_load_file_type", index), configuration);
        if (format.isEmpty() || format == QLatin1String("Detect"))
            format = QLatin1String(loadFileFactory()->formatForFileName(path.toLocal8Bit().constData()));
        LoadFileInterface *file = openLoadFile(path, format);
        // The address property applies only to a file that carries no addresses; left unset it
        // reads as 0.
        if (!file->hasAddresses())
            file->setLoadAddress(numberOf(
                rawProperty(project, numbered("debug_additional_load_file_address", index), configuration)));
        list.add(file, path.toLocal8Bit().constData(), owned);
    }
}

LoadFileInterface *ProjectLoadFileList::prepareDebugLoad(const ProgramLoader &loader, ProjectElement *project,
                                                         const QString &configuration, LoadFileList &list,
                                                         QString &startAddress)
{
    LoadFileInterface *main = openExecutable(project, configuration, list);
    if (loader) {
        // Symbols load in list order, so those of the additional files come before the main
        // file's. The separate symbol files follow after the whole list.
        for (const LoadFileListEntry &entry : list.entries()) {
            if (entry.file->hasSymbols())
                loader(QString::fromLocal8Bit(entry.name.c_str()), std::uint32_t(entry.file->symbolArgument()));
        }
        for (int index = 0; index < 4; ++index) {
            const QString file = expandedProperty(project, numbered("external_debug_symbols_file_name", index),
                                                  configuration);
            if (file.isEmpty())
                continue;
            loader(file, numberOf(rawProperty(project, numbered("external_debug_symbols_load_address", index),
                                              configuration)));
        }
    }
    const QString entrySymbol = expandedProperty(project, QStringLiteral("debug_entry_point_symbol"), configuration);
    // The first match wins: a property value of "No", then a named symbol, then the main file's
    // entry point as hexadecimal text (32768 gives "0x8000"), and otherwise an empty text.
    if (rawProperty(project, QStringLiteral("debug_start_from_entry_point_symbol"), configuration)
        == QLatin1String("No"))
        startAddress = QStringLiteral("0xffffffff");
    else if (!entrySymbol.isEmpty())
        startAddress = entrySymbol;
    else if (main && main->hasEntryPoint())
        startAddress = QStringLiteral("0x") + QString::number(main->entryPoint(), 16);
    else
        startAddress = QString();
    return main;
}

LoadFileInterface *ProjectLoadFileList::openWithAddresses(const QString &fileName, const QString &format,
                                                          ProjectElement *project, const QString &configuration)
{
    LoadFileInterface *file = openLoadFile(fileName, format);
    if (!file->hasAddresses()) {
        const QString address = rawProperty(project, QStringLiteral("external_load_address"), configuration);
        std::uint32_t loadAt = 0;
        // The test is on the text, so a property of "0" is a valid address and no question is
        // asked. Without a project or with the property unset, askLoadAddress decides; if it
        // answers false, the reader is destroyed here because no list holds it yet.
        if (project && !address.isEmpty()) {
            loadAt = numberOf(address);
        } else if (!askLoadAddress(loadAt)) {
            loadFileFactory()->destroy(file);
            throw HException("No load address specified");
        }
        file->setLoadAddress(loadAt);
    }
    // The file's own entry point has priority over the property. With neither, the file stays
    // without one, a case prepareDebugLoad checks for.
    if (!file->hasEntryPoint() && project) {
        const QString start = rawProperty(project, QStringLiteral("external_start_address"), configuration);
        if (!start.isEmpty())
            file->setEntryPoint(numberOf(start));
    }
    return file;
}

QString ProjectLoadFileList::loadFileFormat(const QString &fileName, ProjectElement *project,
                                            const QString &configuration)
{
    if (project) {
        const QString type = rawProperty(project, QStringLiteral("external_load_file_type"), configuration);
        // A type set in the project wins; "Detect" and an empty one fall through to detection by
        // file name.
        if (!type.isEmpty() && type != QLatin1String("Detect"))
            return type;
    }
    return QLatin1String(loadFileFactory()->formatForFileName(fileName.toLocal8Bit().constData()));
}

void ProjectLoadFileList::releaseLoadFiles(LoadFileList &list)
{
    // The entries are not removed from the list, so the file of an owned entry must not be used
    // after this.
    for (const LoadFileListEntry &entry : list.entries()) {
        if (entry.owned)
            loadFileFactory()->destroy(entry.file);
    }
}

LoadFileInterface *ProjectLoadFileList::collectLoadFiles(const QStringList &fileNames, LoadFileList &list)
{
    const QString type = loadFileType();
    // Type, load address and entry point are asked once, before the loop, and hold for all the
    // named files.
    std::uint32_t address = 0;
    const bool haveAddress = loadAddress(address);
    std::uint32_t entry = 0;
    const bool entryApplies = entryPoint(entry);
    LoadFileInterface *last = nullptr;
    for (const QString &name : fileNames) {
        const Path path(name);
        QString fileType = type;
        // Detection is done for each file on its own, so one call can mix formats; a fixed type
        // applies to them all.
        if (type == QLatin1String("Detect"))
            fileType = QLatin1String(loadFileFactory()->formatForFileName(path.toString().toLocal8Bit().constData()));
        if (fileType.isEmpty())
            throw HException(QStringLiteral("Cannot determine type of file \"%1\"").arg(path.fileName()));
        LoadFileInterface *reader = loadFileFactory()->create(path.toString().toLocal8Bit().constData(),
                                                              fileType.toLatin1().constData());
        if (!reader)
            throw HException(QStringLiteral("Cannot load file \"%1\"").arg(path.fileName()));
        if (!reader->hasAddresses()) {
            const char *failure = nullptr;
            // A file without addresses is accepted only while the list is empty. Given a load
            // address, it may be followed by files that have their own, but it cannot come after
            // one. On refusal the reader is destroyed, because the list does not hold it yet.
            if (list.count() > 0)
                failure = "only one load file without address information can be specified";
            else if (!haveAddress)
                failure = "no load address specified (-loadaddress option)";
            if (failure) {
                loadFileFactory()->destroy(reader);
                throw HException(failure);
            }
            reader->setLoadAddress(address);
        }
        if (!reader->hasEntryPoint() && entryApplies)
            reader->setEntryPoint(entry);
        list.add(reader, path.toString().toLocal8Bit().constData(), true);
        last = reader;
    }
    return last;
}
