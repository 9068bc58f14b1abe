/*
 * Runs a dialog that leads the user through a list of pages. Each page has a record with its title
 * and button flags; the vector of records sets the order, while the stack only displays the
 * widgets. Navigation by button or key ends in showPage, which raises the widget, sets d->current,
 * refreshes title and buttons, and then emits selected. The flag setters change a record and call
 * updateButtons. A page leaves through removeRecord, either on request or because eventFilter saw
 * its widget leave the stack.
 */
#include "widgets/AtriumWizard.h"

#include "widgets/AtriumFrame.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/qt3/Q3Accel.h"
#include "widgets/qt3/Q3WidgetStack.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// Holds the page records and the widgets the wizard drives. Records are owned here; page widgets
// are not.
class AtriumWizardPrivate
{
public:
    // What the wizard knows about one page. The flags are wishes: Back, for one, also needs an
    // appropriate page before this one.
    struct Page {
        QWidget *widget = nullptr;
        QString title;
        bool backEnabled = false;
        bool nextEnabled = true;
        bool finishEnabled = false;
        bool appropriate = true;
    };

    // Finds the record by widget address, without touching the widget, or returns null. The
    // pointer stays valid while other pages are added, since the vector moves only the
    // unique_ptrs.
    Page *record(const QWidget *widget) const
    {
        for (auto it = pages.rbegin(); it != pages.rend(); ++it)
            if ((*it)->widget == widget)
                return it->get();
        return nullptr;
    }

    // Points into pages, or is null before the first page is shown and after the last is removed.
    Page *current = nullptr;
    Q3WidgetStack *stack = nullptr;
    std::vector<std::unique_ptr<Page>> pages;
    QLabel *titleLabel = nullptr;
    QToolButton *backToolButton = nullptr;
    QPushButton *backButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *finishButton = nullptr;
    QPushButton *cancelButton = nullptr;
    Q3Accel *accel = nullptr;
    int backAccelId = -1;
    int nextAccelId = -1;
};

AtriumWizard::AtriumWizard(QWidget *parent, const char *name, bool modal, const char *settingsName,
                           const QSize &defaultSize, Qt::WindowFlags flags)
    : AtriumDialog(parent, name, modal, settingsName, defaultSize, flags)
    , d(std::make_unique<AtriumWizardPrivate>())
{
    QFrame *header = headerFrame();
    m_headerLayout = new QHBoxLayout(header);
    m_headerLayout->setContentsMargins(8, 8, 8, 8);
    m_headerLayout->setSpacing(0);
    d->backToolButton = new QToolButton(header);
    d->backToolButton->setObjectName(QStringLiteral("wizard-back-no-background"));
    d->backToolButton->setAutoRaise(true);
    QIcon backIcon(embeddedPixmap(EmbeddedImage::WizardBack));
    backIcon.addPixmap(embeddedPixmap(EmbeddedImage::WizardBackActive), QIcon::Active);
    backIcon.addPixmap(embeddedPixmap(EmbeddedImage::WizardBackDisabled), QIcon::Disabled);
    d->backToolButton->setIcon(backIcon);
    // The icon is drawn at the picture's own size, so it is not scaled.
    d->backToolButton->setIconSize(embeddedPixmap(EmbeddedImage::WizardBack).size());
    d->titleLabel = new QLabel(header);
    d->titleLabel->setObjectName(QStringLiteral("wizard-title-label"));
    QFont titleFont = d->titleLabel->font();
    // One and a half times the label's font: 10 points become 15.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    d->titleLabel->setFont(titleFont);
    // The row is at least two and a half times the font's pixel size: 20 pixels give 50.
    d->titleLabel->setMinimumHeight(int(QFontInfo(titleFont).pixelSize() * 2.5));
    m_headerLayout->addWidget(d->backToolButton);
    m_headerLayout->addSpacing(6);
    m_headerLayout->addWidget(d->titleLabel, 100);

    AtriumFrame *frame = mainFrame();
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    d->stack = new Q3WidgetStack(frame, "wizard-widget-stack");
    frameLayout->addWidget(d->stack, 10);

    AtriumFrame *buttons = buttonFrame();
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(10, 10, 10, 10);
    buttonLayout->setSpacing(12);
    buttonLayout->addStretch();
    auto makeButton = [buttons, buttonLayout](const char *objectName, const QString &text) {
        auto *push = new QPushButton(text, buttons);
        push->setObjectName(QString::fromLatin1(objectName));
        buttonLayout->addWidget(push);
        return push;
    };
    d->backButton = makeButton("wizard-back2", QStringLiteral("Back"));
    d->nextButton = makeButton("wizard-next", QStringLiteral("Next"));
    // Enter triggers Next unless another button has the focus.
    d->nextButton->setDefault(true);
    d->finishButton = makeButton("wizard-finish", QStringLiteral("Finish"));
    d->cancelButton = makeButton("wizard-cancel", QStringLiteral("Cancel"));
    // back and next are virtual, so these connections and the keys below reach a subclass's
    // versions.
    connect(d->backToolButton, &QToolButton::clicked, this, &AtriumWizard::back);
    connect(d->backButton, &QPushButton::clicked, this, &AtriumWizard::back);
    connect(d->nextButton, &QPushButton::clicked, this, &AtriumWizard::next);
    connect(d->finishButton, &QPushButton::clicked, this, &AtriumWizard::accept);
    connect(d->cancelButton, &QPushButton::clicked, this, &AtriumWizard::reject);

    d->accel = new Q3Accel(this, "arrow-key accel");
    // The keys have their own enabled state, which setBackButtonsEnabled and setNextButtonEnabled
    // keep equal to that of the buttons.
    d->backAccelId = d->accel->insertItem(QKeySequence(Qt::AltModifier | Qt::Key_Left));
    d->nextAccelId = d->accel->insertItem(QKeySequence(Qt::AltModifier | Qt::Key_Right));
    connect(d->accel, &Q3Accel::activated, this, [this](int id) {
        if (id == d->backAccelId)
            back();
        else if (id == d->nextAccelId)
            next();
    });
    // Lets eventFilter see pages leave the stack, even when their owner simply deletes them.
    d->stack->installEventFilter(this);
}

AtriumWizard::~AtriumWizard()
{
    // The records go with d before the base class deletes the child widgets, so the filter comes
    // off while both still exist.
    if (d->stack)
        d->stack->removeEventFilter(this);
}

QPushButton *AtriumWizard::backButton() const { return d->backButton; }
QPushButton *AtriumWizard::nextButton() const { return d->nextButton; }
QPushButton *AtriumWizard::finishButton() const { return d->finishButton; }
QPushButton *AtriumWizard::cancelButton() const { return d->cancelButton; }
QLabel *AtriumWizard::wizardTitleLabel() const { return d->titleLabel; }

void AtriumWizard::addPage(QWidget *page, const QString &title)
{
    insertPage(page, title, -1);
}

void AtriumWizard::insertPage(QWidget *page, const QString &title, int index)
{
    // A null page, or one already in the wizard, is ignored, so each widget has at most one
    // record.
    if (!page || d->record(page))
        return;
    const int count = int(d->pages.size());
    // An index out of range means append: with three pages, both -1 and 7 become 3.
    if (index < 0 || index > count)
        index = count;
    // The page before now has a successor, so its Next is turned on, even if setNextEnabled had
    // turned it off.
    if (index > 0)
        d->pages[size_t(index) - 1]->nextEnabled = true;
    auto record = std::make_unique<AtriumWizardPrivate::Page>();
    record->widget = page;
    record->title = title;
    // Only a page inserted at the front starts without Back; setBackEnabled can change this later.
    record->backEnabled = index > 0;
    // The stack is given the old page count, not the index; the page order lives in d->pages
    // alone.
    d->stack->addWidget(page, count);
    d->pages.insert(d->pages.begin() + index, std::move(record));
}

void AtriumWizard::removePage(QWidget *page)
{
    removeRecord(page, false);
}

void AtriumWizard::removeRecord(QWidget *page, bool widgetGoing)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    // Has to be found out before the erase, which destroys the record that d->current may point
    // to.
    const bool wasCurrent = d->current == d->pages[size_t(index)].get();
    d->pages.erase(d->pages.begin() + index);
    // A page widget that is being destroyed leaves the stack by itself.
    if (!widgetGoing && d->stack->indexOf(page) >= 0)
        d->stack->removeWidget(page);
    if (wasCurrent) {
        d->current = nullptr;
        // Shows the page before the removed one, or the new first page. With A, B and C, removing
        // B shows A, and removing A shows B, now at index 0.
        if (!d->pages.empty())
            showPage(d->pages[size_t(std::max(0, index - 1))]->widget);
        else
            showPage(nullptr);
    }
}

int AtriumWizard::indexOf(QWidget *page) const
{
    for (size_t i = 0; i < d->pages.size(); ++i)
        if (d->pages[i]->widget == page)
            return int(i);
    return -1;
}

bool AtriumWizard::isAppropriate(QWidget *page) const
{
    if (!page)
        return true;
    const AtriumWizardPrivate::Page *record = d->record(page);
    // An unknown page, like null, counts as appropriate. The navigation asks through this virtual
    // method, so a subclass can decide from its own state.
    return !record || record->appropriate;
}

void AtriumWizard::setAppropriate(QWidget *page, bool appropriate)
{
    if (AtriumWizardPrivate::Page *record = d->record(page)) {
        record->appropriate = appropriate;
        // The change may concern another page, yet it can decide whether the current page has
        // somewhere to go back to.
        updateButtons();
    }
}

void AtriumWizard::setBackEnabled(QWidget *page, bool enabled)
{
    if (AtriumWizardPrivate::Page *record = d->record(page)) {
        record->backEnabled = enabled;
        updateButtons();
    }
}

void AtriumWizard::setNextEnabled(QWidget *page, bool enabled)
{
    if (AtriumWizardPrivate::Page *record = d->record(page)) {
        record->nextEnabled = enabled;
        updateButtons();
    }
}

void AtriumWizard::setFinishEnabled(QWidget *page, bool enabled)
{
    if (AtriumWizardPrivate::Page *record = d->record(page)) {
        record->finishEnabled = enabled;
        updateButtons();
    }
}

void AtriumWizard::setFinish(QWidget *, bool)
{
}

QWidget *AtriumWizard::currentPage() const
{
    return d->stack->visibleWidget();
}

QWidget *AtriumWizard::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    return d->pages[size_t(index)]->widget;
}

int AtriumWizard::pageCount() const
{
    return int(d->pages.size());
}

QString AtriumWizard::title(QWidget *page) const
{
    const AtriumWizardPrivate::Page *record = page ? d->record(page) : nullptr;
    return record ? record->title : QString();
}

void AtriumWizard::setTitle(QWidget *page, const QString &title)
{
    AtriumWizardPrivate::Page *record = d->record(page);
    if (!record)
        return;
    record->title = title;
    // The label shows only the visible page's title; other pages bring theirs when they are shown.
    if (page == d->stack->visibleWidget())
        d->titleLabel->setText(title);
}

QFont AtriumWizard::titleFont() const
{
    return d->titleLabel->font();
}

void AtriumWizard::setTitleFont(const QFont &font)
{
    d->titleLabel->setFont(font);
}

void AtriumWizard::updatePageTitle()
{
    d->titleLabel->setText(d->current ? d->current->title : QString());
    // Also decides again which buttons are visible, so a call made for the title can change the
    // button row.
    updateLayout();
}

void AtriumWizard::setBackButtonsEnabled(bool enabled)
{
    d->backToolButton->setEnabled(enabled);
    d->backButton->setEnabled(enabled);
    // The tool button, the push button and Alt+Left change together, so no way back stays open
    // when the others are closed.
    d->accel->setItemEnabled(d->backAccelId, enabled);
}

void AtriumWizard::setNextButtonEnabled(bool enabled)
{
    d->nextButton->setEnabled(enabled);
    d->accel->setItemEnabled(d->nextAccelId, enabled);
    // A disabled Next is hidden too, not just greyed out.
    d->nextButton->setVisible(enabled);
}

int AtriumWizard::currentIndex() const
{
    const int count = pageCount();
    for (int i = 0; i < count; ++i) {
        const AtriumWizardPrivate::Page *record = d->pages[size_t(i)].get();
        // With no current page the first index, 0, is returned; with no pages at all the result is
        // the count, also 0.
        if (!record || !d->current || record->widget == d->current->widget)
            return i;
    }
    return count;
}

void AtriumWizard::back()
{
    int j = currentIndex() - 1;
    while (j >= 0 && !isAppropriate(d->pages[size_t(j)]->widget))
        --j;
    // If no earlier page is appropriate, j ends at -1 and the current page stays.
    if (j >= 0)
        showPage(d->pages[size_t(j)]->widget);
}

void AtriumWizard::next()
{
    const int count = pageCount();
    int j = currentIndex() + 1;
    while (j <= count - 1 && !isAppropriate(d->pages[size_t(j)]->widget))
        ++j;
    // When no appropriate page follows, j has reached count and steps back to the last page,
    // without asking whether that one is appropriate. On the last of three pages, j = 3 becomes 2
    // and the same page is shown again.
    while (j > 0 && j >= count)
        --j;
    if (j >= 0 && j < count)
        showPage(d->pages[size_t(j)]->widget);
}

void AtriumWizard::showPage(QWidget *page)
{
    AtriumWizardPrivate::Page *record = page ? d->record(page) : nullptr;
    // Null or an unknown page changes no page: d->current stays, title and buttons are refreshed,
    // and selected carries an empty string. removeRecord clears d->current first, so the title
    // becomes empty.
    if (!record) {
        updatePageTitle();
        updateButtons();
        emit selected(QString());
        return;
    }
    const int index = indexOf(page);
    bool backPossible = false;
    // One appropriate page anywhere before this one is enough. At index 2, if page 1 is not
    // appropriate but page 0 is, Back stays possible.
    for (int j = index - 1; j >= 0 && !backPossible; --j)
        backPossible = isAppropriate(d->pages[size_t(j)]->widget);
    setBackButtonsEnabled(backPossible);
    setNextButtonEnabled(true);
    d->stack->raiseWidget(page);
    d->current = record;
    updatePageTitle();
    // Has to follow the change of d->current, whose flags it reads. It replaces the provisional
    // button states set above.
    updateButtons();
    // Emitted last, so that slots find the new page, title and buttons in place.
    emit selected(record->title);
}

// Picks the visible buttons from the current page's place in the list. When updateButtons runs
// afterwards, it sets Next and Finish again from the current page's own flags; without a current
// page the choice made here stands.
void AtriumWizard::updateLayout()
{
    const auto &pages = d->pages;
    const AtriumWizardPrivate::Page *current = d->current;
    const AtriumWizardPrivate::Page *last = pages.empty() ? nullptr : pages.back().get();
    bool finishBeforeLast = false;
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list. The last
    // page is left out on purpose.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        finishBeforeLast = finishBeforeLast || pages[i]->finishEnabled;
    const bool currentNext = current && current->nextEnabled;
    // Some page before the last can finish, so Finish is shown here on every page but the last.
    // With three pages and finishEnabled on the second, the first page already shows it.
    if (current != last && finishBeforeLast) {
        d->nextButton->setVisible(currentNext);
        d->finishButton->show();
    } else if (pages.empty() || (current && current->finishEnabled) || current == last) {
        d->nextButton->hide();
        d->finishButton->show();
    } else {
        d->nextButton->setVisible(currentNext);
        d->finishButton->hide();
    }
    // The last page does not apply, so the one before it is the real end. With A, B and C, C not
    // appropriate and B current, Next gives way to Finish.
    if (last && pages.size() >= 2 && !isAppropriate(last->widget) && current == pages[pages.size() - 2].get()) {
        d->nextButton->hide();
        d->finishButton->show();
    }
    d->cancelButton->show();
}

void AtriumWizard::updateButtons()
{
    const AtriumWizardPrivate::Page *current = d->current;
    if (!current)
        return;
    const int index = indexOf(current->widget);
    bool backPossible = false;
    // Back needs both the page's own flag and an appropriate page before it.
    if (current->backEnabled)
        for (int j = index - 1; j >= 0 && !backPossible; --j)
            backPossible = isAppropriate(d->pages[size_t(j)]->widget);
    setBackButtonsEnabled(backPossible);
    setNextButtonEnabled(current->nextEnabled);
    d->finishButton->setEnabled(current->finishEnabled);
    d->finishButton->setVisible(current->finishEnabled);
    if ((current->finishEnabled && d->finishButton->isHidden()) || (current->nextEnabled && d->nextButton->isHidden()))
        updatePageTitle();
}

bool AtriumWizard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->stack && event->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // The record is matched by address only: the widget may be half destroyed.
        for (const auto &record : d->pages) {
            // When removePage takes the widget out of the stack, its record is already erased, so
            // nothing matches here.
            if (static_cast<QObject *>(record->widget) == child) {
                removeRecord(record->widget, true);
                // removeRecord has changed the vector, so the loop must not go on.
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AtriumWizard::showEvent(QShowEvent *event)
{
    // A page chosen with showPage before the dialog opens is kept, and so is the current page when
    // the dialog is shown again.
    if (!d->current) {
        if (!d->pages.empty())
            showPage(d->pages.front()->widget);
        else
            showPage(nullptr);
    }
    QDialog::showEvent(event);
}
