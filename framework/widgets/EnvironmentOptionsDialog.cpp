/*
 * Builds the options dialog from the settings pages and commits edits application-wide when it is
 * accepted. The constructor adds one property page per usable settings page and wires the search
 * box to each of them. A custom page is filtered through setFilter() instead, which reaches it
 * just while it is the visible current page. Closing by either button stores the current page name
 * in a process-wide variable that showLastPage() reads.
 */
#include "widgets/AtriumFrame.h"
#include "widgets/EnvironmentOptionsDialog.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValueList.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/EnvironmentPropertyOptionsWidget.h"
#include "widgets/PropertyAcceptors.h"
#include "widgets/SearchBox.h"
#include "widgets/qt3/Q3ListView.h"
#include "widgets/qt3/Q3ListViewItem.h"
#include "widgets/qt3/Q3WidgetStack.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// One name for the whole process; it is not saved.
QString g_lastPageName;

// Each item's children before the item itself, then the next sibling.
void collectItemAcceptors(Q3ListViewItem *item, QList<PropertyAcceptorInterface *> &acceptors)
{
    // The loop walks the siblings and the recursion goes down, so a null item, as in an empty
    // list, adds nothing.
    for (; item; item = item->nextSibling()) {
        collectItemAcceptors(item->firstChild(), acceptors);
        if (auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(item))
            acceptors << acceptor;
    }
}
} // namespace

QString EnvironmentOptionsDialog::lastPageName()
{
    return g_lastPageName;
}

void EnvironmentOptionsDialog::setLastPageName(const QString &name)
{
    g_lastPageName = name;
}

EnvironmentOptionsDialog::EnvironmentOptionsDialog(QWidget *parent, EnvironmentSettings *settings)
    : PageDialog(parent, "$ide_environment_options_dialog", 1, true, true, "Environment Options Dialog",
                 QSize(600, 500), Qt::WindowFlags(0x3000))
{
    setCaption(QStringLiteral("Options"));
    auto *header = new QHBoxLayout(headerFrame());
    header->setContentsMargins(10, 10, 10, 10);
    header->setSpacing(0);
    header->addWidget(new QLabel(QStringLiteral("Environment Options"), headerFrame()));
    header->addStretch(100);
    m_search = new SearchBox(headerFrame());
    m_search->setDescription(QStringLiteral("Search"));
    m_search->setFixedWidth(150);
    header->addWidget(m_search);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &EnvironmentOptionsDialog::setFilter);
    // Without settings the dialog still has its header and search box, which showPage() relies on,
    // but no pages.
    if (!settings)
        return;
    for (const QString &page : settings->pageNames()) {
        const PropertyValueList *values = settings->pageSettings(page);
        if (page.isEmpty() || page == QLatin1String("(Internal)") || !values)
            continue;
        auto *widget = new EnvironmentPropertyOptionsWidget(pageStack(), page.toUtf8().constData(), *values,
                                                            QString(), true, 5);
        addPage(page, widget);
        // Connected page by page, so hidden pages are filtered too and are up to date when shown.
        connect(m_search->lineEdit(), &QLineEdit::textChanged, widget,
                &EnvironmentPropertyOptionsWidget::setPropertyFilter);
    }
}

EnvironmentOptionsDialog::~EnvironmentOptionsDialog()
{
    // The list holds plain pointers to widgets and rows that it does not own, so they are not
    // deleted.
    m_acceptors.clear();
}

void EnvironmentOptionsDialog::showPage(const QString &name)
{
    PageDialog::showPage(name);
    // Typing reaches just the visible custom page, so a page shown later needs the current text
    // handed over here.
    setFilter(m_search->lineEdit()->text());
}

void EnvironmentOptionsDialog::showLastPage()
{
    showPage(g_lastPageName);
}

void EnvironmentOptionsDialog::accept()
{
    g_lastPageName = currentPageName();
    PageDialog::accept();
    update();
}

void EnvironmentOptionsDialog::reject()
{
    g_lastPageName = currentPageName();
    PageDialog::reject();
}

void EnvironmentOptionsDialog::update()
{
    // Rebuilt on every call, because rows and widgets found earlier may have been destroyed since.
    m_acceptors.clear();
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (auto *list = qobject_cast<Q3ListView *>(widget))
            collectItemAcceptors(list->firstChild(), m_acceptors);
        if (auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(widget))
            m_acceptors << acceptor;
    }
    for (PropertyAcceptorInterface *acceptor : std::as_const(m_acceptors))
        acceptor->accept();
}

void EnvironmentOptionsDialog::setFilter(const QString &text)
{
    QWidget *page = currentPage();
    // The generic property pages are left out because they have their own connection to the search
    // box.
    if (!page || !page->isVisible() || qobject_cast<EnvironmentPropertyOptionsWidget *>(page))
        return;
    // The slot is looked up by name, so a page needs no common base class; one without it is left
    // unfiltered.
    const int index = page->metaObject()->indexOfSlot("setFilter(QString)");
    if (index >= 0)
        QMetaObject::invokeMethod(page, "setFilter", Qt::DirectConnection, Q_ARG(QString, text));
}
