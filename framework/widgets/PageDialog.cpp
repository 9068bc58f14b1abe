/*
 * Runs a dialog of named pages, each reached through a checkable button. Buttons and pages are
 * kept in two maps under the trimmed name, so a page can be handed over ready-made or left to
 * createPage until it is first shown. A click carries the button's text to showPage, which finds
 * or makes the page, raises it in the stack and records it as current. Closing the dialog, by
 * either route, first asks checkPages.
 */
#include "widgets/PageDialog.h"

#include "widgets/AtriumFrame.h"
#include "widgets/qt3/Q3WidgetStack.h"

#include <QBoxLayout>
#include <QToolButton>

namespace {

void paintWhite(QWidget *widget)
{
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    widget->setPalette(white);
    // Without the automatic fill a plain child widget would let its parent's background show
    // through.
    widget->setAutoFillBackground(true);
}

} // namespace

PageDialog::PageDialog(QWidget *parent, const char *name, int placement, bool modal, bool header,
                       const char *settingsName, const QSize &defaultSize, Qt::WindowFlags flags)
    : AtriumDialog(parent, name, modal, settingsName, defaultSize, flags)
    , m_placement(placement)
{
    if (header)
        headerFrame();
    AtriumFrame *frame = mainFrame();
    auto *layout = new QBoxLayout(placement == 1 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(5);
    m_pageButtonFrame = new AtriumFrame(frame, "environment-options-button-frame");
    paintWhite(m_pageButtonFrame);
    m_pageButtonLayout = new QBoxLayout(placement == 1 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                                        m_pageButtonFrame);
    m_pageButtonLayout->setContentsMargins(2, 2, 2, 2);
    m_pageButtonLayout->setSpacing(0);
    m_stack = new Q3WidgetStack(frame);
    layout->addWidget(m_pageButtonFrame, 0);
    layout->addWidget(m_stack, 100);
    addStandardButtons(0xA101, 0, 0, 200);
}

PageDialog::~PageDialog() = default;

QToolButton *PageDialog::addPageButton(const QString &name)
{
    auto *button = new QToolButton(m_pageButtonFrame);
    button->setText(QStringLiteral("  ") + name + QStringLiteral("  "));
    button->setCheckable(true);
    button->setAutoRaise(true);
    // Buttons with the same parent become exclusive, so checking one in showPage releases the one
    // checked before.
    button->setAutoExclusive(true);
    paintWhite(button);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_placement == 2)
        button->setMinimumHeight(50);
    m_pageButtonLayout->addWidget(button);
    m_pageButtons.insert(name.trimmed(), button);
    connect(button, &QToolButton::clicked, this, &PageDialog::pageButtonClicked);
    return button;
}

void PageDialog::addPage(const QString &name, QWidget *page)
{
    addPageButton(name);
    if (page) {
        m_pages.insert(name.trimmed(), page);
        m_stack->addWidget(page, -1);
    }
}

void PageDialog::showPage(const QString &name)
{
    const QString key = name.trimmed();
    QWidget *shown = m_pages.value(key);
    // A page made here is stored, so createPage runs once per name that yields a page; a null
    // result returns before the current page changes.
    if (!shown) {
        shown = createPage(key);
        if (!shown)
            return;
        m_pages.insert(key, shown);
        m_stack->addWidget(shown, -1);
    }
    if (m_currentPage && m_currentPage != shown)
        m_currentPage->hide();
    m_stack->raiseWidget(shown);
    shown->show();
    // setChecked does not emit clicked, so this cannot lead back into showPage.
    if (QToolButton *button = m_pageButtons.value(key))
        button->setChecked(true);
    m_currentPage = shown;
    m_currentPageName = key;
}

QWidget *PageDialog::createPage(const QString &)
{
    return nullptr;
}

void PageDialog::pageButtonClicked()
{
    // The text still carries the blanks added by addPageButton; showPage trims them off to get the
    // map key.
    if (auto *button = qobject_cast<QToolButton *>(sender()))
        showPage(button->text());
}

void PageDialog::hideButtons()
{
    m_pageButtonFrame->hide();
}

void PageDialog::accept()
{
    if (checkPages())
        AtriumDialog::accept();
}

void PageDialog::reject()
{
    // Cancelling is checked too: an override of checkPages that returns false keeps the dialog
    // open here as well.
    if (checkPages())
        AtriumDialog::reject();
}
