#pragma once

#include "widgets/AtriumListViewItem.h"

#include <QString>

class ProjectElement;

// A row of the project explorer: one node of the solution (solution, project, folder or
// file) or an auxiliary row below one. Element rows are linked both ways with their node.
class ProjectItem : public AtriumListViewItem
{
public:
    enum Kind {
        SolutionRow = 0,
        ProjectRow = 1,
        FolderRow = 2,
        FileRow = 3,
        PropertyRow = 4,
        OutputFileRow = 6,
        OptionsHeading = 7,
        DependenciesHeading = 8,
        ConfigurationHeading = 9,
        OutputFilesHeading = 10,
    };
    // Work the explorer still owes a row.
    enum PendingBit { OutputRowsPending = 1, PropertyRowsPending = 2, SourceControlPending = 4 };

    ProjectItem(Q3ListView *parent, Q3ListViewItem *after, ProjectElement *element);
    ProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, ProjectElement *element);
    // An auxiliary row; for an output-file row the text is the file's path.
    ProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text, int kind);
    ~ProjectItem() override;

    int rtti() const override { return kRtti; }
    static constexpr int kRtti = 1018;
    // The row as a project item, null for any other row.
    static ProjectItem *from(Q3ListViewItem *item);

    void setElement(ProjectElement *element);
    ProjectElement *element() const { return m_element; }
    // The node went away without the row: the row forgets it.
    void detachElement() { m_element = nullptr; }
    QString name() const { return m_name; }
    int kind() const { return m_kind; }
    bool isKind(int kind) const { return m_kind == kind; }
    bool isSolution() const { return m_kind == SolutionRow; }
    bool isProject() const { return m_kind == ProjectRow; }
    bool isFolder() const { return m_kind == FolderRow; }
    bool isFile() const { return m_kind == FileRow; }
    bool isPropertyRow() const { return m_kind == PropertyRow; }
    bool isOutputFileRow() const { return m_kind == OutputFileRow; }
    bool isConfigurationHeading() const { return m_kind == ConfigurationHeading; }
    bool isHeading() const { return m_kind >= OptionsHeading && m_kind <= OutputFilesHeading; }
    QString storedPath() const { return m_storedPath; }

    // Re-reads the node's name into column 0.
    void updateText();
    int pendingMask() const { return m_pendingMask; }
    void addPending(int bits) { m_pendingMask |= bits; }
    void clearPending(int bits) { m_pendingMask &= ~bits; }

    // A build of the node ended; the mark stays until the explorer's marks are reset.
    void setBuildMark(bool built);
    bool hasBuildMark() const { return m_buildMark; }

    QString key(int column, bool ascending) const override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;

private:
    ProjectElement *m_element = nullptr;
    QString m_name;
    QString m_storedPath;
    int m_kind = FileRow;
    int m_pendingMask = 0;
    bool m_buildMark = false;
    bool m_underlinedBeforeMark = false;
};
