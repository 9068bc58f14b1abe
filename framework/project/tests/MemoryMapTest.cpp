/*
 * Checks a whole memory map: loading files or text into a tree, following imports, expanding
 * macros, computing addresses, searching, adding, saving and testing freshness. A load puts the
 * root of each imported file in place of its Import element and computes starts and sizes over the
 * joined tree, and a bad number fails the load and leaves no root. The tests share a temporary
 * folder and a property class list of their own. Some also change the working folder or the user
 * of the process and have to put it back.
 */
#include "project/MemoryMap.h"

#include "project/MemoryMapElement.h"
#include "properties/PropertyClassList.h"
#include "testsupport/TestFiles.h"
#include "testsupport/XMLTreeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr uid_t unprivilegedUser = 65534;

// Joins the tags of the direct children with spaces, so a whole level can be compared as one text.
// A null node gives an empty text just like a node without children, so tests of failed loads
// check the root as well.
std::string childTags(const XMLNode *node)
{
    std::string tags;
    for (const XMLNode *child = node ? node->firstChild : nullptr; child; child = child->nextSibling)
        tags += (tags.empty() ? "" : " ") + tagOf(child);
    return tags;
}

// Root may write to any file, so write protection is only seen by an ordinary user: the files
// are handed to that user, who becomes the real user for the permission checks.
class OrdinaryUser
{
public:
    explicit OrdinaryUser(const QString &folder)
    {
        if (geteuid() != 0)
            return;
        // These are the files of the one test that uses this class. They must exist already, since
        // a failed chown ends the constructor with usable() still false.
        for (const QString &path : {folder, folder + "/map.xml", folder + "/locked.xml", folder + "/open.xml"}) {
            if (chown(QFile::encodeName(path).constData(), unprivilegedUser, unprivilegedUser) != 0)
                return;
        }
        // Only the real user id changes. The -1 leaves the effective id at 0, and that keeps the
        // right to switch back in the destructor.
        m_switched = setreuid(unprivilegedUser, uid_t(-1)) == 0;
        m_usable = m_switched;
    }
    ~OrdinaryUser()
    {
        if (m_switched) {
            // A failure is reported here because the tests that follow would run with the wrong
            // real user.
            EXPECT_EQ(setreuid(0, uid_t(-1)), 0);
        }
    }
    bool usable() const { return m_usable; }

private:
    bool m_switched = false;
    // An ordinary user can run the check at once; root starts with false and gets true only after
    // a successful switch.
    bool m_usable = geteuid() != 0;
};

// Puts its own property class list in place of the global one for as long as it lives, then
// restores the previous list. The fixture holds one, so macros defined in a test end with that
// test.
class GlobalList
{
public:
    GlobalList() : m_previous(PropertyClassList::global()) { PropertyClassList::setGlobal(&list); }
    ~GlobalList() { PropertyClassList::setGlobal(m_previous); }
    PropertyClassList list;

private:
    PropertyClassList *m_previous;
};

class MemoryMapTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    GlobalList global;
};

TEST_F(MemoryMapTest, ImportIsReplacedByTheRootOfTheFileItNames)
{
    writeFile(path("maps/map.xml"),
              "<!DOCTYPE Board_Memory_Definition_File>\n"
              "<Root name=\"board\">\n"
              "  <Import filename=\"parts/flash.xml\" />\n"
              "  <MemorySegment name=\"RAM\" />\n"
              "</Root>\n");
    writeFile(path("maps/parts/flash.xml"),
              "<MemorySegment name=\"FLASH\"><Import filename=\"never.xml\" /></MemorySegment>");
    // Run from elsewhere, so only the map's own folder can resolve the import.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));

    MemoryMap map;
    const bool loaded = map.load(path("maps/map.xml"), QString(), false);
    // Restored before the assertion, because a failed ASSERT leaves the test at once and later
    // tests would then run from the wrong folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);

    MemoryMapElement *root = map.rootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childTags(root), "MemorySegment MemorySegment");
    auto *imported = dynamic_cast<MemoryMapElement *>(root->firstChild);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(attributeOf(imported, "name"), "FLASH");
    EXPECT_EQ(imported->parent, root);
    // The replaced Import element is not thrown away: it hangs on the imported root, and a save
    // can write it back from there.
    ASSERT_NE(imported->importElement, nullptr);
    EXPECT_EQ(tagOf(imported->importElement.get()), "Import");
    EXPECT_EQ(attributeOf(imported->importElement.get(), "filename"), "parts/flash.xml");
    // The root of each file carries the modification time of its own file, not that of the main
    // map.
    EXPECT_EQ(imported->lastModified, QFileInfo(path("maps/parts/flash.xml")).lastModified());
    EXPECT_EQ(root->lastModified, QFileInfo(path("maps/map.xml")).lastModified());
    // Imports of imported files are not followed.
    EXPECT_EQ(childTags(imported), "Import");
    EXPECT_EQ(map.fileName, path("maps/map.xml"));
    EXPECT_EQ(map.docTypeName, "Board_Memory_Definition_File");
}

TEST_F(MemoryMapTest, ImportNameIsExpandedWithSystemAndGlobalMacros)
{
    writeFile(path("map.xml"),
              "<Root><Import filename=\"$(MapParts)/a.xml\" /><Import filename=\"$(PartName).xml\" /></Root>");
    writeFile(path("parts/a.xml"), "<A />");
    writeFile(path("b.xml"), "<B />");
    global.list.defineSystemMacro("MapParts", path("parts"), QString());
    global.list.setGlobalMacro("PartName", "b");

    MemoryMap map;
    // File names of imports are expanded even without preprocessing and with no definitions
    // passed. $(MapParts) turns into a full path, while $(PartName).xml becomes b.xml and is
    // looked up next to the map.
    ASSERT_TRUE(map.load(path("map.xml"), QString(), false));
    EXPECT_EQ(childTags(map.rootElement()), "A B");
}

TEST_F(MemoryMapTest, PreprocessingUsesTheMacroDefinitionsEverywhere)
{
    writeFile(path("map.xml"),
              "<Root size=\"$(size)\">"
              "<if memory=\"FLASH\"><Import filename=\"part.xml\" /></if>"
              "<ifdef name=\"ide\"><Builtin /></ifdef>"
              "</Root>");
    writeFile(path("part.xml"), "<MemorySegment name=\"$(memory)\" />");

    // With memory=ROM the condition fails and takes the import inside it away too, and ifdef drops
    // Builtin because "ide" is not defined. A macro that no definition names stays as text, hence
    // $(size). Without preprocessing, if and ifdef are ordinary elements.
    struct Case {
        const char *name;
        bool preprocess;
        const char *definitions;
        const char *rootChildren;
        const char *size;
    } cases[] = {
        {"preprocessed, condition true", true, "memory=FLASH;size=0x1000", "MemorySegment", "0x1000"},
        {"preprocessed, condition false", true, "memory=ROM", "", "$(size)"},
        {"read as written", false, "memory=FLASH;size=1", "if ifdef", "$(size)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryMap map;
        ASSERT_TRUE(map.load(path("map.xml"), c.definitions, c.preprocess));
        EXPECT_EQ(map.preprocess, c.preprocess);
        EXPECT_EQ(map.macroDefinitions, c.definitions);
        EXPECT_EQ(childTags(map.rootElement()), c.rootChildren);
        EXPECT_EQ(attributeOf(map.rootElement(), "size"), c.size);
    }

    // The imported file is preprocessed with the same definitions, attributes expanded.
    MemoryMap map;
    // The name in part.xml is written as $(memory), so FLASH can only come from the definitions
    // given for the main map.
    ASSERT_TRUE(map.load(path("map.xml"), "memory=FLASH", true));
    EXPECT_EQ(attributeOf(map.rootElement()->firstChild, "name"), "FLASH");
}

TEST_F(MemoryMapTest, ElementsOfWriteProtectedFilesAreReadOnly)
{
    writeFile(path("map.xml"), "<Root><Import filename=\"locked.xml\" /><Import filename=\"open.xml\" /><Own /></Root>");
    writeFile(path("locked.xml"), "<Locked><Inner /></Locked>");
    writeFile(path("open.xml"), "<Open />");
    ASSERT_TRUE(QFile::setPermissions(path("locked.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // Made after the files are written, because it hands them over by name. Its destructor
    // switches the user back on each way out of the test, including the skip and a failed
    // assertion.
    OrdinaryUser user(dir.path());
    if (!user.usable())
        GTEST_SKIP() << "cannot read as an ordinary user";
    MemoryMap map;
    ASSERT_TRUE(map.load(path("map.xml"), QString(), true));
    MemoryMapElement *root = map.rootElement();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(childTags(root), "Locked Open Own");
    auto *locked = dynamic_cast<MemoryMapElement *>(root->firstChild);
    auto *inner = dynamic_cast<MemoryMapElement *>(locked->firstChild);
    auto *open = dynamic_cast<MemoryMapElement *>(locked->nextSibling);
    auto *own = dynamic_cast<MemoryMapElement *>(open->nextSibling);
    ASSERT_TRUE(inner && open && own);
    EXPECT_TRUE(locked->readOnly);
    // The flag covers all elements that came from the protected file, not just its root, and
    // leaves the neighbours from other files alone.
    EXPECT_TRUE(inner->readOnly);
    EXPECT_FALSE(open->readOnly);
    EXPECT_FALSE(own->readOnly);
    EXPECT_FALSE(root->readOnly);
    // The map as a whole goes by its main file, which is writable although one of its parts is
    // not.
    EXPECT_FALSE(map.isReadOnly());
    EXPECT_TRUE(MemoryMap::isReadOnlyElement(locked));
    EXPECT_FALSE(MemoryMap::isReadOnlyElement(nullptr));
    // The flag is back to normal for elements made after loading.
    EXPECT_FALSE(map.readOnly);
}

TEST_F(MemoryMapTest, FailedLoadsLeaveNoRoot)
{
    writeFile(path("broken.xml"), "<Root><Open></Root>");
    writeFile(path("good.xml"), "<Root />");
    struct Case {
        const char *name;
        QString file;
    } cases[] = {
        {"missing file", path("missing.xml")},
        {"malformed file", path("broken.xml")},
        {"a folder", dir.path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool preprocess : {false, true}) {
            MemoryMap map;
            // A successful load comes first, so the failed one has to drop a tree that the map
            // already holds.
            ASSERT_TRUE(map.load(path("good.xml"), QString(), preprocess));
            EXPECT_FALSE(map.load(c.file, QString(), preprocess));
            EXPECT_EQ(map.rootElement(), nullptr);
            EXPECT_EQ(map.root, nullptr);
        }
    }
}

TEST_F(MemoryMapTest, FailedImportsStayInPlaceSilently)
{
    writeFile(path("map.xml"),
              "<Root><Import filename=\"missing.xml\" /><Import filename=\"broken.xml\" />"
              "<Import /><Import filename=\"good.xml\" /></Root>");
    writeFile(path("broken.xml"), "<Part><Open></Part>");
    writeFile(path("good.xml"), "<Good />");
    MemoryMap map;
    ASSERT_TRUE(map.load(path("map.xml"), QString(), false));
    // An import that is missing, malformed or without a file name does not fail the load. Its
    // element keeps its position, so only the fourth one is replaced.
    EXPECT_EQ(childTags(map.rootElement()), "Import Import Import Good");
}

TEST_F(MemoryMapTest, LoadTextResolvesImportsAgainstTheWorkingFolder)
{
    writeFile(path("part.xml"), "<Part />");
    MemoryMap map;
    // Gives the map a file name first, to show that loadText clears it again.
    ASSERT_TRUE(map.load(path("part.xml"), QString(), false));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool loaded = map.loadText("<Root><Import filename=\"part.xml\" /></Root>");
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(childTags(map.rootElement()), "Part");
    EXPECT_TRUE(map.fileName.isEmpty());
}

TEST_F(MemoryMapTest, LoadTextCases)
{
    writeFile(path("part.xml"), "<Part />");
    const QString previous = QDir::currentPath();
    // The loop below relies on this folder to find part.xml. It uses only EXPECT checks, which
    // carry on after a failure, so the line that restores the folder is still reached.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Text is read without preprocessing, so "if" stays an element. The search for imports ends at
    // the CDATA node, and the Import behind it therefore remains, although the same import is
    // resolved in the first case.
    struct Case {
        const char *name;
        const char *text;
        bool loaded;
        const char *rootChildren;
    } cases[] = {
        {"import", "<Root><Import filename=\"part.xml\"/></Root>", true, "Part"},
        {"not preprocessed", "<Root><if a=\"1\"><X/></if></Root>", true, "if"},
        {"imports stop at the first child that is not an element",
         "<Root><![CDATA[data]]><Import filename=\"part.xml\"/></Root>", true, "(not an element) Import"},
        {"empty text", "", false, ""},
        {"text that breaks off", "<Root><Import filename=\"part.xml\"/>", false, ""},
        {"mismatched tags", "<Root></Other>", false, ""},
        {"non-ASCII attribute", "<Root name=\"m\xc3\xa9moire\"/>", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryMap map;
        EXPECT_EQ(map.loadText(QString::fromUtf8(c.text)), c.loaded);
        EXPECT_EQ(childTags(map.rootElement()), c.rootChildren);
        if (!c.loaded) {
            EXPECT_EQ(map.root, nullptr);
        }
    }
    QDir::setCurrent(previous);

    MemoryMap map;
    ASSERT_TRUE(map.loadText(QString::fromUtf8("<Root name=\"m\xc3\xa9moire\"/>")));
    // The name passes through QString and must come back as the same UTF-8 bytes, c3 a9 for the
    // accented letter.
    EXPECT_EQ(attributeOf(map.rootElement(), "name"), "m\xc3\xa9moire");
}

TEST_F(MemoryMapTest, EveryElementIsAMemoryMapElement)
{
    // The include element is another way to bring in a file: after preprocessing, Part stands in
    // its place. Nodes made on that path must have the same class as the parsed ones.
    writeFile(path("map.xml"), "<Root><A><B/></A><include filename=\"part.xml\"/></Root>");
    writeFile(path("part.xml"), "<Part><C/></Part>");
    MemoryMap map;
    ASSERT_TRUE(map.load(path("map.xml"), QString(), true));
    ASSERT_NE(map.rootElement(), nullptr);
    EXPECT_EQ(childTags(map.rootElement()), "A Part");
    for (XMLNode *child = map.root->firstChild; child; child = child->nextSibling) {
        EXPECT_NE(dynamic_cast<MemoryMapElement *>(child), nullptr);
        // A dynamic_cast of a null pointer gives null, so this also demands that both children
        // have a child of their own: B under A, C under Part.
        EXPECT_NE(dynamic_cast<MemoryMapElement *>(child->firstChild), nullptr);
    }
}


// Returns the first element with the name in the order of allElements, or null. The maps used with
// it give their elements distinct names.
MemoryMapElement *elementAt(MemoryMap &map, const char *name)
{
    for (MemoryMapElement *element : map.allElements()) {
        if (element->name() == QLatin1String(name))
            return element;
    }
    return nullptr;
}

// A file that cannot be opened gives a null text, so the comparisons in the calling test fail
// instead of the helper.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Moves a file's modification time, so freshness tests need no waiting.
void touch(const QString &path, int secondsAhead)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Counts from the file's own time, not from the clock, so the new time differs from the old by
    // exactly the seconds given.
    ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(secondsAhead), QFileDevice::FileModificationTime));
}

// Holds the three ways to write a section start. Below FLASH at 0x1000, "+0x100" gives 0x1100,
// "0x100" stays 0x100, and no start gives 0. The segment size is an expression: 0x1000*2 is 8192.
const char boardMap[] =
    "<!DOCTYPE Board_Memory_Definition_File>\n"
    "<Root name=\"board\">\n"
    "  <MemorySegment name=\"FLASH\" start=\"0x1000\" size=\"0x1000*2\" access=\"ReadOnly\">\n"
    "    <ProgramSection name=\".text\" start=\"+0x100\" size=\"0x40\" load=\"yes\" />\n"
    "    <ProgramSection name=\".abs\" start=\"0x100\" />\n"
    "    <ProgramSection name=\".nostart\" />\n"
    "  </MemorySegment>\n"
    "  <Import filename=\"$(PeripheralsDir)/uart.xml\" />\n"
    "  <MemorySegment name=\"RAM\" start=\"$(RamStart)\" size=\"$(RamSize)\" />\n"
    "</Root>\n";

// Covers relative starts at several depths. DATA is 0x4000 + 4 = 0x4004, but the bit field inside
// it keeps 3, a position that does not include the register's address. NOSTART has no start and
// passes on the base it was given, so INNER is 0x4000 + 8 = 0x4008 and NESTED is 0x4010. The start
// beginning with @ counts as 0 without an error.
const char uartMap[] =
    "<RegisterGroup name=\"UART\" start=\"0x4000\" size=\"0x100\">\n"
    "  <Register name=\"DATA\" start=\"+4\" size=\"32U\" access=\"WriteOnly\">\n"
    "    <BitField name=\"BIT\" start=\"+3\" size=\"010\">\n"
    "      <Enum name=\"ON\" start=\"0b1\" />\n"
    "    </BitField>\n"
    "  </Register>\n"
    "  <Register name=\"STATUS\" start=\"@uart_status\" size=\"0x20\" />\n"
    "  <RegisterGroup name=\"NOSTART\">\n"
    "    <Register name=\"INNER\" start=\"+8\" size=\"4\" />\n"
    "    <MemorySegment name=\"NESTED\" start=\"+0x10\" />\n"
    "  </RegisterGroup>\n"
    "</RegisterGroup>\n";

TEST_F(MemoryMapTest, AddressesAndSizesOfAMapWithImportsAndMacros)
{
    writeFile(path("board/map.xml"), boardMap);
    writeFile(path("board/peripherals/uart.xml"), uartMap);
    global.list.defineSystemMacro("PeripheralsDir", "peripherals", QString());
    MemoryMap map;
    // The definition text is put into the attribute first and evaluated afterwards, so
    // RamSize=64*1024 gives a size of 65536.
    ASSERT_TRUE(map.load(path("board/map.xml"), "RamStart=0x20000000;RamSize=64*1024", true)) << map.errorText;
    EXPECT_TRUE(map.addressErrors.isEmpty());

    const struct {
        const char *name;
        MemoryMapElement::Kind kind;
        uint32_t start;
        uint32_t size;
    } cases[] = {
        {"FLASH", MemoryMapElement::MemorySegment, 0x1000, 8192},
        {".text", MemoryMapElement::ProgramSection, 0x1100, 0x40},
        {".abs", MemoryMapElement::ProgramSection, 0x100, 0},
        {".nostart", MemoryMapElement::ProgramSection, 0, 0},
        {"RAM", MemoryMapElement::MemorySegment, 0x20000000, 65536},
        {"UART", MemoryMapElement::RegisterGroup, 0x4000, 0x100},
        {"DATA", MemoryMapElement::Register, 0x4004, 32},
        {"BIT", MemoryMapElement::BitField, 3, 8},
        {"ON", MemoryMapElement::Enum, 1, 0},
        {"STATUS", MemoryMapElement::Register, 0, 32},
        {"NOSTART", MemoryMapElement::RegisterGroup, 0, 0},
        {"INNER", MemoryMapElement::Register, 0x4008, 4},
        {"NESTED", MemoryMapElement::MemorySegment, 0x4010, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryMapElement *element = elementAt(map, c.name);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->kind(), c.kind);
        EXPECT_EQ(element->start(), c.start);
        EXPECT_EQ(element->size(), c.size);
    }
    EXPECT_TRUE(elementAt(map, "FLASH")->accessIsReadOnly());
    EXPECT_TRUE(elementAt(map, "DATA")->accessIsWriteOnly());
    EXPECT_TRUE(elementAt(map, ".text")->isLoad());
    EXPECT_FALSE(elementAt(map, ".abs")->isLoad());
    // The imported group is a child of the main root.
    EXPECT_EQ(elementAt(map, "UART")->parent, map.rootElement());
}

TEST_F(MemoryMapTest, BadNumbersFailTheLoadNamingFileAndElement)
{
    writeFile(path("part.xml"), "<RegisterGroup name=\"GPIO\" start=\"0x5000\">\n"
                                "  <Register name=\"OUT\" size=\"019\" />\n"
                                "</RegisterGroup>\n");
    const struct {
        const char *name;
        const char *text;
        const char *firstError; // with %1 for the folder
        // Reading goes on after the first fault. The last case collects three: size "019" in
        // part.xml, then start "08" and size "1z" in map.xml, in the order of the joined tree.
        int errorCount;
    } cases[] = {
        {"digit beyond the radix",
         "<Root>\n<MemorySegment name=\"FLASH\" start=\"0x1G\" />\n</Root>",
         "%1/map.xml:2: MemorySegment \"FLASH\": start \"0x1G\": 'G' is not a valid hexadecimal digit", 1},
        {"start that does not evaluate",
         "<Root>\n<MemorySegment name=\"RAM\" start=\"RAM_START\" />\n</Root>",
         "%1/map.xml:2: MemorySegment \"RAM\": start \"RAM_START\" is not an integer expression", 1},
        {"size that does not evaluate, unnamed element",
         "<Root>\n<MemorySegment size=\"$(Size)\" />\n</Root>",
         "%1/map.xml:2: MemorySegment (unnamed): size \"$(Size)\" is not an integer expression", 1},
        {"bad literal size of a bit field",
         "<Root><RegisterGroup name=\"G\"><Register name=\"R\"><BitField name=\"B\" size=\"0b2\" /></Register></RegisterGroup></Root>",
         "%1/map.xml:1: BitField \"B\": size \"0b2\": '2' is not a valid binary digit", 1},
        {"a fault in an imported file names that file, every fault is listed",
         "<Root>\n<Import filename=\"part.xml\" />\n<MemorySegment name=\"X\" start=\"08\" size=\"1z\" />\n</Root>",
         "%1/part.xml:2: Register \"OUT\": size \"019\": '9' is not a valid octal digit", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("map.xml"), c.text);
        MemoryMap map;
        EXPECT_FALSE(map.load(path("map.xml"), QString(), false));
        EXPECT_EQ(map.root, nullptr);
        const QString expected = QString::fromUtf8(c.firstError).arg(dir.path());
        ASSERT_EQ(map.addressErrors.size(), c.errorCount) << map.addressErrors.join("\n").toStdString();
        EXPECT_EQ(map.addressErrors.first(), expected);
        // errorText repeats only the first fault, while addressErrors keeps the whole list.
        EXPECT_EQ(QString::fromUtf8(map.errorText), expected);
    }
    MemoryMap map;
    EXPECT_FALSE(map.loadText("<Root><MemorySegment name=\"T\" start=\"0x\" /></Root>"));
    // A map read from text has no file name, so the message puts "(text)" where the path would be.
    EXPECT_EQ(QString::fromUtf8(map.errorText), "(text):1: MemorySegment \"T\": start \"0x\" is not a number");
}

TEST_F(MemoryMapTest, SectionTextsMayBeLinkerExpressions)
{
    // A section may name linker symbols that only the linker can resolve. Such a text counts as 0
    // and does not fail the load, whereas the same kind of text on a MemorySegment is an error.
    writeFile(path("placement.xml"),
              "<!DOCTYPE Linker_Placement_File>\n"
              "<Root name=\"Flash Section Placement\">\n"
              "  <MemorySegment name=\"FLASH;FLASH1\" start=\"0x1000\">\n"
              "    <ProgramSection name=\".vectors\" start=\"__FLASH_segment_start__\" size=\"SIZEOF(.init)\" />\n"
              "    <ProgramSection name=\".text\" start=\"+ALIGN(4)\" size=\"0x100\" />\n"
              "    <ProgramSection name=\".rodata\" start=\"+0x10\" />\n"
              "  </MemorySegment>\n"
              "</Root>\n");
    MemoryMap map;
    ASSERT_TRUE(map.load(path("placement.xml"), QString(), false)) << map.errorText;
    EXPECT_EQ(map.docTypeName, "Linker_Placement_File");
    const struct {
        const char *name;
        uint32_t start;
        uint32_t size;
    } cases[] = {{".vectors", 0, 0}, {".text", 0x1000, 0x100}, {".rodata", 0x1010, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryMapElement *element = elementAt(map, c.name);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->start(), c.start);
        EXPECT_EQ(element->size(), c.size);
    }
    // The text as written is kept beside the computed 0, so the symbol is not lost.
    EXPECT_EQ(elementAt(map, ".vectors")->startText(), "__FLASH_segment_start__");
}

TEST_F(MemoryMapTest, MalformedSectionNumbersFailTheLoadNamingFileAndSection)
{
    const struct {
        const char *name;
        const char *section;
        // Numbers within a linker expression are still checked, and the message quotes just the
        // faulty number: "019" for "ALIGN(019)". The plus of a relative start is left out of the
        // quote too. K and M endings pass here, though the 32-bit evaluator refuses them.
        const char *error; // null: loads; otherwise with %1 for the folder
    } cases[] = {
        {"start with a bad digit", "start=\"0x1G\"",
         "%1/placement.xml:3: ProgramSection \".text\": start \"0x1G\": 'G' is not a valid hexadecimal digit"},
        {"relative start with a bad digit", "start=\"+0x1G\"",
         "%1/placement.xml:3: ProgramSection \".text\": start \"0x1G\": 'G' is not a valid hexadecimal digit"},
        {"size with a bad digit", "start=\"+0x10\" size=\"0x1G\"",
         "%1/placement.xml:3: ProgramSection \".text\": size \"0x1G\": 'G' is not a valid hexadecimal digit"},
        {"bad octal in a linker expression", "start=\"ALIGN(019)\"",
         "%1/placement.xml:3: ProgramSection \".text\": start \"019\": '9' is not a valid octal digit"},
        {"linker expression", "start=\"__FLASH_segment_start__ + 0x10\" size=\"SIZEOF(.init)\"", nullptr},
        {"linker constants with K and M", "start=\"ORIGIN(FLASH) + 4K\" size=\"0x1M - 64k\"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The section stands on the third line of the file, which is the 3 in the expected
        // messages. The first piece is a QByteArray because two plain character pointers cannot be
        // added.
        writeFile(path("placement.xml"),
                  QByteArray("<Root>\n  <MemorySegment name=\"FLASH\" start=\"0x1000\">\n"
                             "    <ProgramSection name=\".text\" ")
                      + c.section + " />\n  </MemorySegment>\n</Root>\n");
        MemoryMap map;
        const bool loaded = map.load(path("placement.xml"), QString(), false);
        if (!c.error) {
            EXPECT_TRUE(loaded) << map.errorText;
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(QString::fromUtf8(map.errorText), QString::fromUtf8(c.error).arg(dir.path()));
    }
}

TEST_F(MemoryMapTest, FindAndCollect)
{
    MemoryMap m;
    ASSERT_TRUE(m.loadText("<Root>"
                               "<MemorySegment name=\"FLASH\"><ProgramSection name=\".text\" /><ProgramSection name=\".data\" /></MemorySegment>"
                               "<RegisterGroup name=\"G\"><MemorySegment name=\"Inner\"><MemorySegment name=\"Deep\" /></MemorySegment></RegisterGroup>"
                               "<MemorySegment name=\"RAM\"><ProgramSection name=\".bss\" /></MemorySegment>"
                               "</Root>"));
    auto names = [](const MemoryMapElementList &list) {
        QStringList out;
        for (const MemoryMapElement *element : list)
            out << element->name();
        return out.join(' ').toStdString();
    };
    // The search enters the register group and finds Inner, but it does not look inside a segment
    // it has found, so Deep is not listed. Passing true turns the order round.
    EXPECT_EQ(names(m.segments(false)), "FLASH Inner RAM");
    EXPECT_EQ(names(m.segments(true)), "RAM Inner FLASH");
    // Here the flag has the opposite sense from segments: true keeps document order, and false
    // reverses it.
    EXPECT_EQ(names(MemoryMap::sectionsOf(m.rootElement(), true)), ".text .data .bss");
    EXPECT_EQ(names(MemoryMap::sectionsOf(m.findSegment("FLASH"), false)), ".data .text");
    // Eight elements below the root, plus the root itself.
    EXPECT_EQ(m.allElements().size(), 9);

    // A null attribute accepts the first element of the kind. An absent attribute does not match
    // even an empty value, so searching for access="" finds nothing. Unlike segments, this search
    // does go into segments and reaches Deep.
    const struct {
        const char *name;
        MemoryMapElement::Kind kind;
        const char *attribute;
        const char *value;
        bool caseSensitive;
        const char *found; // null: none
    } cases[] = {
        {"first of the kind", MemoryMapElement::ProgramSection, nullptr, nullptr, true, ".text"},
        {"by name", MemoryMapElement::ProgramSection, "name", ".bss", true, ".bss"},
        {"case differs", MemoryMapElement::MemorySegment, "name", "ram", true, nullptr},
        {"case ignored", MemoryMapElement::MemorySegment, "name", "ram", false, "RAM"},
        {"nested below a register group", MemoryMapElement::MemorySegment, "name", "Deep", true, "Deep"},
        {"missing attribute never matches", MemoryMapElement::MemorySegment, "access", "", false, nullptr},
        {"wrong kind", MemoryMapElement::Register, nullptr, nullptr, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryMapElement *found = MemoryMap::findElement(m.rootElement(), c.kind, c.attribute, c.value, c.caseSensitive);
        if (!c.found)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found ? found->name().toStdString() : "(none)", c.found);
    }
    ASSERT_NE(m.findSegment("Inner"), nullptr);
    EXPECT_EQ(m.findSegment("inner"), nullptr);
    // A map that was never loaded has no root; the search then gives null.
    EXPECT_EQ(MemoryMap().findSegment("RAM"), nullptr);
}

TEST_F(MemoryMapTest, AddedElementsGetOnlyTheGivenAttributes)
{
    MemoryMap m;
    ASSERT_TRUE(m.loadText("<Root />"));
    // A null QString leaves the attribute out, while an empty string writes it without text. That
    // is why UART has no description and DATA ends with "description=".
    MemoryMapElement *group = m.addRegisterGroup(m.rootElement(), "0x4000", "0x100", "UART", QString());
    // The parameters run start, size, access, name, description, which is not the order in which
    // the attributes are stored. All are texts, so the compiler will not notice two that are
    // swapped.
    MemoryMapElement *reg = m.addRegister(group, "+4", "32", "ReadOnly", "DATA", "");
    MemoryMapElement *field = m.addBitField(reg, "3", QString(), "BIT", "a bit");
    auto attributeNames = [](const MemoryMapElement *element) {
        std::string text;
        for (const XMLAttribute &attribute : element->attributes())
            text += std::string(text.empty() ? "" : " ") + attribute.name + "=" + attribute.value;
        return text;
    };
    EXPECT_EQ(attributeNames(group), "name=UART start=0x4000 size=0x100");
    EXPECT_EQ(attributeNames(reg), "name=DATA start=+4 size=32 access=ReadOnly description=");
    EXPECT_EQ(attributeNames(field), "name=BIT start=3 description=a bit");
    EXPECT_EQ(group->kind(), MemoryMapElement::RegisterGroup);
    EXPECT_EQ(field->parent, reg);
    // Started at the root with base 0 once the elements are in place: the group gives 0x4000, and
    // "+4" makes the register 0x4004.
    ASSERT_TRUE(m.computeAddresses(m.rootElement(), 0));
    EXPECT_EQ(reg->start(), 0x4004u);
}

TEST_F(MemoryMapTest, CloneCopiesElementChildrenOnly)
{
    MemoryMap m;
    ASSERT_TRUE(m.loadText("<Root><RegisterGroup name=\"G\" start=\"0x10\"><Register name=\"A\" start=\"+1\"><BitField name=\"F\" /></Register>"
                           "<Register name=\"B\" /></RegisterGroup></Root>"));
    // The clone is a raw pointer that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<MemoryMapElement> copy(MemoryMap::cloneElement(dynamic_cast<MemoryMapElement *>(m.root->firstChild)));
    ASSERT_NE(copy, nullptr);
    // The copy stands alone, without the parent and siblings of its source, while its own children
    // are copied at every level.
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->nextSibling, nullptr);
    EXPECT_EQ(childTags(copy.get()), "Register Register");
    EXPECT_EQ(childTags(copy->firstChild), "BitField");
    // The computed start is there without a further computeAddresses call: 0x10 + 1 = 0x11.
    EXPECT_EQ(static_cast<MemoryMapElement *>(copy->firstChild)->start(), 0x11u);
    EXPECT_EQ(MemoryMap::cloneElement(nullptr), nullptr);
}

TEST_F(MemoryMapTest, SaveWritesImportsBackAndRestoresTheTree)
{
    writeFile(path("map.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE Board_Memory_Definition_File>\n"
                               "<Root name=\"board\"><Import filename=\"part.xml\" /><MemorySegment name=\"RAM\" start=\"0x20000000\" /></Root>\n");
    writeFile(path("part.xml"), "<RegisterGroup name=\"UART\" start=\"0x4000\"><Register name=\"DATA\" /></RegisterGroup>");
    MemoryMap m;
    ASSERT_TRUE(m.load(path("map.xml"), QString(), false));
    // The file goes into the same folder as the first one, so the relative name part.xml still
    // leads to the same part when it is read back.
    ASSERT_TRUE(m.save(path("saved.xml")));
    EXPECT_EQ(m.fileName, path("saved.xml"));
    const QString saved = readAll(path("saved.xml"));
    EXPECT_TRUE(saved.startsWith("<?xml ")) << saved.toStdString();
    // The first line is checked only for its beginning and its version, the rest of the file
    // character by character.
    EXPECT_TRUE(saved.section('\n', 0, 0).contains("version=\"1.0\""));
    EXPECT_EQ(saved.section('\n', 1),
              "<!DOCTYPE Board_Memory_Definition_File>\n"
              "<Root name=\"board\">\n"
              "  <Import filename=\"part.xml\" />\n"
              "  <MemorySegment name=\"RAM\" start=\"0x20000000\" />\n"
              "</Root>\n");
    // The tree holds the imported part again, linked to its Import element.
    EXPECT_EQ(childTags(m.rootElement()), "RegisterGroup MemorySegment");
    auto *part = dynamic_cast<MemoryMapElement *>(m.root->firstChild);
    ASSERT_TRUE(part && part->importElement);
    EXPECT_EQ(tagOf(part->importElement.get()), "Import");
    // The Import element must not hold a further link of its own once the tree is put back
    // together.
    EXPECT_EQ(part->importElement->importElement, nullptr);
    EXPECT_EQ(part->parent, m.root);
    // The time is taken again from the file just written; the old one would make the map look out
    // of date right after a save.
    EXPECT_EQ(m.rootElement()->lastModified, QFileInfo(path("saved.xml")).lastModified());
    // A saved map reads back the same.
    MemoryMap again;
    ASSERT_TRUE(again.load(path("saved.xml"), QString(), false));
    EXPECT_EQ(childTags(again.rootElement()), "RegisterGroup MemorySegment");
    EXPECT_TRUE(again.isUpToDate());
}

TEST_F(MemoryMapTest, SaveFailuresAreReported)
{
    MemoryMap empty;
    // A map without a tree refuses to save and does not create the file.
    EXPECT_FALSE(empty.save(path("never.xml")));
    EXPECT_FALSE(QFileInfo::exists(path("never.xml")));

    writeFile(path("part.xml"), "<Part />");
    MemoryMap m;
    ASSERT_TRUE(m.load(path("part.xml"), QString(), false));
    // Saving does not create missing folders, so this path cannot be written.
    const QString target = path("no/such/folder/map.xml");
    EXPECT_FALSE(m.save(target));
    EXPECT_EQ(QString::fromUtf8(m.errorText), "couldn't write " + target);
    // A failed save leaves the tree in memory, so the caller can try another path.
    ASSERT_NE(m.rootElement(), nullptr);
}

TEST_F(MemoryMapTest, FreshnessFollowsTheMainAndImportedFiles)
{
    writeFile(path("map.xml"), "<Root><Import filename=\"part.xml\" /><Import filename=\"missing.xml\" /></Root>");
    writeFile(path("part.xml"), "<Part />");
    struct Case {
        const char *name;
        std::function<void()> change;
        bool upToDate;
    } cases[] = {
        {"unchanged", [] {}, true},
        {"main file modified", [&] { touch(path("map.xml"), 10); }, false},
        {"imported file modified", [&] { touch(path("part.xml"), 10); }, false},
        {"imported file removed", [&] { QFile::remove(path("part.xml")); }, false},
        {"main file removed", [&] { QFile::remove(path("map.xml")); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case alters or deletes a file, so both are written again before the next load.
        // missing.xml is absent throughout, and the "unchanged" case shows that an import which
        // was never resolved does not make the map out of date.
        writeFile(path("map.xml"), "<Root><Import filename=\"part.xml\" /><Import filename=\"missing.xml\" /></Root>");
        writeFile(path("part.xml"), "<Part />");
        MemoryMap m;
        ASSERT_TRUE(m.load(path("map.xml"), QString(), false));
        c.change();
        EXPECT_EQ(m.isUpToDate(), c.upToDate);
    }
    MemoryMap text;
    ASSERT_TRUE(text.loadText("<Root />"));
    // A map read from text has no file to compare with, so it never counts as up to date.
    EXPECT_FALSE(text.isUpToDate());
}
} // namespace
