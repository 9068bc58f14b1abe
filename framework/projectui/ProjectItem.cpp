/*
 * Gives explorer rows their kind, text and order. An element row derives these from its node and
 * registers itself there, so that each can find the other; an auxiliary row gets its kind from the
 * caller and has no node. Sorting first applies a fixed rule between kinds and then falls back to
 * the base class.
 */
#include "projectui/ProjectItem.h"

#include "editor/PunctuationProvider.h"
#include "project/ProjectElement.h"

ProjectItem::ProjectItem(Q3ListView *parent, Q3ListViewItem *after, ProjectElement *element)
    : AtriumListViewItem(parent, after)
{
    setElement(element);
}

ProjectItem::ProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, ProjectElement *element)
    : AtriumListViewItem(parent, after)
{
    setElement(element);
}

// Kinds other than headings and output files, such as PropertyRow, ignore the text here, so their
// creator has to set it.
ProjectItem::ProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text, int kind)
    : AtriumListViewItem(parent, after)
    , m_kind(kind)
{
    if (kind == OutputFileRow) {
        m_storedPath = text;
        // Keeps what follows the last slash: "out/debug/app.bin" shows as "app.bin", and a path
        // without a slash is shown whole.
        m_name = text.section(QLatin1Char('/'), -1);
        setText(0, m_name);
    } else if (isHeading()) {
        setText(0, text);
    }
    if (kind == OutputFilesHeading)
        setSortGroup(99);
}

// The node may be gone already; the explorer unlinks the nodes it knows to be alive.
ProjectItem::~ProjectItem() = default;

ProjectItem *ProjectItem::from(Q3ListViewItem *item)
{
    // The cast relies on rtti() alone, so no other row class may return the same number.
    return item && item->rtti() == kRtti ? static_cast<ProjectItem *>(item) : nullptr;
}

void ProjectItem::setElement(ProjectElement *element)
{
    // Null only drops the link; kind, text and pending bits stay as they were.
    m_element = element;
    if (!element)
        return;
    const auto orderGroup = [this, element] {
        if (element->hasProperty(QStringLiteral("order")))
            setSortGroup(element->property(QStringLiteral("order")).toInt());
    };
    if (element->isSolution()) {
        m_kind = SolutionRow;
        orderGroup();
    } else if (element->isProject()) {
        m_kind = ProjectRow;
        setOpensOnDoubleClick(false);
        orderGroup();
    } else if (element->isFolder()) {
        m_kind = FolderRow;
        setSortGroup(0);
    } else {
        m_kind = FileRow;
        setOpensOnDoubleClick(false);
        setSortGroup(1);
    }
    // Must follow the choice of m_kind, which decides the prefix.
    updateText();
    setRenameEnabled(0, m_kind != FileRow);
    element->setListItem(this);
    // Assigned, not added: a SourceControlPending bit from before is dropped.
    m_pendingMask = OutputRowsPending | PropertyRowsPending;
}

void ProjectItem::updateText()
{
    if (!m_element)
        return;
    // The bare name is kept apart from the decorated column text because key() sorts by it.
    m_name = m_element->name();
    const QString quoted = PunctuationProvider::instance().quoted(m_name);
    if (m_kind == SolutionRow)
        setText(0, QStringLiteral("Solution ") + quoted);
    else if (m_kind == ProjectRow)
        setText(0, QStringLiteral("Project ") + quoted);
    else
        setText(0, m_name);
}

void ProjectItem::setBuildMark(bool built)
{
    // Without this exit a second mark would save the mark's own underline as the earlier state,
    // and clearing would then leave a plain row underlined.
    if (built == m_buildMark)
        return;
    if (built)
        m_underlinedBeforeMark = isUnderlined();
    m_buildMark = built;
    setUnderlined(built || m_underlinedBeforeMark);
    repaint();
}

QString ProjectItem::key(int column, bool ascending) const
{
    // Uses the name without quotation marks, so the sort order does not depend on the quoting
    // style.
    if (m_kind == ProjectRow && column == 0)
        return QStringLiteral("Project ") + m_name;
    return AtriumListViewItem::key(column, ascending);
}

int ProjectItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    // Projects and folders come before nested solutions, whatever the sort groups say.
    if (const ProjectItem *row = from(other)) {
        const bool beforeSolution = m_kind == ProjectRow || m_kind == FolderRow;
        const bool otherBeforeSolution = row->m_kind == ProjectRow || row->m_kind == FolderRow;
        // This and the mirrored test below give opposite signs when the rows are swapped, as a
        // consistent sort needs. File rows are outside the rule and go to the base class.
        if (beforeSolution && row->m_kind == SolutionRow)
            return -1;
        if (m_kind == SolutionRow && otherBeforeSolution)
            return 1;
    }
    return AtriumListViewItem::compare(other, column, ascending);
}
