/*
 * Follows property values from their stored text through checks, list rows, editor dialogs and
 * options pages, and back into the value. List rows write as soon as a text is typed or chosen,
 * editor dialogs hand back a text for the caller to store, and acceptors wait for the options
 * dialog's accept(). One fixture loads a small project from disk and fills a list view with its
 * values. Another installs a global class list and settings instance for the dialogs and takes
 * both away afterwards. The last test drives the path mapping list through its context menu.
 */
#include "WidgetTestSupport.h"

#include "project/ProjectSystem.h"
#include "project/tests/SolutionFixture.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyTextCheck.h"
#include "properties/SimplePropertyValue.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EnvironmentOptionsDialog.h"
#include "widgets/EnvironmentPropertyOptionsWidget.h"
#include "widgets/MacroDialog.h"
#include "widgets/PropertyAcceptors.h"
#include "widgets/PropertyEditor.h"
#include "widgets/PropertyListView.h"
#include "widgets/PropertyListViewItem.h"
#include "widgets/QPathListEdit.h"
#include "widgets/SearchBox.h"
#include "widgets/qt3/Q3ComboBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

namespace {

// --- Value texts and the class's own check ---

TEST(PropertyCellTextTest, ValuesAreShownByTheirType)
{
    PropertyClass size(QStringLiteral("size"), PropertyClass::Integer, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("Size"), QString(), QString(), 0);
    size.setSuffix(QStringLiteral("bytes"));
    size.setSpecialValueText(QStringLiteral("None"));
    PropertyClass hex(QStringLiteral("hex"), PropertyClass::IntegerHex, QStringLiteral("P"), QStringLiteral("G"),
                      QStringLiteral("Hex"), QString(), QString(), 0);
    PropertyClass text(QStringLiteral("text"), PropertyClass::String, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("Text"), QString(), QString(), 0);
    PropertyClass font(QStringLiteral("font"), PropertyClass::Font, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("Font"), QString(), QString(), 0);
    PropertyClass list(QStringLiteral("list"), PropertyClass::StringList, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("List"), QString(), QString(), 0);
    // The stored form is QFont::toString(); the cell shows family and point size, and adds style
    // words just for the styles that are set.
    QFont boldItalic(QStringLiteral("Courier New"), 10);
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    // Both an empty text and 0 show "None" for the integer, but only the empty text raises the
    // none flag. 1234567 gets thousands separators and the suffix. A line break is left out of a
    // shown string. The empty list yields no text of its own, so the second argument, "kept",
    // comes back.
    const struct
    {
        PropertyClass *propertyClass;
        QString text;
        QString shown;
        bool none;
    } cases[] = {
        {&size, QString(), "None", true},
        {&size, "0", "None", false},
        {&size, "1234567", "1,234,567 bytes", false},
        {&hex, "0x10", "0x10", false},
        {&text, "one\ntwo", "onetwo", false},
        {&font, boldItalic.toString(), "Courier New, 10pt, Bold Italic", false},
        {&font, QFont(QStringLiteral("Courier New"), 10).toString(), "Courier New, 10pt", false},
        {&list, QString(), "kept", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        SimplePropertyValue value(c.propertyClass, c.text);
        bool none = false;
        EXPECT_EQ(propertyCellText(&value, QStringLiteral("kept"), &none), c.shown);
        EXPECT_EQ(none, c.none);
    }
}

TEST(PropertyTextCheckTest, OnlyTextsTheClassCanHoldPass)
{
    PropertyClass range(QStringLiteral("r"), PropertyClass::IntegerRange, 1, 16, QStringLiteral("P"),
                        QStringLiteral("G"), QStringLiteral("R"), QString(), 1, 0);
    PropertyClass number(QStringLiteral("n"), PropertyClass::Integer, QStringLiteral("P"), QStringLiteral("G"),
                         QStringLiteral("N"), QString(), QString(), 0);
    PropertyClass hex(QStringLiteral("h"), PropertyClass::IntegerHex, QStringLiteral("P"), QStringLiteral("G"),
                      QStringLiteral("H"), QString(), QString(), 0);
    PropertyClass choice(QStringLiteral("e"), PropertyClass::Enumeration, {QStringLiteral("Fast"), QStringLiteral("Small")},
                         QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("E"), QString(), QStringLiteral("Fast"), 0);
    PropertyClass flag(QStringLiteral("b"), QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("B"), QString(),
                       false, 0);
    PropertyClass path(QStringLiteral("p"), PropertyClass::FileName, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("F"), QString(), QString(), 0);
    // The limits are tried from both sides. A range includes its ends, so 16 passes and 17 fails.
    // Integer is signed with 32 bits, so -2147483648 passes and 2147483648 fails, while the hex
    // class goes up to 0xffffffff. An empty text passes for the range although it is no number,
    // and a file name may hold spaces but no line break.
    const struct
    {
        PropertyClass *propertyClass;
        QString text;
        bool accepted;
    } cases[] = {
        {&range, "16", true},          {&range, "17", false},       {&range, "0", false},
        {&range, "", true},            {&number, "-2147483648", true}, {&number, "2147483648", false},
        {&number, "12a", false},       {&hex, "0xffffffff", true},  {&hex, "0x100000000", false},
        {&choice, "Small", true},      {&choice, "Tiny", false},    {&flag, "Yes", true},
        {&flag, "Maybe", false},       {&path, "a b/c.x", true},    {&path, QString("a\nb"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString reason;
        EXPECT_EQ(isAcceptableValueText(c.propertyClass, c.text, &reason), c.accepted);
        // A refusal has to give a reason and an acceptance must give none, so callers can tell the
        // two apart by the reason alone.
        EXPECT_EQ(reason.isEmpty(), c.accepted);
    }
}

// --- The property list view over a real project's properties ---

class ProjectPropertyListTest : public SolutionTest
{
protected:
    // The order matters: the base fixture comes first, then the file is written, loaded and asked
    // for values, and the view is filled last. A failed ASSERT in SetUp makes GoogleTest skip the
    // test body, so the tests can use project and view without checking them again.
    void SetUp() override
    {
        SolutionTest::SetUp();
        // Two configurations, so that a write can be traced to the one it belongs in.
        write(QStringLiteral("Top.qoProject"),
              "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Top\">\n"
              "  <project Name=\"App\">\n    <configuration Name=\"Common\" build_quietly=\"Yes\"/>\n"
              "    <configuration Name=\"Debug\"/>\n  </project>\n</solution>\n");
        system->prepareSolution(at(QStringLiteral("Top.qoProject")), nullptr, nullptr, nullptr);
        project = system->findProject(system->solution(), QStringLiteral("App"));
        ASSERT_NE(project, nullptr);
        values = system->propertyValues(project, QStringLiteral("Debug"));
        ASSERT_TRUE(values && values->count() > 0);
        for (PropertyValue *value : *values)
            shown << value;
        view = std::make_unique<PropertyListView>(nullptr, "properties", Qt::WindowFlags(), 1);
        view->resize(500, 600);
        view->show();
        view->populate(shown);
    }

    void TearDown() override
    {
        // The view goes first because its rows refer to the values, and the values go before the
        // base fixture takes down the project system they came from.
        view.reset();
        values.reset();
        SolutionTest::TearDown();
    }

    // The first shown writable value of the type.
    PropertyValue *valueOfType(int type) const
    {
        // Values whose class belongs to a family are passed over along with read-only ones.
        for (PropertyValue *value : shown)
            if (value->propertyClass()->type() == type && !value->isReadOnly()
                && value->propertyClass()->families().isEmpty())
                return value;
        // Null when the project has no such value, so the tests assert on the result before using
        // it.
        return nullptr;
    }

    // Making a row current is what gives it its in-place editors. When the view has no row for the
    // class, the result is null and the current row stays as it was.
    PropertyListViewItem *makeCurrent(PropertyValue *value)
    {
        PropertyListViewItem *row = view->itemForClass(value->propertyClass());
        if (row)
            view->setCurrentItem(row);
        return row;
    }

    ProjectElement *project = nullptr;
    std::unique_ptr<PropertyValueList> values;
    // Plain pointers taken from the list above, to be used only while that list is alive.
    QList<PropertyValue *> shown;
    std::unique_ptr<PropertyListView> view;
};

TEST_F(ProjectPropertyListTest, RowsSitUnderTheirGroupsSortedByOrderAndTitle)
{
    EXPECT_TRUE(view->isPopulated());
    int rows = 0;
    for (Q3ListViewItem *heading = view->firstChild(); heading; heading = heading->nextSibling()) {
        // asPropertyItem() gives null for a row that stands for no property, which is how headings
        // are told apart from their children.
        EXPECT_FALSE(asPropertyItem(heading)) << "headings are plain rows";
        const PropertyListViewItem *previous = nullptr;
        for (Q3ListViewItem *child = heading->firstChild(); child; child = child->nextSibling()) {
            const PropertyListViewItem *row = asPropertyItem(child);
            ASSERT_NE(row, nullptr);
            const PropertyClass *propertyClass = row->propertyValue()->propertyClass();
            // A class with an empty group goes under "(Miscellaneous)"; otherwise the heading is
            // the group name itself.
            EXPECT_EQ(propertyClass->group().isEmpty() ? QStringLiteral("(Miscellaneous)") : propertyClass->group(),
                      heading->text(0));
            if (previous) {
                // Less or equal, because several rows may share an order number.
                EXPECT_LE(previous->propertyValue()->propertyClass()->order(), propertyClass->order());
            }
            previous = row;
            ++rows;
        }
    }
    // Also checks that a null class finds no row: a hit would turn the expected count into -1,
    // which rows can't equal.
    EXPECT_EQ(rows, view->itemForClass(nullptr) ? -1 : rows);
    EXPECT_GT(rows, 0);

    // A filter without matches removes the headings too, and the view's message takes their place.
    view->populate(shown, QStringLiteral("no-such-word-anywhere"));
    EXPECT_EQ(view->firstChild(), nullptr);
    EXPECT_EQ(view->message(), QStringLiteral("No matches"));
}

TEST_F(ProjectPropertyListTest, InPlaceLineEditWritesEachKeystrokeButNotWhenFilled)
{
    PropertyValue *text = valueOfType(PropertyClass::String);
    ASSERT_NE(text, nullptr);
    // Stored before the row becomes current, so that the new editor has this text to show.
    text->setValue(QStringLiteral("before"));
    PropertyListViewItem *row = makeCurrent(text);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->editor(), nullptr) << "a string row gets a line edit";
    EXPECT_NE(row->editButton(), nullptr);
    EXPECT_EQ(row->editor()->text(), QStringLiteral("before"));

    row->editor()->clear();
    // Real key events, with no Return and no accept afterwards: the value must already hold "ab"
    // once the last key is handled.
    QTest::keyClicks(row->editor(), QStringLiteral("ab"));
    EXPECT_EQ(text->value(), QStringLiteral("ab"));
    // The class decides where the text lands. A per-configuration property goes to Debug, the
    // configuration the values were asked for, and any other goes to Common.
    EXPECT_EQ(project->findConfiguration(text->propertyClass()->isPerConfiguration() ? QStringLiteral("Debug")
                                                                                     : QStringLiteral("Common"))
                  ->property(text->propertyClass()->name()),
              QStringLiteral("ab"))
        << "the project's own data changed";
}

TEST_F(ProjectPropertyListTest, DropDownChoiceWritesTheEnumerateAndResetRestoresTheDefault)
{
    PropertyValue *flag = valueOfType(PropertyClass::Boolean);
    ASSERT_NE(flag, nullptr);
    PropertyListViewItem *row = makeCurrent(flag);
    ASSERT_NE(row, nullptr);
    // A Boolean is chosen rather than typed, so its row has a button but no line edit.
    EXPECT_EQ(row->editor(), nullptr);
    ASSERT_NE(row->editButton(), nullptr) << "the drop-down button";
    const bool before = flag->boolValue();
    row->editProperty();
    ASSERT_NE(row->choiceList(), nullptr);
    // Entry 0 stands for No and entry 1 for Yes, so this picks the opposite state: if the flag was
    // true, entry 0 is chosen and it becomes false.
    row->choiceList()->setCurrentItem(before ? 0 : 1);
    // Without an argument, setValue() takes the current entry of the open list. The list is gone
    // afterwards, so a pointer from choiceList() must not be kept across this call.
    row->setValue();
    EXPECT_EQ(row->choiceList(), nullptr) << "choosing closes the list";
    EXPECT_EQ(flag->boolValue(), !before);

    flag->setToDefault();
    EXPECT_TRUE(flag->isDefault());
}

TEST_F(ProjectPropertyListTest, RefusedTextsAreNeverStored)
{
    PropertyValue *flag = valueOfType(PropertyClass::Boolean);
    ASSERT_NE(flag, nullptr);
    PropertyListViewItem *row = makeCurrent(flag);
    const QString before = flag->value();
    // The row checks the text against the class before storing it. "Perhaps" is no Boolean, so the
    // value stays as it was and the reason is kept in lastRefusal() until a text is accepted.
    row->setValue(QStringLiteral("Perhaps"));
    EXPECT_EQ(flag->value(), before);
    EXPECT_FALSE(row->lastRefusal().isEmpty());
    row->setValue(QStringLiteral("Yes"));
    EXPECT_EQ(flag->value(), QStringLiteral("Yes"));
    EXPECT_TRUE(row->lastRefusal().isEmpty());
}

TEST_F(ProjectPropertyListTest, CopySlotsActOnTheCurrentProjectValue)
{
    PropertyValue *flag = valueOfType(PropertyClass::Boolean);
    ASSERT_NE(flag, nullptr);
    // A known text on the clipboard shows the difference between copying nothing and copying an
    // empty string.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    view->setCurrentItem(view->firstChild());
    view->copyPropertyName();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched")) << "a heading copies nothing";

    makeCurrent(flag);
    // Three different texts are copied: the class name used for saving, then the readable path of
    // group and title, then the value as stored.
    view->copyPropertySaveName();
    EXPECT_EQ(QApplication::clipboard()->text(), flag->propertyClass()->name());
    view->copyPropertyName();
    EXPECT_EQ(QApplication::clipboard()->text(), propertyNamePath(flag->propertyClass()));
    view->copyPropertyValue();
    EXPECT_EQ(QApplication::clipboard()->text(), flag->value());
}

TEST(PropertyListViewTest, ColumnZeroIsTheTitleAndCannotBeSet)
{
    PropertyClass title(QStringLiteral("t"), PropertyClass::String, QString(), QStringLiteral("G"),
                        QStringLiteral("Output Name"), QString(), QString(), 0);
    PropertyClass loose(QStringLiteral("l"), PropertyClass::String, QString(), QString(), QStringLiteral("Loose"),
                        QString(), QString(), 0);
    SimplePropertyValue value(&title, QStringLiteral("x"));
    SimplePropertyValue other(&loose, QStringLiteral("y"));
    // Declared after the values, so the view and its rows are destroyed before the values they
    // show.
    PropertyListView view;
    view.populate({&value, &other});
    PropertyListViewItem *row = view.itemForClass(&title);
    ASSERT_NE(row, nullptr);
    // The title comes from the class, so setting column 0 has no effect.
    row->setText(0, QStringLiteral("changed"));
    EXPECT_EQ(row->text(0), QStringLiteral("Output Name"));
    // The qualified call asks for the parent in the list, which is the heading row.
    EXPECT_EQ(view.itemForClass(&loose)->Q3ListViewItem::parent()->text(0), QStringLiteral("(Miscellaneous)"));
    EXPECT_EQ(propertyNamePath(&title), QStringLiteral("G > Output Name"));

    view.setCurrentProperty(QStringLiteral("Loose"));
    EXPECT_EQ(view.currentItem(), view.itemForClass(&loose));
    // The lookup goes by title, and an unknown title leaves the current row alone instead of
    // clearing it.
    view.setCurrentProperty(QStringLiteral("Nothing Like It"));
    EXPECT_EQ(view.currentItem(), view.itemForClass(&loose));

    QSignalSpy selection(&view, &PropertyListView::selectionChangedTo);
    Q3ListViewItem *heading = row->Q3ListViewItem::parent();
    ASSERT_TRUE(heading->isOpen());
    // A press on an open heading closes it and still reports one selection change. The position is
    // passed in global coordinates, hence the mapping.
    view.itemPressed(heading, view.viewport()->mapToGlobal(QPoint(5, 5)), 0);
    EXPECT_FALSE(heading->isOpen());
    EXPECT_EQ(selection.count(), 1);
}

TEST(PropertyListViewTest, ReadOnlyRowsGetNoEditors)
{
    PropertyClass fixed(QStringLiteral("f"), PropertyClass::String, QString(), QStringLiteral("G"),
                        QStringLiteral("Fixed"), QString(), QString(), 0);
    // This row is read-only through its class, while the other one is made writable on the value
    // itself.
    fixed.setReadOnly(true);
    PropertyClass free(QStringLiteral("w"), PropertyClass::String, QString(), QStringLiteral("G"),
                       QStringLiteral("Free"), QString(), QString(), 0);
    SimplePropertyValue value(&fixed, QStringLiteral("x"));
    SimplePropertyValue writable(&free, QStringLiteral("y"));
    writable.setReadOnly(false);
    PropertyListView view;
    view.show();
    view.populate({&value, &writable});
    view.setCurrentItem(view.itemForClass(&fixed));
    EXPECT_EQ(view.itemForClass(&fixed)->editor(), nullptr);
    EXPECT_EQ(view.itemForClass(&fixed)->editButton(), nullptr);
    // The text would suit a string class, but a read-only row ignores it.
    view.itemForClass(&fixed)->setValue(QStringLiteral("changed"));
    EXPECT_EQ(value.value(), QStringLiteral("x"));
    view.setCurrentItem(view.itemForClass(&free));
    EXPECT_NE(view.itemForClass(&free)->editor(), nullptr);
    EXPECT_EQ(view.itemForClass(&fixed)->editor(), nullptr) << "only the current row has editors";
}

// --- Property editors ---

struct EditorClasses
{
    PropertyClass range{QStringLiteral("threads"), PropertyClass::IntegerRange, 1, 16, QStringLiteral("P"),
                        QStringLiteral("G"), QStringLiteral("Threads"), QString(), 1, 0};
    PropertyClass list{QStringLiteral("dirs"), PropertyClass::StringList, QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("Dirs"), QString(), QString(), 0};
    PropertyClass script{QStringLiteral("js"), PropertyClass::JavaScript, QStringLiteral("P"), QStringLiteral("G"),
                         QStringLiteral("Script"), QString(), QString(), 0};
    PropertyClass format{QStringLiteral("fmt"), PropertyClass::String, QStringLiteral("P"), QStringLiteral("G"),
                         QStringLiteral("Format"), QString(), QString(), 0};
    PropertyClass choice{QStringLiteral("opt"), PropertyClass::Enumeration,
                         {QStringLiteral("None"), QStringLiteral("Fast"), QStringLiteral("Small")}, QStringLiteral("P"),
                         QStringLiteral("G"), QStringLiteral("Optimise"), QString(), QStringLiteral("None"), 0};
};

TEST(PropertyEditorTest, IntegerEditorKeepsToTheClassRange)
{
    // The first local is destroyed last, after the value and the editor that were made from its
    // classes.
    EditorClasses classes;
    SimplePropertyValue value(&classes.range, QStringLiteral("4"));
    IntegerEditor editor(&value);
    // The dialog is not executed, so the body is built by hand before its controls are looked up.
    editor.buildBody();
    ASSERT_NE(editor.spinBox(), nullptr);
    EXPECT_EQ(editor.spinBox()->minimum(), 1);
    EXPECT_EQ(editor.spinBox()->maximum(), 16);
    EXPECT_EQ(editor.value(), QStringLiteral("4"));
    // QSpinBox clamps to its maximum, so 99 becomes 16 and the editor can't yield a number outside
    // the class's range.
    editor.spinBox()->setValue(99);
    EXPECT_EQ(editor.value(), QStringLiteral("16"));
}

TEST(PropertyEditorTest, ListEditorsRoundTripTheirTexts)
{
    EditorClasses classes;
    // An escaped semicolon belongs to its entry: the text holds two paths, "a" and "b;c", and the
    // backslash is put back when the list is written.
    SimplePropertyValue list(&classes.list, QStringLiteral("a;b\\;c"));
    StringListPropertyEditor listEditor(&list);
    listEditor.buildBody();
    EXPECT_EQ(listEditor.listEdit()->paths(), (QStringList{"a", "b;c"}));
    EXPECT_EQ(listEditor.value(), QStringLiteral("a;b\\;c"));
    // In the edit a line is an entry, so the typed semicolon is plain text and gets escaped on the
    // way out.
    listEditor.listEdit()->textEdit()->setPlainText(QStringLiteral("a\n\nb;c\n"));
    EXPECT_EQ(listEditor.value(), QStringLiteral("a;b\\;c")) << "blank lines are dropped";

    // A script is split at semicolons when read but joined with line breaks when written, so its
    // text changes form after one round trip even without an edit.
    SimplePropertyValue script(&classes.script, QStringLiteral("x=1;y=2"));
    JavaScriptPropertyEditor scriptEditor(&script);
    scriptEditor.buildBody();
    EXPECT_EQ(scriptEditor.listEdit()->paths(), (QStringList{"x=1", "y=2"}));
    EXPECT_EQ(scriptEditor.value(), QStringLiteral("x=1\ny=2"));
}

TEST(PropertyEditorTest, FloatingPointFormatEditorReadsAndWritesFormats)
{
    EditorClasses classes;
    // Index 0 is g, 1 is f and 2 is e. A missing precision becomes 9, so "%e" turns into "%.9e".
    // Precision 0 with g becomes 1, which is also how printf treats it. In "%.x7G" no digit
    // follows the point, so the 7 is ignored, 9 is used and the letter comes back in lower case.
    const struct
    {
        const char *text;
        int format;
        QString precision;
        QString yielded;
    } cases[] = {
        {"%.3f", 1, "3", "%.3f"},
        {"%e", 2, "9", "%.9e"},
        {"%.0g", 0, "1", "%.1g"},
        {"%.x7G", 0, "9", "%.9g"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SimplePropertyValue value(&classes.format, QString::fromLatin1(c.text));
        FloatingPointFormatEditor editor(&value);
        editor.setValue(&value);
        EXPECT_EQ(editor.formatCombo()->currentIndex(), c.format);
        EXPECT_EQ(editor.precisionCombo()->currentText(), c.precision);
        EXPECT_EQ(editor.value(), c.yielded);
    }
}

TEST(PropertyEditorTest, EnumerationEditorFollowsTheIndexAndTakesNoFocusWhenClosed)
{
    EditorClasses classes;
    SimplePropertyValue value(&classes.choice, QStringLiteral("Small"));
    EnumerationEditor editor(&value);
    editor.buildBody();
    // Inner widgets are found by object name, so renaming one makes this lookup return null.
    auto *combo = editor.findChild<Q3ComboBox *>(QStringLiteral("enumeration-combo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Small"));
    EXPECT_EQ(combo->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(editor.value(), QStringLiteral("Small"));
}

TEST(PropertyEditorTest, AcceptStaysOpenWhileTheTextWouldBeRefused)
{
    PropertyClass flag(QStringLiteral("b"), QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("Flag"),
                       QString(), false, 0);
    SimplePropertyValue value(&flag, QStringLiteral("No"));
    // A free text editor over a Boolean class, so that a text can be typed which the class
    // refuses.
    StringEditor editor(&value);
    editor.buildBody();
    // Without this, isVisible() would be false whether or not accept() had closed the dialog.
    editor.show();
    auto *edit = editor.findChild<QLineEdit *>(QStringLiteral("property-edit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Perhaps"));
    editor.accept();
    EXPECT_TRUE(editor.isVisible());
    auto *refusal = editor.findChild<QLabel *>(QStringLiteral("property-refusal"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->text().contains(QStringLiteral("Perhaps")));
    edit->setText(QStringLiteral("Yes"));
    editor.accept();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(value.value(), QStringLiteral("No")) << "the caller stores the accepted text";
}

TEST(PropertyEditorTest, CheckSizeOnlyGrowsATooShortDialog)
{
    EditorClasses classes;
    SimplePropertyValue value(&classes.list, QStringLiteral("a"));
    StringListPropertyEditor editor(&value);
    editor.buildBody();
    editor.resize(500, 10);
    editor.checkSize();
    // A dialog shorter than it needs grows to its minimum hint plus 16: a hint of 100 would give
    // 116. A taller one, such as 2000 below, keeps its height.
    EXPECT_EQ(editor.height(), std::max(10, editor.minimumSizeHint().height() + 16));
    editor.resize(500, 2000);
    editor.checkSize();
    EXPECT_EQ(editor.height(), 2000);
}

TEST(QPathListEditTest, PathsDropEmptyLines)
{
    QPathListEdit edit;
    edit.textEdit()->setPlainText(QStringLiteral("/a\n\n/b\n\n"));
    EXPECT_EQ(edit.paths(), (QStringList{"/a", "/b"}));
    edit.setPaths({QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(edit.paths(), (QStringList{"x", "y"}));
    // A cleared text edit still has one empty line, which must give an empty list and not a list
    // with one empty path.
    edit.textEdit()->clear();
    EXPECT_TRUE(edit.paths().isEmpty());
    // The label text comes back as it was set, with the mnemonic ampersand still in it.
    edit.setLabel(QStringLiteral("&Global Search Path:"));
    EXPECT_EQ(edit.label(), QStringLiteral("&Global Search Path:"));
}

// --- Options and macros dialogs over the environment settings ---

class OptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The earlier global list is kept so that TearDown can put it back. The fixture's own list
        // is installed before the first setting is created.
        previousList = PropertyClassList::global();
        PropertyClassList::setGlobal(&classList);
        EnvironmentSettings::setInstance(&scope.settings);
        // Creates a setting, handing over its class, and registers it under the page. The title is
        // the part after the last slash, so "Text Editor/Tab Width" is shown as "Tab Width". The
        // description is "About " plus the full name, which the description label is later
        // compared with.
        auto define = [this](const char *page, const char *name, int type, const char *defaultValue) {
            auto *value = scope.settings.createSetting(std::make_unique<PropertyClass>(
                QString::fromLatin1(name), type, QString::fromLatin1(page), QStringLiteral("General"),
                QString::fromLatin1(name).section(QLatin1Char('/'), -1), QStringLiteral("About ") + QString::fromLatin1(name),
                QString::fromLatin1(defaultValue), 0));
            scope.settings.registerSetting(QString::fromLatin1(page), value);
            return value;
        };
        lineNumbers = define("Text Editor", "Text Editor/Show Line Numbers", PropertyClass::Boolean, "Yes");
        tabs = define("Text Editor", "Text Editor/Tab Width", PropertyClass::String, "4");
        threads = define("Building", "Building/Build Threads", PropertyClass::String, "2");
        // The dialog is expected to make no page for this one.
        hidden = define("(Internal)", "Internal/Secret Geometry", PropertyClass::String, "");
        macros = define("Environment", "Environment/Macros/Global Macros", PropertyClass::StringList, "");
    }
    void TearDown() override
    {
        // The fixture's members are destroyed after TearDown, so the globals have to stop pointing
        // at them here. The remembered page name is static too and would otherwise decide which
        // page the next test's dialog opens with.
        EnvironmentSettings::setInstance(nullptr);
        EnvironmentOptionsDialog::setLastPageName(QString());
        PropertyClassList::setGlobal(previousList);
    }

    // Declared before the scope, so the settings are destroyed while the class list still exists.
    PropertyClassList classList;
    PropertyClassList *previousList = nullptr;
    SettingsScope scope;
    PropertyValue *lineNumbers = nullptr;
    PropertyValue *tabs = nullptr;
    PropertyValue *threads = nullptr;
    PropertyValue *hidden = nullptr;
    PropertyValue *macros = nullptr;
};

TEST_F(OptionsDialogTest, PagesFollowTheRegistryAndTheLastPageIsRemembered)
{
    {
        EnvironmentOptionsDialog dialog(nullptr, &scope.settings);
        EXPECT_TRUE(dialog.page(QStringLiteral("Text Editor")));
        EXPECT_TRUE(dialog.page(QStringLiteral("Building")));
        EXPECT_FALSE(dialog.page(QStringLiteral("(Internal)")));
        dialog.showLastPage();
        EXPECT_TRUE(dialog.currentPageName().isEmpty()) << "no page at the first opening";
        // Blanks around the name are trimmed before the page is looked up.
        dialog.showPage(QStringLiteral("  Text Editor  "));
        EXPECT_EQ(dialog.currentPageName(), QStringLiteral("Text Editor"));
        dialog.accept();
    }
    // The first dialog is already destroyed; the name is static, which is how a second dialog can
    // return to the same page.
    EXPECT_EQ(EnvironmentOptionsDialog::lastPageName(), QStringLiteral("Text Editor"));
    EnvironmentOptionsDialog again(nullptr, &scope.settings);
    again.showLastPage();
    EXPECT_EQ(again.currentPageName(), QStringLiteral("Text Editor"));
    again.showPage(QStringLiteral("Building"));
    // Cancelling remembers the page as well; it is not among the things that a cancel discards.
    again.reject();
    EXPECT_EQ(EnvironmentOptionsDialog::lastPageName(), QStringLiteral("Building"));
}

TEST_F(OptionsDialogTest, SearchFiltersEveryPageAndDescribesTheSelection)
{
    EnvironmentOptionsDialog dialog(nullptr, &scope.settings);
    // The cast gives null for a missing page or one of another kind, so both results are asserted
    // before use.
    auto *editorPage = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.page(QStringLiteral("Text Editor")));
    auto *buildPage = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.page(QStringLiteral("Building")));
    ASSERT_TRUE(editorPage && buildPage);
    EXPECT_EQ(editorPage->descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    // Setting the text filters at once, without regard to case and on both pages: "line NUMBERS"
    // keeps Show Line Numbers, drops Tab Width and leaves the Building page empty.
    dialog.searchBox()->lineEdit()->setText(QStringLiteral("line NUMBERS"));
    EXPECT_NE(editorPage->listView()->itemForClass(lineNumbers->propertyClass()), nullptr);
    EXPECT_EQ(editorPage->listView()->itemForClass(tabs->propertyClass()), nullptr);
    EXPECT_EQ(buildPage->listView()->firstChild(), nullptr);
    dialog.searchBox()->lineEdit()->clear();
    EXPECT_NE(buildPage->listView()->itemForClass(threads->propertyClass()), nullptr);

    editorPage->listView()->setCurrentItem(editorPage->listView()->itemForClass(tabs->propertyClass()));
    EXPECT_EQ(editorPage->descriptionLabel()->text(),
              QStringLiteral("<b>Tab Width</b><p>About Text Editor/Tab Width</p>"));
}

TEST_F(OptionsDialogTest, ResetIsOfferedOnlyAwayFromTheDefault)
{
    EnvironmentOptionsDialog dialog(nullptr, &scope.settings);
    auto *page = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.page(QStringLiteral("Text Editor")));
    QSignalSpy shown(page, &EnvironmentPropertyOptionsWidget::resetMenuShown);
    page->listView()->setCurrentItem(page->listView()->itemForClass(tabs->propertyClass()));
    // No row is passed, so the menu applies to the current one, Tab Width.
    page->contextMenuRequested(nullptr, QPoint(10, 10), 0);
    EXPECT_EQ(shown.count(), 0) << "already at its default";

    tabs->setValue(QStringLiteral("8"));
    // The request returns only after the menu has closed, so the key press has to be arranged
    // beforehand. The signal hands over the menu, and the zero timer fires inside the event loop
    // running by then, where Return triggers the first action.
    QObject::connect(page, &EnvironmentPropertyOptionsWidget::resetMenuShown, page, [](QWidget *menu) {
        QTimer::singleShot(0, menu, [menu] {
            auto *popup = qobject_cast<QMenu *>(menu);
            popup->setActiveAction(popup->actions().value(0));
            QTest::keyClick(popup, Qt::Key_Return);
        });
    });
    page->contextMenuRequested(nullptr, QPoint(10, 10), 0);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(tabs->isDefault());
}

TEST_F(OptionsDialogTest, OkCommitsAcceptorsAndCancelDiscardsThem)
{
    QWidget host;
    // The parent is a separate widget, not the dialog, so accept() has to reach acceptors beyond
    // the dialog's own children.
    auto *acceptor = new StringLineEditPropertyAcceptor(&host, tabs);
    acceptor->setText(QStringLiteral("3"));
    {
        EnvironmentOptionsDialog dialog(nullptr, &scope.settings);
        dialog.reject();
    }
    EXPECT_EQ(tabs->value(), QStringLiteral("4"));
    // Cancelling left the value at 4 but did not empty the acceptor, so its pending 3 is stored by
    // the next dialog that is accepted.
    EnvironmentOptionsDialog dialog(nullptr, &scope.settings);
    dialog.accept();
    EXPECT_EQ(tabs->value(), QStringLiteral("3"));
    EXPECT_TRUE(dialog.acceptors().contains(acceptor));
}

TEST_F(OptionsDialogTest, MacrosDialogStoresNonEmptyGlobalLinesOnOkOnly)
{
    // The blanks around the name are dropped, so the dialog lists it as "Host=linux".
    classList.defineSystemMacro(QStringLiteral(" Host "), QStringLiteral("linux"), QString());
    macros->setValue(joinSemicolonList({QStringLiteral("A=1"), QStringLiteral("B=2")}));
    {
        // With null as its second argument the dialog has no build macros part: that edit is null
        // and the header names just the other two kinds.
        MacroDialog dialog(nullptr, nullptr, QStringLiteral("Debug"));
        EXPECT_EQ(dialog.headerText(), QStringLiteral("Global and System macros"));
        EXPECT_EQ(dialog.buildMacrosEdit(), nullptr);
        EXPECT_EQ(dialog.globalMacrosEdit()->toPlainText(), QStringLiteral("A=1\nB=2"));
        // The line may stand first or after others. The leading line break keeps a longer name
        // that ends in "Host" from matching.
        EXPECT_TRUE(dialog.systemMacrosEdit()->toPlainText().contains(QStringLiteral("\nHost=linux"))
                    || dialog.systemMacrosEdit()->toPlainText().startsWith(QStringLiteral("Host=linux")));
        dialog.globalMacrosEdit()->setPlainText(QStringLiteral("C=3"));
        dialog.reject();
    }
    EXPECT_EQ(macros->stringListValue(false), (QStringList{"A=1", "B=2"}));
    MacroDialog dialog(nullptr, nullptr, QStringLiteral("Debug"));
    // The empty line is dropped, but the line of three blanks is kept, since lines are not
    // trimmed. "D=a;b" stays one entry although the list is stored with semicolons between
    // entries.
    dialog.globalMacrosEdit()->setPlainText(QStringLiteral("C=3\n\nD=a;b\n   \n"));
    dialog.accept();
    EXPECT_EQ(macros->stringListValue(true), (QStringList{"C=3", "D=a;b", "   "}));
    EXPECT_EQ(macroAssignmentList({{QStringLiteral(" X "), QStringLiteral("1")}}), QStringList{QStringLiteral("X=1")});
}

} // namespace

#include "widgets/DebugSearchPathDialog.h"

namespace {

TEST(PathMapEditTest, RowsShowTheMapsAndMenusDeleteThem)
{
    SourceFileMapData data;
    data.fileMap.insert(Path(QStringLiteral("/build/src/main.c")), Path(QStringLiteral("/home/me/src/main.c")));
    // An empty target stands for a file without a counterpart, and its row shows a note in place
    // of a path.
    data.fileMap.insert(Path(QStringLiteral("/build/src/gone.c")), Path());
    // Directories are mapped as lists of path parts, which the row joins with slashes.
    data.directoryMappings.append({{"usr", "src", "lib"}, {"home", "me", "lib"}});
    DebugSearchPathDialog dialog(nullptr, {QStringLiteral("/opt/src")}, {}, data, true);
    PathMapEdit *edit = dialog.mapEdit();
    QStringList rows;
    for (Q3ListViewItem *row = edit->firstChild(); row; row = row->nextSibling())
        rows << row->text(0) + u' ' + row->text(1) + u' ' + row->text(2);
    // File mappings come sorted by source path, so gone.c stands before main.c although it was
    // inserted later; directory mappings follow.
    EXPECT_EQ(rows, (QStringList{"/build/src/gone.c -> [File does not exist]",
                                 "/build/src/main.c -> /home/me/src/main.c", "usr/src/lib -> home/me/lib"}));

    QStringList offered;
    // Stays connected for both menus below. Each time it notes the offered actions, leaving out
    // separators, and then triggers the first one with Return from inside the menu's event loop.
    QObject::connect(edit, &PathMapEdit::menuShown, edit, [&offered](QWidget *menu) {
        QTimer::singleShot(0, menu, [menu, &offered] {
            auto *popup = qobject_cast<QMenu *>(menu);
            offered.clear();
            for (QAction *action : popup->actions())
                if (!action->isSeparator())
                    offered << action->text();
            popup->setActiveAction(popup->actions().value(0));
            QTest::keyClick(popup, Qt::Key_Return);
        });
    });
    edit->setCurrentItem(edit->firstChild());
    edit->contextMenuRequested(edit->firstChild(), QPoint(5, 5), 0);
    EXPECT_EQ(offered, (QStringList{"&Delete Mapping", "Delete &All Mappings"}));
    // The first action was Delete Mapping on the gone.c row, so one of the two file mappings is
    // left.
    EXPECT_EQ(dialog.fileMapData().fileMap.size(), 1);
    // Without a row the single deletion is not offered, so Delete All moves to first place and
    // Return empties the file and directory mappings together.
    edit->contextMenuRequested(nullptr, QPoint(5, 5), 0);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Delete &All Mappings")});
    EXPECT_TRUE(dialog.fileMapData().fileMap.isEmpty());
    EXPECT_TRUE(dialog.fileMapData().directoryMappings.isEmpty());
    EXPECT_EQ(edit->firstChild(), nullptr);
    // Deleting mappings leaves the search paths and the root directory choice as they were given
    // to the constructor.
    EXPECT_EQ(dialog.globalSearchPath(), QStringList{QStringLiteral("/opt/src")});
    EXPECT_TRUE(dialog.sessionSearchPath().isEmpty());
    EXPECT_TRUE(dialog.matchRootDirectories());
}

} // namespace
