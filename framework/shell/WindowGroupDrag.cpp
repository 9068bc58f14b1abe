// Dragging pages between window groups: the group's event filter hands mouse and key events
// to these members; the drag state is program-wide because the floating group grabs mouse and
// keyboard and handles every later event itself.

#include "shell/HUD.h"
#include "shell/WindowGroup.h"

#include "widgets/IAtriumWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QUuid>

#include <memory>

namespace {

// State of one drag from press to drop. pressPoint, groupOrigin and lastPosition are global screen
// coordinates, so they stay comparable when the page moves into another group. The widgets are
// held by QPointer because groups and buttons can be deleted while a drag is under way; a deleted
// one reads as null.
struct DragState {
    QPointer<WindowGroup> source;
    QPoint pressPoint;
    QPoint groupOrigin;
    QPointer<AtriumToolButton> pressedButton;
    QPointer<AtriumToolButton> lastMovedOnto;
    QPointer<WindowGroup> floating;
    bool dragging = false;
    QPointer<WindowGroup> dropTarget;
    std::unique_ptr<QRubberBand> rubberBand;
    // Buttons handed over through keepButtonUntilDrop(); endDrag() deletes those that still exist.
    QList<QPointer<AtriumToolButton>> pendingButtons;
    // Kept for the steps that have no mouse event of their own: a Control release, and a drop
    // triggered by Escape.
    QPoint lastPosition;
    Qt::KeyboardModifiers lastModifiers;
};

DragState &drag()
{
    static DragState state;
    return state;
}

QWidget *mainWindowWidget()
{
    IAtriumWindow *window = atriumWindow();
    return window ? window->widget() : nullptr;
}

void hideRubberBand()
{
    drag().rubberBand.reset();
}

void showRubberBand(WindowGroup *group)
{
    hideRubberBand();
    if (!group)
        return;
    drag().rubberBand = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    // The band has no parent and is therefore a top-level window, so its geometry must be in
    // global coordinates.
    drag().rubberBand->setGeometry(QRect(group->mapToGlobal(QPoint(0, 0)), group->size()));
    drag().rubberBand->show();
}

void moveFloating(const QPoint &cursor)
{
    DragState &state = drag();
    // Keeps the cursor at the same spot inside the group as at the press. With the press at (500,
    // 300) and the group's origin at (480, 290), a cursor at (600, 400) puts the floating group at
    // (580, 390).
    if (state.floating)
        state.floating->move(cursor + (state.groupOrigin - state.pressPoint));
}

void trackDropTarget(const QPoint &cursor, Qt::KeyboardModifiers modifiers)
{
    DragState &state = drag();
    // Holding Control means that the page goes into a HUD of its own, so no group is offered as a
    // target. endDrag() tests the same modifier.
    if (modifiers & Qt::ControlModifier) {
        hideRubberBand();
        state.dropTarget = nullptr;
        return;
    }
    WindowGroup *target = groupAt(cursor);
    if (!target) {
        hideRubberBand();
        state.dropTarget = nullptr;
    } else if (target != state.dropTarget) {
        // The band is rebuilt only when the target changes, not on every mouse move within the
        // same group.
        state.dropTarget = target;
        showRubberBand(target);
    }
}

} // namespace

bool isWindowDragInProgress()
{
    return drag().dragging;
}

WindowGroup *floatingWindowGroup()
{
    return drag().floating;
}

// Null while Control is held or no group lies under the cursor.
WindowGroup *dropTargetGroup()
{
    return drag().dropTarget;
}

void keepButtonUntilDrop(AtriumToolButton *button)
{
    drag().pendingButtons << button;
}

WindowGroup *groupAt(const QPoint &globalPoint)
{
    QWidget *main = mainWindowWidget();
    WindowGroup *floating = drag().floating;
    // Two passes: groups in other windows first, then those inside the main window. A HUD lying
    // over the main window thus wins over the group it covers.
    for (const bool outside : {true, false}) {
        for (WindowGroup *group : windowGroups()) {
            // The floating group follows the cursor and would otherwise be found at nearly every
            // point.
            if (group == floating || !group->isVisible() || (group->window() != main) != outside)
                continue;
            if (group->rect().contains(group->mapFromGlobal(globalPoint)))
                return group;
        }
    }
    return nullptr;
}

// Groups that hid themselves when emptied, and splitters that followed them, become places to
// drop again; top-level windows (the main window, HUDs) keep their own visibility.
void showGroupAncestors()
{
    for (WindowGroup *group : windowGroups())
        for (QWidget *widget = group->parentWidget(); widget && !widget->isWindow(); widget = widget->parentWidget())
            widget->setVisible(true);
}

// Remembers a left press as a possible drag; nothing moves until dragMove() sees the cursor go far
// enough.
bool WindowGroup::armDrag(QMouseEvent *event)
{
    DragState &state = drag();
    if (event->button() != Qt::LeftButton)
        return state.dragging;
    const QPoint position = event->position().toPoint();
    // A press on the outermost pixel does not arm a drag. In a group 200 pixels wide, x from 1 to
    // 198 is accepted.
    if (!rect().adjusted(1, 1, -1, -1).contains(position)) {
        state.source = nullptr;
        return false;
    }
    state.source = this;
    state.pressPoint = event->globalPosition().toPoint();
    state.groupOrigin = mapToGlobal(QPoint(0, 0));
    state.pressedButton = buttonAt(position);
    state.lastMovedOnto = nullptr;
    return true;
}

bool WindowGroup::dragMove(QMouseEvent *event)
{
    DragState &state = drag();
    const QPoint cursor = event->globalPosition().toPoint();
    // Recorded before any early return, so that key events and a drop without a mouse event know
    // where the cursor was last.
    state.lastPosition = cursor;
    state.lastModifiers = event->modifiers();
    if (!state.source)
        return false;
    // Once the page floats, moves only shift the floating group and update the target.
    if (state.floating) {
        moveFloating(cursor);
        trackDropTarget(cursor, event->modifiers());
        return false;
    }
    WindowGroup *source = state.source;
    const bool inHeading = QRect(QPoint(0, 0), source->heading()->size()).contains(source->mapFromGlobal(cursor));
    // A pressed tab button moved within the heading means reordering, so it never starts a drag.
    // Otherwise the summed horizontal and vertical distance must exceed the threshold: with a
    // threshold of 10, a move by (6, 5) starts the drag and one by (5, 5) does not. startDrag()
    // uses the current page unchecked, hence the last test.
    if (!(state.pressedButton && inHeading) && (state.pressPoint - cursor).manhattanLength() > QApplication::startDragDistance()
        && source->currentWidget()) {
        source->startDrag(cursor);
        return true;
    }
    return source->reorderButtons(cursor);
}

void WindowGroup::startDrag(const QPoint &cursor)
{
    DragState &state = drag();
    QWidget *page = currentWidget();
    state.dragging = true;
    auto *floating = new WindowGroup(mainWindowWidget(), QStringLiteral("Floating"), page->windowTitle(),
                                     Qt::Dialog | Qt::FramelessWindowHint);
    state.floating = floating;
    floating->resize(size());
    floating->move(cursor + (state.groupOrigin - state.pressPoint));
    showWidgetInGroup(floating, page, Raise);
    floating->setWindowOpacity(0.8);
    // From here on the floating group is the source. If the old group were deleted, a pointer to
    // it would turn null and dragMove() would ignore further moves.
    state.source = floating;
    showGroupAncestors();
    floating->show();
    floating->raise();
    // The grabs come after show() because Qt lets only visible widgets grab input.
    floating->grabKeyboard();
    floating->grabMouse(Qt::SizeAllCursor);
    state.pressedButton = nullptr;
}

// Pressing an editor's tab button and moving along the heading reorders the editor buttons;
// one target button takes the pressed one only once while the cursor stays on it.
bool WindowGroup::reorderButtons(const QPoint &cursor)
{
    DragState &state = drag();
    AtriumToolButton *under = buttonAt(mapFromGlobal(cursor));
    // Leaving the last target makes it available again.
    if (under != state.lastMovedOnto)
        state.lastMovedOnto = nullptr;
    AtriumToolButton *pressed = state.pressedButton;
    if (!under || !pressed || under == pressed || under == state.lastMovedOnto)
        return false;
    const int from = m_editorButtonLayout->indexOf(pressed);
    const int to = m_editorButtonLayout->indexOf(under);
    if (from < 0 || to < 0)
        return false;
    // The target index is taken before the removal, so the button lands on the far side when
    // moving right: with A, B, C, dragging A onto C gives B, C, A, and dragging C onto A gives C,
    // A, B. Without lastMovedOnto, the next move over C in the first case would put A back to
    // index 1.
    m_editorButtonLayout->removeWidget(pressed);
    m_editorButtonLayout->insertWidget(to, pressed);
    state.lastMovedOnto = under;
    return true;
}

// Drops the page at the event's position. A null event, as sent for Escape, drops it at the last
// recorded position with the last modifiers; it does not return the page to its old group.
bool WindowGroup::endDrag(QMouseEvent *event)
{
    DragState &state = drag();
    if ((!event || event->button() == Qt::LeftButton) && state.dragging) {
        state.dragging = false;
        if (WindowGroup *floating = state.floating) {
            for (const QPointer<AtriumToolButton> &button : std::as_const(state.pendingButtons))
                if (button)
                    button->deleteLater();
            state.pendingButtons.clear();
            hideRubberBand();
            const QPoint position = event ? event->globalPosition().toPoint() : state.lastPosition;
            const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : state.lastModifiers;
            // The final position matters because a new HUD takes over the floating group's
            // geometry.
            moveFloating(position);
            // The target is looked up afresh at the drop point instead of trusting the one tracked
            // during the moves.
            WindowGroup *target = groupAt(position);
            floating->setWindowOpacity(1.0);
            floating->releaseMouse();
            floating->releaseKeyboard();
            QWidget *page = floating->currentWidget();
            if (!target || (modifiers & Qt::ControlModifier)) {
                auto *hud = new HUD(mainWindowWidget(), QUuid::createUuid());
                hud->hide();
                showWidgetInGroup(hud->middleGroup(), page, Raise);
                hud->setGeometry(floating->geometry());
                hud->show();
            } else {
                showWidgetInGroup(target, page, Raise);
            }
            removeUnusedHuds();
            floating->hide();
            // Deferred because the floating group has the mouse and keyboard grabs and may be the
            // object handling this very event.
            floating->deleteLater();
            state.floating = nullptr;
            for (WindowGroup *group : windowGroups())
                group->updateEmptyState();
            state.dropTarget = nullptr;
        }
    }
    // Also reached by a press that never became a drag, which is thereby disarmed.
    state.source = nullptr;
    return true;
}

bool WindowGroup::dragKeyPress(QKeyEvent *event)
{
    DragState &state = drag();
    if (state.floating) {
        // Updates the target at once, without waiting for the next mouse move; dragKeyRelease()
        // restores it from the last position.
        if (event->key() == Qt::Key_Control) {
            hideRubberBand();
            state.dropTarget = nullptr;
        } else if (event->key() == Qt::Key_Escape) {
            endDrag(nullptr);
        }
    }
    return true;
}

bool WindowGroup::dragKeyRelease(QKeyEvent *event)
{
    DragState &state = drag();
    if (state.floating && event->key() == Qt::Key_Control) {
        state.dropTarget = groupAt(state.lastPosition);
        showRubberBand(state.dropTarget);
    }
    return true;
}
