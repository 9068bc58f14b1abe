/*
 * Keeps the session's selected target and runs connect, disconnect, reset and download on it,
 * throwing HException when the state does not allow the operation. A target has to be selected
 * first, then connected, before a reset or download is accepted. Selection stores the target that
 * the later operations fetch through targetInterface(), so a missing selection is reported in one
 * place.
 */
#include "Loader.h"

#include "base/HException.h"
#include "debug/LoadFileInterface.h"
#include "debug/TargetInterface.h"
#include "debug/TargetInterfaceFactory.h"

TargetInterface *Loader::targetInterface() const
{
    if (!m_target)
        throw HException(QStringLiteral("No target selected"));
    return m_target;
}

// On failure this returns false and leaves the previous target and entry as they were; both change
// only once the factory has produced a target.
bool Loader::selectTargetByName(const QByteArray &name)
{
    TargetInterface *target = m_factory ? m_factory->create(name.constData()) : nullptr;
    if (!target)
        return false;
    m_target = target;
    m_entry = m_factory->findEntry(name.constData());
    return true;
}

void Loader::selectTarget(const QString &name)
{
    // The old target is disconnected while its pointer is still held. Clearing the pointer lets
    // the final check tell a failed selection from a leftover one.
    if (m_target) {
        if (m_target->isConnected())
            m_target->disconnect();
        m_target = nullptr;
    }
    const QByteArray bytes = name.toLocal8Bit();
    // The name is tried as given first; only if that fails is it looked up as a label and the
    // resulting name tried.
    if (!selectTargetByName(bytes) && m_factory) {
        if (const char *aliased = m_factory->nameForLabel(bytes.constData()))
            selectTargetByName(QByteArray(aliased));
    }
    if (!m_target)
        throw HException(QStringLiteral("unknown target \"") + name + QStringLiteral("\"\n\n") + targetListText());
}

void Loader::connect()
{
    TargetInterface *target = targetInterface();
    if (target->isConnected())
        throw HException(QStringLiteral("Target already connected"));
    target->connect(target->connectionText(), true);
}

void Loader::disconnect()
{
    TargetInterface *target = targetInterface();
    if (!target->isConnected())
        throw HException(QStringLiteral("Target is not connected"));
    target->disconnect();
}

void Loader::resetTarget()
{
    TargetInterface *target = targetInterface();
    if (!target->isConnected())
        throw HException(QStringLiteral("Target is not connected"));
    target->reset(false, false);
}

void Loader::download(bool eraseAll, bool download, bool verify)
{
    TargetInterface *target = targetInterface();
    if (!target->isConnected())
        throw HException(QStringLiteral("Target is not connected"));
    // Loading, the overlap check and preparation all come before beginAccess(), so a failure here
    // needs no endAccess().
    m_loadFiles.loadAndSort();
    if (m_loadFiles.hasOverlaps())
        throw HException(QStringLiteral("cannot download multiple load files because they overlap"));
    for (const LoadFileListEntry &entry : m_loadFiles.entries())
        target->prepareLoadFile(entry.file);
    if (!m_loaderName.isEmpty()) {
        downloadThroughLoader(target, download, verify);
        return;
    }
    target->beginAccess();
    try {
        if (download) {
            // With two files and neither erase-all condition true, both files are erased before
            // the first is written, so no erase can remove data just downloaded.
            if (eraseAll || target->eraseAllBeforeDownload()) {
                target->eraseAll();
            } else {
                for (const LoadFileListEntry &entry : m_loadFiles.entries())
                    target->eraseLoadFile(entry.file, QString::fromStdString(entry.name), false, true);
            }
            for (const LoadFileListEntry &entry : m_loadFiles.entries())
                target->download(entry.file, QString::fromStdString(entry.name), false, true);
            target->downloadFinished();
        }
        // Independent of the download step: with download false and verify true, the target is
        // only compared, and eraseAll has no effect.
        if (verify) {
            for (const LoadFileListEntry &entry : m_loadFiles.entries()) {
                const QString name = QString::fromStdString(entry.name);
                if (!target->verify(entry.file, name, false, false))
                    throw HException(QStringLiteral("Verification of ") + name + QStringLiteral(" has failed"));
            }
        }
    } catch (...) {
        // Closes the access begun above before passing the error on, including a failed
        // verification.
        target->endAccess();
        throw;
    }
    target->endAccess();
}

void Loader::downloadThroughLoader(TargetInterface *, bool, bool)
{
    // No target interface of this system offers a target loader.
    const QStringList loaders;
    // The list is empty, so every name ends in the exception, whose text is just the heading.
    if (!loaders.contains(m_loaderName)) {
        QString text = QStringLiteral("Supported loaders:");
        for (const QString &loader : loaders)
            text += QStringLiteral("\n\t") + loader;
        throw HException(text);
    }
}
