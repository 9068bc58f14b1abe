/*
 * Builds the list of installed versions from the settings groups in which the installer records a
 * directory per product and version. The constructor walks those groups and passes the expected
 * executable path to addInstallation, which drops entries whose program is gone and may correct
 * the version from a file beside it. Both additions and the running program go through
 * insertSorted, because completeList relies on the order when it keeps one version per name.
 * completeList has to run last, once it is known whether the running program was among those
 * found.
 */
#include "properties/AtriumInstallations.h"

#include "base/Directories.h"
#include "base/ProductIdentity.h"
#include "base/VendorLogos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

const QString installerGroup = QStringLiteral("/Installer");

bool sortsBefore(const InstalledVersion &a, const InstalledVersion &b)
{
    return lessByNameThenNewerVersion(a.productName, a.version, b.productName, b.version);
}

} // namespace

AtriumInstallations::AtriumInstallations(int targetNumber, bool newestOnly)
{
    const QString company = QString::fromLatin1(companyName());
    QSettings settings;
    bool runningAdded = false;
    const QStringList products = familyProductNames(targetNumber);
    for (const QString &product : products) {
        // For company C and product P this is "C/P/Installer"; the directory of version V is then
        // read from "C/P/Installer/V/DestDir".
        const QString group = company + QLatin1Char('/') + product + installerGroup;
        settings.beginGroup(group);
        const QStringList versions = settings.childGroups();
        // The group is closed before any value is read, since the loop below uses full keys, which
        // would otherwise be looked up beneath this group.
        settings.endGroup();
        for (const QString &version : versions) {
            const QString root = settings.value(group + QLatin1Char('/') + version + QStringLiteral("/DestDir")).toString();
            // Without a root the path would name /bin/qoAtrium of this machine, no installation.
            if (root.isEmpty())
                continue;
            if (addInstallation(product, version, root + QStringLiteral("/bin/qoAtrium")))
                runningAdded = true;
        }
    }
    completeList(newestOnly, runningAdded, targetNumber);
}

AtriumInstallations::~AtriumInstallations() = default;

const InstalledVersion *AtriumInstallations::at(int index) const
{
    // An index out of range, negative ones included, gives null. The list keeps ownership of what
    // is returned.
    if (index < 0 || index >= count())
        return nullptr;
    return m_versions[size_t(index)].get();
}

QString AtriumInstallations::lastSelectedPrefix(int targetNumber)
{
    return QString::fromLatin1(companyName()) + QStringLiteral("/Meridix Launcher/Last Selected/")
        + QString::number(targetNumber) + QLatin1Char('/');
}

bool AtriumInstallations::addInstallation(const QString &productName, const QString &versionText,
                                          const QString &executablePath)
{
    const QFileInfo executable(executablePath);
    if (!executable.isFile())
        return false;
    auto installed = std::make_unique<InstalledVersion>();
    installed->productName = productName;
    installed->version.parse(versionText);
    installed->executablePath = executablePath;

    // The installation's own version file knows better than the registry's group name.
    const QString root = QFileInfo(executable.absolutePath()).absolutePath();
    // Two steps up from the executable: "/opt/p/bin/qoAtrium" gives "/opt/p", so the file read is
    // "/opt/p/bin/version.txt". When it can't be opened, the version from the group name stands.
    QFile versionFile(root + QStringLiteral("/bin/version.txt"));
    if (versionFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A first line longer than this is no version; only its start is read.
        const QString line = QString::fromUtf8(versionFile.readLine(256)).trimmed();
        if (!line.isEmpty())
            installed->version.parse(line);
    }
    insertSorted(std::move(installed));
    // Compares the version text passed in, not the one that version.txt may have put in its place.
    return productName == QLatin1String(productFullName()) && versionText == QLatin1String(productVersionString());
}

void AtriumInstallations::completeList(bool newestOnly, bool runningAdded, int targetNumber)
{
    if (newestOnly) {
        // The list is sorted, so the first of each name is its newest.
        auto last = std::unique(m_versions.begin(), m_versions.end(),
                                [](const std::unique_ptr<InstalledVersion> &a, const std::unique_ptr<InstalledVersion> &b) {
                                    return a->productName == b->productName;
                                });
        // std::unique moves the kept entries to the front, and the erase cuts off the rest. P 3.0,
        // P 2.0, Q 1.0 becomes P 3.0, Q 1.0.
        m_versions.erase(last, m_versions.end());
    }
    // Comes after the pruning, so a running program added here stays listed even beside a newer
    // version of the same product.
    if (!runningAdded && (targetNumber == 0 || targetNumber == productTargetNumber())) {
        auto running = std::make_unique<InstalledVersion>();
        running->productName = QString::fromLatin1(productFullName());
        running->version.parse(QString::fromLatin1(productVersion()));
        running->executablePath = executablePath();
        insertSorted(std::move(running));
    }
}

// Among entries that sort as equal, the one inserted last comes first, so it is also the one that
// pruning by name keeps.
void AtriumInstallations::insertSorted(std::unique_ptr<InstalledVersion> version)
{
    // Before the first element that does not sort before it.
    auto place = std::find_if(m_versions.begin(), m_versions.end(),
                              [&](const std::unique_ptr<InstalledVersion> &other) { return !sortsBefore(*other, *version); });
    m_versions.insert(place, std::move(version));
}
