/*
 * Checks that the provider file below an installation's bin folder becomes a list of source
 * control providers, with their options registered as environment settings. The loader appends to
 * a list the caller passes in and creates the options through the settings object, so a test looks
 * at both results. One test follows a file with several odd elements through to names, options and
 * lookup. The other requires that an unusable file leaves list and settings empty.
 */
#include "properties/SourceControlProvider.h"

#include "EnvironmentTestSupport.h"
#include "PropertyTestSupport.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"

TEST(SourceControlProvider, ReadsProvidersAndTheirOptions)
{
    UserFolderScope user;
    ASSERT_TRUE(user.folder.isValid());
    const QString installation = user.folder.path() + "/install";
    // The file mixes accepted and skipped elements. A provider is recognised by its place under
    // the root, so the element called anything counts too. Options are matched by exact tag name:
    // the comment element and the capitalised Property are passed over, which leaves Git two
    // options.
    ASSERT_TRUE(writeBytes(installation + "/bin/scproviders.xml", R"(<?xml version="1.0"?>
<!-- providers -->
<providers>
  <provider name="Git" dll="libgitprovider.so" repositoryname="repository" browse="Browse Git">
    <property name="Source Control/Git/Executable" type="FileName" group="Git" short="Git Executable" default="/usr/bin/git"/>
    <comment>ignored</comment>
    <Property name="Source Control/Git/Wrong Case" type="String"/>
    <property name="Source Control/Git/Timeout" type="IntegerRange" minimum="1" maximum="60" default="10"/>
  </provider>
  <anything name="Bare"/>
  <provider name="Subversion" dll="libsvnprovider.so">
    <property name="Source Control/Git/Executable" type="String" group="Svn" default="svn"/>
  </provider>
</providers>
)"));
    EnvironmentSettings settings(false);
    QList<SourceControlProvider> providers;
    // An entry that is already present must survive in front, as the loader adds to the list and
    // does not clear it.
    providers.append(SourceControlProvider{"Earlier", "", "", "", {}, {}, nullptr, nullptr});
    loadSourceControlProviders(providers, settings, installation);

    ASSERT_EQ(providers.size(), 4);
    struct Case
    {
        const char *name;
        const char *library;
        const char *repository;
        const char *browse;
        QStringList options;
    } cases[] = {
        {"Earlier", "", "", "", {}},
        {"Git", "libgitprovider.so", "repository", "Browse Git",
         textList({"Source Control/Git/Executable", "Source Control/Git/Timeout"})},
        {"Bare", "", "", "", {}},
        {"Subversion", "libsvnprovider.so", "", "", textList({"Source Control/Git/Executable"})},
    };
    for (int i = 0; i < providers.size(); ++i) {
        const Case &c = cases[i];
        const SourceControlProvider &provider = providers.at(i);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(provider.name, QString::fromUtf8(c.name));
        EXPECT_EQ(provider.libraryName, QString::fromUtf8(c.library));
        EXPECT_EQ(provider.repositoryName, QString::fromUtf8(c.repository));
        EXPECT_EQ(provider.browseText, QString::fromUtf8(c.browse));
        QStringList names;
        for (const auto &option : provider.options) {
            ASSERT_FALSE(option.isNull());
            names.append(option->propertyClass()->name());
            // The file states no page for an option, yet each one must land on this page.
            EXPECT_EQ(option->propertyClass()->page(), QStringLiteral("Source Control"));
            EXPECT_EQ(option->storeIndex(), 1);
        }
        EXPECT_EQ(names, c.options);
        // Reading the description names the library but leaves the library pointer null.
        EXPECT_EQ(provider.library, nullptr);
    }
    // Provider 1 is Git, after the earlier entry at 0, and its option 1 is the timeout, as the
    // skipped elements take no position.
    const PropertyClass *timeout = providers.at(1).options.at(1)->propertyClass();
    EXPECT_EQ(timeout->type(), int(PropertyClass::IntegerRange));
    EXPECT_EQ(timeout->maximum(), 60);
    EXPECT_EQ(providers.at(1).options.at(1)->value(), QStringLiteral("10"));

    // The later provider's option of the same name wins the lookup; both providers keep theirs.
    EXPECT_EQ(settings.findSetting("Source Control/Git/Executable"), providers.at(3).options.at(0).data());
    EXPECT_EQ(providers.at(1).options.at(0)->value(), QStringLiteral("/usr/bin/git"));
    // Two options from Git and one from Subversion: the repeated name does not replace the first
    // setting on the page.
    EXPECT_EQ(settings.pageSettings("Source Control")->size(), 3);
}

TEST(SourceControlProvider, MissingOrBrokenFilesAddNothing)
{
    UserFolderScope user;
    ASSERT_TRUE(user.folder.isValid());
    const QString installation = user.folder.path();
    // The broken text opens a complete provider tag before it ends, so an empty result shows that
    // nothing read ahead of the error is kept. An empty text still creates a file, unlike null.
    struct Case
    {
        const char *label;
        const char *text; // null: no file
    } cases[] = {
        {"no file", nullptr},
        {"not well formed", "<providers><provider name=\"Git\">"},
        {"empty", ""},
        {"only a comment", "<!-- nothing -->"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what an earlier case wrote; otherwise the outcome would depend on the order of
        // the table.
        QFile::remove(installation + "/bin/scproviders.xml");
        if (c.text) {
            ASSERT_TRUE(writeBytes(installation + "/bin/scproviders.xml", c.text));
        }
        EnvironmentSettings settings(false);
        QList<SourceControlProvider> providers;
        loadSourceControlProviders(providers, settings, installation);
        EXPECT_TRUE(providers.isEmpty());
        EXPECT_TRUE(settings.pageNames().isEmpty());
    }
}
