/*
 * Drives the new-project wizard without a user, from picking a template to saving a solution, and
 * checks both what it shows and what it leaves on disk. SetUp() writes a template registry and a
 * source file into the test folder, wizard() opens a dialog on them, and rowOf() and listing()
 * read its template list back. A modal message box blocks the call that raises it, so a
 * MessageAnswer has to be created before that call and presses a button from inside the box's
 * event loop. The fixture's project system shows whether the wizard left a solution open, closed
 * it again or saved one that loads.
 */
#include "projectui/NewProjectDialog.h"

#include "project/NewProjectTemplate.h"
#include "project/ProjectTemplates.h"
#include "project/tests/SolutionFixture.h"
#include "widgets/CustomListItems.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/PropertyListView.h"
#include "widgets/SearchBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Answers the next message box with the button of that text and records the box's message.
struct MessageAnswer
{
    // The zero timer fires when an event loop next runs, which is the loop of the box raised after
    // this constructor. The lambda holds this, so the object has to stay alive until the box has
    // been answered; the tests give it a block around the blocking call.
    explicit MessageAnswer(const QString &buttonText)
    {
        QTimer::singleShot(0, [this, buttonText] { answer(buttonText); });
    }
    void answer(const QString &buttonText)
    {
        auto *box = qobject_cast<AtriumMessageBox *>(QApplication::activeModalWidget());
        // The timer may fire before the box is up, or while another kind of modal widget is
        // active. It then queues itself again and tries on the next turn of the loop.
        if (!box) {
            QTimer::singleShot(0, [this, buttonText] { answer(buttonText); });
            return;
        }
        // Read before a button is pressed, because the click ends the box.
        text = box->text();
        for (QPushButton *button : box->findChildren<QPushButton *>())
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        // Without a matching button the box is still closed, so the test fails on its expectations
        // instead of hanging in the modal loop.
        box->reject();
    }
    // Stays empty until a box has been answered, so a comparison with the expected message also
    // fails when no box appeared.
    QString text;
};

// The entries differ in what the wizard must cope with. Standard has a setting, a folder, files
// and a configuration; Board has a chip, a board and an explicit order; Plain names a generic chip
// and no board. Nothing and Secret are expected to be left out, the latter although its hidden
// attribute has an empty value. SetUp() replaces @SOURCE@ with a real path.
const QByteArray templatesText =
    "<projects>\n"
    " <project template_name=\"Standard\" caption=\"Executable\" type=\"Executable\" description=\"A C executable\">\n"
    "  <property name=\"build_quietly\" value=\"Yes\" choose=\"Yes\"/>\n"
    "  <folder name=\"Source Files\"><file name=\"main.c\" source=\"@SOURCE@\" action=\"open\"/>"
    "<file name=\"extra.c\"/></folder>\n"
    "  <file name=\"notes.txt\"/>\n"
    "  <configuration name=\"Debug\"/>\n"
    " </project>\n"
    " <project template_name=\"Board\" type=\"Library\" cpu_name=\"RV32\" cpu_manufacturer=\"Chips Inc\""
    " board_name=\"Devkit_EK\" board_manufacturer=\"Boards Ltd\" description=\"A board library\" order=\"0x3\"/>\n"
    " <project template_name=\"Plain\" type=\"Executable\" cpu_generic_name=\"RV32E\" cpu_manufacturer=\"Chips Inc\""
    " description=\"Bare metal\"/>\n"
    " <project template_name=\"Nothing\" type=\"Executable\" description=\"no device\"/>\n"
    " <project template_name=\"Secret\" caption=\"Hidden\" hidden=\"\"/>\n"
    "</projects>\n";

class NewProjectDialogTest : public SolutionTest
{
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        // A copy, because replace() edits in place and the constant serves all tests while the
        // folder's path is known at run time.
        QByteArray text = templatesText;
        write(QStringLiteral("templates/new.xml"), text.replace("@SOURCE@", at(QStringLiteral("templates/main.c.template")).toUtf8()));
        write(QStringLiteral("templates/main.c.template"), "int main(void) { return 0; }\n");
        // Made last, so both files are in place whenever the registry reads them.
        registry = std::make_unique<ProjectTemplates>(at(QStringLiteral("templates/new.xml")));
    }

    // Passes on the solution that is open at the time of the call, or null, so a test that adds to
    // a solution must open it first. The dialog keeps to the registry by plain pointer and must
    // not outlive the fixture. New projects go to the folder "work".
    std::unique_ptr<NewProjectDialog> wizard(int mode)
    {
        auto dialog = std::make_unique<NewProjectDialog>(nullptr, registry.get(), system->solution(), mode);
        dialog->locationSelector()->setText(at(QStringLiteral("work")));
        return dialog;
    }

    // Walks headings and then their rows, hidden ones included, and returns the first match or
    // null. A template may stand under two headings, as "A board library" does; the row under the
    // earlier heading is then returned.
    static Q3ListViewItem *rowOf(NewProjectDialog &dialog, const QString &description)
    {
        for (Q3ListViewItem *heading = dialog.templateList()->firstChild(); heading; heading = heading->nextSibling())
            for (Q3ListViewItem *row = heading->firstChild(); row; row = row->nextSibling())
                if (row->text(0) == description)
                    return row;
        return nullptr;
    }

    // Flattens the visible tree to text: a heading as it is, its rows indented by two spaces with
    // their three columns. A hidden heading is skipped together with its rows, so the result is
    // what a user would see after a search.
    static QStringList listing(NewProjectDialog &dialog)
    {
        QStringList lines;
        for (Q3ListViewItem *heading = dialog.templateList()->firstChild(); heading; heading = heading->nextSibling()) {
            if (!heading->isVisible())
                continue;
            lines << heading->text(0);
            for (Q3ListViewItem *row = heading->firstChild(); row; row = row->nextSibling())
                if (row->isVisible())
                    lines << QStringLiteral("  %1 | %2 | %3").arg(row->text(0), row->text(1), row->text(2));
        }
        return lines;
    }

    std::unique_ptr<ProjectTemplates> registry;
};

TEST_F(NewProjectDialogTest, TemplateEntriesAreLabelledGroupedAndSearched)
{
    auto dialog = wizard(NewProjectDialog::NewSolution);
    // Standard, Board and Plain give three entries; the fourth is the row "An empty solution.",
    // which comes from no template in the file.
    ASSERT_EQ(dialog->entries().size(), 4u) << "hidden templates and templates without a device make no entry";
    // Keyed by description, so the checks below do not depend on the order of the entries.
    QMap<QString, NewProjectTemplate::Record> records;
    for (const auto &entry : dialog->entries())
        records.insert(entry->record().description, entry->record());
    // The template says order="0x3", so the number is read with its hexadecimal prefix and gives
    // rank 3.
    EXPECT_EQ(records.value(QStringLiteral("A board library")).sortRank, 3);
    EXPECT_EQ(records.value(QStringLiteral("A board library")).device, QStringLiteral("RV32"));
    EXPECT_EQ(records.value(QStringLiteral("Bare metal")).sortRank, 0) << "the rank of the type";
    // With no board_name the board's label is built from the generic chip name: "RV32E" becomes
    // "Generic RV32E", while the device stays "RV32E".
    EXPECT_EQ(records.value(QStringLiteral("Bare metal")).board, QStringLiteral("Generic RV32E"));
    EXPECT_EQ(records.value(QStringLiteral("Bare metal")).device, QStringLiteral("RV32E"));
    // The board library appears twice, under its board maker and under its chip maker, with the
    // same columns both times. Its board_name "Devkit_EK" is shown as "Devkit-EK". Under Chips
    // Inc, Bare metal with rank 0 stands before the board library with rank 3.
    EXPECT_EQ(listing(*dialog), (QStringList{
                                    "Generic",
                                    "  A C executable | Generic | (Standard Projects)",
                                    "  An empty solution. | Generic | (Standard Projects)",
                                    "Boards Ltd",
                                    "  A board library | Boards Ltd | Devkit-EK",
                                    "Chips Inc",
                                    "  Bare metal | Chips Inc | Generic RV32E",
                                    "  A board library | Boards Ltd | Devkit-EK",
                                }));
    auto *first = dynamic_cast<CompanyLogoListViewItem *>(dialog->templateList()->firstChild());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isLeading());
    first->setOpen(false);
    EXPECT_TRUE(first->isOpen()) << "headings stay open";

    dialog->projectHeaderClicked(1);
    EXPECT_EQ(listing(*dialog).filter(QStringLiteral("board library")).size(), 1) << "listed once by chip maker";
    dialog->projectHeaderClicked(2);
    // contains() compares whole lines and rows start with two spaces, so this match has to be a
    // heading: the list is now grouped by board.
    EXPECT_TRUE(listing(*dialog).contains(QStringLiteral("Devkit-EK")));
    // Returns to the first grouping, which the search results below are compared with.
    dialog->projectHeaderClicked(0);

    // Surrounding blanks and letter case do not count: "  BARE " finds "Bare metal". Headings left
    // without a matching row vanish too.
    dialog->searchBox()->lineEdit()->setText(QStringLiteral("  BARE "));
    EXPECT_EQ(listing(*dialog), (QStringList{"Chips Inc", "  Bare metal | Chips Inc | Generic RV32E"}));
    dialog->searchBox()->lineEdit()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(listing(*dialog).isEmpty());
    EXPECT_EQ(dialog->templateList()->message(), QStringLiteral("No matches"));

    // The pattern matches no file, which gives a registry without templates. The message then
    // differs from the one for a search without a result.
    ProjectTemplates none(at(QStringLiteral("templates/none-*.xml")));
    NewProjectDialog empty(nullptr, &none, nullptr, NewProjectDialog::AddToSolution);
    EXPECT_EQ(empty.templateList()->message(), QStringLiteral("No packages installed"));
}

TEST_F(NewProjectDialogTest, TheTemplatePageChecksTheNameFirst)
{
    auto dialog = wizard(NewProjectDialog::NewSolution);
    // A name of blanks counts as no name.
    dialog->nameEdit()->setText(QStringLiteral("  "));
    {
        MessageAnswer answer(QStringLiteral("OK"));
        dialog->next();
        EXPECT_EQ(answer.text, QStringLiteral("Please enter a name for the project"));
    }
    EXPECT_EQ(dialog->currentPage(), dialog->templatePage());
    dialog->nameEdit()->setText(QStringLiteral("App"));
    dialog->templateList()->setCurrentItem(dialog->templateList()->firstChild());
    // No MessageAnswer is waiting here, so an unexpected box would block the test rather than pass
    // unnoticed.
    dialog->next();
    EXPECT_EQ(dialog->currentPage(), dialog->templatePage()) << "a heading is no template: no message, no move";
    // Neither refused step may leave a half-made solution in the project system.
    EXPECT_EQ(system->solution(), nullptr);
}

TEST_F(NewProjectDialogTest, FinishWritesASolutionThatLoads)
{
    auto dialog = wizard(NewProjectDialog::NewSolution);
    dialog->nameEdit()->setText(QStringLiteral("App"));
    dialog->templateList()->setCurrentItem(rowOf(*dialog, QStringLiteral("A C executable")));
    // Leaving the template page already creates the project in memory; the pages that follow work
    // on it, and the solution file comes with accept().
    dialog->next();
    ASSERT_NE(dialog->createdProject(), nullptr);
    EXPECT_EQ(dialog->currentPage(), dialog->settingsPage());
    ASSERT_NE(dialog->settingsList(), nullptr);
    EXPECT_NE(dialog->settingsList()->firstChild(), nullptr) << "the chosen setting is offered";
    ASSERT_NE(dialog->filesPage(), nullptr);
    ASSERT_NE(dialog->configurationsPage(), nullptr);
    // The page count depends on the template's content: this one brings settings, files and
    // configurations, whereas Bare metal ends with two pages in the last test.
    EXPECT_EQ(dialog->pageCount(), 5);

    // Files in the folder and at the top: one folder row with its two files, and notes.txt.
    QStringList files;
    for (Q3ListViewItem *row = dialog->fileList()->firstChild(); row; row = row->nextSibling()) {
        files << row->text(0);
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
            files << QStringLiteral("  ") + child->text(0);
    }
    // The leading blank belongs to the row's label, so lookups by text need it as well. Files are
    // sorted within the folder: extra.c comes first although the template names main.c first.
    EXPECT_EQ(files, (QStringList{" Source Files", "   extra.c", "   main.c", " notes.txt"}));
    AtriumListViewItem *notes = nullptr;
    for (Q3ListViewItem *row = dialog->fileList()->firstChild(); row; row = row->nextSibling())
        if (row->text(0) == QLatin1String(" notes.txt"))
            notes = dynamic_cast<AtriumListViewItem *>(row);
    ASSERT_NE(notes, nullptr);
    // An unchecked file is not written, which the check for notes.txt after accept() confirms.
    notes->setChecked(false);

    // Two steps, from the settings over the files to the configurations.
    dialog->next();
    dialog->next();
    EXPECT_EQ(dialog->currentPage(), dialog->configurationsPage());
    // Set up before accept(), which emits the signal while it runs.
    QSignalSpy created(dialog.get(), &NewProjectDialog::projectCreated);
    dialog->accept();
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    const QString file = at(QStringLiteral("work/App.qoProject"));
    EXPECT_EQ(dialog->savedSolutionFile(), file);
    // The third argument lists the files to open. Only main.c has action="open" in the template,
    // so extra.c is written but not listed.
    EXPECT_EQ(created.at(0).at(2).toStringList(), QStringList{at(QStringLiteral("work/main.c"))});
    EXPECT_EQ(read(QStringLiteral("work/main.c")), "int main(void) { return 0; }\n");
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("work/notes.txt"))));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("work/extra.c")))) << "files go below the solution's folder";

    // The dialog refers to the project it made, so it goes before the solution is closed. Loading
    // the file afresh then tests what was saved, not what was still in memory.
    dialog.reset();
    system->closeSolution();
    system->prepareSolution(file, nullptr, nullptr, nullptr);
    ASSERT_NE(system->solution(), nullptr);
    ProjectElement *app = system->findProject(system->solution(), QStringLiteral("App"));
    ASSERT_NE(app, nullptr) << read(QStringLiteral("work/App.qoProject"));
    QStringList names;
    for (ProjectElement *node : system->fileNodes(app))
        names << node->fileName();
    // Sorted, so the order of the nodes in the project does not matter.
    names.sort();
    EXPECT_EQ(names, (QStringList{"extra.c", "main.c"}));
    EXPECT_NE(read(QStringLiteral("work/App.qoProject")).find("<configuration Name=\"Debug\""), std::string::npos)
        << read(QStringLiteral("work/App.qoProject"));
}

TEST_F(NewProjectDialogTest, AnExistingSolutionFileIsReplacedOnlyWhenTheUserSaysSo)
{
    write(QStringLiteral("work/App.qoProject"), "precious\n");
    auto dialog = wizard(NewProjectDialog::NewSolution);
    dialog->nameEdit()->setText(QStringLiteral("App"));
    dialog->templateList()->setCurrentItem(rowOf(*dialog, QStringLiteral("Bare metal")));
    {
        // The button's text is compared with its mnemonic mark, hence "&No" and not "No".
        MessageAnswer answer(QStringLiteral("&No"));
        dialog->accept();
        EXPECT_TRUE(answer.text.contains(QStringLiteral("already exists")));
    }
    // Saying no leaves the wizard unfinished and the file untouched, and the same dialog can be
    // accepted again below.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(read(QStringLiteral("work/App.qoProject")), "precious\n");
    {
        MessageAnswer answer(QStringLiteral("&Yes"));
        dialog->accept();
    }
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_NE(read(QStringLiteral("work/App.qoProject")).find("Name=\"App\""), std::string::npos);
}

TEST_F(NewProjectDialogTest, BackAndCancelUndoWhatTheTemplatePageMade)
{
    auto dialog = wizard(NewProjectDialog::NewSolution);
    dialog->nameEdit()->setText(QStringLiteral("App"));
    dialog->templateList()->setCurrentItem(rowOf(*dialog, QStringLiteral("A C executable")));
    dialog->next();
    ASSERT_NE(dialog->createdProject(), nullptr);
    // Going back takes away both the project and the solution made by next(), so a second next()
    // does not collide with its own earlier result.
    dialog->back();
    EXPECT_EQ(dialog->currentPage(), dialog->templatePage());
    EXPECT_EQ(dialog->createdProject(), nullptr);
    EXPECT_EQ(dialog->solution(), nullptr) << "the new solution is closed again";
    dialog->next();
    EXPECT_NE(dialog->createdProject(), nullptr) << "the same name is free again";
    // Cancelling after the second next() must clean up in memory, and as accept() never ran, no
    // solution file may exist.
    dialog->reject();
    EXPECT_EQ(dialog->createdProject(), nullptr);
    EXPECT_EQ(system->solution(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("work/App.qoProject"))));
}

TEST_F(NewProjectDialogTest, AProjectNameTakenInTheSolutionIsRefused)
{
    write(QStringLiteral("work/Top.qoProject"), "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Top\">\n"
                                                "  <project Name=\"Lib\"/>\n</solution>\n");
    // Opened before wizard(), which hands the current solution to the dialog.
    system->prepareSolution(at(QStringLiteral("work/Top.qoProject")), nullptr, nullptr, nullptr);
    auto dialog = wizard(NewProjectDialog::AddToSolution);
    dialog->nameEdit()->setText(QStringLiteral("Lib"));
    dialog->templateList()->setCurrentItem(rowOf(*dialog, QStringLiteral("Bare metal")));
    {
        MessageAnswer answer(QStringLiteral("OK"));
        dialog->next();
        EXPECT_EQ(answer.text, QStringLiteral("PLease select another project name as 'Lib' already exists in the solution"));
    }
    dialog->nameEdit()->setText(QStringLiteral("Second"));
    dialog->next();
    ASSERT_NE(dialog->createdProject(), nullptr);
    EXPECT_EQ(dialog->pageCount(), 2) << "nothing follows a template without content";
    // next() has already added Second to the solution. The project list below holds the name once,
    // next to the untouched Lib.
    dialog->accept();
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted)) << "Finish on the last template page replaces its own project";
    EXPECT_EQ(system->projectNames(), (QStringList{"Lib", "Second"}));
}

} // namespace
