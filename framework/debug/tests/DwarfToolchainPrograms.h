/*
 * Writes small C and C++ sources into a temporary folder, compiles them for 32-bit RISC-V and runs
 * the toolchain's tools on the results. The first call of instance() does all the building in the
 * constructor; later calls return the same object, so the tests share one set of programs. Tools
 * run inside the folder, which is why sources and programs are passed to them by bare name.
 * Callers check available() first, because without it a program may be missing. The folder is
 * removed when the object is destroyed.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Programs built once per test program by the packaged RISC-V GCC: a -nostdlib program of
// C and C++ units and a picolibc program, each with DWARF 4 and with the default DWARF 5,
// macros and name tables. Empty when the toolchain is not installed.
class DwarfToolchainPrograms
{
public:
    static const DwarfToolchainPrograms &instance()
    {
        static const DwarfToolchainPrograms programs;
        return programs;
    }

    // True only when all five programs were linked, nopub.elf included.
    bool available() const { return m_available; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }
    // The four programs the comparisons walk.
    static QStringList programNames() { return {"plain4.elf", "plain5.elf", "pico4.elf", "pico5.elf"}; }

    // Runs a tool of the toolchain ("readelf", "addr2line", ...) in the programs' folder;
    // false when it fails. Its standard output goes to output.
    bool run(const QString &tool, const QStringList &arguments, QString *output = nullptr) const
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        // An unknown tool gives an empty path here; the start then fails and the wait below
        // returns false, like a timeout or a non-zero exit code.
        process.start(QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-") + tool), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        return true;
    }

private:
    DwarfToolchainPrograms()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc")).isEmpty() || !m_dir.isValid())
            return;
        // Tests name lines of this text, counted from 1: 6 is counter, 10 is add(), 14 is the loop
        // head. Inserting a line means changing them too.
        write(QStringLiteral("main.c"), R"(#define ANSWER 42
#define EMPTY
#define TWICE(x) ((x) * 2)
#define ANSWERED 1
struct point { int x, y; };
int counter = 3;
int boxArea(int w, int h);
int scale(int value);
static int helper(struct point *p) { return p->x + p->y + ANSWER; }
int add(int a, int b)
{
    struct point p = { a, b };
    int r = helper(&p);
    for (int i = 0; i < b; ++i)
        r += TWICE(i);
    return r;
}
void _start(void)
{
    counter = add(counter, 2) + boxArea(counter, 4) + scale(counter);
    for (;;) {
    }
}
)");
        // The volatile sink forces a store on each pass, so the optimizer has to keep the loop and
        // its variables.
        write(QStringLiteral("util.c"), R"(#undef ANSWER
#define ANSWER 7
long long wide = 0x123456789abcdefLL;
static volatile int sink;
int scale(int value)
{
    int total = 0;
    for (int i = 0; i < value; ++i) {
        int step = i * ANSWER;
        sink = step;
        total += step;
    }
    return total + (int)(wide >> 40);
}
)");
        write(QStringLiteral("shapes.cpp"), R"(namespace geometry {
int counter = 5;
struct Box {
    int w, h;
    int area() const;
};
int Box::area() const { return w * h + counter; }
}
extern "C" int boxArea(int w, int h)
{
    geometry::Box box{w, h};
    return box.area();
}
)");
        write(QStringLiteral("hello.c"), R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#define GREETING "value %d"
static char buffer[64];
int scale(int value);
int main(void)
{
    snprintf(buffer, sizeof buffer, GREETING, scale(4));
    printf("%s %u\n", buffer, (unsigned)strlen(buffer));
    return atoi("12") - 12;
}
)");
        const QStringList common{"-march=rv32imac", "-mabi=ilp32", "-O1", "-g3", "-gpubnames"};
        const QStringList plain{"-nostdlib", "-fno-exceptions", "-fno-rtti", "main.c", "util.c", "shapes.cpp"};
        const QStringList pico{"--specs=picolibc.specs", "--oslib=semihost", "hello.c", "util.c"};
        // The chain stops at the first failure, and then every test that asks available() is
        // skipped.
        m_available = compile(common + QStringList{"-gdwarf-4"} + plain + QStringList{"-o", "plain4.elf"})
                      && compile(common + plain + QStringList{"-o", "plain5.elf"})
                      && compile(common + QStringList{"-gdwarf-4"} + pico + QStringList{"-o", "pico4.elf"})
                      && compile(common + pico + QStringList{"-o", "pico5.elf"})
                      // Without name tables the globals are found through the units.
                      && compile(QStringList{"-march=rv32imac", "-mabi=ilp32", "-O1", "-g"} + plain + QStringList{"-o", "nopub.elf"});
    }

    // A file that can't be opened is left out; the compile that needs it then fails.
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
