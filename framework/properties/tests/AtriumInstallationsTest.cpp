/*
 * Checks how the list of installed programs is built from the registry, the installation folders
 * and the running program. Each test lays out fake installations in a temporary folder, builds a
 * list and compares it as "name version" texts. The tests that call addInstallation directly start
 * from target number 99, which matches no product and so gives an empty list.
 */
#include "properties/AtriumInstallations.h"
#include "testsupport/QStringPrinter.h"

#include "base/Directories.h"
#include "base/ProductIdentity.h"
#include "base/VendorLogos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Installations laid out as the installer leaves them: <root>/bin/qoAtrium, an optional
// <root>/bin/version.txt, and the registry in an application settings store of its own.
class AtriumInstallationsTest : public ::testing::Test
{
protected:
    // Settings go to an INI file in the temporary folder, so the tests neither read nor change the
    // user's own. This has to happen before a QSettings object is made, as the defaults apply only
    // to objects created afterwards. A fatal failure here keeps the test body from running, so the
    // tests may use names 0 and 1 unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("AtriumInstallationsTest"));
        QCoreApplication::setApplicationName(QStringLiteral("Launcher"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + QStringLiteral("/settings"));
        names = familyProductNames(0);
        ASSERT_GE(names.size(), 2);
    }

    // Makes an installation folder and its registry entry; the folder gets no executable when
    // withExecutable is false.
    QString install(const QString &product, const QString &registryVersion, const QByteArray &versionFile = QByteArray(),
                    bool withExecutable = true)
    {
        // Product "P" with version "4.10" gets the folder "P-4.10", so several versions of one
        // product can stand side by side.
        const QString root = dir.path() + QLatin1Char('/') + product + QLatin1Char('-') + registryVersion;
        EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/bin")));
        if (withExecutable)
            writeFile(root + QStringLiteral("/bin/qoAtrium"), "#!/bin/sh\n");
        // Null means no version file, while an empty but non-null array writes an empty one; hence
        // isNull and not isEmpty.
        if (!versionFile.isNull())
            writeFile(root + QStringLiteral("/bin/version.txt"), versionFile);
        QSettings settings;
        settings.setValue(QString::fromLatin1(companyName()) + QLatin1Char('/') + product + QStringLiteral("/Installer/")
                              + registryVersion + QStringLiteral("/DestDir"),
                          root);
        // Writes the entry at once, so a storage failure shows in the status here and not later as
        // an installation missing from the list.
        settings.sync();
        EXPECT_EQ(settings.status(), QSettings::NoError);
        return root;
    }

    // ASSERT leaves only the function it stands in and needs a void one. A failure here marks the
    // test as failed, but the caller goes on.
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(data), data.size());
    }

    // Gives the entries in list order, so comparing the result checks names, versions and sorting
    // together.
    static QStringList shown(const AtriumInstallations &list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.at(i)->productName + QLatin1Char(' ') + list.at(i)->version.toString();
        return texts;
    }

    // The version goes through VersionNumber, so that it is written the same way as in shown.
    QString running() const
    {
        return QString::fromLatin1(productFullName()) + QLatin1Char(' ')
            + VersionNumber::fromString(QString::fromLatin1(productVersion())).toString();
    }

    // The folder and everything in it are removed when the test ends.
    QTemporaryDir dir;
    QStringList names;
};

// The running program is listed even though nothing registered it. Indexes just past either end
// give null.
TEST_F(AtriumInstallationsTest, EmptyRegistryListsTheRunningProgramOnly)
{
    AtriumInstallations list(0, false);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(shown(list), QStringList{running()});
    EXPECT_EQ(list.at(0)->executablePath, executablePath());
    EXPECT_EQ(list.at(1), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
}

// Target 0 takes in the whole family and the running program, 1 and 2 pick the first and second
// family name, and the program's own number gives the running program alone. The cases share one
// registry, so only the target number makes the difference.
TEST_F(AtriumInstallationsTest, TargetNumberDecidesProductsAndRunningProgram)
{
    install(names.at(0), QStringLiteral("4.10"));
    install(names.at(1), QStringLiteral("4.11"));
    struct Case {
        int target;
        QStringList expected;
    } cases[] = {
        {0, {names.at(0) + QStringLiteral(" 4.10"), names.at(1) + QStringLiteral(" 4.11"), running()}},
        {1, {names.at(0) + QStringLiteral(" 4.10")}},
        {2, {names.at(1) + QStringLiteral(" 4.11")}},
        {productTargetNumber(), {running()}},
        {99, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        AtriumInstallations list(c.target, false);
        QStringList expected = c.expected;
        expected.sort(); // names ascending; one version each here
        EXPECT_EQ(shown(list), expected);
    }
}

// The installations are registered out of order. A revision letter ranks above the same version
// without one, so 4.20b comes before 4.20, and 4.12a before 4.12 but below 4.20.
TEST_F(AtriumInstallationsTest, VersionsOfOneProductNewestFirstAndNewestOnly)
{
    const QString product = names.at(0);
    install(product, QStringLiteral("4.12a"));
    install(product, QStringLiteral("4.20"));
    install(product, QStringLiteral("4.12"));
    install(product, QStringLiteral("4.20b"));

    AtriumInstallations all(1, false);
    EXPECT_EQ(shown(all), (QStringList{product + QStringLiteral(" 4.20b"), product + QStringLiteral(" 4.20"),
                                       product + QStringLiteral(" 4.12a"), product + QStringLiteral(" 4.12")}));
    AtriumInstallations newest(1, true);
    EXPECT_EQ(shown(newest), QStringList{product + QStringLiteral(" 4.20b")});
}

TEST_F(AtriumInstallationsTest, VersionFileOverridesRegistryVersion)
{
    const QString product = names.at(0);
    struct Case {
        const char *name;
        QByteArray file; // null: no version file
        const char *shownVersion;
    } cases[] = {
        {"file reads 4.22", "4.22\n", "4.22"},
        {"file with carriage return", "4.30a\r\nrest\n", "4.30a"},
        {"empty first line keeps the registry's", "\n4.99\n", "4.20"},
        {"empty file keeps the registry's", "", "4.20"},
        {"no file keeps the registry's", QByteArray(), "4.20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/bin")));
        writeFile(folder.path() + QStringLiteral("/bin/qoAtrium"), "x");
        if (!c.file.isNull())
            writeFile(folder.path() + QStringLiteral("/bin/version.txt"), c.file);
        AtriumInstallations list(99, false);
        // The result tells whether the entry is the running program, not whether it was added: it
        // is false here, yet the list holds one entry afterwards.
        EXPECT_FALSE(list.addInstallation(product, QStringLiteral("4.20"), folder.path() + QStringLiteral("/bin/qoAtrium")));
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.at(0)->version.toString(), QString::fromLatin1(c.shownVersion));
    }
}

TEST_F(AtriumInstallationsTest, VersionFileDecidesTheOrder)
{
    // Registered as 4.20 but the folder holds 4.22: it sorts above the real 4.21.
    const QString product = names.at(0);
    // By the registry's versions alone 4.21 would come first, so the expected order shows that the
    // file is read before sorting.
    install(product, QStringLiteral("4.20"), "4.22\n");
    install(product, QStringLiteral("4.21"));
    AtriumInstallations list(1, false);
    EXPECT_EQ(shown(list), (QStringList{product + QStringLiteral(" 4.22"), product + QStringLiteral(" 4.21")}));
}

// Covers a registered folder without the program, a version group without a folder, and direct
// calls with a missing file and with a directory.
TEST_F(AtriumInstallationsTest, EntriesWithoutExecutableAreSkipped)
{
    const QString product = names.at(0);
    install(product, QStringLiteral("4.10"), QByteArray(), false);
    install(product, QStringLiteral("4.11"));
    QSettings settings;
    // A version group without DestDir points nowhere.
    settings.setValue(QString::fromLatin1(companyName()) + QLatin1Char('/') + product
                          + QStringLiteral("/Installer/4.12/Other"),
                      1);
    settings.sync();
    AtriumInstallations list(1, false);
    EXPECT_EQ(shown(list), QStringList{product + QStringLiteral(" 4.11")});

    AtriumInstallations direct(99, false);
    EXPECT_FALSE(direct.addInstallation(product, QStringLiteral("4.1"), dir.path() + QStringLiteral("/missing/bin/qoAtrium")));
    EXPECT_FALSE(direct.addInstallation(product, QStringLiteral("4.1"), dir.path())); // a folder is no executable
    // The calls above also return false for an added entry that is not the running program, so
    // only the count shows that nothing was added.
    EXPECT_EQ(direct.count(), 0);
}

// Name and version must both match: the same name with 4.10, or another name with the program's
// version, is not the running program. The path plays no part, as all three calls pass the same
// one.
TEST_F(AtriumInstallationsTest, RunningProgramRecognisedByNameAndVersion)
{
    const QString full = QString::fromLatin1(productFullName());
    // This folder has no version file, so the versions passed below stand as they are.
    const QString exe = install(QStringLiteral("x"), QStringLiteral("1.00")) + QStringLiteral("/bin/qoAtrium");
    AtriumInstallations list(99, false);
    EXPECT_TRUE(list.addInstallation(full, QString::fromLatin1(productVersionString()), exe));
    EXPECT_FALSE(list.addInstallation(full, QStringLiteral("4.10"), exe));
    EXPECT_FALSE(list.addInstallation(QStringLiteral("Other"), QString::fromLatin1(productVersionString()), exe));

    // Once the running program was found, completing the list adds no second copy.
    list.completeList(false, true, 0);
    EXPECT_EQ(list.count(), 3);
    // With the first argument true only the newest version of each name stays, so the 4.10 entry
    // goes and two remain. "Other" was added with the program's own version, so the 4.22 expected
    // here has to follow that version when it changes.
    list.completeList(true, true, 0);
    EXPECT_EQ(shown(list), (QStringList{QStringLiteral("Other 4.22"), running()}));
}

// The prefix ends in the target number and a slash, so a key name can be put directly behind it.
TEST_F(AtriumInstallationsTest, LastSelectedPrefixNamesTheTargetNumber)
{
    EXPECT_EQ(AtriumInstallations::lastSelectedPrefix(20),
              QString::fromLatin1(companyName()) + QStringLiteral("/Meridix Launcher/Last Selected/20/"));
}

} // namespace
