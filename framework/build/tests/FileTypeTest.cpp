/*
 * Checks how a file is matched to a registered type, how opening it turns into a call on the
 * type's handler, and how action names and filter strings are read. The registry looks at the
 * document type inside XML files as well as at the extension, so those cases need real files. The
 * handler below stands at the end of the opening path and notes which action arrived.
 */
#include "build/FileFilter.h"
#include "build/FileType.h"
#include "build/FileTypeHandler.h"
#include "build/FileTypeRegistry.h"

#include "base/Path.h"
#include "testsupport/QStringPrinter.h"
#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

namespace {

// Records the actions it is asked to carry out and accepts them all.
class RecordingHandler : public FileTypeHandler
{
public:
    // Only view, edit and run are overridden; other actions such as Load go to the base class,
    // which the opening test uses as its unsupported case.
    bool onFileView(FileType &, const Path &, ProjectElement *) override { return done("view"); }
    bool onFileEdit(FileType &, const Path &, ProjectElement *) override { return done("edit"); }
    bool onFileRun(FileType &, const Path &, ProjectElement *) override { return done("run"); }

    bool done(const char *action)
    {
        actions.append(QString::fromLatin1(action));
        return true;
    }

    QStringList actions;
};

class FileTypeTest : public TemporaryFolderTest
{
};

TEST_F(FileTypeTest, TypesAreFoundByExtensionOrDocumentType)
{
    FileType c(QStringLiteral("C source file"), FileType::TextFile, FileType::Edit, FileType::Edit, 1, nullptr);
    FileType xml(QStringLiteral("XML File"), FileType::TextFile, FileType::Edit, FileType::Edit, 1, nullptr);
    FileType project(QStringLiteral("Project File"), FileType::TextFile, FileType::Edit, FileType::Edit, 1, nullptr);
    FileTypeRegistry registry;
    // Registered in upper case, yet the cases below expect both main.C and main.c to match.
    registry.registerFileType(QStringLiteral("C"), &c);
    registry.registerFileType(QStringLiteral("xml"), &xml);
    registry.registerDocumentType(QStringLiteral("Meridix_Project_File"), &project);

    // A known document type wins over the extension, and an XML declaration may stand before it. A
    // comment in front hides it, so commented.xml falls back to the plain XML type, as do an
    // unknown document type and a missing file.
    writeFile(at("s.xml"), "<?xml version=\"1.0\"?>\n<!DOCTYPE Meridix_Project_File>\n<solution/>\n");
    writeFile(at("commented.xml"), "<!-- first -->\n<!DOCTYPE Meridix_Project_File>\n<solution/>\n");
    writeFile(at("other.xml"), "<!DOCTYPE Something_Else>\n<x/>\n");
    const struct
    {
        QString file;
        const FileType *expected;
    } cases[] = {
        {at("main.C"), &c},
        {at("dir.d/main.c"), &c},
        {at("s.xml"), &project},
        {at("commented.xml"), &xml},
        {at("other.xml"), &xml},
        {at("missing.xml"), &xml},
        {at("notes.txt"), nullptr},
        {at("Makefile"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(registry.fileTypeForFile(c.file), c.expected);
    }
}

TEST_F(FileTypeTest, OpeningPerformsTheFirstSupportedDefaultAction)
{
    const struct
    {
        const char *name;
        unsigned actions;
        unsigned defaults;
        bool opened;
        QStringList performed;
    } cases[] = {
        {"view before edit", FileType::View | FileType::Edit, FileType::View | FileType::Edit, true, {"view"}},
        {"defaults outside the actions", FileType::Edit, FileType::View | FileType::Run, false, {}},
        {"an action the handler lacks", FileType::Load, FileType::Load, false, {}},
        {"run", FileType::Run | FileType::Edit, FileType::Run, true, {"run"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHandler handler;
        FileType type(QStringLiteral("T"), FileType::BinaryFile, c.actions, c.defaults, 0, &handler);
        EXPECT_EQ(type.open(Path(at("f")), nullptr), c.opened);
        EXPECT_EQ(handler.actions, c.performed);
    }
    FileType orphan(QStringLiteral("T"), FileType::TextFile, FileType::Edit, FileType::Edit, 0, nullptr);
    EXPECT_FALSE(orphan.open(Path(at("f")), nullptr)) << "no handler";
    orphan.addActions(FileType::Build);
    // The new action is added to the existing ones and does not replace them.
    EXPECT_EQ(orphan.actions(), unsigned(FileType::Edit | FileType::Build));
}

TEST_F(FileTypeTest, ActionNamesAndFilterStrings)
{
    EXPECT_EQ(fileTypeActionName(0x20), QStringLiteral("Compile"));
    // Only a single action has a name. 0x3 has two bits set and 0 has none, so both give an empty
    // string.
    EXPECT_EQ(fileTypeActionName(0x3), QString());
    EXPECT_EQ(fileTypeActionName(0), QString());

    // The parts are separated by bars: a description, then extensions separated by semicolons.
    // Anything after a second bar is ignored.
    const QString filter = QStringLiteral("C Files|c;h|more");
    EXPECT_EQ(fileFilterDescription(filter), QStringLiteral("C Files"));
    EXPECT_EQ(fileFilterExtensions(filter), QStringLiteral("c;h"));
    EXPECT_EQ(fileFilterExtensionList(filter), (QStringList{"c", "h"}));
    EXPECT_EQ(fileFilterPattern(filter, QStringLiteral(" ")), QStringLiteral("*.c *.h"));
    // Without a bar the whole text is the description. The extension part is then empty, which
    // leaves "*." as the pattern.
    EXPECT_EQ(fileFilterPattern(QStringLiteral("All"), QStringLiteral(" ")), QStringLiteral("*."));
    EXPECT_TRUE(fileFilterExtensionList(QStringLiteral("All|")).isEmpty());
}

} // namespace
