/*
 * Tests the dialog that asks for a template when a project's own cannot be found, the handler that
 * runs it and remembers the answer, and the drag object for project items. The fixture writes
 * three templates to a temporary folder and loads them into a registry. The handler's call blocks
 * while the dialog is open, so the tests queue a zero timer beforehand that operates the dialog
 * from inside its event loop.
 */
#include "projectui/ProjectTemplateChooserDialog.h"

#include "project/ProjectTemplates.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/ChoiceNarrowingWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TemplateChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("t.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<projects><project template_name=\"Blinky\" description=\"Flashes a LED\"/>"
                   "<project template_name=\"Console\" description=\"Serial console\"/>"
                   "<project template_name=\"Library\" description=\"A static library\"/></projects>");
        // Closing flushes the text to disk before the registry is given the file's name.
        file.close();
        templates = std::make_unique<ProjectTemplates>(file.fileName());
    }

    // Reads the list as currently filtered, in display order.
    static QStringList listed(const ProjectTemplateChooserDialog &dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.chooser()->list()->count(); ++i)
            names << dialog.chooser()->list()->text(i);
        return names;
    }

    // Declared before the registry and so destroyed after it; the folder is deleted along with
    // this object.
    QTemporaryDir folder;
    std::unique_ptr<ProjectTemplates> templates;
};

TEST_F(TemplateChooserTest, HeaderSearchAndUseForAllStartAsAsked)
{
    // No header is passed, so the dialog builds one from the project's name. The null search text
    // lists all three templates.
    ProjectTemplateChooserDialog plain(nullptr, *templates, QStringLiteral("App"), QString(), templates->templateNames());
    EXPECT_EQ(plain.headerText(), QStringLiteral("Select a template for the project 'App'"));
    EXPECT_EQ(listed(plain), (QStringList{"Blinky", "Console", "Library"}));
    EXPECT_TRUE(plain.useForAllBox()->isChecked());

    // "SERIAL" occurs in no template name; it matches the description "Serial console" regardless
    // of case.
    ProjectTemplateChooserDialog empty(nullptr, *templates, QStringLiteral("App"), QStringLiteral("SERIAL"),
                                       templates->templateNames(), QStringLiteral(""));
    EXPECT_EQ(empty.headerText(), QString()) << "an empty header that is not null stays empty";
    EXPECT_EQ(listed(empty), QStringList{QStringLiteral("Console")}) << "opens filtered, by description too";
}

TEST_F(TemplateChooserTest, ReturnAcceptsAndTheHandlerRemembersTheChoiceForAll)
{
    ProjectWindowTemplateNotFoundErrorHandler handler(nullptr);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<ProjectTemplateChooserDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Typing narrows the list to Blinky, so row 0 is that template. Return is then pressed in
        // the edit field, not in the list, and still accepts the dialog.
        dialog->chooser()->lineEdit()->setText(QStringLiteral("blink"));
        dialog->chooser()->list()->setCurrentItem(0);
        QTest::keyClick(dialog->chooser()->lineEdit(), Qt::Key_Return);
    });
    QString name;
    ASSERT_TRUE(handler.templateNotFound(*templates, QStringLiteral("First"), name));
    EXPECT_EQ(name, QStringLiteral("Blinky"));
    QString second;
    // No timer is queued for this call, so a second dialog would block the test. The choice
    // carries over because the use-for-all box starts checked.
    EXPECT_TRUE(handler.templateNotFound(*templates, QStringLiteral("Second"), second)) << "asked no more";
    EXPECT_EQ(second, QStringLiteral("Blinky"));
}

TEST_F(TemplateChooserTest, CancelGivesUp)
{
    ProjectWindowTemplateNotFoundErrorHandler handler(nullptr);
    // Rejecting makes the handler return false, which tells the caller that no template was
    // chosen.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<ProjectTemplateChooserDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    QString name;
    EXPECT_FALSE(handler.templateNotFound(*templates, QStringLiteral("App"), name));
}

} // namespace

#include "projectui/ProjectItemDrag.h"

namespace {

TEST(ProjectItemDragTest, OneFormatAndAnEmptyPayload)
{
    ProjectItemDrag drag(nullptr);
    EXPECT_STREQ(drag.format(0), "x-ostrand/ostrand-project-item");
    // A null pointer marks the end of the formats, so callers can count up from 0 until they meet
    // it.
    EXPECT_EQ(drag.format(1), nullptr);
    EXPECT_TRUE(drag.encodedData("text/plain").isEmpty());
    EXPECT_TRUE(drag.provides("x-ostrand/ostrand-project-item"));
    EXPECT_FALSE(drag.provides("text/plain"));
    EXPECT_EQ(drag.formats(), QStringList{QStringLiteral("x-ostrand/ostrand-project-item")});
    // The optional text becomes the payload under the same format, readable through the ordinary
    // mime data interface.
    ProjectItemDrag named(nullptr, QStringLiteral("main.c"));
    EXPECT_EQ(named.data(QStringLiteral("x-ostrand/ostrand-project-item")), QByteArray("main.c"));
}

} // namespace
