/*
 * Shows the options of one project element and rebuilds them whenever the element, the
 * configuration or the modified-only box changes. configurationChanged is the centre: it fetches a
 * new value list, filters it, rebuilds the page and group tree and ends in groupSelected, which
 * fills the grid. Selecting a grid row then fills the description. The tree, the grid and the
 * description all draw on the current value list, so replaced lists are kept alive until the
 * dialog is destroyed.
 */
#include "projectui/PropertyListDialog.h"

#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "projectui/PropertyListDialogPropertyListView.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "shell/AtriumSplitter.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/ConfigurationComboBox.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaletteColor.h"
#include "widgets/PropertyListViewItem.h"
#include "widgets/SearchBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Values on this page get no row in the group tree; see rebuildGroupTree.
const QString propertiesPage = QStringLiteral("Properties");

QString elementCaption(const ProjectElement *element)
{
    return ProjectElement::kindTitle(element->kind()) + QStringLiteral(" '") + element->name() + QLatin1Char('\'');
}

// A null element gives an empty tip, which clears the one a disabled button had before.
QString trailTip(const ProjectElement *element)
{
    return element ? QStringLiteral("Show Options for ") + elementCaption(element) : QString();
}

// Compares the exact text of column 0 and looks at direct children, not deeper.
Q3ListViewItem *childWithText(Q3ListViewItem *parent, const QString &text)
{
    for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling())
        if (child->text(0) == text)
            return child;
    return nullptr;
}

Q3ListViewItem *topLevelWithText(Q3ListView *view, const QString &text)
{
    for (Q3ListViewItem *row = view->firstChild(); row; row = row->nextSibling())
        if (row->text(0) == text)
            return row;
    return nullptr;
}

// The words end in a space because inheritanceDescription puts "in" right after them: "project "
// leads to "from project in Debug configuration". For other kinds the empty string leaves "from in
// Debug configuration".
QString sourceKind(const ProjectElement *element)
{
    switch (element->kind()) {
    case ProjectElement::SolutionKind:
        return QStringLiteral("solution ");
    case ProjectElement::ProjectKind:
        return QStringLiteral("project ");
    case ProjectElement::FolderKind:
        return QStringLiteral("folder ");
    default:
        return QString();
    }
}

} // namespace

// Repeats the property lookup for the sake of its trace and ignores the value it returns. Each
// remaining source in the trace becomes one line of HTML.
QString inheritanceDescription(const PropertyValue *value)
{
    const auto *project = dynamic_cast<const ProjectPropertyValue *>(value);
    if (!project || !projectSystem || !project->propertyClass())
        return QString();
    PropertyValueSourceList trace;
    projectSystem->propertyValue(project->element(), project->propertyClass(), project->configuration(), &trace);
    QString text;
    for (const PropertyValueSource &source : std::as_const(trace)) {
        // Both element and configuration must match for a source to be skipped, so a value set on
        // the same node in another configuration is still listed.
        if (!source.element || (source.element == project->element() && source.source == project->configuration()))
            continue;
        // The value may come from the user's project file: it is shown as text, not markup.
        text += QLatin1Char('"') + source.value.toHtmlEscaped() + QStringLiteral("\" from ") + sourceKind(source.element)
                + QStringLiteral("in ") + source.source.toHtmlEscaped() + QStringLiteral(" configuration<br/>");
    }
    return text;
}

// Both callbacks are stored before the body runs, because the last call in the body,
// configurationChanged, already uses the filter.
PropertyListDialog::PropertyListDialog(QWidget *parent, ProjectElement *element, const QString &configuration,
                                       PropertySetQuery propertySetQuery, PropertyFilter propertyFilter)
    : AtriumDialog(parent, "ProjectPropertiesDialog", false, "Project Properties Dialog", QSize(800, 600),
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_propertySetQuery(std::move(propertySetQuery))
    , m_propertyFilter(std::move(propertyFilter))
{
    setCaption(QStringLiteral("Options"));
    // The title starts empty; updateNavigation writes it once the element is known.
    setColoredTitle(QString(), PaletteColor(46));

    auto *body = new QVBoxLayout(mainFrame());
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(5);
    auto *row = new QHBoxLayout;
    body->addLayout(row);
    m_upButton = new QToolButton(mainFrame());
    m_upButton->setAutoRaise(true);
    m_upButton->setIcon(embeddedIcon(EmbeddedImage::LargeChevronUp));
    connect(m_upButton, &QToolButton::clicked, this, &PropertyListDialog::up);
    row->addWidget(m_upButton);
    m_downButton = new QToolButton(mainFrame());
    m_downButton->setAutoRaise(true);
    m_downButton->setIcon(embeddedIcon(EmbeddedImage::LargeChevronDown));
    connect(m_downButton, &QToolButton::clicked, this, &PropertyListDialog::down);
    row->addWidget(m_downButton);
    m_configurationBox = new ConfigurationComboBox(mainFrame(), "properties-dialog-configuration-combo:flat");
    m_configurationBox->setFocusPolicy(Qt::NoFocus);
    // activated is emitted for a user's choice, not for a change made in code. That is why the
    // constructor and showElement call configurationChanged themselves after setElement.
    connect(m_configurationBox, qOverload<int>(&QComboBox::activated), this, &PropertyListDialog::configurationChanged);
    row->addWidget(m_configurationBox);
    m_searchBox = new SearchBox(mainFrame(), "properties-dialog-filter:flat", SearchBox::ClearButton);
    m_searchBox->setDescription(QStringLiteral("Search Options"));
    m_searchBox->setMinimumWidth(50);
    // textChanged is also emitted when code sets the text, so each change refills the grid
    // whatever its origin.
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &PropertyListDialog::searchTextChanged);
    row->addWidget(m_searchBox);
    m_showModifiedBox = new QCheckBox(QStringLiteral("Show Modified Options Only"), mainFrame());
    connect(m_showModifiedBox, &QCheckBox::stateChanged, this, &PropertyListDialog::showModifiedStateChanged);
    row->addWidget(m_showModifiedBox);

    auto *mainSplitter = new AtriumSplitter({0.3f, 0.7f}, Qt::Horizontal, mainFrame(), "MainSplitter");
    body->addWidget(mainSplitter, 100);
    m_groupTree = new AtriumListView(mainSplitter, "properties-dialog-group-tree", {}, AtriumListView::BoxFrame);
    m_groupTree->addColumn(QStringLiteral("page"));
    m_groupTree->header()->hide();
    m_groupTree->setResizeMode(Q3ListView::LastColumn);
    m_groupTree->setItemMargin(1);
    m_groupTree->setRootIsDecorated(true);
    m_groupTree->setAllColumnsShowFocus(true);
    m_groupTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_groupTree->setSorting(0, true);
    connect(m_groupTree, qOverload<>(&Q3ListView::selectionChanged), this, &PropertyListDialog::groupSelected);

    auto *propertiesSplitter = new AtriumSplitter({0.75f, 0.25f}, Qt::Vertical, mainSplitter, "PropertiesSplitter");
    m_propertyGrid = new PropertyListDialogPropertyListView(this, propertiesSplitter, "properties-dialog-list-view");
    m_propertyGrid->setCompactHeadings(false);
    m_propertyGrid->setResizeMode(Q3ListView::LastColumn);
    m_propertyGrid->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_propertyGrid->setLineWidth(1);
    connect(m_propertyGrid, &PropertyListView::selectionChangedTo, this, &PropertyListDialog::propertySelected);
    m_description = new QTextBrowser(propertiesSplitter);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Leaves room for two lines of text plus 16 pixels: a font height of 17 gives a minimum of 50.
    m_description->setMinimumHeight(2 * m_description->fontMetrics().height() + 16);
    m_description->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_description->setLineWidth(1);
    // Links in a description open in the system's browser instead of replacing the text shown
    // here.
    m_description->setOpenExternalLinks(true);
    // Without saved sizes the grid takes most of the height.
    propertiesSplitter->setStretchFactor(0, 3);
    propertiesSplitter->setStretchFactor(1, 1);

    addStandardButtons(0x2101, 0x4202);

    // The first fill comes last, when the widgets that configurationChanged and groupSelected read
    // have all been created.
    m_element = element;
    updateNavigation();
    m_configurationBox->setElement(m_element, configuration);
    configurationChanged();
}

// The child widgets would otherwise be deleted by the base class, after the members of this class
// and so after the lists. Emptying the grid by hand turns that order round.
PropertyListDialog::~PropertyListDialog()
{
    // The grid's rows point into the value lists: they go first.
    m_propertyGrid->updateAdornments(nullptr);
    m_propertyGrid->clear();
    m_values.reset();
    m_supersededValues.clear();
}

// The grid asks this after an edit; a true answer makes it schedule configurationChanged. A null
// value counts as no change.
bool PropertyListDialog::propertyChangesPropertySet(const PropertyValue *value) const
{
    return value && m_propertySetQuery && m_propertySetQuery(value);
}

QString PropertyListDialog::configuration() const
{
    return configurationComboText(m_configurationBox);
}

// Reads both m_element and m_parentTrail, so both must be up to date before it is called. Up
// depends on the element having a parent, Down on the trail having an entry.
void PropertyListDialog::updateNavigation()
{
    if (titleLabel())
        titleLabel()->setText(m_element ? elementCaption(m_element) + QStringLiteral(" Options") : QString());
    ProjectElement *enclosing = m_element ? m_element->parentElement() : nullptr;
    m_upButton->setEnabled(enclosing != nullptr);
    m_upButton->setToolTip(trailTip(enclosing));
    ProjectElement *next = m_parentTrail.isEmpty() ? nullptr : m_parentTrail.first();
    m_downButton->setEnabled(next != nullptr);
    m_downButton->setToolTip(trailTip(next));
}

void PropertyListDialog::showElement(ProjectElement *element)
{
    // The text is read before the box gets the new element, so that the same configuration can be
    // asked for again there.
    const QString shown = m_configurationBox->currentText();
    m_element = element;
    updateNavigation();
    m_configurationBox->setElement(m_element, shown);
    configurationChanged();
}

// The trail holds the way back down, nearest element first. Going up from file F in folder D of
// project P gives the trail F, then D F; down from P shows D and leaves F.
void PropertyListDialog::up()
{
    ProjectElement *enclosing = m_element ? m_element->parentElement() : nullptr;
    if (!enclosing)
        return;
    // Recorded before showElement, whose updateNavigation enables the Down button from the trail.
    m_parentTrail.prepend(m_element);
    showElement(enclosing);
}

void PropertyListDialog::down()
{
    if (m_parentTrail.isEmpty())
        return;
    // takeFirst removes the entry before showElement runs, so the Down button already reflects the
    // shortened trail.
    showElement(m_parentTrail.takeFirst());
}

// Adds one row for each page and one below it for each distinct group, and returns the row to
// select again, or null. It expects an empty tree and a filled m_values.
Q3ListViewItem *PropertyListDialog::rebuildGroupTree(const QString &remembered)
{
    Q3ListViewItem *chosen = nullptr;
    for (const PropertyValue *value : std::as_const(*m_values)) {
        const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
        // Values without a class or a page have no place in the tree and are passed over.
        if (!propertyClass || propertyClass->page().isEmpty())
            continue;
        const QString page = propertyClass->page();
        const QString group = propertyClass->group();
        Q3ListViewItem *pageRow = topLevelWithText(m_groupTree, page);
        if (!pageRow) {
            // No row is made for this page, so its groups get none either.
            if (page == propertiesPage)
                continue;
            auto *added = new AtriumListViewItem(m_groupTree, lastTopLevelItem(m_groupTree), page);
            added->setOpen(true);
            if (page == QLatin1String("General"))
                added->setSortGroup(-1);
            pageRow = added;
        }
        // Values without a group show under the page row alone; a blank group row would
        // filter nothing.
        if (group.isEmpty() || childWithText(pageRow, group))
            continue;
        auto *groupRow = new AtriumListViewItem(pageRow, lastChildItem(pageRow), group);
        // When two pages have a group of the remembered name, the first one met in the value list
        // is chosen.
        if (!chosen && !remembered.isEmpty() && group == remembered)
            chosen = groupRow;
    }
    // The remembered text may have been a page and not a group, so pages are tried once no group
    // has matched.
    if (!chosen && !remembered.isEmpty())
        chosen = topLevelWithText(m_groupTree, remembered);
    m_groupTree->sort();
    return chosen;
}

// Replaces the value list and everything built from it, then tries to restore the selection. It
// deletes the rows of the tree and refills the grid, so a handler that one of those rows is still
// running should reach it through the event loop.
void PropertyListDialog::configurationChanged()
{
    Q3ListViewItem *selected = m_groupTree->selectedItem();
    // The text is kept, not the row, since clear deletes the rows. A group "Optimization" selected
    // in one configuration is selected again if the next one has a group of that name.
    const QString remembered = selected ? selected->text(0) : QString();
    Q3ListViewItem *chosen = nullptr;
    {
        // One fill of the grid at the end, not one per change of the tree's selection.
        const QSignalBlocker blocker(m_groupTree);
        m_groupTree->clear();
        // The grid's rows still point into the old list until groupSelected refills the grid, so
        // the list is moved aside and not freed. On the first call there is none.
        if (m_values)
            m_supersededValues.push_back(std::move(m_values));
        const QString shown = configuration();
        m_values = projectSystem ? projectSystem->displayedPropertyValues(m_element, shown)
                                 : std::make_unique<PropertyValueList>(true);
        // Runs before the tree is built, so pages and groups left without values get no row.
        if (m_propertyFilter)
            m_propertyFilter(*m_values, m_element, shown);
        chosen = rebuildGroupTree(remembered);
        if (chosen) {
            m_groupTree->setSelected(chosen, true);
            m_groupTree->setCurrentItem(chosen);
            m_groupTree->ensureItemVisible(chosen);
        }
    }
    // The blocked tree has sent no selection signal, so the grid is filled by this direct call,
    // also when no row was chosen.
    groupSelected();
}

// Fills the grid from the tree's selection, the search text and the modified-only box. A child row
// gives page and group, a top-level row the page alone, and no selection leaves both empty.
void PropertyListDialog::groupSelected()
{
    Q3ListViewItem *selected = m_groupTree->selectedItem();
    QString page;
    QString group;
    if (selected && selected->parent()) {
        group = selected->text(0);
        page = selected->parent()->text(0);
    } else if (selected) {
        page = selected->text(0);
    }
    if (!m_values)
        return;
    m_propertyGrid->populate(*m_values, page, m_searchBox->lineEdit()->text(), true, group,
                             m_showModifiedBox->isChecked());
    if (!group.isEmpty()) {
        for (Q3ListViewItem *heading = m_propertyGrid->firstChild(); heading; heading = heading->nextSibling()) {
            // Passes over property rows, other headings and empty headings. The first property
            // under the matching heading is then made current, which brings up its description.
            if (asPropertyItem(heading) || heading->text(0) != group || !heading->firstChild())
                continue;
            Q3ListViewItem *first = heading->firstChild();
            m_propertyGrid->setCurrentItem(first);
            m_propertyGrid->setSelected(first, true);
            m_propertyGrid->ensureItemVisible(first);
            return;
        }
    }
    // Reached when no group is selected or its heading is not in the grid, for example because the
    // search text has hidden it.
    m_propertyGrid->setFocus();
}

// groupSelected can move the focus to the grid, so it is given back; otherwise typing would break
// off after one character.
void PropertyListDialog::searchTextChanged()
{
    groupSelected();
    m_searchBox->lineEdit()->setFocus();
}

// The rebuild waits until the check box has finished its own signal. The state argument is not
// needed, as groupSelected reads the box itself.
void PropertyListDialog::showModifiedStateChanged(int)
{
    QTimer::singleShot(0, this, &PropertyListDialog::configurationChanged);
}

// A null item, a group heading or a value without a class shows the placeholder text.
void PropertyListDialog::propertySelected(Q3ListViewItem *item)
{
    PropertyListViewItem *row = asPropertyItem(item);
    const PropertyValue *value = row ? row->propertyValue() : nullptr;
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass) {
        m_description->setHtml(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    QString text = QStringLiteral("<p><b>") + propertyClass->title() + QStringLiteral("</b><p>") + value->description();
    // The Inherits part is left out when the value has no source besides its own node and
    // configuration.
    const QString inherits = inheritanceDescription(value);
    if (!inherits.isEmpty())
        text += QStringLiteral("<p><b>Inherits</b><p>") + inherits;
    m_description->setHtml(text);
}
