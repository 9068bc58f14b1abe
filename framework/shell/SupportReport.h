#pragma once

#include "packages/PackageSystemPackageInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class EnvironmentSettings;
class QTextStream;

// What the report says about the open solution; filled by the main window.
struct SupportReportSolution
{
    QString solutionPath; // empty: no solution
    bool hasActiveProject = false;
    QString activeProject;
    QString targetProcessor;
    QString buildConfiguration;
    QStringList buildCommandLines;
};

// The plain-text support report: which installed files changed (against the installation's
// CRC-32 manifest and each package's records), which options differ from their defaults, the
// packages, the crash dumps and the solution. Gathering can be cancelled between items; a
// cancelled report writes nothing.
class SupportReport
{
public:
    // Called before each item with the running count; false cancels the report.
    using Step = std::function<bool(int done)>;

    SupportReport(const QString &installationDirectory, const EnvironmentSettings *settings,
                  QList<PackageSystemPackageInfo> packages);

    // The manifest is read here, so that the number of items is known before gathering.
    int itemCount() const;
    // Checks the files, options and packages; false when a step cancelled.
    bool gather(const Step &step);
    void write(QTextStream &stream, const SupportReportSolution &solution, const QStringList &dumpFiles) const;

    static QString hex8(quint32 value);
    // The manifest status and problem lines after gather.
    const QString &systemFilesStatus() const { return m_systemStatus; }
    const QStringList &systemFileLines() const { return m_systemLines; }
    const QStringList &optionLines() const { return m_optionLines; }
    const QStringList &packageLines() const { return m_packageLines; }
    int installedPackageCount() const { return m_installedPackages; }
    // Whether a setting's value must not appear in a report (a password, key or token).
    static bool isSecretSetting(const QString &name);
    // The earliest creation time among the installation's main folders, in text date form.
    static QString installationDate(const QString &installationDirectory);

private:
    struct ManifestEntry
    {
        QString fileName;
        QString crc32;
    };
    void readManifest();
    // The problem suffix of one file against its expected CRC-32; empty when it matches.
    static QString fileProblem(const QString &path, quint32 expected);
    QString optionLine(const QString &name) const;
    void checkPackage(const PackageSystemPackageInfo &package);

    QString m_installation;
    const EnvironmentSettings *m_settings = nullptr;
    QList<PackageSystemPackageInfo> m_packages;
    QList<ManifestEntry> m_manifest;
    bool m_manifestRead = false;
    QString m_systemStatus;
    QStringList m_systemLines;
    QStringList m_optionLines;
    QStringList m_packageLines;
    int m_installedPackages = 0;
};
