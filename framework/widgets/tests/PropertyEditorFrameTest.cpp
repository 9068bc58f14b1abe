/*
 * Checks the frame around property editors: the labels naming the project and configuration, the
 * macros panel and its toggle, and the delegate that opens an editor modally and writes an
 * accepted edit back. The fixture opens a small project from a file before each test and makes it
 * the current project system, and tests take copies of its property values. Editors are
 * constructed on a value and must have buildBody called before their labels or panel are looked
 * up. The modal test queues its answer first, because opening the editor blocks until it is
 * closed.
 */
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "project/tests/SolutionFixture.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/SimplePropertyValue.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/DisclosurePanel.h"
#include "widgets/DisclosureWidget.h"
#include "widgets/PropertyEditor.h"
#include "widgets/PropertyEditorDelegate.h"
#include "widgets/TitleLabel.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A project with a string, a path and an integer property, opened from its file.
class PropertyEditorFrameTest : public SolutionTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the steps below write into its directory and use its
        // project system.
        SolutionTest::SetUp();
        // The names here are relied on below: App is looked up as the project, and Debug is the
        // configuration whose values are read and whose name must appear in the editor's labels.
        write(QStringLiteral("Top.qoProject"),
              "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Top\">\n"
              "  <project Name=\"App\">\n    <configuration Name=\"Common\"/>\n"
              "    <configuration Name=\"Debug\"/>\n  </project>\n</solution>\n");
        system->prepareSolution(at(QStringLiteral("Top.qoProject")), nullptr, nullptr, nullptr);
        projectSystem = system.get();
        project = system->findProject(system->solution(), QStringLiteral("App"));
        ASSERT_NE(project, nullptr);
        // The macros test expects this as the line BoardDir=/boards/rv, ahead of the project's own
        // macros.
        PropertyClassList::global()->setGlobalMacro(QStringLiteral("BoardDir"), QStringLiteral("/boards/rv"));
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order: the pointer is cleared before the base fixture is torn
        // down, so it does not outlast the system it points to.
        projectSystem = nullptr;
        SolutionTest::TearDown();
    }

    // A value of the project's first writable property of the type.
    std::unique_ptr<PropertyValue> projectValue(int type)
    {
        // The list is local and goes away on return, so the caller gets a clone that it owns. Null
        // means no value passed the filter, and the tests assert on that before using the result.
        std::unique_ptr<PropertyValueList> values = system->propertyValues(project, QStringLiteral("Debug"));
        // Besides the type, a value must be writable and its class must belong to no family. The
        // first match in list order wins.
        for (PropertyValue *value : *values)
            if (value->propertyClass()->type() == type && !value->isReadOnly()
                && value->propertyClass()->families().isEmpty())
                return std::unique_ptr<PropertyValue>(value->clone());
        return nullptr;
    }

    static QStringList labels(QWidget *dialog)
    {
        // Title labels are left out, so section headings cannot be mistaken for the texts that
        // name the project and configuration.
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (!qobject_cast<TitleLabel *>(label))
                texts << label->text();
        return texts;
    }

    ProjectElement *project = nullptr;
};

TEST_F(PropertyEditorFrameTest, ProjectValuesNameTheirNodeAndConfiguration)
{
    std::unique_ptr<PropertyValue> value = projectValue(PropertyClass::String);
    ASSERT_NE(value, nullptr);
    StringEditor editor(value.get());
    editor.setValue(value.get());
    editor.buildBody();
    const QStringList texts = labels(&editor);
    EXPECT_TRUE(texts.contains(QStringLiteral("Project:"))) << qPrintable(texts.join('|'));
    EXPECT_TRUE(texts.contains(QStringLiteral("App")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Configuration:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Debug")));

    // A value made by hand, outside any project, has no configuration to name, so its editor must
    // not show that label.
    PropertyClass loose(QStringLiteral("loose"), PropertyClass::String, QStringLiteral("P"), QStringLiteral("G"),
                        QStringLiteral("Loose"), QString(), QString(), 0);
    SimplePropertyValue plain(&loose, QStringLiteral("x"));
    StringEditor plainEditor(&plain);
    plainEditor.buildBody();
    EXPECT_FALSE(labels(&plainEditor).contains(QStringLiteral("Configuration:")));
}

TEST_F(PropertyEditorFrameTest, MacrosPanelOnTextAndPathEditorsOnly)
{
    PropertyClass text(QStringLiteral("t"), PropertyClass::String, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("Text"), QString(), QString(), 0);
    PropertyClass number(QStringLiteral("n"), PropertyClass::Integer, QStringLiteral("P"), QStringLiteral("G"),
                         QStringLiteral("Number"), QString(), QStringLiteral("1"), 0);
    PropertyClass list(QStringLiteral("l"), PropertyClass::StringList, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("List"), QString(), QString(), 0);
    PropertyClass folder(QStringLiteral("d"), PropertyClass::DirPath, QStringLiteral("P"), QStringLiteral("G"),
                         QStringLiteral("Folder"), QString(), QString(), 0);
    // The factories below capture these values by reference, so they have to stay alive until the
    // last editor is gone.
    SimplePropertyValue textValue(&text, QString()), numberValue(&number, QStringLiteral("1")),
        listValue(&list, QString()), folderValue(&folder, QString());
    // The editor class decides about the panel, not the property type: the string and serial port
    // editors share textValue, yet only the first has a panel, and likewise the string list and
    // script editors share listValue.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<PropertyEditor>()> make;
        bool panel;
    } cases[] = {
        {"string", [&] { return std::make_unique<StringEditor>(&textValue); }, true},
        {"string list", [&] { return std::make_unique<StringListPropertyEditor>(&listValue); }, true},
        {"path", [&] { return std::make_unique<FileSystemLocationEditor>(&folderValue); }, true},
        {"integer", [&] { return std::make_unique<IntegerEditor>(&numberValue); }, false},
        {"serial port", [&] { return std::make_unique<COMPortEditor>(&textValue); }, false},
        {"script", [&] { return std::make_unique<JavaScriptPropertyEditor>(&listValue); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PropertyEditor> editor = c.make();
        editor->buildBody();
        EXPECT_EQ(editor->macrosPanel() != nullptr, c.panel);
    }
}

TEST_F(PropertyEditorFrameTest, MacrosPanelListsGlobalThenProjectMacrosAndToggles)
{
    std::unique_ptr<PropertyValue> value = projectValue(PropertyClass::String);
    ASSERT_NE(value, nullptr);
    StringEditor editor(value.get());
    editor.buildBody();
    editor.show();
    DisclosurePanel *panel = editor.macrosPanel();
    ASSERT_NE(panel, nullptr);
    DisclosureWidget *header = panel->disclosureWidget();
    EXPECT_TRUE(header->isConcealed());
    EXPECT_EQ(header->titleLabel()->title(), QStringLiteral("Show Macros"));
    // A missing entry gives index -1. The first check proves that the global macro is listed, and
    // the second that the project macro is listed after it: with BoardDir at 2, ProjectName must
    // be at 3 or later, and a missing one fails as -1.
    const QStringList macros = editor.applicableMacros();
    const int global = int(macros.indexOf(QStringLiteral("BoardDir=/boards/rv")));
    const int name = int(macros.indexOf(QStringLiteral("ProjectName=App")));
    EXPECT_GE(global, 0) << qPrintable(macros.join('\n'));
    EXPECT_GT(name, global) << qPrintable(macros.join('\n'));
    auto *list = panel->findChild<QPlainTextEdit *>(QStringLiteral("macros-list"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->toPlainText().contains(QStringLiteral("ProjectName=App")));
    EXPECT_TRUE(list->isReadOnly());
    // Revealing the panel may leave the height as it was but must not shrink the editor, hence the
    // comparison with "at least".
    const int before = editor.height();
    header->reveal();
    EXPECT_EQ(header->titleLabel()->title(), QStringLiteral("Hide Macros"));
    EXPECT_GE(editor.height(), before);
    header->conceal();
    EXPECT_EQ(header->titleLabel()->title(), QStringLiteral("Show Macros"));
}

// Answers the next modal property editor: types the text and accepts, or rejects.
void answerEditor(const QString &text, bool accept)
{
    // Must be called before the editor is opened: the timer fires inside the editor's modal event
    // loop, when it is the active modal widget. By then this function has returned, so text and
    // accept are captured by value.
    QTimer::singleShot(0, [text, accept] {
        auto *editor = qobject_cast<PropertyEditor *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        // The text is typed in both cases, so a rejected edit has a real change to discard.
        if (auto *edit = editor->findChild<AtriumLineEdit *>(QStringLiteral("property-edit")))
            edit->setText(text);
        if (accept)
            editor->accept();
        else
            editor->reject();
    });
}

TEST_F(PropertyEditorFrameTest, DelegateEditsTheProjectThroughItsCopy)
{
    std::unique_ptr<PropertyValue> original = projectValue(PropertyClass::String);
    ASSERT_NE(original, nullptr);
    const QString before = original->value();
    QObject owner;
    QPointer<PropertyEditorDelegate> delegate = new PropertyEditorDelegate(original.get(), &owner);
    // The delegate works on a value object of its own, and the original changes only through an
    // accepted edit.
    EXPECT_NE(delegate->value(), original.get());

    // Rejecting comes first, while the original still has its initial text to compare with. The
    // accepted round then shows that the same delegate can be used again.
    answerEditor(QStringLiteral("rejected text"), false);
    delegate->editProperty();
    EXPECT_EQ(original->value(), before);

    answerEditor(QStringLiteral("edited through the menu"), true);
    delegate->editProperty();
    EXPECT_EQ(original->value(), QStringLiteral("edited through the menu"));

    // A delegate without a value does nothing.
    PropertyEditorDelegate empty(nullptr, &owner);
    empty.editProperty();
}

} // namespace
