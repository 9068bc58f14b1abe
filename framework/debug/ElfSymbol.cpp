/*
 * Keeps a symbol-table entry with its name and index, and makes mangled C++ names readable through
 * the C++ runtime's demangler.
 */
#include "debug/ElfSymbol.h"

#include <cxxabi.h>

#include <cstdlib>

ElfSymbol::ElfSymbol(const QString &name, const ElfSymbolEntry &entry, int index)
    : m_name(name)
    , m_entry(entry)
    , m_index(index)
{
}

ElfSymbol::~ElfSymbol() = default;

std::uint32_t ElfSymbol::value() const
{
    return m_entry.st_value;
}

QString demangleSymbolName(const QString &name, bool adsLinked)
{
    Q_UNUSED(adsLinked);
    // An extra leading underscore is dropped first: "__Z3foov" becomes "_Z3foov", which demangles
    // to "foo()".
    QByteArray bytes;
    if (name.startsWith(QLatin1String("_Z")))
        bytes = name.toLatin1();
    else if (name.startsWith(QLatin1String("__Z")))
        bytes = name.mid(1).toLatin1();
    else
        return name;
    int status = 0;
    char *readable = abi::__cxa_demangle(bytes.constData(), nullptr, nullptr, &status);
    if (!readable)
        return name;
    const QString result = QString::fromLatin1(readable);
    // Given no output buffer, the demangler allocates one with malloc, so the caller must free it.
    std::free(readable);
    return result;
}
