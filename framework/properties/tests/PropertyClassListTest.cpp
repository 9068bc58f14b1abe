/*
 * Checks the list that holds macros and the property classes describing them, along with the text
 * expansion built on it. Macros live in a system table and a global one, and a caller may bring a
 * table of its own, which is consulted first. Some static functions take no list and work on the
 * one published with setGlobal, so their tests publish a list and withdraw it afterwards, by hand
 * or through GlobalListFixture. That pointer is shared by the whole process, and a test that left
 * it set would affect later ones.
 */
#include "properties/PropertyClassList.h"

#include "base/Path.h"
#include "base/ProductIdentity.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "properties/PropertyClass.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Table = QMap<QString, QString>;

// The element and attribute calls below are given char texts of their own instead of literals. The
// length comes from strlen, so a text ends at its first null byte and a null pointer must not be
// passed.
char *copy(const char *text)
{
    return duplicateString(text, std::strlen(text));
}

// Publishes a fresh list as the program-wide one for the length of a test.
class GlobalListFixture : public ::testing::Test
{
protected:
    // setGlobal keeps the address and makes no copy, so macros that a test adds to list are seen
    // by the static functions at once.
    void SetUp() override { PropertyClassList::setGlobal(&list); }
    // Withdrawn before the fixture destroys list, so that a later test finds no program-wide list;
    // one of them asserts that there is none.
    void TearDown() override { PropertyClassList::setGlobal(nullptr); }

    PropertyClassList list;
};

} // namespace

// A new list holds nine clock names, stored with empty values, and seven host and target names.
// Row i is compared with at(i), so the table follows the order of definition and a new built-in
// macro needs its row at the matching position.
TEST(PropertyClassList, ConstructorDefinesHostAndClockMacros)
{
    const PropertyClassList list;
    const QString product = QString::fromLatin1(productName());
    const struct
    {
        const char *name;
        QString value;
        QString description;
    } expected[] = {
        {"Date", "", "Day Month Year e.g. 21 June 2011."},
        {"DateYear", "", "Year e.g. 2011."},
        {"DateMonth", "", "Month e.g. June."},
        {"DateDay", "", "Day e.g. 21."},
        {"Time", "", "Hour:Minutes:Seconds e.g. 15:34:03."},
        {"TimeHour", "", "Hour e.g. 15."},
        {"TimeMinute", "", "Minute e.g. 34."},
        {"TimeSecond", "", "Seconds e.g. 03."},
        {"UnixTime", "", "Seconds since 00:00, Jan 1 1970 UTC"},
        {"HostArch", "x86", "The CPU architecture that " + product + " is running on e.g. x86."},
        {"HostOS", "linux", "The name of the operating system that " + product + " is running on e.g. win."},
        {"Micro", "ZEZAR", "The " + product + " target e.g. ARM."},
        {"TargetID", "20", "ID number representing the " + product + " target."},
        {"HostEXE", "", "The file extension for executables on the CPU that " + product + " is running on e.g. .exe."},
        {"HostDLLExt", ".so",
         "The file extension for dynamic link libraries used by the operating system that " + product
             + " is running on e.g. .dll, .so, .dylib."},
        {"HostDLL", ".so",
         "The file extension for dynamic link libraries on the CPU that " + product + " is running on e.g. .dll."},
    };
    // This has to stop the test on a mismatch: the loop below runs to the list's own count and
    // would read past the end of the table.
    ASSERT_EQ(list.count(), int(std::size(expected)));
    EXPECT_EQ(list.systemMacros().size(), int(std::size(expected)));
    for (int i = 0; i < list.count(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const QString name = QString::fromLatin1(expected[i].name);
        EXPECT_EQ(list.systemMacro(name), expected[i].value);
        // A null and an empty string compare equal, so this check is what tells a macro defined
        // with an empty value, such as HostEXE, from an unknown name.
        EXPECT_FALSE(list.systemMacro(name).isNull());
        EXPECT_EQ(list.at(i)->name(), "$(" + name + ")");
        EXPECT_EQ(list.at(i)->description(), expected[i].description);
    }
    EXPECT_EQ(list.leadCharacter(), '$');
    EXPECT_TRUE(list.globalMacros().isEmpty());
}

TEST(PropertyClassList, SystemAndGlobalLookups)
{
    PropertyClassList list;
    EXPECT_TRUE(list.systemMacro(QStringLiteral("Nothing")).isNull());
    EXPECT_TRUE(list.globalMacro(QStringLiteral("Nothing")).isNull());
    // Only the expander computes the clock names.
    EXPECT_EQ(list.systemMacro(QStringLiteral("Date")), QString());

    list.defineSystemMacro(QStringLiteral("Tool"), QStringLiteral("system"), QString());
    // globalMacro falls back to the system table when the global one lacks the name, while
    // systemMacro never returns a global value. The lookups of Tool below go from system to global
    // and back.
    EXPECT_EQ(list.globalMacro(QStringLiteral("Tool")), QStringLiteral("system"));
    list.setGlobalMacro(QStringLiteral("Tool"), QStringLiteral("global"));
    EXPECT_EQ(list.globalMacro(QStringLiteral("Tool")), QStringLiteral("global"));
    EXPECT_EQ(list.systemMacro(QStringLiteral("Tool")), QStringLiteral("system"));
    // A null value removes the global entry instead of storing it, so the system value shows
    // through again.
    list.setGlobalMacro(QStringLiteral("Tool"), QString());
    EXPECT_EQ(list.globalMacro(QStringLiteral("Tool")), QStringLiteral("system"));
    EXPECT_FALSE(list.globalMacros().contains(QStringLiteral("Tool")));
    // Removing an absent name is harmless.
    list.setGlobalMacro(QStringLiteral("Absent"), QString());
    EXPECT_TRUE(list.globalMacros().isEmpty());
    // Names are exact.
    EXPECT_TRUE(list.systemMacro(QStringLiteral("tool")).isNull());

    // The system macro table is handed out as a copy.
    QMap<QString, QString> copy = list.systemMacros();
    // The copy was taken before Later was defined and must not gain it. In the other direction,
    // Mine goes into the copy and must not reach the list.
    list.defineSystemMacro(QStringLiteral("Later"), QStringLiteral("1"), QString());
    EXPECT_FALSE(copy.contains(QStringLiteral("Later")));
    copy.insert(QStringLiteral("Mine"), QStringLiteral("2"));
    EXPECT_TRUE(list.systemMacro(QStringLiteral("Mine")).isNull());
    EXPECT_EQ(list.systemMacros().value(QStringLiteral("Later")), QStringLiteral("1"));
}

// A macro without a description is defined but gets no property class. With one, each definition
// appends a class even if the name is already there: Shown, defined twice, gives classes at
// builtIns and builtIns + 1, while the value table holds just the last value, "b".
TEST(PropertyClassList, DefiningMacrosAddsClassesOnlyWithDescriptions)
{
    PropertyClassList list;
    const int builtIns = list.count();

    list.defineSystemMacro(QStringLiteral("Quiet"), QStringLiteral("1"), QString());
    EXPECT_EQ(list.count(), builtIns);
    EXPECT_EQ(list.systemMacro(QStringLiteral("Quiet")), QStringLiteral("1"));

    list.defineSystemMacro(QStringLiteral("Shown"), QStringLiteral("a"), QStringLiteral("First."));
    list.defineSystemMacro(QStringLiteral("Shown"), QStringLiteral("b"), QStringLiteral("Second."));
    EXPECT_EQ(list.systemMacro(QStringLiteral("Shown")), QStringLiteral("b"));
    ASSERT_EQ(list.count(), builtIns + 2);
    EXPECT_EQ(list.at(builtIns)->name(), QStringLiteral("$(Shown)"));
    EXPECT_EQ(list.at(builtIns + 1)->name(), QStringLiteral("$(Shown)"));
    EXPECT_EQ(list.at(builtIns + 1)->description(), QStringLiteral("Second."));

    // The path form stores the normalised text: /a/./b/../c/ loses the dot, the b with its step
    // back up, and the closing slash, which leaves /a/c.
    list.defineSystemMacroPath(QStringLiteral("Folder"), Path(QStringLiteral("/a/./b/../c/")),
                               QStringLiteral("A folder."));
    EXPECT_EQ(list.systemMacro(QStringLiteral("Folder")), Path(QStringLiteral("/a/./b/../c/")).toString());
    // The literal pins the result; the check above would also hold if Path left its text
    // unchanged.
    EXPECT_EQ(list.systemMacro(QStringLiteral("Folder")), QStringLiteral("/a/c"));
}

// The two flags switch the global and system tables on or off, while the caller's table is used in
// every row. Both is defined in all three tables, and its value "call" in the first row shows
// which one wins.
TEST(PropertyClassList, ExpandMacrosHonoursFlags)
{
    PropertyClassList list;
    list.defineSystemMacro(QStringLiteral("S"), QStringLiteral("sys"), QString());
    list.defineSystemMacro(QStringLiteral("Both"), QStringLiteral("sys"), QString());
    list.setGlobalMacro(QStringLiteral("G"), QStringLiteral("glob"));
    list.setGlobalMacro(QStringLiteral("Both"), QStringLiteral("glob"));
    const Table caller = {{"C", "call"}, {"Both", "call"}};
    struct Case
    {
        bool useGlobal;
        bool useSystem;
        const char *input;
        const char *expected;
    } cases[] = {
        {true, true, "$(C) $(G) $(S) $(Both)", "call glob sys call"},
        {false, true, "$(C) $(G) $(S)", "call $(G) sys"},
        {true, false, "$(C) $(G) $(S)", "call glob $(S)"},
        {false, false, "$(C) $(G) $(S) $(Date)", "call $(G) $(S) $(Date)"},
        {false, true, "$(HostDLLExt)", ".so"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(list.expandMacros(caller, QString::fromUtf8(c.input), c.useGlobal, c.useSystem).toStdString(),
                  c.expected);
    }
    // The date changes from day to day, so the check is just that no lead character remains. The
    // system flag is what makes the clock name known: with both flags off, $(Date) stays as
    // written in the table above.
    EXPECT_FALSE(list.expandMacros(caller, QStringLiteral("$(Date)"), false, true).contains(QLatin1Char('$')));
}

// The one-text expandMacros sees system macros alone, expandAllMacros adds the global ones, and
// expandBuildMacros puts the given table before both. S is "sys" in the list and "build" in the
// table, so the combined text gives demo-build-glob.
TEST_F(GlobalListFixture, OneTextFormsUseTheProgramWideList)
{
    list.defineSystemMacro(QStringLiteral("S"), QStringLiteral("sys"), QString());
    list.setGlobalMacro(QStringLiteral("G"), QStringLiteral("glob"));
    EXPECT_EQ(PropertyClassList::expandMacros(QStringLiteral("$(S) $(G)")), QStringLiteral("sys $(G)"));
    EXPECT_EQ(PropertyClassList::expandAllMacros(QStringLiteral("$(S) $(G)")), QStringLiteral("sys glob"));

    const Table build = {{"ProjectName", "demo"}, {"S", "build"}};
    EXPECT_EQ(PropertyClassList::expandBuildMacros(build, QStringLiteral("$(ProjectName)-$(S)-$(G)")),
              QStringLiteral("demo-build-glob"));
    EXPECT_EQ(PropertyClassList::expandBuildMacros(build, QStringLiteral("plain")), QStringLiteral("plain"));
    // A text without a reference can still change, as a doubled lead character is reduced to one.
    EXPECT_EQ(PropertyClassList::expandBuildMacros(build, QStringLiteral("a$$b")), QStringLiteral("a$b"));
}

TEST(PropertyClassList, OneTextFormsWithoutAProgramWideList)
{
    // The results below depend on no list being published, so a leftover from another test has to
    // show up here.
    ASSERT_EQ(PropertyClassList::global(), nullptr);
    // Without a list there are no tables to look in, but the syntax is still applied: $$ becomes $
    // and the unknown S takes its default x. A reference without a default, such as $(Date) below,
    // stays as written.
    EXPECT_EQ(PropertyClassList::expandMacros(QStringLiteral("$$ $(S:x)")), QStringLiteral("$ x"));
    EXPECT_EQ(PropertyClassList::expandAllMacros(QStringLiteral("$(Date)")), QStringLiteral("$(Date)"));
}

// The inner block destroys the list while it is still published. A pointer that outlived it would
// send the static functions to a dead object.
TEST(PropertyClassList, DestroyingTheProgramWideListClearsThePointer)
{
    {
        PropertyClassList list;
        PropertyClassList::setGlobal(&list);
        EXPECT_EQ(PropertyClassList::global(), &list);
    }
    EXPECT_EQ(PropertyClassList::global(), nullptr);
}

TEST(PropertyClassList, DomAttributeFormExpandsEveryAttributeWithTheTableOnly)
{
    PropertyClassList list;
    list.defineSystemMacro(QStringLiteral("S"), QStringLiteral("sys"), QString());
    // The list is published to show that this form ignores it: attribute c keeps $(S), although a
    // lookup here would give "sys".
    PropertyClassList::setGlobal(&list);

    QDomDocument document;
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<e a='$(X)' b='plain' c='$(S)' d='$(Y:dflt)' e='$$'/>")));
    QDomElement element = document.documentElement();
    PropertyClassList::expandMacros(element, Table{{"X", "x"}});
    PropertyClassList::setGlobal(nullptr);

    const struct
    {
        const char *name;
        const char *value;
    } expected[] = {{"a", "x"}, {"b", "plain"}, {"c", "$(S)"}, {"d", "dflt"}, {"e", "$"}};
    // With the table alone, X gives "x", the unknown Y takes its default "dflt", and $$ is reduced
    // to $ although the attribute holds no reference.
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(element.attribute(QString::fromLatin1(e.name)).toStdString(), e.value);
    }
}

// A value that expands to the same text keeps its buffer, and a changed one gets a new text at the
// same place in the attribute list.
TEST(PropertyClassList, TreeAttributeFormRewritesOnlyChangedValues)
{
    XMLElement element(copy("e"));
    element.setAttribute(copy("plain"), copy("no macros"));
    element.setAttribute(copy("same"), copy("$(Unknown)"));
    element.setAttribute(copy("value"), copy("$(X)/bin"));
    // The empty default gives an empty text, which must stay distinct from the null value of the
    // attribute named bare.
    element.setAttribute(copy("empty"), copy("$(Unknown:)"));
    // The byte 0xE9 followed by $ is not valid UTF-8. It comes through unchanged when each byte is
    // read and written as one character, as in Latin-1.
    element.setAttribute(copy("latin"), copy("\xe9$(X)"));
    // An attribute may have a name and no value. It has to survive the expansion with its value
    // still null.
    element.setAttribute(copy("bare"), nullptr);
    // The addresses are kept because equal text would not prove that a value was left in place.
    const char *plainBefore = element.attribute("plain");
    const char *sameBefore = element.attribute("same");

    PropertyClassList::expandMacros(&element, Table{{"X", "/opt"}});

    EXPECT_EQ(element.attribute("plain"), plainBefore);
    EXPECT_EQ(element.attribute("same"), sameBefore);
    EXPECT_STREQ(element.attribute("value"), "/opt/bin");
    ASSERT_TRUE(element.hasAttribute("empty"));
    ASSERT_NE(element.attribute("empty"), nullptr);
    EXPECT_STREQ(element.attribute("empty"), "");
    EXPECT_STREQ(element.attribute("latin"), "\xe9/opt");
    EXPECT_TRUE(element.hasAttribute("bare"));
    EXPECT_EQ(element.attribute("bare"), nullptr);
    // The attribute order is kept.
    const XMLAttributeList &attributes = element.attributes();
    // Indexes up to 5 are read next, so the size is asserted first. The attribute at 2 was
    // rewritten and the one at 5 was not; had the rewrite removed and added values again, the
    // order would differ.
    ASSERT_EQ(attributes.size(), 6u);
    EXPECT_STREQ(attributes[2].name, "value");
    EXPECT_STREQ(attributes[5].name, "bare");

    // A null element is accepted and nothing happens. The cast selects the XMLElement form of the
    // function.
    PropertyClassList::expandMacros(static_cast<XMLElement *>(nullptr), Table());
}

// The given text is expanded and normalised before it becomes PackagesDir, so
// $(AtriumUserDir)/./packages/ ends as user/packages below the temporary folder. The user folder
// does not exist beforehand, so the missing parents of targets are made too.
TEST_F(GlobalListFixture, DefinePackagesMacrosMakesTheTargetsFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    list.defineSystemMacro(QStringLiteral("AtriumUserDir"), temporary.path() + "/user", QString());
    // A lookup that let global values win would pick this path; the result below shows that the
    // system value is used.
    list.setGlobalMacro(QStringLiteral("AtriumUserDir"), QStringLiteral("/global/must/not/be/used"));
    const int before = list.count();

    definePackagesMacros(QStringLiteral("$(AtriumUserDir)/./packages/"));

    EXPECT_EQ(list.systemMacro(QStringLiteral("PackagesDir")), temporary.path() + "/user/packages");
    // The macro is defined with a description, so it adds one class, found at the old count.
    ASSERT_EQ(list.count(), before + 1);
    EXPECT_EQ(list.at(before)->name(), QStringLiteral("$(PackagesDir)"));
    EXPECT_EQ(list.at(before)->description(), QStringLiteral("Path to the users packages directory."));
    EXPECT_TRUE(QFileInfo(temporary.path() + "/user/packages/targets").isDir());
    EXPECT_EQ(QDir(temporary.path() + "/user/packages").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"targets"});
}

TEST_F(GlobalListFixture, DefinePackagesMacrosLeavesAnExistingFolderAlone)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ASSERT_TRUE(QDir(temporary.path()).mkpath("packages/targets"));
    const QString packages = temporary.path() + "/packages";

    definePackagesMacros(packages);
    EXPECT_EQ(list.systemMacro(QStringLiteral("PackagesDir")), packages);
    // The folders were there before the call, and it must add nothing beside targets.
    EXPECT_EQ(QDir(packages).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"targets"});

    // A folder that cannot be made is not a failure; the macro is still defined.
    const QString blocked = temporary.path() + "/file";
    // A plain file takes the place of a parent folder, so targets cannot be made beneath it
    // whatever rights the user has.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    definePackagesMacros(blocked + "/packages");
    EXPECT_EQ(list.systemMacro(QStringLiteral("PackagesDir")), blocked + "/packages");
    EXPECT_FALSE(QFileInfo::exists(blocked + "/packages/targets"));
}

TEST(PropertyClassList, PreprocessorDefinitions)
{
    const Table &definitions = preprocessorDefinitions();
    const Table expected = {
        {"ide", productName()},
        {"ide_branding", productTitle()},
        {"ide_owner", companyName()},
        {"ide_url", companyWebSite()},
        {"ide_product_generic_name", productFullName()},
        {"ide_major_version", QString::number(productMajorVersion())},
        {"ide_minor_version", productMinorVersionText()},
        {"platform", productArchitecture()},
        {"release", productVersion()},
        {"host_os", "linux"},
        {"build", "RELEASE"},
        {"host", "UNIX"},
    };
    // Whole maps are compared, so an added or missing name fails as well as a wrong value.
    EXPECT_EQ(definitions, expected);
    // The table above takes its values from the identity functions, so a change in them would pass
    // there unnoticed. These two literals would catch it.
    EXPECT_EQ(definitions.value("ide"), QStringLiteral("Velkor Ambrel"));
    EXPECT_EQ(definitions.value("ide_major_version"), QStringLiteral("4"));
    // Built once: every caller sees the same map.
    EXPECT_EQ(&preprocessorDefinitions(), &definitions);
}
