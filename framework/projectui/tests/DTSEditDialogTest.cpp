/*
 * Tests the device tree overlay editor and the CMake options dialog, from the tokenizer up to the
 * files on disk. The lower tests work on strings and on a dialog that is never run modally; they
 * compare its rows as lines of text. The file and CMake tests call the real modal commands and
 * answer them from a zero timer, which fires once the dialog's event loop is running. The device
 * tree dialog tests share one small tree, in which uart0 appears both under the root and as a
 * reference after it.
 */
#include "projectui/CMakeListsDialog.h"
#include "projectui/DTSEditDialog.h"
#include "projectui/DeviceTreeOverlay.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/SearchBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The last line is part of the tree text, not of an overlay. It gives a second status property
// outside the root, which the tests use to tell the two places apart.
const char *const smallTree = "/dts-v1/;\n"
                              "/ {\n"
                              "  model = \"board\";\n"
                              "  soc {\n"
                              "    uart0: serial@10000000 {\n"
                              "      compatible = \"ns16550a\";\n"
                              "      reg = <0x10000000 0x100>;\n"
                              "      status = \"disabled\";\n"
                              "      wakeup-source;\n"
                              "    };\n"
                              "  };\n"
                              "};\n"
                              "&uart0 { status = \"okay\"; };\n";

// One line per row: depth, column 0, column 1 and a star for bold rows.
void outline(Q3ListViewItem *item, int depth, QStringList &lines)
{
    // Each row is followed by its children, two spaces further in, before its next sibling. A row
    // without a value still ends in " | ".
    for (; item; item = item->nextSibling()) {
        const auto *row = dynamic_cast<AtriumListViewItem *>(item);
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QStringLiteral(" | ") + item->text(1)
                     + (row && row->isBold() ? QStringLiteral(" *") : QString());
        outline(item->firstChild(), depth + 1, lines);
    }
}

QStringList outline(const DTSEditDialog &dialog)
{
    QStringList lines;
    outline(dialog.propertyList()->firstChild(), 0, lines);
    return lines;
}

// Searches depth first and returns the first exact match. For "status" in smallTree that is the
// row under uart0, not the later one under &uart0.
Q3ListViewItem *findRow(Q3ListViewItem *item, const QString &text)
{
    for (; item; item = item->nextSibling()) {
        if (item->text(0) == text)
            return item;
        if (Q3ListViewItem *found = findRow(item->firstChild(), text))
            return found;
    }
    return nullptr;
}

TEST(DeviceTreeTokensTest, TokensFollowTheDeviceTreeLexicon)
{
    // Label, node name and unit address come out as separate tokens, while a quoted string stays
    // one token with its quotes.
    EXPECT_EQ(tokenizeDeviceTree(QStringLiteral("uart0: serial@1000 { reg = <0x1 2>; s = \"a b\"; };")),
              (QStringList{"uart0", ":", "serial", "@", "1000", "{", "reg", "=", "<", "0x1", "2", ">", ";", "s", "=",
                           "\"a b\"", ";", "}", ";"}));
    // A string that is never closed yields no token, and the tokens before it remain.
    EXPECT_EQ(tokenizeDeviceTree(QStringLiteral("a \"unterminated")), QStringList{QStringLiteral("a")});
}

TEST(DeviceTreeOverlayTest, WrittenOverlaysReadBackToTheSameEntries)
{
    DeviceTreeOverlay overlay;
    overlay.read(QStringLiteral("// Velkor Ambrel auto generated\n&uart0 { status = \"okay\"; };\n"
                                "&uart0 { reg = < 0x1 0x2 >; current-speed = <115200>; };\n&gpio { flag; };\n"));
    // Two blocks for uart0 and one for gpio make four entries: status, reg, current-speed and
    // flag. The count is of properties, not of blocks.
    ASSERT_EQ(overlay.entries().size(), 4);
    EXPECT_EQ(overlay.value(QStringLiteral("uart0"), QStringLiteral("reg")), QStringLiteral("< 0x1 0x2 >"));
    // A property without a value is still an entry when it is read from text, although setting an
    // empty value further down removes one.
    EXPECT_TRUE(overlay.contains(QStringLiteral("gpio"), QStringLiteral("flag")));
    DeviceTreeOverlay again;
    again.read(DeviceTreeOverlay::headerLine() + QLatin1Char('\n') + overlay.body());
    // The bodies are compared, not the original text, since the body has one block per property
    // and leaves out the header line.
    EXPECT_EQ(again.body(), overlay.body());

    DeviceTreeOverlay bare;
    // There is no header line here, so a reader that skipped the first line unconditionally would
    // lose this entry.
    bare.read(QStringLiteral("&a { x = 1; };"));
    EXPECT_EQ(bare.body(), QStringLiteral("&a { x = 1; };\n")) << "read from the first character";
    bare.set(QStringLiteral("a"), QStringLiteral("x"), QString());
    EXPECT_TRUE(bare.entries().isEmpty()) << "an empty value removes the entry";
}

TEST(DTSEditDialogTest, TreeShowsNodesPropertiesAndOverlayedRows)
{
    DTSEditDialog dialog(nullptr, QString::fromLatin1(smallTree),
                         QStringLiteral("// Velkor Ambrel auto generated\n&uart0 { status = \"okay\"; };\n"));
    // The bold status row still shows the tree's own "disabled"; the overlay's value does not
    // replace it. The status under &uart0 is not bold. The reg value has spaces inside its
    // brackets because it is put together from tokens.
    EXPECT_EQ(outline(dialog), (QStringList{
                                   "/ | ",
                                   "  model | \"board\"",
                                   "  soc | ",
                                   "    uart0 | serial@10000000",
                                   "      compatible | \"ns16550a\"",
                                   "      reg | < 0x10000000 0x100 >",
                                   "      status | \"disabled\" *",
                                   "      wakeup-source | ",
                                   "&uart0 | ",
                                   "  status | \"okay\"",
                               }))
        << "content after the root is shown at the top level, never under a missing node";
    EXPECT_TRUE(dialog.propertyList()->firstChild()->isOpen());
}

TEST(DTSEditDialogTest, BrokenTextsNeverBreakTheEditor)
{
    // The inputs have surplus closing braces, values and blocks that never end, a label without a
    // node and no text at all, each with a malformed overlay. What counts is that the dialog can
    // be built and its rows walked to the end.
    for (const char *text : {"}; }; foo = 1;", "/ { a = <1 2", "x: { ; } } } /", "", "/ { n { p; }; }; }; q;"}) {
        SCOPED_TRACE(text);
        DTSEditDialog dialog(nullptr, QString::fromLatin1(text), QStringLiteral("& { = ; } & x"));
        EXPECT_GE(outline(dialog).size(), 0);
    }
}

TEST(DTSEditDialogTest, EditsKeepBracketsAndBecomeOverlayEntries)
{
    DTSEditDialog dialog(nullptr, QString::fromLatin1(smallTree), QString());
    Q3ListViewItem *reg = findRow(dialog.propertyList()->firstChild(), QStringLiteral("reg"));
    Q3ListViewItem *status = findRow(dialog.propertyList()->firstChild(), QStringLiteral("status"));
    ASSERT_TRUE(reg && status);
    // Typed without brackets and with stray spaces: the dialog has to put the brackets back and
    // reduce the spaces to one.
    reg->setText(1, QStringLiteral("  0x20000000   0x200"));
    // setText followed by itemRenamed stands in for an edit made in the row itself.
    dialog.itemRenamed(reg, 1);
    // Only the closing quote is given, so the opening one must be added without doubling the
    // other.
    status->setText(1, QStringLiteral("okay\""));
    dialog.itemRenamed(status, 1);
    EXPECT_EQ(reg->text(1), QStringLiteral("<0x20000000 0x200>"));
    EXPECT_EQ(status->text(1), QStringLiteral("\"okay\""));
    EXPECT_TRUE(dialog.isOverlayed(QStringLiteral("uart0"), QStringLiteral("reg")));
    // Each edited property gets a block of its own, and the text has no header line; that appears
    // in the written file.
    EXPECT_EQ(dialog.overlayText(), QStringLiteral("&uart0 { reg = <0x20000000 0x200>; };\n"
                                                   "&uart0 { status = \"okay\"; };\n"));

    dialog.overlayedBox()->setChecked(true);
    // uart0 opens because it holds overlayed rows. &uart0 has the same property name below it but
    // no overlay entry of its own, so it stays closed.
    EXPECT_TRUE(findRow(dialog.propertyList()->firstChild(), QStringLiteral("uart0"))->isOpen());
    EXPECT_FALSE(findRow(dialog.propertyList()->firstChild(), QStringLiteral("&uart0"))->isOpen());
    dialog.overlayedBox()->setChecked(false);
    dialog.searchBox()->lineEdit()->setText(QStringLiteral("compat"));
    // The match is the compatible row two levels down, so the nodes above it must open as well.
    EXPECT_TRUE(findRow(dialog.propertyList()->firstChild(), QStringLiteral("soc"))->isOpen());
    dialog.searchBox()->lineEdit()->clear();
    EXPECT_FALSE(findRow(dialog.propertyList()->firstChild(), QStringLiteral("soc"))->isOpen());
    EXPECT_TRUE(dialog.propertyList()->firstChild()->isOpen()) << "only the root again";
}

// Gives each test a fresh temporary folder with a device tree in it and the path of an overlay
// that does not exist yet. The folder is removed together with the fixture.
class OverlayFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        tree = folder.filePath(QStringLiteral("app.dts"));
        overlay = folder.filePath(QStringLiteral("app.overlay"));
        QFile file(tree);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(smallTree);
        // The length is passed because the text starts with a zero byte, where a plain C string
        // would end: 1 zero and 27 characters make 28. The tests thus open a tree with bytes after
        // its text.
        file.write(QByteArray("\0trailing bytes after a zero", 28));
    }

    // Runs the command with the dialog's answer given by the action.
    bool run(std::function<void(DTSEditDialog *)> action, QString *error = nullptr)
    {
        // Queued before the command starts, since the command blocks in its dialog. If some other
        // window or none is modal when the timer fires, the action is skipped.
        QTimer::singleShot(0, [action] {
            if (auto *dialog = qobject_cast<DTSEditDialog *>(QApplication::activeModalWidget()))
                action(dialog);
        });
        return editDeviceTreeOverlay(nullptr, tree, overlay, error);
    }

    static QByteArray bytesOf(const QString &name)
    {
        QFile file(name);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder;
    QString tree;
    QString overlay;
};

TEST_F(OverlayFileTest, OkWritesTheOverlayAndCancelLeavesItAlone)
{
    // Three rounds on the same file: OK creates it, Cancel with another value leaves its bytes
    // alone, and OK without an edit writes the same bytes again.
    EXPECT_TRUE(run([](DTSEditDialog *dialog) {
        dialog->setOverlay(QStringLiteral("uart0"), QStringLiteral("status"), QStringLiteral("\"okay\""));
        dialog->accept();
    }));
    const QByteArray written = bytesOf(overlay);
    EXPECT_EQ(written, QByteArray("// Velkor Ambrel auto generated\n&uart0 { status = \"okay\"; };\n"));
    EXPECT_FALSE(run([](DTSEditDialog *dialog) {
        dialog->setOverlay(QStringLiteral("uart0"), QStringLiteral("status"), QStringLiteral("\"off\""));
        dialog->reject();
    }));
    EXPECT_EQ(bytesOf(overlay), written);
    EXPECT_TRUE(run([](DTSEditDialog *dialog) {
        EXPECT_TRUE(dialog->isOverlayed(QStringLiteral("uart0"), QStringLiteral("status"))) << "the file was read back";
        dialog->accept();
    }));
    EXPECT_EQ(bytesOf(overlay), written);
    // The two files are the tree and the overlay.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";
}

TEST_F(OverlayFileTest, AFailedWriteKeepsWhatWasThereAndAMissingTreeDoesNothing)
{
    // A folder where the overlay file should be: the new file cannot replace it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("app.overlay")));
    // A file inside keeps the folder from being empty, so it cannot simply be replaced by the new
    // overlay.
    ASSERT_TRUE(QFile::copy(tree, folder.filePath(QStringLiteral("app.overlay/inside.txt"))));
    QString error;
    // The dialog is accepted, so the false result comes from the failed write and not from a
    // cancel.
    EXPECT_FALSE(run([](DTSEditDialog *dialog) {
        dialog->setOverlay(QStringLiteral("uart0"), QStringLiteral("status"), QStringLiteral("\"okay\""));
        dialog->accept();
    }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(overlay).isDir());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("app.overlay/inside.txt"))));
    // The Files filter leaves out the app.overlay folder, so the tree is the one name expected.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("app.dts")})
        << "no temporary file is left";

    tree = folder.filePath(QStringLiteral("missing.dts"));
    // Called directly and not through run, because no dialog should open for a missing tree and so
    // none needs an answer.
    EXPECT_FALSE(editDeviceTreeOverlay(nullptr, tree, folder.filePath(QStringLiteral("other.overlay"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("other.overlay"))));
}

TEST(CMakeListsDialogTest, AcceptedTextsReplaceTheListsAndCancelKeepsThem)
{
    QStringList defines{QStringLiteral("    NDEBUG")};
    QStringList includes{QStringLiteral("    inc"), QStringLiteral("    src")};
    QStringList options;
    // Each run answers one dialog and hands the command the same three lists, so the second run
    // starts from what the first left behind.
    const auto run = [&](const QString &definesText, bool accept) {
        QTimer::singleShot(0, [definesText, accept] {
            auto *dialog = qobject_cast<CMakeListsDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Holds in both runs: the entries are joined by line breaks with their indentation
            // kept, and the first run's cancel has changed nothing.
            EXPECT_EQ(dialog->includeDirectoriesEdit()->toPlainText(), QStringLiteral("    inc\n    src"));
            dialog->definesEdit()->setPlainText(definesText);
            dialog->optionsEdit()->clear();
            accept ? dialog->accept() : dialog->reject();
        });
        return editCMakeListsOptions(nullptr, &defines, &includes, &options);
    };
    EXPECT_FALSE(run(QStringLiteral("CHANGED"), false));
    EXPECT_EQ(defines, QStringList{QStringLiteral("    NDEBUG")});
    // The text splits into "A=1", an empty line, three spaces, "B" and an empty end. Dropping the
    // empty pieces leaves three entries.
    EXPECT_TRUE(run(QStringLiteral("A=1\n\n   \nB\n"), true));
    EXPECT_EQ(defines, (QStringList{"A=1", "   ", "B"})) << "blank lines go, lines of spaces stay";
    // A cleared edit gives an empty list, not a list with one empty string.
    EXPECT_TRUE(options.isEmpty());
    EXPECT_EQ(includes.size(), 2);
}

} // namespace
