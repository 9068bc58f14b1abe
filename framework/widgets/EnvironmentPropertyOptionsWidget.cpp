#include "widgets/EnvironmentPropertyOptionsWidget.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumListViewItem.h"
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
    for (PropertyValue *value : values)
        if (value && value->propertyClass()
            && (pageFilter.isEmpty() || value->propertyClass()->page() == pageFilter))
            m_shown << value;
    if (listView) {
        m_listView = new PropertyListView(this, name);
        m_listView->setItemMargin(1);
        m_listView->addColumn(QStringLiteral("Option"));
        m_listView->addColumn(QStringLiteral("Value"));
        fillListView(values);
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
    m_description->setMinimumHeight(2 * fontMetrics().lineSpacing() + 20);
    layout->addWidget(m_description, 0);
    if (m_listView) {
        connect(m_listView, qOverload<Q3ListViewItem *>(&Q3ListView::selectionChanged), this,
                &EnvironmentPropertyOptionsWidget::propertySelected);
        propertySelected(m_listView->selectedItem());
    }
}

void EnvironmentPropertyOptionsWidget::fillListView(const PropertyValueList &)
{
    for (PropertyValue *value : m_shown) {
        const PropertyClass *propertyClass = value->propertyClass();
        AtriumListViewItem *group = findOrCreatePropertyGroup(m_listView, propertyClass->group());
        auto *row = new AtriumListViewItem(group, lastChildItem(group), propertyClass->title(), value->displayText());
        m_rows.insert(row, value);
    }
}

void EnvironmentPropertyOptionsWidget::propertySelected(Q3ListViewItem *)
{
    const PropertyValue *value = m_listView ? m_rows.value(m_listView->currentItem()) : nullptr;
    if (!value) {
        m_description->setText(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    m_description->setText(QStringLiteral("<b>") + value->propertyClass()->title() + QStringLiteral("</b><p>") +
                           value->propertyClass()->description() + QStringLiteral("</p>"));
}
