/*
 * Fills a two-column grid with property rows under group headings and turns mouse and menu actions
 * into calls on the row concerned. populate() takes the editors off, clears the view, then filters
 * the values one by one and records each new row by its class for itemForClass(). Rows keep the
 * caller's value pointers, so the values must live as long as the rows do. The favourites and
 * change hooks are virtual and have no effect at this level; a derived view gives them meaning.
 */
#include "widgets/PropertyListView.h"

#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/PropertyListViewItem.h"
#include "widgets/qt3/QTxToolTip.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>

// Shows the description of the property row under the mouse.
class PropertyListViewDynamicTip : public QTx::ToolTip
{
public:
    // The tip belongs to the viewport, so maybeTip() gets positions in the coordinates that
    // itemAt() and itemRect() use.
    explicit PropertyListViewDynamicTip(PropertyListView *view)
        : QTx::ToolTip(view->viewport())
        , m_view(view)
    {
    }

protected:
    void maybeTip(const QPoint &position) override
    {
        // Headings and empty space give null here and show no tip.
        PropertyListViewItem *row = asPropertyItem(m_view->itemAt(position));
        if (!row || !row->propertyValue() || !row->propertyValue()->propertyClass())
            return;
        const QString description = row->propertyValue()->propertyClass()->description();
        if (!description.isEmpty())
            tip(m_view->itemRect(row), description);
    }

private:
    PropertyListView *m_view = nullptr;
};

// An empty page adds no separator: group "Output" and title "Name" give "Output > Name". A null
// class gives an empty string.
QString propertyNamePath(const PropertyClass *propertyClass)
{
    if (!propertyClass)
        return QString();
    QString path = propertyClass->page();
    if (!path.isEmpty())
        path += QStringLiteral(" > ");
    path += propertyClass->group();
    if (!path.isEmpty())
        path += QStringLiteral(" > ");
    return path + propertyClass->title();
}

PropertyListView::PropertyListView(QWidget *parent, const char *name, Qt::WindowFlags flags, int options)
    : AtriumListView(parent, name, flags, options)
{
    initialise();
}

PropertyListView::~PropertyListView()
{
    // Done while the view and its members are still whole; populate() makes the same call before
    // it clears the rows.
    updateAdornments(nullptr);
}

void PropertyListView::initialise()
{
    m_populated = false;
    m_compactHeadings = true;
    m_showModified = true;
    // The tree's own indentation is off: child rows are indented when they are painted, and
    // itemPressed() handles the clicks that open and close a heading.
    setTreeStepSize(0);
    setRootIsDecorated(false);
    setMessage(QStringLiteral("No matches"), 3873, -1);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    setResizeMode(Q3ListView::LastColumn);
    addColumn(QStringLiteral("Option"));
    addColumn(QStringLiteral("Value"));
    m_tip = std::make_unique<PropertyListViewDynamicTip>(this);
    setAllColumnsShowFocus(true);
    connect(this, qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::pressed), this,
            &PropertyListView::itemPressed);
    connect(this, qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::doubleClicked), this,
            &PropertyListView::itemDoubleClicked);
    // Slots run in the order they are connected, so the editors have moved to the new row before
    // selectionChangedTo is emitted for it.
    connect(this, &Q3ListView::currentChanged, this, &AtriumListView::updateAdornments);
    // Selecting a row without making it current moves the editors too.
    connect(this, qOverload<Q3ListViewItem *>(&Q3ListView::selectionChanged), this,
            &AtriumListView::updateAdornments);
    connect(this, &Q3ListView::currentChanged, this, &PropertyListView::selectionChangedTo);
    connect(this, &Q3ListView::expanded, this, &PropertyListView::saveGroupSettings);
    connect(this, &Q3ListView::collapsed, this, &PropertyListView::saveGroupSettings);
    setSorting(0, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDrawFlags(256);
}

void PropertyListView::setCurrentItem(Q3ListViewItem *item)
{
    Q3ListView::setCurrentItem(item);
}

void PropertyListView::setCurrentProperty(const QString &text)
{
    // A current row that already has this text is kept, even if an earlier row has the same text.
    if (currentItem() && currentItem()->text(0) == text)
        return;
    // Depth first, headings included, in list order.
    Q3ListViewItem *row = firstChild();
    while (row) {
        if (row->text(0) == text) {
            setCurrentItem(row);
            return;
        }
        if (row->firstChild()) {
            row = row->firstChild();
            continue;
        }
        // After a last child, climb until an ancestor has a next sibling. With A(a1, a2) and B(b1)
        // the order is A, a1, a2, B, b1; climbing past the top leaves row null and ends the
        // search.
        while (row && !row->nextSibling())
            row = row->parent();
        if (row)
            row = row->nextSibling();
    }
}

bool PropertyListView::matchesFilter(const PropertyValue *value, const QString &filter)
{
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass)
        return false;
    // Only the filter is lowered here, so searchText() has to be in lower case for its words to be
    // found.
    const QString search = propertyClass->searchText();
    const QString own = value->lowerCaseValue();
    const QStringList words = filter.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Each word may match in a different place: "opt size" passes with "opt" in the search text
    // and "size" in the value. An empty filter has no words and lets through each value that has a
    // class.
    for (const QString &word : words)
        if (!search.contains(word) && !own.contains(word))
            return false;
    return true;
}

bool PropertyListView::isSetSomewhere(const PropertyValue *value)
{
    const auto *project = dynamic_cast<const ProjectPropertyValue *>(value);
    // Values outside a project, and all values while no project system exists, count as set.
    if (!project || !projectSystem)
        return true;
    // The lookup is made only for its trace; the returned value is ignored. A source without an
    // element does not count as set.
    PropertyValueSourceList trace;
    projectSystem->propertyValue(project->element(), project->propertyClass(), project->configuration(), &trace);
    for (const PropertyValueSource &source : std::as_const(trace))
        if (source.element)
            return true;
    return false;
}

void PropertyListView::populate(const QList<PropertyValue *> &values, const QString &filter)
{
    // Favourites stay enabled in this short form; page, group and the modified-only test are off.
    populate(values, QString(), filter, false, QString(), false);
}

void PropertyListView::populate(const QList<PropertyValue *> &values, const QString &page, const QString &filter,
                                bool noFavorites, const QString &group, bool modifiedOnly)
{
    // The editors go first, because clear() deletes the rows they sit on.
    updateAdornments(nullptr);
    clear();
    // The map holds plain row pointers, which clear() has just made invalid.
    m_itemsByClass.clear();
    const bool favoured = !noFavorites && favoritesEnabled();
    const QStringList favourites = favoured ? favorites() : QStringList();
    for (PropertyValue *value : values) {
        const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
        if (!propertyClass)
            continue;
        if (!page.isEmpty() && propertyClass->page() != page)
            continue;
        // Compares the class's real group, so the made-up headings "(Miscellaneous)" and
        // "(Favorites)" cannot be used as a group filter.
        if (!group.isEmpty() && propertyClass->group() != group)
            continue;
        if (!matchesFilter(value, filter))
            continue;
        if (modifiedOnly && !isSetSomewhere(value))
            continue;
        QString heading =
            propertyClass->group().isEmpty() ? QStringLiteral("(Miscellaneous)") : propertyClass->group();
        // A favourite is moved, not repeated: its row appears under "(Favorites)" instead of its
        // own group.
        if (favoured && favourites.contains(propertyClass->name()))
            heading = QStringLiteral("(Favorites)");
        AtriumListViewItem *headingRow = findOrCreatePropertyGroup(this, heading);
        auto *row = new PropertyListViewItem(headingRow, lastChildItem(headingRow), value, m_showModified);
        row->setSortGroup(propertyClass->order());
        // If two values share a class, both get rows but the map keeps the later one.
        m_itemsByClass.insert(propertyClass, row);
    }
    m_populated = true;
    sort();
    triggerUpdate();
}

void PropertyListView::propertyChanged(PropertyValue *)
{
}

void PropertyListView::itemPressed(Q3ListViewItem *item, const QPoint &point, int column)
{
    if (!item)
        return;
    // The point arrives in global coordinates. A press at x 19 of the first column toggles the row
    // and leaves the editor unfocused; at x 20 it counts as an ordinary press.
    if (column == 0 && viewport()->mapFromGlobal(point).x() < 20) {
        item->setOpen(!item->isOpen());
        emit selectionChangedTo(item);
        return;
    }
    if (PropertyListViewItem *row = asPropertyItem(item))
        row->focusEditor();
    emit selectionChangedTo(item);
}

void PropertyListView::itemDoubleClicked(Q3ListViewItem *item, const QPoint &, int column)
{
    PropertyListViewItem *row = asPropertyItem(item);
    // A double click in either column opens the dialog, also for values that otherwise use a
    // drop-down list.
    if (!row || column > 1 || !row->propertyValue() || row->propertyValue()->isReadOnly())
        return;
    row->editPropertyUsingDialog();
}

void PropertyListView::saveGroupSettings()
{
}

// Returns null for headings and for values outside a project, which makes the favourite and copy
// commands do nothing there.
PropertyValue *PropertyListView::currentProjectValue() const
{
    PropertyListViewItem *row = asPropertyItem(currentItem());
    PropertyValue *value = row ? row->propertyValue() : nullptr;
    return dynamic_cast<ProjectPropertyValue *>(value) ? value : nullptr;
}

void PropertyListView::toggleFavorite()
{
    PropertyValue *value = currentProjectValue();
    if (!value)
        return;
    // Favourites are stored by class name, so one entry covers that property wherever it is shown.
    // The edited list takes effect only through setFavorites().
    QStringList list = favorites();
    const QString name = value->propertyClass()->name();
    if (list.contains(name))
        list.removeAll(name);
    else
        list.append(name);
    setFavorites(list);
}

void PropertyListView::copyPropertyValue()
{
    if (PropertyValue *value = currentProjectValue())
        QApplication::clipboard()->setText(value->value());
}

void PropertyListView::copyPropertyName()
{
    if (PropertyValue *value = currentProjectValue())
        QApplication::clipboard()->setText(propertyNamePath(value->propertyClass()));
}

void PropertyListView::copyPropertySaveName()
{
    if (PropertyValue *value = currentProjectValue())
        QApplication::clipboard()->setText(value->propertyClass()->name());
}
