/*
 * Runs the New Project wizard: it lists templates, creates the project as soon as the template
 * page is left, and finishes it on accept. validateTemplatePage() makes the solution and project
 * early because the later pages show settings, files and configurations that depend on a real
 * project. Back and Cancel therefore have to undo that work, through discardCreatedProject() and,
 * for a solution made here, closeSolution(). The state they share is m_solution, m_createdProject
 * and m_newSolution. accept() copies the check marks into the template entry, adds the files and
 * configurations, saves, and only then announces the project.
 */
#include "projectui/NewProjectDialog.h"

#include "base/Path.h"
#include "base/ProductIdentity.h"
#include "base/XMLElement.h"
#include "project/NewProjectTemplate.h"
#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "project/ProjectTemplates.h"
#include "project/PropertyValueGroupValue.h"
#include "widgets/CustomListItems.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/PropertyListView.h"
#include "widgets/SearchBox.h"
#include "widgets/Validators.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A missing element or attribute gives an empty, non-null string, so callers need no null test of
// their own.
QString attributeOf(const XMLElement *element, const char *name)
{
    const QString text = element ? element->attributeText(name) : QString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// A C integer literal: decimal, 0x hexadecimal or 0 octal; -1 when absent or unreadable.
int orderOf(const XMLElement *element)
{
    if (!element || !element->hasAttribute("order"))
        return -1;
    bool ok = false;
    // Base 0 lets the prefix choose: "12" gives 12, "0x10" gives 16, "010" gives 8 and "abc" gives
    // -1.
    const int order = attributeOf(element, "order").trimmed().toInt(&ok, 0);
    return ok ? order : -1;
}

// Turns "ABC_EK" into "ABC-EK" for display. Headings and rows both go through here, so they spell
// a board alike; the record keeps the raw name.
QString boardText(const QString &board)
{
    QString text = board;
    return text.replace(QStringLiteral("_EK"), QStringLiteral("-EK"));
}

QVBoxLayout *pageBox(QWidget *page)
{
    auto *box = new QVBoxLayout(page);
    box->setSpacing(2);
    box->setContentsMargins(20, 20, 20, 20);
    return box;
}

// Appends below the last sibling and starts checked, so a user who changes nothing takes every
// file and configuration offered. A null parent makes a top-level row.
AtriumListViewItem *checkItem(Q3ListView *view, Q3ListViewItem *parent, const QString &text)
{
    AtriumListViewItem *item = parent ? new AtriumListViewItem(parent, lastChildItem(parent), text)
                                      : new AtriumListViewItem(view, lastTopLevelItem(view), text);
    item->setCheckable(true);
    item->setChecked(true);
    return item;
}

} // namespace

// The row only borrows the entry, which m_entries owns; entries must outlive the rows.
NewProjectItem::NewProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, NewProjectTemplate *entry)
    : AtriumListViewItem(parent, after)
    , m_entry(entry)
{
}

NewProjectItem::~NewProjectItem() = default;

// NewSolution ignores a solution passed in, so that validateTemplatePage() creates one. Ask starts
// on the page with the two buttons; any other mode goes straight to the templates.
NewProjectDialog::NewProjectDialog(QWidget *parent, ProjectTemplates *templates, ProjectElement *solution, int mode)
    : AtriumWizard(parent, "New Project", true, "New Project Dialog", QSize(850, 600), Qt::WindowFlags(0x3000))
    , m_templates(templates)
    , m_solution(mode == NewSolution ? nullptr : solution)
    , m_newSolution(mode == NewSolution)
{
    setCaption(QStringLiteral("New Project"));
    m_wherePage = new QWidget(this);
    {
        QVBoxLayout *box = pageBox(m_wherePage);
        auto *create = new QPushButton(QStringLiteral("&Create the project in a new solution"), m_wherePage);
        auto *add = new QPushButton(QStringLiteral("&Add the project to the current solution"), m_wherePage);
        for (QPushButton *button : {create, add}) {
            button->setMinimumHeight(60);
            box->addWidget(button);
        }
        box->addStretch(100);
        // Adding needs an open solution, so without one only the other button can be used.
        add->setEnabled(solution != nullptr);
        connect(create, &QPushButton::clicked, this, &NewProjectDialog::newSolutionButtonClicked);
        connect(add, &QPushButton::clicked, this, &NewProjectDialog::addToSolutionButtonClicked);
    }
    m_templatePage = new QWidget(this);
    {
        QVBoxLayout *box = pageBox(m_templatePage);
        m_search = new SearchBox(m_templatePage, "new-project-search-box");
        m_search->setFixedWidth(220);
        m_search->setDescription(QStringLiteral("Search Projects"));
        box->addWidget(m_search, 0, Qt::AlignRight);
        m_list = new AtriumListView(m_templatePage, "new-project-listview", {}, AtriumListView::BoxFrame);
        m_list->addColumn(QStringLiteral("Description"));
        m_list->addColumn(QStringLiteral("Manufacturer"));
        m_list->addColumn(QStringLiteral("Board"));
        m_list->header()->setSectionsClickable(true);
        m_list->setTreeStepSize(40);
        m_list->setAllColumnsShowFocus(true);
        box->addWidget(m_list, 100);
        box->addSpacing(8);
        auto *nameLabel = new QLabel(QStringLiteral("&Name:"), m_templatePage);
        box->addWidget(nameLabel);
        m_name = new AtriumLineEdit(m_templatePage, "new-project-name:flat");
        nameLabel->setBuddy(m_name);
        m_name->setValidator(new FileNameValidator(m_name));
        box->addWidget(m_name);
        box->addSpacing(4);
        auto *locationLabel = new QLabel(QStringLiteral("&Location:"), m_templatePage);
        box->addWidget(locationLabel);
        m_location = new FileSelectorComboBox(FileSelectorComboBox::Directory, m_templatePage, "new-project-location:flat");
        locationLabel->setBuddy(m_location->lineEdit());
        box->addWidget(m_location);
        m_hint = new QLabel(QStringLiteral("More project templates come with support packages: "
                                           "<a href=\"open-package-manager\">open the package manager</a>."),
                            m_templatePage);
        m_hint->setTextFormat(Qt::RichText);
        box->addWidget(m_hint);
        // The link target is a marker rather than an address: QLabel reports the click here and
        // the wizard closes itself before the package manager is asked for.
        connect(m_hint, &QLabel::linkActivated, this, [this](const QString &link) {
            if (link == QLatin1String("open-package-manager"))
                openPackageManager();
        });
        connect(m_list->header(), &QHeaderView::sectionClicked, this, &NewProjectDialog::projectHeaderClicked);
        connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &NewProjectDialog::searchStringChanged);
        connect(m_list, &Q3ListView::currentChanged, this, &NewProjectDialog::projectCurrentChanged);
    }
    // An empty third page, so that the template page has a successor before a template is chosen.
    // validateTemplatePage() removes it and puts the template's own pages in its place.
    m_placeholder = new QWidget(this);
    addPage(m_wherePage, QStringLiteral("Create new project"));
    addPage(m_templatePage, QStringLiteral("Select new project template"));
    addPage(m_placeholder, QString());
    // The entries must exist before projectHeaderClicked(0), which groups by the first column and
    // builds the rows from them. In Ask mode the empty solution is left out for now, and next()
    // adds it once a new solution is chosen.
    addTemplateEntries();
    if (mode == NewSolution)
        addEmptySolutionEntry();
    projectHeaderClicked(0);
    proposeLocation();
    if (mode == Ask) {
        showPage(m_wherePage);
        setBackEnabled(m_templatePage, true);
    } else {
        showPage(m_templatePage);
        setBackEnabled(m_templatePage, false);
    }
}

NewProjectDialog::~NewProjectDialog() = default;

// The entries are held by unique_ptr, so the raw pointers kept in rows and in m_itemMap stay good
// while the container grows. The element may be null, as it is for the empty solution.
void NewProjectDialog::addEntry(const QString &device, const QString &chipManufacturer, const QString &board,
                                const QString &boardManufacturer, const QString &type, const QString &description,
                                const XMLElement *element, int order)
{
    auto entry = std::make_unique<NewProjectTemplate>(type, element);
    NewProjectTemplate::Record record;
    record.device = device;
    record.chipManufacturer = chipManufacturer;
    record.board = board;
    record.boardManufacturer = boardManufacturer;
    record.description = description;
    record.sortRank = NewProjectTemplate::sortRankFor(order, type);
    entry->setRecord(record);
    m_entries.push_back(std::move(entry));
}

// A node with a caption gives standard projects, one with a device gives a board entry, and one
// with neither is skipped.
void NewProjectDialog::addTemplateEntries()
{
    if (!m_templates)
        return;
    const ProjectTemplateNodeList &nodes = m_templates->nodes();
    for (int i = 0; i < nodes.count(); ++i) {
        const XMLElement *e = nodes.at(i).element;
        // The presence of the attribute hides the node; its value is not read.
        if (!e || e->hasAttribute("hidden"))
            continue;
        const QString caption = attributeOf(e, "caption");
        const QString type = attributeOf(e, "type");
        const QString description = attributeOf(e, "description");
        const int order = orderOf(e);
        // Each non-empty part makes an entry: "A;;B" gives two. A description on the node is used
        // for both in place of the part's text.
        if (!caption.isEmpty()) {
            for (const QString &part : caption.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                addEntry(type, QStringLiteral("Generic"), QStringLiteral("(Standard Projects)"), QStringLiteral("Generic"),
                         type, description.isEmpty() ? part : description, e, order);
            continue;
        }
        // The exact device name wins over the generic one; without either there is nothing to
        // list.
        QString device = attributeOf(e, "cpu_name");
        if (device.isEmpty())
            device = attributeOf(e, "cpu_generic_name");
        if (device.isEmpty())
            continue;
        const QString chip = attributeOf(e, "cpu_manufacturer");
        QString board = attributeOf(e, "board_name");
        QString boardMaker;
        // A named board without a maker is credited to the chip's maker. Without a board, device
        // "X1" is listed as "Generic X1", also under the chip's maker.
        if (!board.isEmpty()) {
            boardMaker = attributeOf(e, "board_manufacturer");
            if (boardMaker.isEmpty())
                boardMaker = chip;
        } else {
            board = QStringLiteral("Generic ") + device;
            boardMaker = chip;
        }
        addEntry(device, chip, board, boardMaker, type, description, e, order);
    }
}

// Can be called again, since next() does so each time the new-solution path is taken. The entry is
// recognised by its null element together with the type "Solution", so a second one is not added.
void NewProjectDialog::addEmptySolutionEntry()
{
    for (const auto &entry : m_entries)
        if (!entry->templateElement() && entry->type() == QLatin1String("Solution"))
            return;
    addEntry(QStringLiteral("Empty solution"), QStringLiteral("Generic"), QStringLiteral("(Standard Projects)"),
             QStringLiteral("Generic"), QStringLiteral("Solution"), QStringLiteral("An empty solution."), nullptr, 0);
}

// Files the entry under the heading with exactly this text, making the heading on first use. The
// search text must already be trimmed and in lower case, as refresh() passes it.
void NewProjectDialog::listEntry(NewProjectTemplate *entry, const QString &heading, const QString &search)
{
    AtriumListViewItem *headingRow = nullptr;
    for (Q3ListViewItem *row = m_list->firstChild(); row && !headingRow; row = row->nextSibling())
        if (row->text(0) == heading)
            headingRow = dynamic_cast<AtriumListViewItem *>(row);
    if (!headingRow) {
        auto *made = new CompanyLogoListViewItem(m_list, lastTopLevelItem(m_list), heading);
        made->setOpen(true);
        if (heading == QLatin1String("Generic"))
            made->setSortGroup(-2);
        else if (heading == QLatin1String("Ostrand Associates"))
            made->setSortGroup(-1);
        headingRow = made;
    }
    const NewProjectTemplate::Record &record = entry->record();
    auto *row = new NewProjectItem(headingRow, lastChildItem(headingRow), entry);
    row->setSortGroup(record.sortRank);
    row->setText(0, record.description);
    row->setText(1, record.boardManufacturer);
    row->setText(2, boardText(record.board));
    // An empty search shows the row; otherwise one of the three columns has to contain the text. A
    // hidden row is still created and mapped, and refresh() then derives the headings' visibility
    // from these flags.
    bool visible = search.isEmpty();
    for (int column = 0; column < 3 && !visible; ++column)
        visible = row->text(column).toLower().contains(search);
    row->setVisible(visible);
    m_itemMap.insert(row, entry);
}

// Rebuilds the whole list from m_entries for the present grouping and search. Rows from before the
// call are gone afterwards, so no row pointer may be kept across it.
void NewProjectDialog::refresh()
{
    const QString search = m_search->lineEdit()->text().trimmed().toLower();
    // The map is keyed by row pointers, so it is emptied before clear() deletes the rows; a lookup
    // during the clearing then finds nothing rather than a stale entry.
    m_itemMap.clear();
    m_list->clear();
    for (const auto &entry : m_entries) {
        const NewProjectTemplate::Record &record = entry->record();
        QString heading;
        if (m_groupColumn == 0)
            heading = record.boardManufacturer;
        else if (m_groupColumn == 1)
            heading = record.chipManufacturer;
        else if (m_groupColumn == 2)
            heading = boardText(record.board);
        listEntry(entry.get(), heading, search);
        // When grouped by manufacturer, a board made by X around a chip made by Y appears under
        // both X and Y. The two rows map to the same entry.
        if (m_groupColumn == 0 && record.boardManufacturer != record.chipManufacturer)
            listEntry(entry.get(), record.chipManufacturer, search);
    }
    // Marks at most one heading as leading, the first that has a visible row. The flag is reset on
    // the others as the loop passes them, and headings whose rows are all filtered out are hidden.
    bool leadingGiven = false;
    for (Q3ListViewItem *row = m_list->firstChild(); row; row = row->nextSibling()) {
        auto *logo = dynamic_cast<CompanyLogoListViewItem *>(row);
        if (logo)
            logo->setLeading(false);
        bool anyVisible = false;
        for (Q3ListViewItem *child = row->firstChild(); child && !anyVisible; child = child->nextSibling())
            anyVisible = child->isVisible();
        row->setVisible(anyVisible);
        if (logo && anyVisible && !leadingGiven) {
            logo->setLeading(true);
            leadingGiven = true;
        }
    }
    // The text tells having no templates at all from a search that matches none of them.
    m_list->setMessage(m_entries.empty() ? QStringLiteral("No packages installed") : QStringLiteral("No matches"), 3873, -1);
    m_list->sort();
    // The rows have been replaced, so the buttons are brought in line with whatever is current
    // now.
    projectCurrentChanged();
}

// A click on a header changes the grouping, not the sort column: sorting stays ascending on the
// first column, where the headings have their text.
void NewProjectDialog::projectHeaderClicked(int section)
{
    m_groupColumn = section;
    m_list->setSorting(0, true);
    refresh();
}

void NewProjectDialog::searchStringChanged(const QString &)
{
    refresh();
    m_list->viewport()->update();
}

// Heading rows are not in the map, so a current heading gives null, just as no current row does.
NewProjectTemplate *NewProjectDialog::currentEntry() const
{
    return m_itemMap.value(m_list->currentItem());
}

// Next and Finish both create the project from this page, so both wait for a real template row.
void NewProjectDialog::projectCurrentChanged()
{
    setNextEnabled(m_templatePage, currentEntry() != nullptr);
    setFinishEnabled(m_templatePage, currentEntry() != nullptr);
}

// A location the user has edited is kept. Otherwise the folder of the solution being added to is
// proposed, or the solution directory setting when there is none; if neither gives a directory,
// the field keeps its text.
void NewProjectDialog::proposeLocation()
{
    if (m_location->isEdited())
        return;
    QString directory;
    if (m_solution && projectSystem)
        directory = QFileInfo(m_solution->path().toString()).absolutePath();
    else if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Environment/General/Solution Directory")))
            directory = value->value();
    if (!directory.isEmpty())
        m_location->setText(QDir::cleanPath(directory));
}

// The flag must be set before next(), which reads it. Back is disabled because next() drops the
// solution passed to the wizard, and the "add" choice on the first page would then have none to
// add to.
void NewProjectDialog::newSolutionButtonClicked()
{
    m_newSolution = true;
    setBackEnabled(m_templatePage, false);
    next();
}

void NewProjectDialog::addToSolutionButtonClicked()
{
    m_newSolution = false;
    setBackEnabled(m_templatePage, true);
    next();
}

// Any result other than the one compared below counts as a refusal; validateTemplatePage() then
// stays on the page with the existing file kept.
bool NewProjectDialog::confirmReplace(const QString &fileName)
{
    return showMessageBox(AtriumMessageBox::Question, this, QString::fromUtf8(productName()), QString(),
                          QStringLiteral("The solution file '%1' already exists.\nDo you want to replace it?")
                              .arg(QDir::toNativeSeparators(fileName)),
                          0x003, 0x304)
           == 3;
}

// Clears the pointer whether or not a node was removed, so back(), reject() and a repeated
// validation can each call it without checking first.
void NewProjectDialog::discardCreatedProject()
{
    if (m_createdProject && projectSystem)
        projectSystem->removeNode(m_createdProject, true);
    m_createdProject = nullptr;
}

// Creates the solution, if needed, and the project, then rebuilds the pages that follow. False
// keeps the wizard on the template page. The name and template are checked first, so a plain input
// mistake creates nothing.
bool NewProjectDialog::validateTemplatePage()
{
    if (!projectSystem)
        return false;
    NewProjectTemplate *entry = currentEntry();
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        showMessageBox(AtriumMessageBox::Critical, this, QString::fromUtf8(productName()), QString(),
                       QStringLiteral("Please enter a name for the project"), 0x101);
        return false;
    }
    if (!entry)
        return false;
    // A second pass (Finish after Next on a last template page) replaces the project made by
    // the first, as Back would, instead of refusing its own name.
    discardCreatedProject();
    // Expanded once, so the solution, the replace question and the project all work from the same
    // location.
    const QString location = PropertyClassList::expandAllMacros(m_location->text());
    // Null means a new solution is wanted. The first attempt does not overwrite; if it yields
    // nothing the user is asked, and only consent leads to the second attempt with the replace
    // flag. Once set, m_solution is reused by a later pass.
    if (!m_solution) {
        m_solution = projectSystem->newSolution(name, location);
        if (!m_solution) {
            if (!confirmReplace(ProjectSystem::newSolutionPath(name, location)))
                return false;
            m_solution = projectSystem->newSolution(name, location, true);
            if (!m_solution)
                return false;
        }
    }
    if (projectSystem->findProject(m_solution, name)) {
        showMessageBox(AtriumMessageBox::Critical, this, QString::fromUtf8(productName()), QString(),
                       QStringLiteral("PLease select another project name as '%1' already exists in the solution")
                           .arg(name),
                       0x101);
        return false;
    }
    m_createdProject = entry->instantiate(m_solution, name, location);
    // Pages 0 and 1 are the fixed ones. Removing index 2 repeatedly works because the later pages
    // move down, and it clears the placeholder as well as pages built for an earlier template.
    while (pageCount() > 2)
        removePage(page(2));
    m_settingsPage = m_filesPage = m_configurationsPage = nullptr;
    m_settingsList = nullptr;
    m_fileList = m_configurationList = nullptr;
    m_importBox = nullptr;
    // accept() pairs these rows with the entry's records by index, so rows from an earlier
    // template must not remain.
    m_fileItems.clear();
    m_configurationItems.clear();
    addTemplatePages(entry);
    if (pageCount() > 2)
        setBackEnabled(page(2), true);
    // The last page has nothing after it. If the template added no pages, that is the template
    // page itself.
    setNextEnabled(page(pageCount() - 1), false);
    return true;
}

// Adds up to three pages in a fixed order: settings, files, configurations. Finish is enabled only
// on the last one present, so the user sees each page before finishing from it. Settings need the
// created project, because their values are bound to it.
void NewProjectDialog::addTemplatePages(NewProjectTemplate *entry)
{
    if (!entry || !projectSystem)
        return;
    const bool hasFiles = !entry->files().isEmpty();
    const bool hasConfigurations = !entry->configurations().isEmpty();
    if (!entry->settings().isEmpty() && m_createdProject) {
        // Kept in a member because populate() below hands the view raw pointers to these values.
        m_settingValues = std::make_unique<PropertyValueList>(true);
        // A group brings in its properties as one value, a plain setting a single property. Names
        // the project system does not know are passed over, so the page may show fewer settings
        // than the template names.
        for (const NewProjectTemplate::Setting &setting : entry->settings()) {
            if (setting.isGroup) {
                if (PropertyValueGroupClass *group = projectSystem->findPropertyGroup(m_createdProject, setting.name))
                    m_settingValues->append(new PropertyValueGroupValue(group, m_createdProject, setting.configuration));
            } else if (PropertyClass *propertyClass = projectSystem->findPropertyClass(setting.name)) {
                m_settingValues->append(new ProjectPropertyValue(propertyClass, setting.configuration, m_createdProject));
            }
        }
        m_settingsPage = new QWidget(this);
        m_settingsPage->setMinimumSize(500, 300);
        QVBoxLayout *box = pageBox(m_settingsPage);
        m_settingsList = new PropertyListView(m_settingsPage, "new-project-settings", {}, 2);
        box->addWidget(m_settingsList);
        m_settingsList->populate(QList<PropertyValue *>(m_settingValues->begin(), m_settingValues->end()));
        addPage(m_settingsPage, QStringLiteral("Choose common project settings"));
        setFinishEnabled(m_settingsPage, !hasFiles && !hasConfigurations);
    }
    if (hasFiles) {
        m_filesPage = new QWidget(this);
        QVBoxLayout *box = pageBox(m_filesPage);
        auto *label = new QLabel(QStringLiteral("&Files:"), m_filesPage);
        m_fileList = new AtriumListView(m_filesPage, "new-project-files");
        m_fileList->addColumn(QString());
        m_fileList->header()->hide();
        m_fileList->setAllColumnsShowFocus(true);
        m_fileList->setResizeMode(Q3ListView::LastColumn);
        m_fileList->setSorting(0, true);
        m_fileList->setItemMargin(1);
        m_fileList->setRootIsDecorated(true);
        label->setBuddy(m_fileList);
        box->addWidget(label);
        box->addWidget(m_fileList, 100);
        // Keyed by the full folder path, so files in one folder share a row while folders of the
        // same name in different places stay apart.
        QMap<QString, AtriumListViewItem *> folderRows;
        for (const NewProjectTemplate::FileRecord &file : entry->files()) {
            QString folderPath;
            // Walks from the innermost folder outwards, putting each name in front: a file in "b"
            // inside "a" gets "a / b". It stops at the first parent that is not a folder, so the
            // project's name is not part of the path.
            for (ProjectElement *at = file.parent; at && projectSystem->isFolder(at); at = at->parentElement())
                folderPath = folderPath.isEmpty() ? projectSystem->nodeName(at)
                                                  : projectSystem->nodeName(at) + QStringLiteral(" / ") + folderPath;
            // cleanPath() shortens only what is shown, "./src//main.c" becoming "src/main.c"; the
            // record's name is untouched.
            const QString text = QLatin1Char(' ') + QDir::cleanPath(file.name);
            AtriumListViewItem *item = nullptr;
            if (folderPath.isEmpty()) {
                item = checkItem(m_fileList, nullptr, text);
            } else {
                AtriumListViewItem *folder = folderRows.value(folderPath);
                if (!folder) {
                    folder = checkItem(m_fileList, nullptr, QLatin1Char(' ') + folderPath);
                    folder->setPixmap(0, embeddedPixmap(EmbeddedImage::FolderClosed));
                    folder->setOpen(true);
                    folderRows.insert(folderPath, folder);
                }
                item = checkItem(m_fileList, folder, text);
            }
            if (file.kind == NewProjectTemplate::DynamicFolderChoice)
                item->setPixmap(0, embeddedPixmap(EmbeddedImage::FolderOpen));
            // One row per file record, in the same order, as accept() matches them by index.
            // Folder rows are left out because they would shift every later match.
            m_fileItems.append(item);
        }
        m_importBox = new QCheckBox(QStringLiteral("&Import all files and package files"), m_filesPage);
        m_importBox->setChecked(true);
        box->addWidget(m_importBox);
        addPage(m_filesPage, QStringLiteral("Select files to add to project"));
        setFinishEnabled(m_filesPage, !hasConfigurations);
    }
    if (hasConfigurations) {
        m_configurationsPage = new QWidget(this);
        QVBoxLayout *box = pageBox(m_configurationsPage);
        auto *label = new QLabel(QStringLiteral("&Configurations:"), m_configurationsPage);
        m_configurationList = new AtriumListView(m_configurationsPage, "new-project-configurations");
        m_configurationList->addColumn(QStringLiteral("Configuration Name"));
        m_configurationList->header()->hide();
        m_configurationList->setResizeMode(Q3ListView::LastColumn);
        label->setBuddy(m_configurationList);
        box->addWidget(label);
        box->addWidget(m_configurationList, 100);
        for (const NewProjectTemplate::ConfigurationRecord &configuration : entry->configurations()) {
            const QString name = attributeOf(configuration.element, "name");
            AtriumListViewItem *item = checkItem(m_configurationList, nullptr, name);
            item->setText(1, QLatin1Char(' ') + name);
            // In step with the entry's configurations, for the same index matching in accept().
            m_configurationItems.append(item);
        }
        addPage(m_configurationsPage, QStringLiteral("Select configurations to add to project"));
        setFinishEnabled(m_configurationsPage, true);
    }
}

// Leaving the first page for a new solution forgets the one passed in and offers the empty
// solution, with a refresh to show it. Leaving the template page creates the project, and a
// failure there keeps the page. Later pages just move on.
void NewProjectDialog::next()
{
    QWidget *shown = currentPage();
    if (shown == m_wherePage && m_newSolution) {
        addEmptySolutionEntry();
        refresh();
        m_solution = nullptr;
        m_createdProject = nullptr;
        projectCurrentChanged();
    } else if (shown == m_templatePage) {
        if (!validateTemplatePage())
            return;
    }
    AtriumWizard::next();
}

// Moves first and then looks at where it arrived: only a return to the template page undoes the
// creation, while stepping between later pages keeps the project. The project is removed before
// its solution is closed, and a solution that was open beforehand stays open.
void NewProjectDialog::back()
{
    AtriumWizard::back();
    if (currentPage() != m_templatePage)
        return;
    discardCreatedProject();
    if (m_newSolution && m_solution && projectSystem) {
        projectSystem->closeSolution();
        m_solution = nullptr;
    }
    proposeLocation();
}

// Cancelling undoes the same work as back(). Clearing m_solution keeps the solution from being
// closed a second time.
void NewProjectDialog::reject()
{
    AtriumDialog::reject();
    discardCreatedProject();
    if (m_newSolution && m_solution && projectSystem) {
        projectSystem->closeSolution();
        m_solution = nullptr;
    }
}

// Rejecting first removes any half-made project. The signal waits for the event loop, so this
// handler has returned by then; as the dialog is the timer's receiver, it must still exist for the
// signal to be sent.
void NewProjectDialog::openPackageManager()
{
    reject();
    QTimer::singleShot(0, this, &NewProjectDialog::installPackagesRequested);
}

// Carries out the selections stored in the entry: project nodes, files on disk and configurations.
// accept() must have copied the check marks beforehand, and saves the solution afterwards.
void NewProjectDialog::completeInstantiation(NewProjectTemplate *entry)
{
    if (!entry || !m_createdProject || !projectSystem)
        return;
    // Files go below the solution's folder, never into the program's working directory.
    const QString solutionFile = m_solution ? m_solution->path().toString() : QString();
    // A relative directory is taken from the solution file's folder: "app" with a solution in
    // "/work" gives "/work/app". If there is no solution file, the directory becomes empty, and
    // nodes are still added but no file is written.
    QString directory = projectSystem->projectDirectory(m_createdProject);
    if (QDir::isRelativePath(directory))
        directory = solutionFile.isEmpty() ? QString()
                                           : QDir(QFileInfo(solutionFile).absolutePath()).absoluteFilePath(directory);
    // Collected afresh for this run; accept() passes the list on with projectCreated.
    entry->filesToOpen().clear();
    for (const NewProjectTemplate::FileRecord &file : entry->files()) {
        if (!file.selected || !file.parent)
            continue;
        // A dynamic folder gets its settings rather than a file on disk. As with "hidden", the
        // mere presence of "recurse" switches it on.
        if (file.kind == NewProjectTemplate::DynamicFolderChoice) {
            const QString filter = attributeOf(file.element, "filter");
            ProjectElement *folder = projectSystem->findOrCreateFolder(file.parent, file.name, filter);
            projectSystem->makeDynamicFolder(folder, attributeOf(file.element, "path"), filter,
                                             file.element && file.element->hasAttribute("recurse"),
                                             attributeOf(file.element, "exclude"));
            continue;
        }
        auto *node = new ProjectElement(QStringLiteral("file"));
        projectSystem->appendChild(file.parent, node);
        projectSystem->setFileNameProperty(node, file.name, true);
        if (directory.isEmpty())
            continue;
        // A name that is already absolute passes through unchanged; "src/main.c" in "/work/app"
        // gives "/work/app/src/main.c".
        const QString target = QDir(directory).absoluteFilePath(file.name);
        // A file already there is the user's: it is added, never overwritten.
        if (!QFileInfo::exists(target)) {
            // Neither copying nor opening creates folders, so a name such as "src/main.c" needs
            // "src" made first.
            QDir().mkpath(QFileInfo(target).absolutePath());
            // A file with a source is copied from it, a relative source being looked up in the
            // project directory. Other kinds start empty, and opening for writing is enough to
            // create them.
            if (file.kind == NewProjectTemplate::FileWithSource) {
                const QString source = QDir(directory).absoluteFilePath(file.source);
                QFile::copy(source, target);
            } else {
                QFile empty(target);
                if (empty.open(QIODevice::WriteOnly))
                    empty.close();
            }
        }
        // Applies to a file that was already there too, not only to one made just now.
        if (file.open)
            entry->filesToOpen().append(target);
    }
    for (const NewProjectTemplate::ConfigurationRecord &configuration : entry->configurations()) {
        if (!configuration.selected)
            continue;
        const QString name = attributeOf(configuration.element, "name");
        // The template's own definition of the configuration is preferred; a plain one of that
        // name is added only when there are no templates or they did not supply it.
        if (!m_templates || !m_templates->addTemplateConfigurations(m_solution, m_createdProject, name))
            projectSystem->addConfiguration(m_solution, name);
    }
}

void NewProjectDialog::accept()
{
    // Finish on the template page skips next(), so the project has to be created here. On later
    // pages that has already happened.
    if (currentPage() == m_templatePage && !validateTemplatePage())
        return;
    NewProjectTemplate *entry = currentEntry();
    if (!m_solution || !projectSystem)
        return;
    if (entry) {
        // Each loop stops at the shorter list, so a record without a row keeps the selection it
        // had.
        for (int i = 0; i < entry->configurations().size() && i < m_configurationItems.size(); ++i)
            entry->configurations()[i].selected = m_configurationItems.at(i)->isChecked();
        for (int i = 0; i < entry->files().size() && i < m_fileItems.size(); ++i)
            entry->files()[i].selected = m_fileItems.at(i)->isChecked();
        completeInstantiation(entry);
    }
    // The wizard stays open when the solution cannot be saved, so nothing is lost.
    if (!projectSystem->saveProjectFile(m_solution)) {
        showMessageBox(AtriumMessageBox::Critical, this, QString::fromUtf8(productName()), QString(),
                       QStringLiteral("The solution could not be saved: %1").arg(projectSystem->saveErrorText()), 0x101);
        return;
    }
    m_savedFile = m_solution->path().toString();
    AtriumDialog::accept();
    // Sent after the dialog has been accepted and with the solution saved, so receivers can work
    // from the file on disk. The project may be null, since only the solution is required to get
    // this far.
    emit projectCreated(m_solution, m_createdProject, entry ? entry->filesToOpen() : QStringList());
}
