// The main window's own property editors, found by the property-class objects of the real
// project system and settings, and the "Dynamic Folder" editor over a real solution on disk.
#include "projectui/DynamicFolderEditor.h"

#include "project/DynamicFolderPropertyValue.h"
#include "project/ProjectSystem.h"
#include "project/tests/SolutionFixture.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindow.h"
#include "properties/PropertyClass.h"
#include "properties/SimplePropertyValue.h"
#include "shell/AtriumWindow.h"
#include "shell/tests/MainWindowFixture.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/AtriumListBox.h"
#include "widgets/PropertyEditor.h"
#include "widgets/PropertyListView.h"
#include "widgets/PropertyListViewItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Gives the window under test a project system of its own, which the rest of the window reaches
// through the virtual projectSystem().
class EditorsTestWindow : public AtriumWindow
{
public:
    EditorsTestWindow()
        : m_system(std::make_unique<SolutionTestProjectSystem>(QString()))
    {
    }
    // Ends the project system while the window is still whole. reset() empties the pointer before
    // deleting the object, so projectSystem() returns null to callers during that deletion.
    ~EditorsTestWindow() override { m_system.reset(); }
    ProjectSystem *projectSystem() const override { return m_system.get(); }

private:
    std::unique_ptr<SolutionTestProjectSystem> m_system;
};

// Runs the check on the modal dialog once it is up; the check ends it.
void whenModal(const std::function<void(QWidget *)> &check)
{
    // Must be called before the dialog opens: the zero timer fires in the event loop that the
    // dialog itself runs. The check is copied because the argument may be a temporary. If no modal
    // dialog is up, the check never runs and the caller's captured variables keep their initial
    // values.
    QTimer::singleShot(0, [check] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            check(dialog);
    });
}

// Lists the direct children only. A null row gives an empty list, and sorting makes comparisons
// independent of row order.
QStringList childTexts(Q3ListViewItem *row)
{
    QStringList texts;
    for (Q3ListViewItem *child = row ? row->firstChild() : nullptr; child; child = child->nextSibling())
        texts << child->text(0);
    texts.sort();
    return texts;
}

} // namespace

class DynamicFolderEditorTest : public MainWindowFixture<EditorsTestWindow>
{
protected:
    // Builds the window in dependency order: class list, window with its project system, explorer,
    // docks, then actions and the list of dock windows.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        // Symbolic links are resolved, so a linked temporary directory cannot upset the
        // comparisons between absolute paths and the project's directory.
        root = QFileInfo(files.path()).canonicalFilePath();
        previousList = PropertyClassList::global();
        // In place before the window and its project system are built; the list it replaces is
        // kept for TearDown().
        PropertyClassList::setGlobal(&classList);
        window = std::make_unique<EditorsTestWindow>();
        window->constructWindow();
        // Nodes resolve their paths through the program's project system.
        projectSystem = window->projectSystem();
        explorer = new ProjectWindow(window->projectSystem(), window.get());
        docks.create(window.get());
        window->createActions();
        window->setState(0);
        // findChildren() sees only what exists at the moment of the call, so this follows the
        // creation of the explorer and the docks.
        setDockWindowList(window->findChildren<AtriumDockWindow *>());
        // As the program registers it.
        window->setPropertyEditorMaker(QStringLiteral("DynamicFolderEditor"),
                                       [](const PropertyClass *) -> PropertyEditor * { return new DynamicFolderEditor(nullptr); });
    }
    // The global pointer is cleared first because the window owns the object behind it. The
    // earlier class list returns last, once the base fixture has finished with this one.
    void TearDown() override
    {
        projectSystem = nullptr;
        MainWindowFixture::TearDown();
        PropertyClassList::setGlobal(previousList);
    }

    QString at(const QString &relative) const { return root + QLatin1Char('/') + relative; }
    ProjectSystem *system() const { return window->projectSystem(); }
    PropertyClass *general(ProjectSystem::GeneralProperty which) const { return system()->generalProperty(which); }
    // Gives null for a setting that is not defined.
    const PropertyClass *settingClass(const char *name) const
    {
        const EnvironmentPropertyValue *value = settings->definedSetting(QString::fromLatin1(name));
        return value ? value->propertyClass() : nullptr;
    }

    // A project "App" in the folder with a dynamic folder "Sources" over src (*.c, skip.c left
    // out) and a second directory lib.
    void loadSolution()
    {
        // The assertions here only leave this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("src")));
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("lib/deep")));
        // With the settings below only src/a.c is listed: b.h misses the filter and skip.c is
        // excluded. The lib files serve tests that change the directory, with deep/z.h showing
        // whether subdirectories are searched.
        for (const char *file : {"src/a.c", "src/b.h", "src/skip.c", "lib/x.h", "lib/y.c", "lib/deep/z.h"})
            ASSERT_NO_FATAL_FAILURE(writeFile(at(QString::fromLatin1(file)), "/* */\n"));
        ASSERT_NO_FATAL_FAILURE(writeFile(at(QStringLiteral("Demo.qoProject")),
                              "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Demo\">\n"
                              "  <project Name=\"App\">\n"
                              "    <folder Name=\"Sources\" path=\"src\" filter=\"*.c\" recurse=\"No\" exclude=\"skip.c\"/>\n"
                              "  </project>\n</solution>\n"));
        // Loaded through the explorer rather than the project system directly, so that the tree
        // rows exist too.
        ASSERT_TRUE(explorer->loadSolution(at(QStringLiteral("Demo.qoProject"))));
        folder = system()->findProject(system()->solution(), QStringLiteral("App"))->firstChildElement();
        // Skips project children that are not folders; if there is none, folder ends up null and
        // the assertion below stops the test.
        while (folder && !folder->isFolder())
            folder = folder->nextSiblingElement();
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(system()->isDynamicFolder(folder));
        folderRow = explorer->itemForElement(folder);
        ASSERT_NE(folderRow, nullptr);
        // dynamicFolderProperties() is called without an argument, so the folder has to be the
        // current row first.
        explorer->listView()->setCurrentItem(folderRow);
        ASSERT_EQ(explorer->selectedElement(), folder);
    }

    // Path, filter, recurse, exclude: the expected lists in the tests use this same order.
    QStringList folderSettings() const
    {
        return {folder->property(QStringLiteral("path")), folder->property(QStringLiteral("filter")),
                folder->property(QStringLiteral("recurse")), folder->property(QStringLiteral("exclude"))};
    }

    QTemporaryDir files;
    QString root;
    PropertyClassList classList;
    PropertyClassList *previousList = nullptr;
    ProjectWindow *explorer = nullptr;
    ProjectElement *folder = nullptr;
    // The row as found at loading. Tests that run the editor ask itemForElement() again afterwards
    // instead of relying on this pointer.
    ProjectItem *folderRow = nullptr;
};

// ---- the main window's table of editors

TEST_F(DynamicFolderEditorTest, TheWindowHasItsOwnEditorForExactlyTheTablesClasses)
{
    // The classes come from the live project system and settings, because the window recognizes
    // the objects themselves. A null editor name means that no editor is expected.
    const struct {
        const char *name;
        const PropertyClass *propertyClass;
        const char *editor;
    } rows[] = {
        {"floating-point format", settingClass("Environment/Debugger/Floating Point Format Display"),
         "FloatingPointFormatEditor"},
        {"project dependencies", general(ProjectSystem::ProjectDependencies), "ProjectDependencyEditor"},
        {"batch build", general(ProjectSystem::BatchBuildConfigurations), "BatchBuildConfigurationsEditor"},
        {"inherited", general(ProjectSystem::InheritedConfigurations), "InheritedConfigurationEditor"},
        {"folder filter", general(ProjectSystem::FolderFilter), "FilterEditor"},
        {"dynamic path", general(ProjectSystem::DynamicFolderPath), "DynamicFolderEditor"},
        {"dynamic filter", general(ProjectSystem::DynamicFolderFilter), "DynamicFolderEditor"},
        {"dynamic recurse", general(ProjectSystem::DynamicFolderRecurse), "DynamicFolderEditor"},
        {"dynamic exclude", general(ProjectSystem::DynamicFolderExclude), "DynamicFolderEditor"},
        {"plain string", general(ProjectSystem::ProjectDirectory), nullptr},
        {"project macros", general(ProjectSystem::Macros), nullptr},
        {"another setting", settingClass("Environment/Debugger/Maximum Backtrace Calls"), nullptr},
        {"no class", nullptr, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.editor) {
            // Tells a class that could not be found apart from a class without an editor, since
            // null is a valid argument that simply yields no editor.
            ASSERT_NE(row.propertyClass, nullptr);
        }
        // The editor comes without a parent, so the unique_ptr is what deletes it at the end of
        // each round.
        std::unique_ptr<PropertyEditor> editor(window->createPropertyEditor(row.propertyClass));
        // The query and the factory must agree for every row, including the null class.
        EXPECT_EQ(window->hasPropertyEditor(row.propertyClass), editor != nullptr);
        if (!row.editor) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        // Compares the exact class name, so a plain base editor would not pass for the special
        // one.
        EXPECT_STREQ(editor->metaObject()->className(), row.editor);
        EXPECT_EQ(editor->parent(), nullptr) << "the caller owns it";
        EXPECT_EQ(editor->propertyValue(), nullptr);
        // The native window must exist before the dialog is ever shown, because the transient
        // parent is set on it. That ties the dialog to the main window although it has no QObject
        // parent.
        ASSERT_NE(editor->windowHandle(), nullptr);
        EXPECT_EQ(editor->windowHandle()->transientParent(), window->windowHandle()) << "the window owns it";
    }
}

TEST_F(DynamicFolderEditorTest, AClassOfTheSameNameFromElsewhereGetsNoEditor)
{
    // Same name and type as the folder filter, but not the project system's object.
    PropertyClass lookalike(QStringLiteral("filter"), PropertyClass::StringList, QStringLiteral("General"),
                            QStringLiteral("Folder Options"), QStringLiteral("Filter"), QString(), QString(), 0);
    // The lookup goes by object, so equal names and types are not enough.
    EXPECT_FALSE(window->hasPropertyEditor(&lookalike));
    EXPECT_EQ(window->createPropertyEditor(&lookalike), nullptr);
}

TEST_F(DynamicFolderEditorTest, WithoutItsMakerTheDynamicFolderRowsHaveNoEditor)
{
    // An empty function takes the registered maker away again.
    window->setPropertyEditorMaker(QStringLiteral("DynamicFolderEditor"), {});
    for (auto which : {ProjectSystem::DynamicFolderPath, ProjectSystem::DynamicFolderExclude}) {
        EXPECT_FALSE(window->hasPropertyEditor(general(which)));
        EXPECT_EQ(window->createPropertyEditor(general(which)), nullptr);
    }
    // Editors that do not come from this maker are unaffected.
    EXPECT_TRUE(window->hasPropertyEditor(general(ProjectSystem::FolderFilter)));
}

TEST_F(DynamicFolderEditorTest, EditingTheFloatingPointSettingUsesTheWindowsEditor)
{
    PropertyValue *setting = settings->definedSetting(QStringLiteral("Environment/Debugger/Floating Point Format Display"));
    ASSERT_NE(setting, nullptr);
    // Gives the dialog a known start: "%.4e" should appear as the exponential format with
    // precision 4.
    setting->setValue(QStringLiteral("%.4e"));
    QString shownFormat;
    QString shownPrecision;
    whenModal([&](QWidget *dialog) {
        auto *editor = qobject_cast<FloatingPointFormatEditor *>(dialog);
        // A dialog of another kind is closed at once, so that the test fails on its expectations
        // instead of waiting in the modal loop.
        if (!editor) {
            dialog->close();
            return;
        }
        shownFormat = editor->formatCombo()->currentText();
        shownPrecision = editor->precisionCombo()->currentText();
        // Entry 1 is the fixed-point format, which together with precision 2 produces "%.2f".
        editor->formatCombo()->setCurrentIndex(1);
        editor->precisionCombo()->setCurrentText(QStringLiteral("2"));
        editor->accept();
    });
    QString text;
    // Runs the dialog and returns only after the queued check has accepted it; the new text comes
    // back through the pointer.
    ASSERT_TRUE(editProperty(setting, nullptr, &text));
    EXPECT_EQ(shownFormat, QStringLiteral("Exponential (%e)"));
    EXPECT_EQ(shownPrecision, QStringLiteral("4"));
    EXPECT_EQ(text, QStringLiteral("%.2f"));
}

TEST_F(DynamicFolderEditorTest, AGridRowWhoseClassHasTheWindowsEditorOpensItInsteadOfAList)
{
    ASSERT_NO_FATAL_FAILURE(loadSolution());
    // A Boolean: without the window's editor its row would offer the Yes/No list.
    DynamicFolderPropertyValue value(general(ProjectSystem::DynamicFolderRecurse), folder);
    PropertyListView view;
    // The view owns the row, and the value declared earlier outlives both.
    auto *row = new PropertyListViewItem(&view, nullptr, &value, false);
    QString shown;
    whenModal([&](QWidget *dialog) {
        // The name is read while the dialog is open, since it need not exist after editProperty()
        // returns.
        shown = QString::fromLatin1(dialog->metaObject()->className());
        qobject_cast<QDialog *>(dialog)->reject();
    });
    row->editProperty();
    EXPECT_EQ(shown, QStringLiteral("DynamicFolderEditor"));
    // No choice list was made for the row, so the window's editor replaced it rather than being
    // added to it.
    EXPECT_EQ(row->choiceList(), nullptr);
}

// ---- the dynamic-folder editor

TEST_F(DynamicFolderEditorTest, TheEditorShowsTheFoldersSettingsAndOkMakesItDynamicWithTheNewOnes)
{
    ASSERT_NO_FATAL_FAILURE(loadSolution());
    EXPECT_EQ(childTexts(folderRow), (QStringList{"a.c"}));
    QStringList shown;
    QString caption;
    bool hintsSet = false;
    // Reads all the fields before changing any, so the checks further down see what the folder
    // supplied.
    whenModal([&](QWidget *dialog) {
        auto *editor = qobject_cast<DynamicFolderEditor *>(dialog);
        if (!editor) {
            dialog->close();
            return;
        }
        caption = editor->windowTitle();
        shown = QStringList{editor->directorySelector()->text(), editor->filterEdit()->text(),
                            editor->recurseBox()->isChecked() ? "Yes" : "No", editor->excludeEdit()->text()};
        hintsSet = editor->directorySelector()->lineEdit()->description() == QLatin1String("Where to find the files")
                   && editor->excludeEdit()->description() == QLatin1String("Example: subdirectory;*.o");
        // An absolute directory inside the project is stored relative to it.
        editor->directorySelector()->setText(at(QStringLiteral("lib")));
        editor->filterEdit()->setText(QStringLiteral("*.h"));
        editor->recurseBox()->setChecked(true);
        editor->excludeEdit()->setText(QStringLiteral("deep"));
        editor->accept();
    });
    // Returns after the dialog has closed, which is why the captured values can be checked
    // straight away.
    explorer->dynamicFolderProperties();
    EXPECT_TRUE(caption.contains(QStringLiteral("Dynamic Folder"))) << caption.toStdString();
    EXPECT_EQ(shown, (QStringList{"src", "*.c", "No", "skip.c"}));
    EXPECT_TRUE(hintsSet);
    EXPECT_EQ(folderSettings(), (QStringList{"lib", "*.h", "Yes", "deep"}));
    // In lib, x.h matches *.h and y.c does not. Recursion would also find deep/z.h, but the
    // exclusion of deep removes it.
    EXPECT_EQ(childTexts(explorer->itemForElement(folder)), (QStringList{"x.h"}))
        << "the rows follow the new scan";
    EXPECT_TRUE(system()->isModified(system()->solution(), false));
}

TEST_F(DynamicFolderEditorTest, CancelLeavesTheFolderAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(loadSolution());
    const QStringList before = folderSettings();
    // The fields are changed before rejecting, so an editor that wrote its changes early would be
    // caught. reject() stands outside the condition so that a dialog of any kind ends.
    whenModal([&](QWidget *dialog) {
        if (auto *editor = qobject_cast<DynamicFolderEditor *>(dialog)) {
            editor->directorySelector()->setText(at(QStringLiteral("lib")));
            editor->filterEdit()->setText(QStringLiteral("*"));
            editor->recurseBox()->setChecked(true);
        }
        qobject_cast<QDialog *>(dialog)->reject();
    });
    explorer->dynamicFolderProperties();
    EXPECT_EQ(folderSettings(), before);
    EXPECT_EQ(childTexts(explorer->itemForElement(folder)), (QStringList{"a.c"}));
    // Also confirms that loading by itself does not mark the solution as modified.
    EXPECT_FALSE(system()->isModified(system()->solution(), false));
}

TEST_F(DynamicFolderEditorTest, OkOnAFolderThatIsNoLongerDynamicWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(loadSolution());
    DynamicFolderPropertyValue value(general(ProjectSystem::DynamicFolderPath), folder);
    DynamicFolderEditor editor(&value, explorer);
    // Takes the settings away after the editor has read them, as if the folder had changed while
    // the dialog was open.
    for (const char *key : {"path", "filter", "recurse", "exclude"})
        folder->removeProperty(QString::fromLatin1(key));
    ASSERT_FALSE(system()->isDynamicFolder(folder));
    editor.filterEdit()->setText(QStringLiteral("*.h"));
    editor.accept();
    EXPECT_FALSE(system()->isDynamicFolder(folder));
    // A QDialog starts with the result Rejected, which is zero, so this holds only if accept() did
    // not finish as accepted.
    EXPECT_EQ(editor.result(), QDialog::Rejected) << "the caller reads nothing back";
}

TEST_F(DynamicFolderEditorTest, AValueOfAnotherKindClearsTheFields)
{
    DynamicFolderEditor editor(nullptr, explorer);
    // The fields are filled first, so that empty ones afterwards prove they were cleared. The
    // exclude field is merely checked to be empty.
    editor.directorySelector()->setText(QStringLiteral("old"));
    editor.filterEdit()->setText(QStringLiteral("*.x"));
    editor.recurseBox()->setChecked(true);
    // Carries the class of the dynamic path but is not a DynamicFolderPropertyValue: the kind of
    // value decides, and "elsewhere" must not appear in any field.
    SimplePropertyValue plain(general(ProjectSystem::DynamicFolderPath), QStringLiteral("elsewhere"));
    editor.setValue(&plain);
    EXPECT_EQ(editor.directorySelector()->text(), QString());
    EXPECT_EQ(editor.filterEdit()->text(), QString());
    EXPECT_FALSE(editor.recurseBox()->isChecked());
    EXPECT_EQ(editor.excludeEdit()->text(), QString());
}

TEST_F(DynamicFolderEditorTest, AnAbsoluteDirectoryIsStoredBelowTheFirstFittingMacroElseRelativeToTheProject)
{
    ASSERT_NO_FATAL_FAILURE(loadSolution());
    // Outer is the project directory and Inner its lib folder, so lib/deep lies below both and the
    // listing order alone decides. Empty has no text; it must be skipped, or it would count as the
    // start of every path.
    classList.setGlobalMacro(QStringLiteral("Outer"), root);
    classList.setGlobalMacro(QStringLiteral("Inner"), at(QStringLiteral("lib")));
    classList.setGlobalMacro(QStringLiteral("Empty"), QString());
    const struct {
        const char *name;
        // Macro names in the order they are tried, parted by semicolons. An empty list leaves only
        // the rule that stores the path relative to the project.
        const char *macros;
        QString directory;
        // A macro fits only directories below its value: lib/deep becomes $(Inner)/deep, but lib
        // itself equals Inner and is stored as "lib". /proc/self shares no component with the
        // project and stays absolute, and a path that is already relative is returned as given.
        QString stored;
    } cases[] = {
        {"below a macro", "Empty;Inner", at(QStringLiteral("lib/deep")), QStringLiteral("$(Inner)/deep")},
        {"the first listed macro wins", "Outer;Inner", at(QStringLiteral("lib/deep")), QStringLiteral("$(Outer)/lib/deep")},
        {"equal to a macro's value", "Inner", at(QStringLiteral("lib")), QStringLiteral("lib")},
        {"the project directory", "", root, QStringLiteral(".")},
        {"trailing separator", "", root + QStringLiteral("/src/"), QStringLiteral("src")},
        {"no shared component", "", QStringLiteral("/proc/self"), QStringLiteral("/proc/self")},
        {"relative as given", "Outer", QStringLiteral("../elsewhere"), QStringLiteral("../elsewhere")},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        set("Environment/Project Explorer/Filename Replace Macros", QString::fromLatin1(entry.macros));
        // The same explorer serves all cases, so the macro setting has to be read anew at each
        // call.
        EXPECT_EQ(explorer->storedDynamicFolderDirectory(folder, entry.directory), entry.stored);
    }
}
