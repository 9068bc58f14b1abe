#pragma once

#include <QWidget>

class AtriumLabel;
class PropertyListView;
class PropertySheet;
class PropertyValue;
class PropertyValueList;
class Q3ListViewItem;
class QScrollArea;

// A page of property values: a property list view (or, asked for, a form of editors) over the
// values of one page, and below it a description of the selected value.
class EnvironmentPropertyOptionsWidget : public QWidget
{
    Q_OBJECT

public:
    // An empty page filter takes every value of the list.
    EnvironmentPropertyOptionsWidget(QWidget *parent, const char *name, const PropertyValueList &values,
                                     const QString &pageFilter, bool listView, int spacing);

    PropertyListView *listView() const { return m_listView; }
    PropertySheet *sheet() const { return m_sheet; }
    AtriumLabel *descriptionLabel() const { return m_description; }
    QString pageFilter() const { return m_pageFilter; }
    // The values shown, in list order.
    QList<PropertyValue *> shownValues() const { return m_shown; }

public slots:
    void propertySelected(Q3ListViewItem *item);
    // Refills the list with the page's values that match the filter.
    void setPropertyFilter(const QString &filter);
    // Offers "Set to default value" for a writable setting that is not at its default.
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);

signals:
    // The menu is about to run; tests close it from here.
    void resetMenuShown(QWidget *menu);

private:
    void fillListView(const QString &filter);

    QString m_pageFilter;
    PropertyListView *m_listView = nullptr;
    QScrollArea *m_scroll = nullptr;
    PropertySheet *m_sheet = nullptr;
    AtriumLabel *m_description = nullptr;
    QList<PropertyValue *> m_shown;
};
