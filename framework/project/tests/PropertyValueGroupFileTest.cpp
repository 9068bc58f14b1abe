/*
 * Tests how property group files are parsed, how the chosen entries turn into defines, macros,
 * include options, libraries and packages, and how the registry caches the files. Several tests
 * take the file from the fixture's project and choose an entry by setting a property named like
 * the group in Common. Others construct a PropertyValueGroupFile themselves to look at time
 * stamps, pinning and class lists apart from the registry. Lists are compared in order, so
 * document order is part of what is checked.
 */
#include "PropertyGroupsFixture.h"

#include "base/XMLElement.h"

#include <QDateTime>
#include <QStringList>

namespace {

const QString common = QStringLiteral("Common");

class PropertyValueGroupFileTest : public PropertyGroupsTest
{
protected:
    // Marks groups that came from a package library, so that one comparison covers names, order
    // and origin: A1 from a library reads "A1 (library)".
    static QStringList groupNames(const PropertyValueGroupFile &file)
    {
        QStringList names;
        for (const PropertyValueGroupClass *group : file.classes())
            names.append(group->name() + (group->isFromLibrary() ? QStringLiteral(" (library)") : QString()));
        return names;
    }

    // Stores the choice as a plain property under the group's name. Unlike setPropertyGroupValue
    // it does not replace a choice without an entry, so a test can store "Nothing".
    void chooseInCommon(const char *groupName, const QString &choice)
    {
        setCommon(project, QString::fromLatin1(groupName), choice);
    }

    // Two package libraries, written in reverse order, and a library folder without groups.
    void writeLibraries()
    {
        // Library groups are looked up below this macro while a group file is being read, so tests
        // call this before they first ask for a file.
        classList.setGlobalMacro(QStringLiteral("PackagesDir"), path(QStringLiteral("packages")));
        writeFile(QStringLiteral("packages/libraries/libB/propertyGroups.xml"),
                  "<groups><group name=\"B1\" default=\"on\"><groupEntry name=\"on\">"
                  "<cdefine name=\"B_ON\"/><package name=\"PkgB\"/></groupEntry></group></groups>\n");
        writeFile(QStringLiteral("packages/libraries/libA/propertyGroups.xml"),
                  "<groups><group name=\"A1\" default=\"on\"><groupEntry name=\"on\">"
                  "<macro name=\"A_ON\" value=\"1\"/></groupEntry></group></groups>\n");
        writeFile(QStringLiteral("packages/libraries/empty/readme.txt"), "x\n");
        // Neither element is closed, so this file can't be parsed. Reading must pass over it and
        // still deliver the libraries beside it.
        writeFile(QStringLiteral("packages/libraries/broken/propertyGroups.xml"), "<groups><group name=\"X\">\n");
    }
};

TEST_F(PropertyValueGroupFileTest, GroupsAndEntriesAreReadInDocumentOrder)
{
    PropertyValueGroupFile *file = groupFile();
    ASSERT_NE(file, nullptr);
    // The extra parentheses keep the comma in the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(groupNames(*file), (QStringList{"LibVariant", "Board"}));
    const PropertyValueGroupClass *variant = file->findGroup(QStringLiteral("LibVariant"));
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->title(), QStringLiteral("Library Variant"));
    EXPECT_EQ(variant->defaultValue(), QStringLiteral("Small"));
    EXPECT_EQ(file->findGroup(QStringLiteral("libvariant")), nullptr);
    EXPECT_EQ(file->findGroup(QStringLiteral("x")), nullptr) << "only group elements are groups";

    const XMLElement *large = variant->findGroupEntry(QStringLiteral("Large"));
    ASSERT_NE(large, nullptr);
    EXPECT_STREQ(large->attribute("family"), "Big");
    EXPECT_EQ(variant->findGroupEntry(QStringLiteral("large")), nullptr);
}

TEST_F(PropertyValueGroupFileTest, DefinitionsFollowConfigurationAndPropertyConditions)
{
    // Debug Child gets DEBUG_ONLY through inheritance and Release does not, while COMMON_ONLY
    // holds in all rows. The property condition compares exactly: "Yes" brings in WHEN_X, "yes"
    // does not. WHEN_UNKNOWN is expected in no row, as its property has no class.
    const struct
    {
        const char *configuration;
        const char *optX; // null: not set
        QStringList expected;
    } cases[] = {
        {"Debug", nullptr, {"-DSMALL", "-DLEVEL=1", "-DDEBUG_ONLY", "-DCOMMON_ONLY"}},
        {"Debug Child", nullptr, {"-DSMALL", "-DLEVEL=1", "-DDEBUG_ONLY", "-DCOMMON_ONLY"}},
        {"Release", nullptr, {"-DSMALL", "-DLEVEL=1", "-DCOMMON_ONLY"}},
        {"Release", "Yes", {"-DSMALL", "-DLEVEL=1", "-DCOMMON_ONLY", "-DWHEN_X"}},
        {"Release", "yes", {"-DSMALL", "-DLEVEL=1", "-DCOMMON_ONLY"}},
        {"Common", nullptr, {"-DSMALL", "-DLEVEL=1", "-DCOMMON_ONLY"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.configuration) + " " + (c.optX ? c.optX : "-"));
        const QString configuration = QString::fromLatin1(c.configuration);
        // Drops what an earlier row may have stored, so that a null optX really means unset and
        // the class default No applies.
        system->removeLocalProperty(project, QStringLiteral("opt_x"), configuration);
        if (c.optX)
            system->setPropertyByName(project, QStringLiteral("opt_x"), configuration, QString::fromLatin1(c.optX));
        // The element put in beforehand shows that cdefines appends to the list and keeps what is
        // there.
        QStringList list{QStringLiteral("-Dkept")};
        system->cdefines(project, configuration, list);
        EXPECT_EQ(list, QStringList{QStringLiteral("-Dkept")} + c.expected);
    }
}

TEST_F(PropertyValueGroupFileTest, ReadersListTheChosenEntriesItems)
{
    PropertyValueGroupFile *file = groupFile();
    ASSERT_NE(file, nullptr);
    const QString release = QStringLiteral("Release");

    BuildMacroMap macros;
    file->macros(project, release, macros);
    // A group yields a macro under its own name that holds the choice, and then the macros of the
    // chosen entry. Board has no entry None, so Board=None is all it adds.
    EXPECT_EQ(macros, (BuildMacroMap{{"LibVariant", "Small"}, {"VariantDir", "small"}, {"Empty", ""},
                                     {"Board", "None"}}));

    QStringList options{QStringLiteral("-O2")};
    file->includeOptions(project, release, options);
    EXPECT_EQ(options, (QStringList{"-O2", "-I" + root + "/inc"})) << "an item without a value adds nothing";
    // The same item without the -I prefix; $(ProjectDir) is already expanded to the test's root.
    EXPECT_EQ(file->includeDirectories(project, release), QStringList{root + "/inc"});
    EXPECT_EQ(file->libraries(project, release), QStringList{"libsmall.a"});
    // The only library item is bound to Release, so Debug finds none.
    EXPECT_TRUE(file->libraries(project, QStringLiteral("Debug")).isEmpty());
    QStringList packages;
    PropertyValueGroupFileRegistry::packages(*file, project, common, packages);
    EXPECT_EQ(packages, QStringList{"SmallPkg"});

    chooseInCommon("LibVariant", QStringLiteral("Large"));
    chooseInCommon("Board", QStringLiteral("Eval"));
    // Starting from an empty map leaves only what Large and Eval give. VariantDir and Empty belong
    // to Small and must be gone.
    macros.clear();
    system->propertyGroupMacros(project, release, macros);
    EXPECT_EQ(macros, (BuildMacroMap{{"LibVariant", "Large"}, {"Board", "Eval"}, {"BoardName", "eval"}}));
    macros.clear();
    system->propertyGroupMacros(project, QStringLiteral("Debug"), macros);
    // BoardName is a Release item, so in Debug only the choices themselves remain.
    EXPECT_EQ(macros, (BuildMacroMap{{"LibVariant", "Large"}, {"Board", "Eval"}}));
    EXPECT_EQ(system->expandMacros(project, QStringLiteral("$(BoardName)-$(LibVariant)"), release),
              QStringLiteral("eval-Large")) << "group macros are build macros";
}

TEST_F(PropertyValueGroupFileTest, FlatteningWritesOwnGroupsIntoPlainProperties)
{
    writeLibraries();
    PropertyValueGroupFile *file = groupFile();
    ASSERT_NE(file, nullptr);
    file->applyChoices(project, common);

    // Reads what is stored on the project itself in Common, so a null string means that flattening
    // wrote nothing there.
    auto local = [this](const char *name) {
        return system->localPropertyValue(project, system->findPropertyClass(QString::fromLatin1(name)), common);
    };
    EXPECT_EQ(local("macros"), QStringLiteral("LibVariant=Small;VariantDir=small;Empty=;Board=None"))
        << "library groups are not flattened";
    // Only items that hold for Common are written: DEBUG_ONLY is left out, WHEN_X too because
    // opt_x is No, and so is WHEN_UNKNOWN.
    EXPECT_EQ(local("c_preprocessor_definitions"), QStringLiteral("SMALL;LEVEL=1;COMMON_ONLY"));
    // The trailing semicolon stems from the cinclude without a value. Flattening keeps it as an
    // empty list element, whereas includeOptions skips it.
    EXPECT_EQ(local("c_user_include_directories"), QStringLiteral("$(ProjectDir)/inc;")) << "texts stay unexpanded";
    EXPECT_TRUE(local("linker_additional_files").isNull()) << "a Release item is not a Common one";

    // Removing the first result makes the comparison below show the second run alone. "Nothing"
    // names no entry, so it survives as the group's macro but brings no items.
    system->removeLocalProperty(project, QStringLiteral("macros"), common);
    chooseInCommon("LibVariant", QStringLiteral("Nothing"));
    file->applyChoices(project, common);
    EXPECT_EQ(local("macros"), QStringLiteral("LibVariant=Nothing;Board=None"));
}

TEST_F(PropertyValueGroupFileTest, RegistryReusesFilesUntilTheyChange)
{
    PropertyValueGroupFileRegistry &registry = *system->propertyGroupFiles();
    const QString groups = path(QStringLiteral("propertyGroups.xml"));
    PropertyValueGroupFile *first = registry.find(groups);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.find(groups), first);
    // "None" and a null path share one file object without groups. That differs from a null
    // result, which stands for a file that couldn't be read.
    PropertyValueGroupFile *none = registry.find(QStringLiteral("None"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(registry.find(QString()), none);
    EXPECT_NE(none, first);
    EXPECT_TRUE(none->classes().isEmpty());

    const struct
    {
        const char *name;
        const char *file;
        QByteArray contents; // empty: not written
    } failures[] = {
        {"missing", "missing.xml", ""},
        {"not well formed", "broken.xml", "<groups><group name=\"x\">\n"},
        {"no root element", "empty.xml", "<!-- nothing -->\n"},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        if (!c.contents.isEmpty())
            writeFile(QString::fromLatin1(c.file), c.contents);
        EXPECT_EQ(registry.find(path(QString::fromLatin1(c.file))), nullptr);
    }

    writeFile(QStringLiteral("propertyGroups.xml"),
              "<groups><group name=\"Fresh\"><groupEntry name=\"a\"/></group></groups>\n");
    QFile touched(groups);
    // setFileTime needs an open file, and ReadWrite opens it without truncating the contents just
    // written.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // A rewrite shortly after the first read could carry the same time stamp, so the time is moved
    // ten seconds past the one the first file recorded.
    ASSERT_TRUE(touched.setFileTime(first->timeStamp().addSecs(10), QFileDevice::FileModificationTime));
    touched.close();
    PropertyValueGroupFile *second = registry.find(groups);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(groupNames(*second), QStringList{"Fresh"});
    // The replaced file is retired instead of deleted, because callers may still hold pointers to
    // it or its groups.
    EXPECT_EQ(registry.retiredCount(), 1);
    EXPECT_EQ(groupNames(*first), (QStringList{"LibVariant", "Board"})) << "the old file stays alive";

    // Clearing drops current and retired files alike, so first, second and none must not be used
    // after this.
    registry.clearPropertyGroupFiles();
    EXPECT_EQ(registry.currentCount(), 0);
    EXPECT_EQ(registry.retiredCount(), 0);
}

TEST_F(PropertyValueGroupFileTest, PackageLibrariesAddTheirGroupsAfterTheOwnOnes)
{
    writeLibraries();
    // The listing of the libraries folder includes "..", so a group file beside it counts too.
    writeFile(QStringLiteral("packages/propertyGroups.xml"), "<groups><group name=\"P0\"/></groups>\n");
    PropertyValueGroupFileRegistry &registry = *system->propertyGroupFiles();
    PropertyValueGroupFile *file = registry.find(path(QStringLiteral("propertyGroups.xml")));
    ASSERT_NE(file, nullptr);
    // The file's own groups come first, then those of the libraries sorted by folder name: "..",
    // libA, libB, although libB was written first. The folders empty and broken add nothing.
    EXPECT_EQ(groupNames(*file),
              (QStringList{"LibVariant", "Board", "P0 (library)", "A1 (library)", "B1 (library)"}));
    PropertyValueGroupFile *none = registry.find(QStringLiteral("None"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(groupNames(*none), (QStringList{"P0 (library)", "A1 (library)", "B1 (library)"}));
    // Eight is two new files times four libraries with a group file: the one beside the folder,
    // libA, libB and broken. The folder empty has no such file and isn't counted.
    EXPECT_EQ(registry.libraryCount(), 8) << "libraries are read for each new file, broken ones included";

    QStringList definitions;
    // The project sets neither A1 nor B1, so their default "on" is chosen. A1 offers only a macro
    // and P0 has no entries, which leaves B_ON.
    none->cdefines(project, common, definitions);
    EXPECT_EQ(definitions, QStringList{"-DB_ON"});

    registry.clearPropertyGroupFiles(); // each group is deleted once, by the file that read it
    EXPECT_EQ(registry.libraryCount(), 0);
}

TEST_F(PropertyValueGroupFileTest, PackageDependenciesOfASolutionAreCollected)
{
    writeLibraries();
    // The empty element and the second P1 must both disappear, leaving P1 and P2.
    setCommon(project, QStringLiteral("package_dependencies"), QStringLiteral("P1;;P1;P2"));
    ProjectElement *imported = addNode(solution, "solution", QStringLiteral("Imported"));
    ProjectElement *other = addNode(imported, "project", QStringLiteral("Other"));
    setCommon(other, QStringLiteral("package_dependencies"), QStringLiteral("P2;P3"));
    // Without a file of its own this project still sees the library groups, which is why PkgB
    // turns up a second time in the list for the solution.
    setCommon(other, QStringLiteral("property_groups_file_path"), QStringLiteral("None"));
    addNode(solution, "folder", QStringLiteral("Not a project"));

    QStringList list;
    system->projectPackageDependencies(project, list);
    // The project's own dependencies come first, then the packages of its chosen entries: SmallPkg
    // from the group file and PkgB from library group B1.
    EXPECT_EQ(list, (QStringList{"P1", "P2", "SmallPkg", "PkgB"}));

    QStringList all;
    system->collectPackageDependencies(solution, all);
    // Other's P2 is already listed and is merged, P3 is new, and PkgB from its groups is appended
    // again.
    EXPECT_EQ(all, (QStringList{"P1", "P2", "SmallPkg", "PkgB", "P3", "PkgB"})) << "group packages are not merged";

    QStringList signalled;
    QObject::connect(system.get(), &ProjectSystem::solutionPackageDependencies,
                     [&signalled](const QStringList &packages) { signalled = packages; });
    // A direct call emits the signal before it returns, so no event loop is needed here.
    system->checkPackageDependencies();
    EXPECT_EQ(signalled, all);
}

TEST_F(PropertyValueGroupFileTest, PinnedFileStaysUpToDateAfterItsFileChanged)
{
    const QString groups = path(QStringLiteral("propertyGroups.xml"));
    PropertyValueGroupFile file(groups);
    // Pinned before load, because load is where the time stamp would be taken.
    file.setPinned(true);
    ASSERT_TRUE(file.load(false));
    EXPECT_TRUE(file.timeStamp().isNull()) << "a pinned file takes no time stamp";
    PropertyValueGroupFile unpinned(groups);
    ASSERT_TRUE(unpinned.load(false));
    EXPECT_TRUE(unpinned.isUpToDate());

    QFile touched(groups);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(unpinned.timeStamp().addSecs(10), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_TRUE(file.isUpToDate());
    EXPECT_FALSE(unpinned.isUpToDate());
    // Once unpinned, the file is judged by its time stamp again. It has none, so it counts as out
    // of date.
    file.setPinned(false);
    EXPECT_FALSE(file.isUpToDate());
}

TEST_F(PropertyValueGroupFileTest, RegistryLooksGroupsUpInAFile)
{
    // The same object that the other tests hold as PropertyValueGroupFileRegistry.
    PropertyGroupFiles &registry = *system->propertyGroupFiles();
    PropertyValueGroupFile *file = registry.find(path(QStringLiteral("propertyGroups.xml")));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PropertyGroupFiles::findGroup(*file, QStringLiteral("Board")), file->findGroup(QStringLiteral("Board")));
    EXPECT_NE(PropertyGroupFiles::findGroup(*file, QStringLiteral("Board")), nullptr);
    EXPECT_EQ(PropertyGroupFiles::findGroup(*file, QStringLiteral("Nope")), nullptr);
    // Compares addresses: the caller gets the file's own list, not a copy of it.
    EXPECT_EQ(&PropertyGroupFiles::classes(*file), &file->classes());

    // Merged classes leave a list by pointer; the others stay in order.
    PropertyValueGroupFile other{QString()};
    other.addClasses(file->classes());
    other.addClasses({file->classes().at(0)});
    // Two groups plus the first one again make three, so adding doesn't filter out duplicates.
    EXPECT_EQ(other.classes().size(), 3);
    // One call takes out both occurrences of the first group and leaves Board.
    other.removeClasses({file->classes().at(0)});
    EXPECT_EQ(other.classes(), QList<PropertyValueGroupClass *>{file->classes().at(1)});
}

TEST_F(PropertyValueGroupFileTest, TextBetweenGroupsEndsTheGroupList)
{
    // An element with another name is skipped, but a text node stops the walk through the
    // siblings. Second is therefore still read after <other/>, while Third is not reached.
    writeFile(QStringLiteral("cdata.xml"), "<groups><group name=\"First\"/><other/><group name=\"Second\"/>"
                                           "<![CDATA[stop]]><group name=\"Third\"/></groups>\n");
    PropertyValueGroupFile file(path(QStringLiteral("cdata.xml")));
    ASSERT_TRUE(file.load(false));
    EXPECT_EQ(groupNames(file), (QStringList{"First", "Second"}));
    EXPECT_FALSE(file.timeStamp().isNull());
    EXPECT_FALSE(file.isPinned());
}

} // namespace
