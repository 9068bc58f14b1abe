#include "widgets/PageDialog.h"

#include "widgets/AtriumFrame.h"

#include <QBoxLayout>
#include <QStackedWidget>
#include <QToolButton>

PageDialog::PageDialog(QWidget *parent, const char *name, int orientation, bool modal, bool header,
                       const char *settingsName, const QSize &defaultSize, Qt::WindowFlags flags)
    : AtriumDialog(parent, name, modal, settingsName, defaultSize, flags)
{
    if (header)
        headerFrame();
    AtriumFrame *frame = mainFrame();
    auto *layout = new QBoxLayout(orientation == 1 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pageButtonFrame = new AtriumFrame(frame, "environment-options-button-frame");
    m_pageButtonFrame->setFrameStyle(0);
    QPalette white = m_pageButtonFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_pageButtonFrame->setPalette(white);
    m_pageButtonFrame->setAutoFillBackground(true);
    m_pageButtonLayout = new QBoxLayout(orientation == 1 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                                        m_pageButtonFrame);
    m_pageButtonLayout->addStretch();
    layout->addWidget(m_pageButtonFrame);
    m_stack = new QStackedWidget(frame);
    layout->addWidget(m_stack, 100);
    addStandardButtons(0xA101, 0, 0, 200);
}

PageDialog::~PageDialog() = default;

QToolButton *PageDialog::addPageButton(const QString &name)
{
    auto *button = new QToolButton(m_pageButtonFrame);
    button->setText(name);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    m_pageButtonLayout->insertWidget(m_pageButtonLayout->count() - 1, button);
    m_pageButtons.insert(name, button);
    connect(button, &QToolButton::clicked, this, &PageDialog::pageButtonClicked);
    return button;
}

void PageDialog::showPage(const QString &name)
{
    QWidget *page = m_pages.value(name);
    if (!page) {
        page = createPage(name);
        if (!page)
            return;
        m_pages.insert(name, page);
        m_stack->addWidget(page);
    }
    if (QWidget *current = m_pages.value(m_currentPage); current && current != page)
        current->hide();
    m_stack->setCurrentWidget(page);
    page->show();
    if (QToolButton *button = m_pageButtons.value(name))
        button->setChecked(true);
    m_currentPage = name;
}

QWidget *PageDialog::createPage(const QString &)
{
    return nullptr;
}

void PageDialog::pageButtonClicked()
{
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
    if (checkPages())
        AtriumDialog::reject();
}
