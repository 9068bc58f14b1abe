/*
 * Builds a fixed set of RISC-V files on the first call of instance() and keeps them in a temporary
 * folder until the program ends. The constructor writes three C sources and runs gcc and ar
 * through run(), which also serves the tests. Tests must check available() before they rely on a
 * file, because it is true only if the compiler was found and each build step succeeded.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Objects, an executable and an archive built by the packaged RISC-V toolchain, once per test
// program. Empty when the toolchain is not installed.
class ElfToolchainFiles
{
public:
    static const ElfToolchainFiles &instance()
    {
        static const ElfToolchainFiles files;
        return files;
    }

    bool available() const { return m_available; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray bytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs a tool of the toolchain ("readelf", "ar", ...) in the files' folder; false when it
    // fails. Its standard output goes to output.
    bool run(const QString &tool, const QStringList &arguments, QString *output = nullptr) const
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-") + tool), arguments);
        // Covers a tool that does not start, one still running after 60 seconds, a crash and a
        // non-zero exit code. On failure output is left unchanged.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return true;
    }

private:
    ElfToolchainFiles()
    {
        // Returning early leaves m_available false from its initialiser.
        if (QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc")).isEmpty() || !m_dir.isValid())
            return;
        write(QStringLiteral("code.c"), R"(
int counter = 0x11223344;
int zeroed[16];
const char message[] = "hello";
static int hidden(int x) { return x + counter; }
int __attribute__((weak)) tunable(void) { return 7; }
extern int external(int);
int compute(int x) { zeroed[x & 15] = x; return hidden(x) + tunable() + external(message[x & 3]); }
)");
        write(QStringLiteral("other.c"), R"(
int external(int x) { return x * 3; }
int __attribute__((section(".fast"))) fastpath(int x) { return x - 1; }
)");
        write(QStringLiteral("start.c"), R"(
int compute(int);
void _start(void) { compute(3); for (;;) { } }
)");
        const QStringList common{QStringLiteral("-march=rv32imac"), QStringLiteral("-mabi=ilp32"), QStringLiteral("-O1")};
        // The chain stops at the first failure, and the objects come first because the link and
        // the archive need them. The long object name exceeds the 16-byte name field of an archive
        // member header, so ar has to store it separately.
        m_available = compile(common + QStringList{"-c", "code.c", "-o", "code.o"})
                      && compile(common + QStringList{"-c", "other.c", "-o", "a_very_long_object_name.o"})
                      && compile(common + QStringList{"-c", "start.c", "-o", "start.o"})
                      && compile(common + QStringList{"-nostdlib", "-Wl,--no-relax", "start.o", "code.o", "a_very_long_object_name.o", "-o", "program.elf"})
                      && run(QStringLiteral("ar"), {"rcs", "library.a", "code.o", "a_very_long_object_name.o"});
    }

    void write(const QString &name, const char *text)
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    bool compile(const QStringList &arguments) const { return run(QStringLiteral("gcc"), arguments); }

    QTemporaryDir m_dir;
    bool m_available = false;
};
