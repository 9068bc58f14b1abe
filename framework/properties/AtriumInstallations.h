#pragma once

#include "base/VersionNumber.h"

#include <QString>

#include <memory>
#include <vector>

// One installed version of a product of the family.
struct InstalledVersion {
    QString productName;
    VersionNumber version;
    QString executablePath;
};

// The family's installed versions, found through the installer's registry in the application
// settings store and ordered by product name, then newest version first.
class AtriumInstallations
{
public:
    // Target number 0 searches every product of the family; with newestOnly only the newest
    // version of each product stays.
    AtriumInstallations(int targetNumber, bool newestOnly);
    virtual ~AtriumInstallations();

    AtriumInstallations(const AtriumInstallations &) = delete;
    AtriumInstallations &operator=(const AtriumInstallations &) = delete;

    // Adds one installation when its executable exists; true when it is the running program.
    bool addInstallation(const QString &productName, const QString &versionText, const QString &executablePath);
    // Drops older versions with newestOnly, then adds the running program when no installation
    // found was it and the target number covers this product.
    void completeList(bool newestOnly, bool runningAdded, int targetNumber);

    int count() const { return int(m_versions.size()); }
    const InstalledVersion *at(int index) const;

    // Where the launcher remembers the last choice for a target number: prefix + "Product" and
    // prefix + "Version".
    static QString lastSelectedPrefix(int targetNumber);

private:
    void insertSorted(std::unique_ptr<InstalledVersion> version);

    std::vector<std::unique_ptr<InstalledVersion>> m_versions;
};
