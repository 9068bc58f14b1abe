/*
 * Shows the property values of a page with a description of the current one below. The constructor
 * picks the form: a list view, which can be filtered and offers a reset menu, or a scrolled
 * property sheet, where filtering does nothing. Both selection changes and new filter texts end in
 * propertySelected(), which rewrites the description from the list's current row.
 */
#include "widgets/EnvironmentPropertyOptionsWidget.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/PropertyListViewItem.h"
#include "widgets/PropertyListView.h"
#include "widgets/PropertySheet.h"

#include <QScrollArea>
#include <QVBoxLayout>

EnvironmentPropertyOptionsWidget::EnvironmentPropertyOptionsWidget(QWidget *parent, const char *name,
                                                                   const PropertyValueList &values,
                                                                   const QString &pageFilter, bool listView,
                                                                   int spacing)
    : QWidget(parent)
    , m_pageFilter(pageFilter)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Null values and values without a class are dropped, and an empty page filter admits every
    // page. The pointers are kept for refilling the list after each filter change, so the values
    // must outlive this widget's use of them.
    for (PropertyValue *value : values)
        if (value && value->propertyClass()
            && (pageFilter.isEmpty() || value->propertyClass()->page() == pageFilter))
            m_shown << value;
    if (listView) {
        m_listView = new PropertyListView(this, name);
        m_listView->setItemMargin(1);
        fillListView(QString());
        layout->addWidget(m_listView, 100);
    } else {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_scroll->setLineWidth(1);
        m_scroll->setBackgroundRole(QPalette::Base);
        m_scroll->setWidgetResizable(true);
        m_sheet = new PropertySheet(m_scroll);
        buildPropertySheet(m_sheet, values, pageFilter);
        m_scroll->setWidget(m_sheet);
        layout->addWidget(m_scroll, 100);
    }
    m_description = new AtriumLabel(this, "DescriptionLabel");
    m_description->setWordWrap(true);
    m_description->setTextFormat(Qt::RichText);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Reserves two lines of text plus 20 pixels, for example 52 at a line spacing of 16, so a
    // short description does not resize the list.
    m_description->setMinimumHeight(2 * fontMetrics().lineSpacing() + 20);
    layout->addWidget(m_description, 0);
    // Comes after the label is made, since propertySelected() writes to it; the direct call gives
    // the label its first text.
    if (m_listView) {
        connect(m_listView, &PropertyListView::selectionChangedTo, this,
                &EnvironmentPropertyOptionsWidget::propertySelected);
        connect(m_listView, &Q3ListView::contextMenuRequested, this,
                &EnvironmentPropertyOptionsWidget::contextMenuRequested);
        propertySelected(m_listView->selectedItem());
    }
}

void EnvironmentPropertyOptionsWidget::fillListView(const QString &filter)
{
    m_listView->populate(m_shown, filter);
}

void EnvironmentPropertyOptionsWidget::setPropertyFilter(const QString &filter)
{
    if (m_listView) {
        fillListView(filter);
        // Refilling can change the current row, so the description is refreshed explicitly.
        propertySelected(m_listView->currentItem());
    }
}

void EnvironmentPropertyOptionsWidget::propertySelected(Q3ListViewItem *)
{
    // The argument is ignored in favour of the current row; with no usable row the label says so.
    PropertyListViewItem *row = m_listView ? asPropertyItem(m_listView->currentItem()) : nullptr;
    const PropertyValue *value = row ? row->propertyValue() : nullptr;
    if (!value || !value->propertyClass()) {
        m_description->setText(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    // The label is in rich text mode, so markup inside a title or description is rendered.
    m_description->setText(QStringLiteral("<b>") + value->propertyClass()->title() + QStringLiteral("</b><p>") +
                           value->propertyClass()->description() + QStringLiteral("</p>"));
}

void EnvironmentPropertyOptionsWidget::contextMenuRequested(Q3ListViewItem *, const QPoint &point, int)
{
    PropertyListViewItem *row = m_listView ? asPropertyItem(m_listView->currentItem()) : nullptr;
    PropertyValue *value = row ? row->propertyValue() : nullptr;
    // The menu has a single entry, so it is not shown where a reset is barred or would change
    // nothing.
    if (!value || value->isReadOnly() || value->isDefault())
        return;
    AtriumPopupMenu menu(this);
    const int reset = menu.insertItem(QStringLiteral("Set to default value"));
    // Listeners get the menu before it opens. It lives on the stack, so they must not keep the
    // pointer.
    emit resetMenuShown(&menu);
    if (menu.exec(point, 0) == reset) {
        value->setToDefault();
        m_listView->triggerUpdate();
    }
}
