/*
 * Loads source-control providers from libraries, keeps one of them current and runs commands on
 * their behalf. Each entry is loaded by opening its library, calling its allocate function,
 * initialising the result and passing it the stored options; release goes back through the same
 * library. The current provider is held in a file-level pointer as well as an index, so features
 * can reach it without this object. Commands store their process here, and its output stays
 * readable until the next command replaces it.
 */
#include "scc/SourceCodeControlSystem.h"

#include "base/Directories.h"
#include "base/TraceLog.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "scc/SourceCodeControlSystemProcess.h"
#include "scc/SourceCodeControlSystemProviderInterface.h"

#include <QByteArray>
#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <utility>

namespace {

// The provider every source-control feature calls; null when none is current.
SourceCodeControlSystemProviderInterface *currentProviderObject = nullptr;

// Silent unless the warning bit of the trace mask is set; the load result does not depend on it.
void traceProblem(const SourceControlProvider &entry, const QString &text)
{
    if (traceMask & 2u)
        traceLog("warning", TraceLineEnd, "source-control provider %s: %s", qPrintable(entry.name), qPrintable(text));
}

QLibrary *libraryOf(const SourceControlProvider &entry)
{
    return static_cast<QLibrary *>(entry.library);
}

// The provider library's file, which must lie inside the installation's "bin" folder: the
// list names files there, and a name that climbs out of it is refused. Empty when refused.
QString providerLibraryPath(const QString &installationDirectory, const QString &name)
{
    // Both paths are cleaned before they are compared, which resolves any "..". With "/opt/app",
    // the name "../x.so" becomes "/opt/app/x.so" and is refused. The slash in the prefix also
    // refuses "../bin2/x.so", and an empty name, which cleans to the bin folder itself.
    const QString bin = QDir::cleanPath(installationDirectory + QStringLiteral("/bin"));
    const QString path = QDir::cleanPath(bin + QLatin1Char('/') + name);
    return path.startsWith(bin + QLatin1Char('/')) ? path : QString();
}

} // namespace

SourceCodeControlSystem::SourceCodeControlSystem() = default;

SourceCodeControlSystem::~SourceCodeControlSystem()
{
    // The pointer is shared by the process, so it is cleared only if this object had made a
    // provider current.
    if (m_current >= 0)
        currentProviderObject = nullptr;
    for (SourceControlProvider &entry : m_providers) {
        SourceCodeControlSystemProviderInterface *object = provider(entry);
        // An entry without a library has no release function to call, so its object is left alone.
        if (!object || !libraryOf(entry))
            continue;
        // The object came from the library's allocate function and has to be given back to that
        // library, not deleted here. The libraries are still held at this point, because members
        // are destroyed after this body.
        auto release = reinterpret_cast<ReleaseSourceCodeControlSystemInterfaceFunction>(
            libraryOf(entry)->resolve("ReleaseSourceCodeControlSystemInterface"));
        if (release)
            release(object);
        entry.providerInterface = nullptr;
    }
}

void SourceCodeControlSystem::loadProviders()
{
    loadProviders(installationDirectory());
}

void SourceCodeControlSystem::loadProviders(const QString &installationDirectory)
{
    // One provider failing to load does not stop the rest. Afterwards none is current, so a caller
    // has to choose one.
    for (SourceControlProvider &entry : m_providers)
        loadProvider(entry, installationDirectory);
    setCurrentProvider(nullptr);
}

bool SourceCodeControlSystem::loadProvider(SourceControlProvider &entry, const QString &installationDirectory)
{
    // An entry that already has a provider is kept as it is, so loading again does not allocate a
    // second one.
    if (entry.providerInterface)
        return true;
    const QString name = PropertyClassList::expandMacros(entry.libraryName);
    const QString path = providerLibraryPath(installationDirectory, name);
    if (path.isEmpty()) {
        traceProblem(entry, QStringLiteral("library \"") + name + QStringLiteral("\" is not in the installation's bin folder"));
        return false;
    }
    auto library = std::make_unique<QLibrary>(path);
    // Lazy binding, as the libraries of providers expect.
    library->setLoadHints(QLibrary::LoadHints());
    if (!library->load()) {
        traceProblem(entry, QStringLiteral("cannot open ") + path + QStringLiteral(": ") + library->errorString());
        return false;
    }
    // The entry borrows the library while m_libraries owns it. Moving the owning pointer does not
    // move the library, so the borrowed address stays valid until unloadProvider erases it.
    entry.library = library.get();
    m_libraries.push_back(std::move(library));
    auto allocate = reinterpret_cast<AllocateSourceCodeControlSystemInterfaceFunction>(
        libraryOf(entry)->resolve("AllocateSourceCodeControlSystemInterface"));
    if (!allocate) {
        // The library stays open; the entry simply has no provider.
        traceProblem(entry, path + QStringLiteral(" has no AllocateSourceCodeControlSystemInterface"));
        return false;
    }
    SourceCodeControlSystemProviderInterface *object = allocate();
    entry.providerInterface = object;
    if (!object) {
        traceProblem(entry, path + QStringLiteral(" made no provider"));
        unloadProvider(entry);
        return false;
    }
    // Initialised before the options, so the provider knows this system by the time the first
    // value arrives.
    object->init(this);
    for (const QPointer<EnvironmentPropertyValue> &option : std::as_const(entry.options)) {
        // An option can have been destroyed since it was listed, which leaves its guarded pointer
        // null.
        if (!option || !option->propertyClass())
            continue;
        QString value = option->getValue();
        if (option->propertyClass()->type() == PropertyClass::FileName)
            value = PropertyClassList::expandMacros(value);
        // Both texts are temporaries that end with this statement; the pointers are valid just for
        // the call.
        object->setOption(option->propertyClass()->name().toLatin1().constData(), value.toLatin1().constData());
    }
    return true;
}

// Order matters here: the release function lives in the library, so the provider is released
// before the library is unloaded, and the owning pointer is erased last. With a null provider the
// release is skipped, which is the case when allocation gave nothing.
void SourceCodeControlSystem::unloadProvider(SourceControlProvider &entry)
{
    QLibrary *library = libraryOf(entry);
    if (library) {
        auto release = reinterpret_cast<ReleaseSourceCodeControlSystemInterfaceFunction>(
            library->resolve("ReleaseSourceCodeControlSystemInterface"));
        if (release && entry.providerInterface)
            release(provider(entry));
        library->unload();
        const auto found = std::find_if(m_libraries.begin(), m_libraries.end(),
                                        [library](const std::unique_ptr<QLibrary> &held) { return held.get() == library; });
        if (found != m_libraries.end())
            m_libraries.erase(found);
    }
    // Compared before the entry is cleared below, since the entry's pointer is what identifies the
    // current provider.
    if (currentProviderObject && currentProviderObject == provider(entry))
        currentProviderObject = nullptr;
    entry.library = nullptr;
    entry.providerInterface = nullptr;
}

SourceCodeControlSystemProviderInterface *SourceCodeControlSystem::provider(const SourceControlProvider &entry)
{
    return static_cast<SourceCodeControlSystemProviderInterface *>(entry.providerInterface);
}

// Entries are matched by address, so null or a copy of an entry selects none. An entry that failed
// to load can be selected, but the shared pointer is then null.
void SourceCodeControlSystem::setCurrentProvider(SourceControlProvider *entry)
{
    m_current = -1;
    for (int i = 0; i < m_providers.size(); ++i)
        if (&m_providers[i] == entry)
            m_current = i;
    currentProviderObject = m_current >= 0 ? provider(m_providers[m_current]) : nullptr;
}

SourceControlProvider *SourceCodeControlSystem::currentProvider()
{
    return m_current >= 0 && m_current < m_providers.size() ? &m_providers[m_current] : nullptr;
}

SourceCodeControlSystemProviderInterface *SourceCodeControlSystem::currentProviderInterface()
{
    return currentProviderObject;
}

SourceControlProvider *SourceCodeControlSystem::findProvider(const QString &directory,
                                                             SourceControlRepository &repository)
{
    // Held in a local so the pointer stays valid for every probe in the loop.
    const QByteArray text = directory.toLatin1();
    for (SourceControlProvider &entry : m_providers)
        if (SourceCodeControlSystemProviderInterface *object = provider(entry))
            if (object->probeRepository(text.constData(), repository))
                return &entry;
    return nullptr;
}

void SourceCodeControlSystem::settingChanged(const QString &name)
{
    for (SourceControlProvider &entry : m_providers) {
        SourceCodeControlSystemProviderInterface *object = provider(entry);
        // Nothing is lost for an entry not yet loaded, as loadProvider reads the options' values
        // itself.
        if (!object)
            continue;
        for (const QPointer<EnvironmentPropertyValue> &option : std::as_const(entry.options))
            if (option && option->propertyClass() && option->propertyClass()->name() == name)
                object->setOption(name.toLatin1().constData(), option->value().toLatin1().constData());
    }
}

bool SourceCodeControlSystem::executeExtra(const QString &name)
{
    SourceControlProvider *entry = currentProvider();
    SourceCodeControlSystemProviderInterface *object = entry ? provider(*entry) : nullptr;
    // False both when no provider is loaded and current and when the provider declines the name.
    return object && object->executeExtra(name.toLatin1().constData());
}

QStringList SourceCodeControlSystem::extras()
{
    SourceControlProvider *entry = currentProvider();
    SourceCodeControlSystemProviderInterface *object = entry ? provider(*entry) : nullptr;
    if (!object)
        return {};
    std::list<const char *> names;
    object->getExtras(names);
    QStringList texts;
    // The names are copied into strings of our own, and a null one becomes an empty text so
    // positions are kept.
    for (const char *name : names)
        texts << QString::fromLatin1(name ? name : "");
    return texts;
}

int SourceCodeControlSystem::runCommand(std::list<const char *> arguments, const char *directory)
{
    // Replacing the process destroys the previous one, so line lists obtained earlier through
    // getOutput or getErrorOutput must no longer be used. This happens even when the command turns
    // out to be empty.
    m_lastProcess = std::make_unique<SourceCodeControlSystemProcess>();
    QList<QByteArray> command;
    for (const char *argument : arguments)
        command << QByteArray(argument ? argument : "");
    const bool inDirectory = directory && *directory;
    // The echo is for reading and adds no quotes: directory "/work" with arguments "tool" and
    // "status" gives the messages "cd /work" and "tool status".
    if (m_echoTest && m_echoTest()) {
        if (inDirectory)
            m_messages << QStringLiteral("cd ") + QString::fromLatin1(directory);
        QStringList echo;
        for (const QByteArray &argument : std::as_const(command))
            echo << QString::fromLatin1(argument);
        m_messages << echo.join(QLatin1Char(' '));
    }
    // There is no program to start, so -1 is returned without touching the new process.
    if (command.isEmpty())
        return -1;
    return m_lastProcess->start(command, true, inDirectory ? directory : nullptr, true);
}

std::list<const char *> &SourceCodeControlSystem::getOutput()
{
    if (m_lastProcess)
        return m_lastProcess->outputLines();
    // The caller gets a modifiable reference, so anything it added earlier is removed before the
    // list is handed out again.
    m_noLines.clear();
    return m_noLines;
}

std::list<const char *> &SourceCodeControlSystem::getErrorOutput()
{
    if (m_lastProcess)
        return m_lastProcess->errorLines();
    // The same list serves getOutput, so before the first command both calls return one object.
    m_noLines.clear();
    return m_noLines;
}

int SourceCodeControlSystem::logMessage(const char *text)
{
    // Null is logged as an empty message, and the bytes are read as Latin-1.
    return logMessage(QString::fromLatin1(text ? text : ""));
}

int SourceCodeControlSystem::logMessage(const QString &text)
{
    m_messages.append(text);
    return 0;
}

QStringList SourceCodeControlSystem::takeMessages()
{
    // Hands over the messages and leaves the list empty, so each one is delivered once.
    return std::exchange(m_messages, QStringList());
}
