/*
 * Lets the user pick a window from a popup that runs its own nested event loop. The constructor
 * takes one snapshot of the recent windows, makes a button for each and checks the starting one;
 * m_buttons, m_windows and m_current describe the selection from then on. Key presses move the
 * check and refresh the heading and file details. Releasing the modifiers or clicking a button
 * first calls closeSelector(), which ends the loop started by exec(), and then focuses the chosen
 * window.
 */
#include "shell/WindowSelector.h"

#include "base/Path.h"
#include "base/TextFormatting.h"
#include "shell/FileGroups.h"
#include "widgets/Edit.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/MessageBoxTitleLabel.h"
#include "widgets/PaletteColor.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

WindowSelector::WindowSelector(QWidget *parent, const char *name, int step)
    : AtriumFrame(parent, name, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowModal);
    setMinimumSize(400, 200);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    m_heading = new MessageBoxTitleLabel(QStringLiteral("No documents"), this);
    m_heading->setFixedHeight(50);
    m_heading->setPaletteColor(PaletteColor(46));
    outer->addWidget(m_heading);

    auto *info = new AtriumFrame(this, "window-selector-info-frame");
    info->setFrameStyle(QFrame::NoFrame);
    info->setBackgroundRole(QPalette::Base);
    info->setAutoFillBackground(true);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setSpacing(4);
    m_typeLabel = new QLabel(info);
    m_pathLabel = new QLabel(info);
    infoLayout->addWidget(m_typeLabel);
    infoLayout->addWidget(m_pathLabel);

    IAtriumWindow *main = atriumWindow();
    const QList<QWidget *> windows = main ? main->recentWindows() : QList<QWidget *>();
    const int count = int(windows.size());
    // Up to 11 windows use 3 rows when the count divides by 3 and 4 otherwise; more use 15. So 6
    // windows fill 3 rows by 2 columns, 7 need 4 rows, and 20 give columns of 15 and 5.
    m_rows = count > 11 ? 15 : (count % 3 == 0 ? 3 : 4);

    outer->addSpacing(3);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    auto *column = new QVBoxLayout;
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    column->addStretch(100);
    row->addLayout(column);
    outer->addLayout(row);
    outer->addSpacing(10);
    outer->addStretch(1);
    outer->addWidget(info);
    outer->addStretch(100);

    for (int i = 0; i < count; ++i) {
        QWidget *window = windows.at(i);
        const QIcon icon = window->windowIcon().isNull() ? embeddedIcon(EmbeddedImage::Window) : window->windowIcon();
        auto *button = new QToolButton(this);
        button->setText(window->windowTitle());
        button->setToolTip(window->windowTitle());
        button->setCheckable(true);
        button->setIcon(icon);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, &WindowSelector::switchFocus);
        // Fills column by column: with 4 rows, button 5 goes to row 1, column 1.
        grid->addWidget(button, i % m_rows, i / m_rows);
        m_buttons.push_back(button);
        m_windows.insert(button, window);
    }
    if (!m_buttons.empty()) {
        // Index 0 is the most recently used window, so with 5 windows a step of +1 starts at index
        // 1 and -1 at index 4. The enclosing test keeps the count from being zero in the
        // remainder.
        m_current = (step + count) % count;
        // A remainder in C++ can be negative: step -8 with 5 windows gives -3, which becomes 2.
        if (m_current < 0)
            m_current += count;
        m_buttons.at(size_t(m_current))->setChecked(true);
    }
    updateInfoFrame();
}

WindowSelector::~WindowSelector() = default;

QString WindowSelector::heading() const
{
    return m_heading->text();
}

QString WindowSelector::pathText() const
{
    return m_pathLabel->text();
}

QString WindowSelector::typeText() const
{
    return m_typeLabel->text();
}

// With no windows the heading keeps its "No documents" text. If the checked window has been
// deleted, its pointer reads as null and the labels keep their previous contents.
void WindowSelector::updateInfoFrame()
{
    if (m_buttons.empty())
        return;
    QWidget *window = m_windows.value(m_buttons.at(size_t(m_current)));
    if (!window)
        return;
    m_heading->setText(window->windowTitle());
    if (const auto *edit = dynamic_cast<const Edit *>(window)) {
        const QFileInfo file(edit->fileName().absoluteFilePath());
        m_pathLabel->setText(abbreviatePath(QDir::toNativeSeparators(file.absolutePath()), 0, 40));
        m_typeLabel->setText(fileKindDescription(file.suffix()));
    } else {
        // Only editors have a file, so details left from a previously checked editor are cleared.
        m_pathLabel->clear();
        m_typeLabel->clear();
    }
}

// The index must be within m_buttons. The old button is unchecked before m_current changes, since
// the buttons are not exclusive by themselves.
void WindowSelector::select(int index)
{
    m_buttons.at(size_t(m_current))->setChecked(false);
    m_current = index;
    m_buttons.at(size_t(m_current))->setChecked(true);
}

void WindowSelector::keyPressEvent(QKeyEvent *event)
{
    if (m_buttons.empty())
        return;
    event->accept();
    const int count = int(m_buttons.size());
    // Both directions wrap: with 5 windows, Tab goes from 4 to 0 and Backtab from 0 to 4. Adding
    // the count keeps the backward result from becoming negative.
    if (event->key() == Qt::Key_Tab)
        select((m_current + 1) % count);
    else if (event->key() == Qt::Key_Backtab)
        select((count + m_current - 1) % count);
    updateInfoFrame();
}

void WindowSelector::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing Tab while Control is still down keeps the popup open. Shift is not in the mask, so
    // holding it alone does not.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    QWidget *window = m_buttons.empty() ? nullptr : m_windows.value(m_buttons.at(size_t(m_current)));
    // The modal popup is hidden before another window gets the focus.
    closeSelector();
    if (window)
        if (IAtriumWindow *main = atriumWindow())
            main->focusWindow(window);
}

// Works only as a slot of the buttons: a direct call has no sender and does nothing.
void WindowSelector::switchFocus()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button || !m_windows.contains(button))
        return;
    focusAndClose(m_windows.value(button));
}

void WindowSelector::focusAndClose(QWidget *window)
{
    closeSelector();
    if (window)
        if (IAtriumWindow *main = atriumWindow())
            main->focusWindow(window);
}

void WindowSelector::showEvent(QShowEvent *event)
{
    if (QWidget *parent = parentWidget()) {
        const QRect area = parent->geometry();
        // Centres on the parent: with edges at 100 and 899 and a popup 400 wide, the left side is
        // at 499 - 200 = 299.
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
    AtriumFrame::showEvent(event);
}

void WindowSelector::exec()
{
    show();
    m_inLoop = true;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // The loop lives on the stack, so the pointer must not outlast this call.
    m_loop = nullptr;
}

// Clearing the flag first makes a repeated call only hide the popup. Quitting merely asks the loop
// to end, so a key or click handler running inside it still finishes, including its focus change,
// before exec() returns.
void WindowSelector::closeSelector()
{
    if (m_inLoop) {
        m_inLoop = false;
        if (m_loop)
            m_loop->quit();
    }
    hide();
}
