/*
 * Collects what differs from a fresh installation and prints it as plain text. The constructor
 * reads the manifest, so itemCount is known before gather walks the manifest entries, the settings
 * and the packages in that order, calling the step before each. Findings build up as text lines in
 * the members, and write prints those lines with facts it asks for at that moment, such as the
 * version and the current folder. As gather appends to the lines and counts, one object serves one
 * gathering, which has to come before write.
 */
#include "shell/SupportReport.h"

#include "base/Directories.h"
#include "base/Path.h"
#include "base/ProductIdentity.h"
#include "base/SystemServices.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Starts with a slash because it is appended directly to the installation folder.
const QString manifestName = QStringLiteral("/bin/manifest.xml");

// The underline is passed in rather than computed, so a changed title needs its underline changed
// too. The blank line at the end separates the sections.
void writeSection(QTextStream &stream, const char *title, const char *underline, const QStringList &lines)
{
    stream << title << '\n' << underline << '\n';
    for (const QString &line : lines)
        stream << line << '\n';
    stream << '\n';
}

} // namespace

// The settings are only pointed to and may be null; they must outlive the report.
SupportReport::SupportReport(const QString &installationDirectory, const EnvironmentSettings *settings,
                             QList<PackageSystemPackageInfo> packages)
    : m_installation(installationDirectory)
    , m_settings(settings)
    , m_packages(std::move(packages))
{
    readManifest();
}

// Pads to eight digits, so 0x1a2b gives "00001A2B". Callers add the "0x" themselves, since toUpper
// would also change its x.
QString SupportReport::hex8(quint32 value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// Matches anywhere in the name and in any case, so "Proxy Password" counts as secret. The
// expression is built once and reused for each setting.
bool SupportReport::isSecretSetting(const QString &name)
{
    static const QRegularExpression secret(QStringLiteral("password|passphrase|secret|token|credential|api key"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch();
}

// Folders that do not exist are skipped. Of the dates 3 May, 1 May and 7 May the result is 1 May;
// with no usable date it is an empty text.
QString SupportReport::installationDate(const QString &installationDirectory)
{
    QDateTime earliest;
    for (const char *folder : {"bin", "html", "html/images", "include", "lib"}) {
        const QFileInfo info(installationDirectory + QLatin1Char('/') + QLatin1String(folder));
        if (!info.exists())
            continue;
        // Not every file system records a creation time; the last change is the best left.
        QDateTime created = info.birthTime();
        if (!created.isValid())
            created = info.lastModified();
        if (created.isValid() && (!earliest.isValid() || created < earliest))
            earliest = created;
    }
    return earliest.toString(Qt::TextDate);
}

// Each failure leaves its own status text and no entries, and m_manifestRead stays false so that
// gather keeps that text. Entries without a file name are dropped. The CRC stays text here, which
// lets gather tell a missing value from a malformed one.
void SupportReport::readManifest()
{
    const QString path = m_installation + manifestName;
    QFile file(path);
    if (!file.exists()) {
        m_systemStatus = QStringLiteral("NO MANIFEST FILE");
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_systemStatus = QStringLiteral("CANNOT READ MANIFEST");
        return;
    }
    QDomDocument document;
    if (!document.setContent(&file)) {
        m_systemStatus = QStringLiteral("ERROR IN MANIFEST");
        return;
    }
    const QDomNodeList files = document.elementsByTagName(QStringLiteral("file"));
    for (int i = 0; i < files.count(); ++i) {
        const QDomElement element = files.at(i).toElement();
        const QString name = element.attribute(QStringLiteral("file_name"));
        if (!name.isEmpty())
            m_manifest.append({name, element.attribute(QStringLiteral("crc32"))});
    }
    m_manifestRead = true;
}

// Must match the steps that gather takes: with 1000 manifest entries, 300 settings and 2 packages
// it is 1302, the last count a full run passes to the step. Packages that are not installed count
// too.
int SupportReport::itemCount() const
{
    const int settings = m_settings ? int(m_settings->settingsByName().size()) : 0;
    return int(m_packages.size()) + settings + int(m_manifest.size());
}

// The result is appended to a file name, hence the leading colon. Existence is tested first, so
// that a missing file is not reported as unreadable.
QString SupportReport::fileProblem(const QString &path, quint32 expected)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral(": MISSING");
    quint32 computed = 0;
    if (!fileCrc32(Path(path), computed))
        return QStringLiteral(": UNREADABLE");
    if (computed != expected)
        return QStringLiteral(": MODIFIED (read 0x") + hex8(computed) + QStringLiteral(" expected 0x")
            + hex8(expected) + QLatin1Char(')');
    return QString();
}

// Needs non-null settings, which gather checks. Empty means nothing to report: no such setting, no
// property class, or a value equal to its default. A value of 4 with default 8 gives "Page > Group
// > Title: 4 (default value is 8)".
QString SupportReport::optionLine(const QString &name) const
{
    const PropertyValue *value = m_settings->settingsByName().value(name);
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass)
        return QString();
    const QString text = value->value();
    const QString &defaultText = propertyClass->defaultValue();
    if (text == defaultText)
        return QString();
    // The comparison above uses the real text, so a changed secret is still listed, with its value
    // replaced.
    const QString shown = isSecretSetting(name) ? QStringLiteral("(not shown)") : text;
    QString line = propertyClass->page() + QStringLiteral(" > ") + propertyClass->group() + QStringLiteral(" > ")
        + propertyClass->title() + QStringLiteral(": ") + shown;
    if (!defaultText.isEmpty())
        line += QStringLiteral(" (default value is ") + defaultText + QLatin1Char(')');
    return line;
}

// Adds one line for the package and, if files differ, an indented line for each of them. The file
// lines are collected first because the package line, which comes before them, ends in OK or
// MODIFIED depending on whether there are any.
void SupportReport::checkPackage(const PackageSystemPackageInfo &package)
{
    ++m_installedPackages;
    QString line = package.name + QStringLiteral(" version ") + package.installedVersion;
    if (package.isUpdateAvailable())
        line += QStringLiteral(" (NOT LATEST VERSION)");
    // A package that records no folder is looked up in the common packages folder, given as a
    // macro that is expanded here.
    const QString folder = PropertyClassList::expandMacros(
        package.folder.isEmpty() ? QStringLiteral("$(PackagesDir)") : package.folder);
    QStringList fileLines;
    for (const PackageSystemPackageInfo::InstalledFile &file : package.files) {
        // The package's own description is rewritten on installation, so it never matches.
        if (file.name.endsWith(QLatin1String("_package.xml")))
            continue;
        const QString problem = fileProblem(folder + QLatin1Char('/') + file.name, file.crc32);
        if (!problem.isEmpty())
            fileLines.append(QStringLiteral("  ") + file.name + problem);
    }
    if (fileLines.isEmpty()) {
        m_packageLines.append(line + QStringLiteral(": OK"));
        return;
    }
    m_packageLines.append(line + QStringLiteral(": MODIFIED"));
    m_packageLines += fileLines;
}

// The count runs on through all three loops. A cancelled run returns at once and keeps the lines
// found so far, so the caller must not go on to write after false.
bool SupportReport::gather(const Step &step)
{
    int done = 0;
    for (const ManifestEntry &entry : std::as_const(m_manifest)) {
        if (!step(++done))
            return false;
        QString problem;
        bool valid = false;
        const quint32 expected = entry.crc32.toUInt(&valid, 16);
        // An empty text fails the hexadecimal conversion too, so it is tested first to get its own
        // message.
        if (entry.crc32.isEmpty())
            problem = QStringLiteral(": NO CRC-32 IN MANIFEST");
        else if (!valid)
            problem = QStringLiteral(": INVALID CRC-32 IN MANIFEST");
        else
            problem = fileProblem(m_installation + QLatin1Char('/') + entry.fileName, expected);
        if (!problem.isEmpty())
            m_systemLines.append(entry.fileName + problem);
    }
    // Replaces the status only when entries were really checked; otherwise the reason set by
    // readManifest would be lost.
    if (m_manifestRead && !m_manifest.isEmpty())
        m_systemStatus = m_systemLines.isEmpty() ? QStringLiteral("OK") : QStringLiteral("MODIFIED");
    if (m_settings) {
        for (const QString &name : m_settings->settingsByName().keys()) {
            if (!step(++done))
                return false;
            const QString line = optionLine(name);
            if (!line.isEmpty())
                m_optionLines.append(line);
        }
    }
    for (const PackageSystemPackageInfo &package : std::as_const(m_packages)) {
        // The step comes before the installed test, so the count also advances for packages that
        // are passed over.
        if (!step(++done))
            return false;
        if (package.isInstalled())
            checkPackage(package);
    }
    return true;
}

// The summary is printed in every case, while the detail sections below it appear only when they
// have content. The package section depends on the number of installed packages, so it also lists
// unchanged ones.
void SupportReport::write(QTextStream &stream, const SupportReportSolution &solution,
                          const QStringList &dumpFiles) const
{
    stream << "Overview\n--------\n";
    stream << "Version: " << productVersion() << '\n';
    stream << "Build: " << productBuildNumber() << '.' << productBuildRevision() << '\n';
    stream << "Variant: Linux x86 " << productArchitecture() << '\n';
    stream << "Operating System: " << operatingSystemDescription() << ' ' << machineName() << '\n';
    stream << "System Files: " << m_systemStatus << '\n';
    stream << "Environment Options: " << (m_optionLines.isEmpty() ? "OK" : "MODIFIED") << '\n';
    stream << "Installed Packages: " << m_installedPackages << '\n';
    stream << "Dump Files: " << dumpFiles.size() << '\n';
    stream << "Current Working Directory: " << QDir::currentPath() << '\n';
    if (solution.solutionPath.isEmpty()) {
        stream << "Current Solution: NO SOLUTION LOADED\n";
    } else {
        stream << "Current Solution: " << solution.solutionPath << '\n';
        if (solution.hasActiveProject) {
            stream << "Active Project: " << solution.activeProject << '\n';
            if (!solution.targetProcessor.isEmpty())
                stream << "Target Processor: " << solution.targetProcessor << '\n';
        } else {
            stream << "Active Project: NO ACTIVE PROJECT SELECTED\n";
        }
        stream << "Active Build Configuration: " << solution.buildConfiguration << '\n';
    }
    stream << "Installation Date: " << installationDate(m_installation) << '\n';
    stream << "Current Date: " << QDateTime::currentDateTime().toString(Qt::TextDate) << '\n';
    stream << '\n';
    if (!m_systemLines.isEmpty())
        writeSection(stream, "Modified System Files", "-------------------------", m_systemLines);
    if (!m_optionLines.isEmpty())
        writeSection(stream, "Modified Environment Options", "-----------------------------", m_optionLines);
    if (m_installedPackages != 0)
        writeSection(stream, "Installed Packages", "------------------", m_packageLines);
    if (!dumpFiles.isEmpty())
        writeSection(stream, "Dump Files", "----------", dumpFiles);
    // The same two conditions under which the summary names an active project.
    if (!solution.solutionPath.isEmpty() && solution.hasActiveProject) {
        stream << "Build Command Lines\n-------------------\n";
        for (const QString &line : solution.buildCommandLines)
            stream << line << '\n';
        stream << '\n';
    }
}
