#pragma once

#include "widgets/AtriumListView.h"

#include <QMap>
#include <memory>

class PropertyClass;
class PropertyListViewDynamicTip;
class PropertyListViewItem;
class PropertyValue;

// The property grid: rows of property values under bold group headings, the title in "Option"
// and the formatted value in "Value", edited in place on the current row.
class PropertyListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit PropertyListView(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {},
                              int options = 0);
    ~PropertyListView() override;

    void setCompactHeadings(bool compact) { m_compactHeadings = compact; }
    bool compactHeadings() const { return m_compactHeadings; }
    void setShowModified(bool show) { m_showModified = show; }
    bool showModified() const { return m_showModified; }
    bool isPopulated() const { return m_populated; }
    void setCurrentItem(Q3ListViewItem *item) override;
    // Makes the first row whose column-0 text is the text current; nothing when none is.
    void setCurrentProperty(const QString &text);

    // Clears the view and fills it with the values that match every blank-separated word of
    // the filter (in the class's search text or the value text), each under its group.
    void populate(const QList<PropertyValue *> &values, const QString &filter = QString());
    // The same, also keeping only the values of a page and of a group (each when not empty)
    // and, with modifiedOnly, only project values that are set somewhere on their way up.
    void populate(const QList<PropertyValue *> &values, const QString &page, const QString &filter,
                  bool noFavorites, const QString &group, bool modifiedOnly);
    PropertyListViewItem *itemForClass(const PropertyClass *propertyClass) const
    {
        return m_itemsByClass.value(propertyClass);
    }

    virtual bool favoritesEnabled() const { return false; }
    virtual QStringList favorites() const { return QStringList(); }
    virtual void setFavorites(const QStringList &) {}
    // After a row has written a new value.
    virtual void propertyChanged(PropertyValue *value);

    static bool matchesFilter(const PropertyValue *value, const QString &filter);
    // False only for a project value that no node along its inheritance sets.
    static bool isSetSomewhere(const PropertyValue *value);

signals:
    void selectionChangedTo(Q3ListViewItem *item);

public slots:
    void itemPressed(Q3ListViewItem *item, const QPoint &point, int column);
    void itemDoubleClicked(Q3ListViewItem *item, const QPoint &point, int column);
    void saveGroupSettings();
    void toggleFavorite();
    void copyPropertyValue();
    void copyPropertyName();
    void copyPropertySaveName();

private:
    void initialise();
    PropertyValue *currentProjectValue() const;

    std::unique_ptr<PropertyListViewDynamicTip> m_tip;
    QMap<const PropertyClass *, PropertyListViewItem *> m_itemsByClass;
    bool m_populated = false;
    bool m_compactHeadings = true;
    bool m_showModified = true;
};

// The text of the name path of a property: page, group and title joined with " > ".
QString propertyNamePath(const PropertyClass *propertyClass);
