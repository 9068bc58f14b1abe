#include "project/MemoryMap.h"

#include "project/MemoryMapElement.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr uid_t unprivilegedUser = 65534;

void writeFile(const QString &path, const char *text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), qint64(std::strlen(text)));
}

std::string tagOf(const XMLNode *node)
{
    const auto *element = dynamic_cast<const XMLElement *>(node);
    return element ? element->tagName() : "(not an element)";
}

std::string attributeOf(const XMLNode *node, const char *name)
{
    const auto *element = dynamic_cast<const XMLElement *>(node);
    const char *value = element ? element->attribute(name) : nullptr;
    return value ? value : "(absent)";
}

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
        for (const QString &path : {folder, folder + "/map.xml", folder + "/locked.xml", folder + "/open.xml"}) {
            if (chown(QFile::encodeName(path).constData(), unprivilegedUser, unprivilegedUser) != 0)
                return;
        }
        m_switched = setreuid(unprivilegedUser, uid_t(-1)) == 0;
        m_usable = m_switched;
    }
    ~OrdinaryUser()
    {
        if (m_switched) {
            EXPECT_EQ(setreuid(0, uid_t(-1)), 0);
        }
    }
    bool usable() const { return m_usable; }

private:
    bool m_switched = false;
    bool m_usable = geteuid() != 0;
};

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
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);

    MemoryMapElement *root = map.rootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childTags(root), "MemorySegment MemorySegment");
    auto *imported = dynamic_cast<MemoryMapElement *>(root->firstChild);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(attributeOf(imported, "name"), "FLASH");
    EXPECT_EQ(imported->parent, root);
    ASSERT_NE(imported->importElement, nullptr);
    EXPECT_EQ(tagOf(imported->importElement.get()), "Import");
    EXPECT_EQ(attributeOf(imported->importElement.get(), "filename"), "parts/flash.xml");
    EXPECT_EQ(imported->lastModified, QFileInfo(path("maps/parts/flash.xml")).lastModified());
    EXPECT_EQ(root->lastModified, QFileInfo(path("maps/map.xml")).lastModified());
    // Imports of imported files are not followed.
    EXPECT_EQ(childTags(imported), "Import");
    EXPECT_EQ(map.fileName, path("maps/map.xml"));
    EXPECT_EQ(map.documentTypeName, "Board_Memory_Definition_File");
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
    ASSERT_TRUE(map.load(path("map.xml"), "memory=FLASH", true));
    EXPECT_EQ(attributeOf(map.rootElement()->firstChild, "name"), "FLASH");
}

TEST_F(MemoryMapTest, ElementsOfWriteProtectedFilesAreReadOnly)
{
    writeFile(path("map.xml"), "<Root><Import filename=\"locked.xml\" /><Import filename=\"open.xml\" /><Own /></Root>");
    writeFile(path("locked.xml"), "<Locked><Inner /></Locked>");
    writeFile(path("open.xml"), "<Open />");
    ASSERT_TRUE(QFile::setPermissions(path("locked.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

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
    EXPECT_TRUE(inner->readOnly);
    EXPECT_FALSE(open->readOnly);
    EXPECT_FALSE(own->readOnly);
    EXPECT_FALSE(root->readOnly);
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
    EXPECT_EQ(childTags(map.rootElement()), "Import Import Import Good");
}

TEST_F(MemoryMapTest, LoadTextResolvesImportsAgainstTheWorkingFolder)
{
    writeFile(path("part.xml"), "<Part />");
    MemoryMap map;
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
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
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
    EXPECT_EQ(attributeOf(map.rootElement(), "name"), "m\xc3\xa9moire");
}

TEST_F(MemoryMapTest, EveryElementIsAMemoryMapElement)
{
    writeFile(path("map.xml"), "<Root><A><B/></A><include filename=\"part.xml\"/></Root>");
    writeFile(path("part.xml"), "<Part><C/></Part>");
    MemoryMap map;
    ASSERT_TRUE(map.load(path("map.xml"), QString(), true));
    ASSERT_NE(map.rootElement(), nullptr);
    EXPECT_EQ(childTags(map.rootElement()), "A Part");
    for (XMLNode *child = map.root->firstChild; child; child = child->nextSibling) {
        EXPECT_NE(dynamic_cast<MemoryMapElement *>(child), nullptr);
        EXPECT_NE(dynamic_cast<MemoryMapElement *>(child->firstChild), nullptr);
    }
}

} // namespace
