/*
 * Builds a dialog of property pages from one list of values, all in the constructor: it gathers
 * the distinct page names in order of appearance, makes the All page, adds named pages where they
 * would differ from it, and shows All.
 */
#include "widgets/SimplePropertiesDialog.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "widgets/AtriumFrame.h"
#include "widgets/EnvironmentPropertyOptionsWidget.h"
#include "widgets/PaletteColor.h"
#include "widgets/qt3/Q3WidgetStack.h"

SimplePropertiesDialog::SimplePropertiesDialog(const QString &title, QWidget *parent, const PropertyValueList &values)
    : PageDialog(parent, nullptr, 1, true, true, "Simple Properties Dialog", QSize(480, 300), Qt::WindowFlags(0x3000))
{
    setColoredTitle(title, PaletteColor(46));
    mainFrame()->setBackgroundMode(Q3Frame::PaletteBase);
    QStringList pages;
    bool someWithoutPage = false;
    for (const PropertyValue *value : values) {
        // A null value or one without a class counts as having no page.
        const QString page = value && value->propertyClass() ? value->propertyClass()->page() : QString();
        if (page.isEmpty())
            someWithoutPage = true;
        else if (!pages.contains(page))
            pages << page;
    }
    auto makePage = [this, &values](const QString &name, const QString &filter) {
        auto *page = new EnvironmentPropertyOptionsWidget(pageStack(), name.toLatin1().constData(), values, filter,
                                                          true, 5);
        page->setBackgroundRole(QPalette::Base);
        page->setAutoFillBackground(true);
        addPage(name, page);
    };
    makePage(QStringLiteral("All"), QString());
    // A single page name shared by all values would only repeat All, so it gets no page. Values on
    // A and B give All, A and B; values on A and some without a page give All and A.
    if (pages.size() >= 2 || (pages.size() == 1 && someWithoutPage))
        for (const QString &page : pages)
            makePage(page, page);
    showPage(QStringLiteral("All"));
    if (pageCount() == 1)
        hideButtons();
}
