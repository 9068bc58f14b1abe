// Renders the property grid, the property editors and the dialogs of the foundation into
// <folder>/<name>.png for a person to look at; it is not a test.
#include "editor/DatasheetPane.h"
#include "editor/OutlineWindow.h"
#include "project/StandardProjectSystem.h"
#include "project/ProjectTemplates.h"
#include "projectui/CMakeListsDialog.h"
#include "projectui/DTSEditDialog.h"
#include "projectui/NewProjectDialog.h"
#include "projectui/PropertyListDialog.h"
#include "properties/AtriumInstallations.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/SimplePropertyValue.h"
#include "properties/UserDirectories.h"
#include "project/ProjectElement.h"
#include "properties/EnvironmentPropertyValue.h"
#include "widgets/AtriumChooserDialog.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/DebugSearchPathDialog.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/PropertyListViewItem.h"
#include "widgets/QPathListEdit.h"
#include "widgets/EnvironmentOptionsDialog.h"
#include "widgets/MacroDialog.h"
#include "widgets/PropertyEditor.h"
#include "widgets/PropertyListView.h"
#include "zezar/FilterControlProperty.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The standard project system with file kinds by extension and no target macros.
class GalleryProjectSystem : public StandardProjectSystem
{
public:
    // Only the templates location varies; the base's list and last string argument stay empty.
    explicit GalleryProjectSystem(const QString &templates)
        : StandardProjectSystem(templates, QStringList(), QString())
    {
    }
    QString fileType(ProjectElement *node, const QString &) override
    {
        // The null test comes first, so a missing node gives "Header" instead of being
        // dereferenced. The match is case-sensitive: main.c gives "C", while MAIN.C or board.h
        // gives "Header".
        return node && node->fileName().endsWith(QLatin1String(".c")) ? QStringLiteral("C") : QStringLiteral("Header");
    }
    // Leaves the map exactly as it came in.
    void addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) override {}
};

// Set once by main() before the first picture; save() puts it in front of every file name.
QString g_folder;
// Counts files that could not be written; main() turns any count above zero into exit code 1.
int g_failures = 0;

// Draws one widget into <folder>/<name>.png. The widget stays the caller's, and a failed write is
// counted but does not stop the pictures that follow.
void save(const QString &name, QWidget *widget, const QSize &size = QSize())
{
    // A default QSize is -1 by -1 and so not valid, which leaves the widget at the size it chose
    // or was given earlier.
    if (size.isValid())
        widget->resize(size);
    widget->show();
    // No event loop is running here, so layout and paint events are delivered by hand. One pass
    // can post further events, which the next pass picks up.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString file = g_folder + u'/' + name + QStringLiteral(".png");
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "dialog_gallery: cannot write %s\n", qPrintable(file));
        ++g_failures;
    }
    // Takes the widget off the screen before the next one is shown.
    widget->hide();
}

// Classes, values and widgets are locals that point to one another in that order. Being destroyed
// in reverse, the grid and the editors go before the values they show, and the values before their
// classes; keep new declarations in the same order.
void propertyGridAndEditors()
{
    PropertyClass output(QStringLiteral("build_output_name"), PropertyClass::String, QStringLiteral("Build"),
                         QStringLiteral("Build Options"), QStringLiteral("Output Name"), QStringLiteral("The file built."),
                         QStringLiteral("app.elf"), 0);
    PropertyClass quiet(QStringLiteral("build_quietly"), QStringLiteral("Build"), QStringLiteral("Build Options"),
                        QStringLiteral("Build Quietly"), QStringLiteral("Less output."), false, 1);
    // The default here and the value below are both empty, which puts an unset row among the
    // filled ones.
    PropertyClass stack(QStringLiteral("stack_size"), PropertyClass::Integer, QStringLiteral("Build"),
                        QStringLiteral("Memory"), QStringLiteral("Stack Size"), QString(), QString(), 2);
    stack.setSuffix(QStringLiteral("bytes"));
    // The value 8 given below lies inside 1 to 16 and differs from the default 4.
    PropertyClass threads(QStringLiteral("threads"), PropertyClass::IntegerRange, 1, 16, QStringLiteral("Build"),
                          QStringLiteral("Build Options"), QStringLiteral("Build Threads"), QString(), 4, 3);
    PropertyClass dirs(QStringLiteral("include_dirs"), PropertyClass::StringList, QStringLiteral("Build"),
                       QStringLiteral("Preprocessor"), QStringLiteral("User Include Directories"), QString(), QString(), 4);
    PropertyClass format(QStringLiteral("fp_format"), PropertyClass::String, QStringLiteral("Debugger"),
                         QStringLiteral("Display"), QStringLiteral("Floating Point Format Display"), QString(),
                         QStringLiteral("%.6g"), 5);
    // The value chosen below, "Level 2", has to be spelled exactly like one of these choices.
    PropertyClass level(QStringLiteral("optimization"), PropertyClass::Enumeration,
                        {QStringLiteral("None"), QStringLiteral("Level 1"), QStringLiteral("Level 2"),
                         QStringLiteral("Optimize For Size")},
                        QStringLiteral("Build"), QStringLiteral("Code Generation"), QStringLiteral("Optimization Level"),
                        QString(), QStringLiteral("None"), 6);
    PropertyClass fixed(QStringLiteral("solution_file"), PropertyClass::String, QStringLiteral("Build"),
                        QStringLiteral("(Information)"), QStringLiteral("Solution File"), QString(), QString(), 7);
    fixed.setReadOnly(true);
    SimplePropertyValue outputValue(&output, QStringLiteral("firmware.elf"));
    SimplePropertyValue quietValue(&quiet, QStringLiteral("Yes"));
    SimplePropertyValue stackValue(&stack, QString());
    SimplePropertyValue threadsValue(&threads, QStringLiteral("8"));
    // Semicolons part the entries, so this is a list of two directories.
    SimplePropertyValue dirsValue(&dirs, QStringLiteral("inc;drivers/include"));
    SimplePropertyValue formatValue(&format, QStringLiteral("%.3f"));
    SimplePropertyValue levelValue(&level, QStringLiteral("Level 2"));
    SimplePropertyValue fixedValue(&fixed, QStringLiteral("/home/me/work/App.qoProject"));
    // Seven values are made writable. fixedValue is left out and its class is read-only too, so
    // the grid also shows a row that cannot be edited.
    for (SimplePropertyValue *value : {&outputValue, &quietValue, &stackValue, &threadsValue, &dirsValue, &formatValue,
                                       &levelValue})
        value->setReadOnly(false);

    PropertyListView view(nullptr, "gallery-properties", {}, 1);
    // formatValue is not among the rows; it serves only the floating-point editor further down.
    view.populate({&outputValue, &quietValue, &stackValue, &threadsValue, &dirsValue, &levelValue, &fixedValue});
    view.resize(460, 300);
    view.show();
    // The row is looked up by its class object, so this works only after populate() has created
    // the rows.
    view.setCurrentItem(view.itemForClass(&output));
    save(QStringLiteral("PropertyListView"), &view);

    // The editors all go through the same steps: construct over a value, call buildBody() to
    // create the contents, then save.
    StringEditor string(&outputValue);
    string.buildBody();
    save(QStringLiteral("PropertyEditor-String"), &string);
    IntegerEditor integer(&threadsValue);
    integer.buildBody();
    save(QStringLiteral("PropertyEditor-Integer"), &integer);
    EnumerationEditor enumeration(&levelValue);
    enumeration.buildBody();
    save(QStringLiteral("PropertyEditor-Enumeration"), &enumeration);
    StringListPropertyEditor list(&dirsValue);
    list.buildBody();
    save(QStringLiteral("PropertyEditor-StringList"), &list);
    FloatingPointFormatEditor floating(&formatValue);
    floating.setValue(&formatValue);
    floating.buildBody();
    save(QStringLiteral("PropertyEditor-FloatingPointFormat"), &floating);
    // Runs after the list's picture has been written, so that picture still shows both
    // directories.
    list.listEdit()->setPaths({});
    // Works on a Boolean value, for which "Perhaps" is neither Yes nor No, to picture an editor
    // whose input was turned down.
    StringEditor refused(&quietValue);
    refused.buildBody();
    // The line edit is found by its object name and exists only once buildBody() has run.
    if (auto *edit = refused.findChild<QLineEdit *>(QStringLiteral("property-edit")))
        edit->setText(QStringLiteral("Perhaps"));
    // Shown before accept(), so the dialog is already up when the text is checked; save() then
    // draws the state accept() left behind.
    refused.show();
    refused.accept();
    save(QStringLiteral("PropertyEditor-Refused"), &refused);

    // Gives the dialog one file with a local counterpart, one whose counterpart is an empty path,
    // and one directory pair. Directories are held as lists of components: the pair stands for
    // /opt/sdk/drivers and /home/me/sdk/drivers.
    SourceFileMapData map;
    map.fileMap.insert(Path(QStringLiteral("/build/src/main.c")), Path(QStringLiteral("/home/me/work/src/main.c")));
    map.fileMap.insert(Path(QStringLiteral("/build/src/board.c")), Path());
    map.directoryMappings.append({{"opt", "sdk", "drivers"}, {"home", "me", "sdk", "drivers"}});
    DebugSearchPathDialog search(nullptr, {QStringLiteral("/opt/sdk/src")}, {QStringLiteral("../common")}, map, true);
    save(QStringLiteral("DebugSearchPathDialog"), &search, QSize(520, 520));
}

void settingsDialogs()
{
    QTemporaryDir folder;
    // The user directory points into the temporary folder before the settings object exists. The
    // folder is deleted when this function ends, so the path must be reset before then.
    setRootUserDirectory(folder.path());
    EnvironmentSettings settings(false);
    // The global instance is a pointer to this local object and has to be cleared before the
    // function returns.
    EnvironmentSettings::setInstance(&settings);
    // Each row becomes one setting. The page must be repeated in its own column because
    // registerSetting() takes it separately from the slash-separated name.
    const struct
    {
        const char *page, *name;
        int type;
        const char *defaultValue;
    } definitions[] = {
        {"Text Editor", "Text Editor/Show Line Numbers", PropertyClass::Boolean, "Yes"},
        {"Text Editor", "Text Editor/Tab Width", PropertyClass::String, "4"},
        {"Text Editor", "Text Editor/Font Rendering", PropertyClass::String, "Auto"},
        {"Building", "Building/Build Threads", PropertyClass::String, "2"},
        {"Debugging", "Debugging/Stop At Main", PropertyClass::Boolean, "Yes"},
        {"Environment", "Environment/Macros/Global Macros", PropertyClass::StringList, ""},
    };
    for (const auto &d : definitions) {
        // The caption is the part after the last slash: "Text Editor/Tab Width" gives "Tab Width",
        // and the help text becomes "What Text Editor/Tab Width does." The unique_ptr hands the
        // class over to the settings.
        auto *value = settings.createSetting(std::make_unique<PropertyClass>(
            QString::fromLatin1(d.name), d.type, QString::fromLatin1(d.page), QStringLiteral("General"),
            QString::fromLatin1(d.name).section(u'/', -1), QStringLiteral("What %1 does.").arg(QString::fromLatin1(d.name)),
            QString::fromLatin1(d.defaultValue), 0));
        settings.registerSetting(QString::fromLatin1(d.page), value);
    }
    // The result is used without a null check, so this name must stay identical to the one in the
    // table. The value holds two name=value macros parted by a semicolon.
    settings.findSetting(QStringLiteral("Environment/Macros/Global Macros"))
        ->setValue(QStringLiteral("BoardName=devkit;ToolsDir=/opt/riscv"));
    {
        EnvironmentOptionsDialog options(nullptr, &settings);
        // Must name a page that the loop above registered.
        options.showPage(QStringLiteral("Text Editor"));
        save(QStringLiteral("EnvironmentOptionsDialog"), &options, QSize(640, 480));
    }
    {
        MacroDialog macros(nullptr, nullptr, QStringLiteral("Debug"));
        save(QStringLiteral("MacroDialog"), &macros, QSize(480, 420));
    }
    // Both dialogs have ended with their blocks by now, so neither is left using the settings when
    // the instance is cleared.
    EnvironmentSettings::setInstance(nullptr);
    setRootUserDirectory(QString());
}

void projectDialogs()
{
    QTemporaryDir folder;
    const QString templates = folder.filePath(QStringLiteral("templates.xml"));
    QFile file(templates);
    if (file.open(QIODevice::WriteOnly)) {
        // Two templates without a processor and one tied to a processor and a board. The third has
        // no caption, so the picture also covers that case.
        file.write("<projects>\n"
                   " <project template_name=\"Exe\" caption=\"Executable\" type=\"Executable\""
                   " description=\"A C/C++ executable for a RISC-V processor\"/>\n"
                   " <project template_name=\"Lib\" caption=\"Library\" type=\"Library\""
                   " description=\"A static library\"/>\n"
                   " <project template_name=\"Board\" type=\"Executable\" cpu_name=\"RV32IMAC\""
                   " cpu_manufacturer=\"Ostrand Associates\" board_name=\"Devkit_EK\" board_manufacturer=\"Ambrel\""
                   " description=\"Blinky for the development kit\"/>\n"
                   "</projects>\n");
        // Closing writes out the buffered text before the path is used below.
        file.close();
    }
    PropertyClassList classes;
    // Made global before the project system is constructed and cleared after it has gone, because
    // the list has to outlive what is built on it.
    PropertyClassList::setGlobal(&classes);
    {
        GalleryProjectSystem system(templates);
        projectSystem = &system;
        ProjectTemplates registry(templates);
        NewProjectDialog wizard(nullptr, &registry, nullptr, NewProjectDialog::NewSolution);
        wizard.nameEdit()->setText(QStringLiteral("Blinky"));
        wizard.locationSelector()->setText(folder.path());
        save(QStringLiteral("NewProjectDialog"), &wizard, QSize(850, 600));
        // Cleared while the object still exists, so the global pointer never dangles.
        projectSystem = nullptr;
    }
    PropertyClassList::setGlobal(nullptr);

    // The first text declares uart0 as "disabled" and the second sets it to "okay" through its
    // label, giving the dialog a node that both texts describe.
    DTSEditDialog tree(nullptr,
                       QStringLiteral("/dts-v1/;\n/ {\n model = \"devkit\";\n soc {\n  uart0: serial@10000000 {\n"
                                      "   compatible = \"ns16550a\";\n   reg = <0x10000000 0x100>;\n"
                                      "   status = \"disabled\";\n  };\n };\n};\n"),
                       QStringLiteral("&uart0 { status = \"okay\"; };\n"));
    tree.searchBox();
    save(QStringLiteral("DTSEditDialog"), &tree, QSize(700, 500));

    CMakeListsDialog cmake(nullptr, {QStringLiteral("    NDEBUG"), QStringLiteral("    BOARD=devkit")},
                           {QStringLiteral("    include"), QStringLiteral("    drivers/include")},
                           {QStringLiteral("    -Wall")});
    save(QStringLiteral("CMakeListsDialog"), &cmake, QSize(700, 560));
}

// The options of a small executable project with its "Linker" group chosen.
void projectPropertiesDialog()
{
    QTemporaryDir folder;
    const QString solutionFile = folder.filePath(QStringLiteral("Blinky.qoProject"));
    QFile file(solutionFile);
    // This early return comes before any global is set, so there is nothing to undo.
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "dialog_gallery: cannot write %s\n", qPrintable(solutionFile));
        ++g_failures;
        return;
    }
    // The output format is set in the project's "Common" configuration while the dialog below
    // opens on "Debug", so the value shown there comes from another configuration.
    file.write("<!DOCTYPE Meridix_Project_File>\n<solution Name=\"Blinky\">\n"
               "  <configuration Name=\"Debug\"/>\n  <configuration Name=\"Release\"/>\n"
               "  <project Name=\"Blinky\">\n"
               "    <configuration Name=\"Common\" project_type=\"Executable\" linker_output_format=\"hex\"/>\n"
               "    <folder Name=\"Source Files\"><file file_name=\"main.c\"/></folder>\n"
               "  </project>\n</solution>\n");
    file.close();
    PropertyClassList classes;
    PropertyClassList::setGlobal(&classes);
    {
        // The temporary folder holds no .xml file, so this pattern matches nothing.
        GalleryProjectSystem system(folder.filePath(QStringLiteral("*.xml")));
        projectSystem = &system;
        // Has to come before findProject(), which searches the solution loaded here.
        system.prepareSolution(solutionFile, nullptr, nullptr, nullptr);
        ProjectElement *project = system.findProject(system.solution(), QStringLiteral("Blinky"));
        {
            PropertyListDialog dialog(nullptr, project, QStringLiteral("Debug"), isFilterControlProperty);
            // The tree has two levels, pages and the groups below them, and the group is matched
            // by its text in column 0. Selecting it makes the dialog swap its editors.
            for (Q3ListViewItem *page = dialog.groupTree()->firstChild(); page; page = page->nextSibling())
                for (Q3ListViewItem *group = page->firstChild(); group; group = group->nextSibling())
                    if (group->text(0) == QLatin1String("Linker"))
                        dialog.groupTree()->setSelected(group, true);
            // Editors replaced outside an event loop linger until their deferred deletion.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The flush above cannot be left to save(): processEvents() does not deliver deferred
            // deletions by itself.
            save(QStringLiteral("PropertyListDialog"), &dialog, QSize(800, 600));
        }
        // The dialog has ended with its inner block; the pointer is cleared next, then the project
        // system goes, and the class list is released last.
        projectSystem = nullptr;
    }
    PropertyClassList::setGlobal(nullptr);
}

// The launcher's chooser over the running program and two stand-in installations of it.
void launcherChooser()
{
    AtriumInstallations installations(20, false);
    // Both entries name this running program, a file sure to exist, so they differ only in their
    // version text.
    installations.addInstallation(QStringLiteral("Tessaly"), QStringLiteral("4.12a"), QCoreApplication::applicationFilePath());
    installations.addInstallation(QStringLiteral("Tessaly"), QStringLiteral("4.20"), QCoreApplication::applicationFilePath());
    AtriumChooserDialog chooser(&installations, 20);
    save(QStringLiteral("AtriumChooserDialog"), &chooser);
}

// The memory-map picture of a small register-definition file.
void memoryMapPicture()
{
    QDomDocument document;
    // Register starts are offsets from the group, so STATUS lies at 0x10000000 + 0x4 = 0x10000004.
    // In CTRL, EN is bit 0, MODE covers bits 4 to 6 and BAUD_DIVISOR bits 16 to 31, which leaves
    // gaps for the picture to show.
    document.setContent(QByteArray(
        "<!DOCTYPE Board_Memory_Definition_File>\n<Processor name=\"RV32\">\n"
        "  <RegisterGroup name=\"UART0\" start=\"0x10000000\" size=\"0x100\">\n"
        "    <Register name=\"CTRL\" start=\"+0x0\" size=\"4\" access=\"ReadWrite\">\n"
        "      <BitField name=\"EN\" start=\"0\" size=\"1\"/><BitField name=\"MODE\" start=\"4\" size=\"3\"/>\n"
        "      <BitField name=\"BAUD_DIVISOR\" start=\"16\" size=\"16\"/>\n    </Register>\n"
        "    <Register name=\"STATUS\" start=\"+0x4\" size=\"4\" access=\"ReadOnly\">\n"
        "      <BitField name=\"BUSY\" start=\"31\" size=\"1\"/><BitField name=\"FIFO_LEVEL\" start=\"0\" size=\"5\"/>\n"
        "    </Register>\n  </RegisterGroup>\n</Processor>\n"));
    OutlineWindow outline;
    outline.showXmlDocument(document);
    DatasheetPane *pane = outline.datasheet();
    // Draws the canvas rather than the pane around it, so the picture is not cut to the pane's
    // visible part. Passing its current size keeps it unchanged.
    save(QStringLiteral("MemoryMapPicture"), pane->canvas(), pane->canvas()->size());
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this must come first. A value
    // already set in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("dialog-gallery");
    // Creates missing parent folders as well and succeeds if the folder already exists.
    if (!QDir().mkpath(g_folder)) {
        std::fprintf(stderr, "dialog_gallery: cannot create %s\n", qPrintable(g_folder));
        return 1;
    }
    // The functions that install global objects clear them again before returning, so none depends
    // on what an earlier one left behind.
    propertyGridAndEditors();
    settingsDialogs();
    projectDialogs();
    projectPropertiesDialog();
    launcherChooser();
    memoryMapPicture();
    std::printf("dialog_gallery: pictures written to %s\n", qPrintable(QDir(g_folder).absolutePath()));
    return g_failures == 0 ? 0 : 1;
}
