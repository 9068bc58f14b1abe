#pragma once

#include "widgets/AtriumDialog.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AtriumListView;
class ConfigurationComboBox;
class ProjectElement;
class PropertyListDialogPropertyListView;
class PropertyValue;
class PropertyValueList;
class Q3ListViewItem;
class QCheckBox;
class QTextBrowser;
class QToolButton;
class SearchBox;

// The options of one node of the solution tree: pages and groups on the left, the property
// grid and the description of the current option on the right. Edits go to the project at
// once; the dialog keeps every value list it has shown until it is destroyed, because rows
// may still point into a list that a rebuild has replaced.
class PropertyListDialog : public AtriumDialog
{
    Q_OBJECT

public:
    // Whether a change of the value changes which properties apply (the owner's answer).
    using PropertySetQuery = std::function<bool(const PropertyValue *value)>;
    // Takes out, in place, what does not apply to the node in the configuration.
    using PropertyFilter = std::function<void(PropertyValueList &values, ProjectElement *element,
                                              const QString &configuration)>;

    PropertyListDialog(QWidget *parent, ProjectElement *element, const QString &configuration,
                       PropertySetQuery propertySetQuery = {}, PropertyFilter propertyFilter = {});
    ~PropertyListDialog() override;

    // False when the owner gave no query.
    bool propertyChangesPropertySet(const PropertyValue *value) const;
    void setPropertySetQuery(PropertySetQuery query) { m_propertySetQuery = std::move(query); }

    ProjectElement *element() const { return m_element; }
    const QList<ProjectElement *> &parentTrail() const { return m_parentTrail; }
    // The configuration the box shows.
    QString configuration() const;
    const PropertyValueList *values() const { return m_values.get(); }
    int supersededValueListCount() const { return int(m_supersededValues.size()); }

    AtriumListView *groupTree() const { return m_groupTree; }
    PropertyListDialogPropertyListView *propertyGrid() const { return m_propertyGrid; }
    QTextBrowser *description() const { return m_description; }
    ConfigurationComboBox *configurationBox() const { return m_configurationBox; }
    SearchBox *searchBox() const { return m_searchBox; }
    QCheckBox *showModifiedBox() const { return m_showModifiedBox; }
    QToolButton *upButton() const { return m_upButton; }
    QToolButton *downButton() const { return m_downButton; }

    void updateNavigation();

public slots:
    void groupSelected();
    void propertySelected(Q3ListViewItem *item);
    void configurationChanged();
    void searchTextChanged();
    void showModifiedStateChanged(int state);
    void up();
    void down();

private:
    void showElement(ProjectElement *element);
    Q3ListViewItem *rebuildGroupTree(const QString &remembered);

    ProjectElement *m_element = nullptr;
    QList<ProjectElement *> m_parentTrail;
    AtriumListView *m_groupTree = nullptr;
    PropertyListDialogPropertyListView *m_propertyGrid = nullptr;
    std::unique_ptr<PropertyValueList> m_values;
    std::vector<std::unique_ptr<PropertyValueList>> m_supersededValues;
    QTextBrowser *m_description = nullptr;
    ConfigurationComboBox *m_configurationBox = nullptr;
    SearchBox *m_searchBox = nullptr;
    QCheckBox *m_showModifiedBox = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    PropertySetQuery m_propertySetQuery;
    PropertyFilter m_propertyFilter;
};

// The lines that say where a project value's setting comes from, other than its own node in
// its own configuration; empty for other values.
QString inheritanceDescription(const PropertyValue *value);
