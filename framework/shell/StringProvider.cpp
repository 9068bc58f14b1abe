/*
 * Keeps the installed provider in a function-local static; installing another destroys the
 * previous one, so pointers from current() must not be kept.
 */
#include "shell/StringProvider.h"

#include <utility>

namespace {

std::unique_ptr<StringProvider> &installedProvider()
{
    static std::unique_ptr<StringProvider> provider;
    return provider;
}

} // namespace

StringProvider::~StringProvider() = default;

StringProvider *StringProvider::current()
{
    return installedProvider().get();
}

void StringProvider::install(std::unique_ptr<StringProvider> provider)
{
    installedProvider() = std::move(provider);
}
