#pragma once

#include <QString>

#include <memory>

// The source of user-interface texts looked up by key. Only the IDE installs one (when it builds
// its user interface), so other programs see no provider and get no catalogue texts.
class StringProvider
{
public:
    StringProvider() = default;
    StringProvider(const StringProvider &) = delete;
    StringProvider &operator=(const StringProvider &) = delete;
    virtual ~StringProvider();

    // The text of the key, or an empty text when there is none.
    virtual QString message(const QString &key) const = 0;

    // The installed provider, or null when none is installed.
    static StringProvider *current();
    // Replaces the installed provider; a null one leaves the program without a provider.
    static void install(std::unique_ptr<StringProvider> provider);
};
