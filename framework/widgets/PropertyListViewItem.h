#pragma once

#include "widgets/AdornedListViewItem.h"

class PropertyListView;
class PropertyValue;

// One property row of a property list view: column 0 the class title, column 1 the formatted
// value. While current it carries in-place editors chosen by the type, and every edit is
// written straight into the value, once the class accepts the text.
class PropertyListViewItem : public AdornedListViewItem
{
    Q_OBJECT

public:
    enum { Rtti = 4096 };

    PropertyListViewItem(Q3ListView *parent, Q3ListViewItem *after, PropertyValue *value, bool showModified);
    PropertyListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, PropertyValue *value, bool showModified);
    ~PropertyListViewItem() override;

    PropertyValue *propertyValue() const { return m_value; }
    void setPropertyValue(PropertyValue *value);
    // The reason the last write was refused; empty after a stored one.
    const QString &lastRefusal() const { return m_lastRefusal; }

    void adorn() override;
    virtual void createEditors();
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;
    int rtti() const override { return Rtti; }
    QString annotationText(int column, int index) const override;
    int width(const QFontMetrics &metrics, const Q3ListView *listView, int column) const override;
    void setup() override;
    QString text(int column) const override;
    void setText(int column, const QString &text) override;

public slots:
    void editProperty() override;
    void editPropertyUsingDialog();
    void setValue() override;
    void setValue(const QString &text) override;
    void setValue(PropertyValue *value, const QString &text);

private:
    void markEditor(bool refused);

    PropertyValue *m_value = nullptr;
    bool m_showModified = true;
    QString m_lastRefusal;
};

// The text column 1 shows for a value: fonts as family and size, numbers with separators and
// suffix or the special-value text; "None" (with none set) for an empty value that is not a
// list. The stored text is what an empty list shows.
QString propertyCellText(const PropertyValue *value, const QString &storedText, bool *none = nullptr);
// Whether a row is a property row, by its kind.
PropertyListViewItem *asPropertyItem(Q3ListViewItem *item);
