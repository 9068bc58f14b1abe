#pragma once

#include <QString>

#include <memory>

// The source-indexing interface the main window keeps: the libclang library it uses and whether
// it runs in the IDE's process or in the index worker. The start-up names the library; without
// one indexing stays off.
class ClangInterface
{
public:
    ClangInterface(const QString &libraryPath, bool inProcess);

    const QString &libraryPath() const { return m_libraryPath; }
    bool inProcess() const { return m_inProcess; }
    // True while a request waits for its answer.
    bool isBusy() const { return m_busy; }
    void cancel() { m_busy = false; }

    // The library and the mode that the start-up hands over (step by step: the path expanded
    // from its setting, and whether indexing stays in the IDE's process).
    static void setLanguageIndex(const QString &libraryPath, bool inProcess);
    static QString languageIndexLibrary();
    // None while indexing is off, the library path is empty, or the library is missing.
    static std::unique_ptr<ClangInterface> create();

private:
    QString m_libraryPath;
    bool m_inProcess = false;
    bool m_busy = false;
};
