/*
 * Puts editing widgets over a list row and runs the pop-ups they open. The create methods make
 * children of the view's viewport, and each cell paint calls layoutAdornments() to place them. The
 * value and edit slots are empty here and serve as hooks for subclasses, which the widgets'
 * signals call. Open pop-ups send their events through eventFilter() to popupEvent(), which
 * decides between choosing an entry, following the mouse and closing. The widgets are held by
 * guarded pointers because the view, their parent, can delete them first.
 */
#include "widgets/AdornedListViewItem.h"

#include "properties/PropertyClass.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/TargetSelectionWidget.h"
#include "widgets/qt3/Q3ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QIcon>
#include <QKeyEvent>

AdornedListViewItem::AdornedListViewItem(Q3ListView *parent, Q3ListViewItem *after)
    : QObject(nullptr)
    , AtriumListViewItem(parent, after)
{
}

AdornedListViewItem::AdornedListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : QObject(nullptr)
    , AtriumListViewItem(parent, after)
{
}

AdornedListViewItem::~AdornedListViewItem()
{
    // In a destructor the call reaches this class's version, not an override in a subclass.
    removeAdornments();
}

AtriumToolButton *AdornedListViewItem::editButton() const
{
    return m_editButton.data();
}

AtriumLineEdit *AdornedListViewItem::editor() const
{
    return m_editor.data();
}

AtriumListBox *AdornedListViewItem::choiceList() const
{
    return m_choiceList.data();
}

TargetSelectionWidget *AdornedListViewItem::chooser() const
{
    return m_chooser.data();
}

void AdornedListViewItem::adorn()
{
}

void AdornedListViewItem::removeAdornments()
{
    // Deletion is deferred because this can run inside a signal of the same widget. The pointers
    // are cleared at once, so later layouts skip the widgets. Pop-ups are left to closeEditor()
    // and closeChooser().
    if (m_editButton)
        m_editButton->deleteLater();
    if (m_editor)
        m_editor->deleteLater();
    m_editButton = nullptr;
    m_editor = nullptr;
}

void AdornedListViewItem::focusEditor()
{
    if (m_editor)
        m_editor->setFocus(Qt::OtherFocusReason);
}

void AdornedListViewItem::setValue()
{
}

void AdornedListViewItem::setValue(const QString &)
{
}

void AdornedListViewItem::editProperty()
{
}

// Gives the screen position just below the row at the left edge of column 1. The row rectangle
// counts from the viewport but the mapping starts at the view, so header height and frame are
// added. With row bottom 40, header 20, frame 1 and column 0 100 wide from left 0, the point is
// (101, 61) in the view. The caller must have checked that the row is in a view.
QPoint AdornedListViewItem::popupPosition() const
{
    Q3ListView *view = listView();
    const QRect row = view->itemRect(this);
    int y = row.bottom();
    if (!view->header()->isHidden())
        y += view->header()->height();
    return view->mapToGlobal(QPoint(row.left() + view->columnWidth(0) + view->frameWidth(), y + view->frameWidth()));
}

void AdornedListViewItem::showChoiceList(const QStringList &texts, int current)
{
    Q3ListView *view = listView();
    if (!view)
        return;
    // The button opens the list on press, so the matching release may arrive outside the list.
    // While this flag is false, such a release does not close it.
    m_hoverArmed = false;
    m_choiceList = new AtriumListBox(0, view, nullptr, Qt::WindowFlags(Qt::Popup));
    m_choiceList->installEventFilter(this);
    // Mouse events over the entries arrive at the viewport, keys at the list itself, so both need
    // the filter.
    m_choiceList->viewport()->installEventFilter(this);
    m_choiceList->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_choiceList->insertStringList(texts);
    m_choiceList->setCurrentItem(current);
    m_choiceList->setFixedWidth(view->columnWidth(1) + 1);
    m_choiceList->move(popupPosition());
    m_choiceList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_choiceList->setLineWidth(1);
    m_choiceList->setHScrollBarMode(Q3ListBox::AlwaysOff);
    m_choiceList->setVScrollBarMode(Q3ListBox::Auto);
    m_choiceList->setMouseTracking(true);
    m_choiceList->show();
    m_choiceList->setFocus(Qt::OtherFocusReason);
    // The chosen text is dropped on the way to the slot without arguments; an override has to read
    // it from choiceList().
    connect(m_choiceList, qOverload<const QString &>(&Q3ListBox::selected), this,
            qOverload<>(&AdornedListViewItem::setValue));
}

// Works as showChoiceList() does, but fills a chooser from the enumerates and families of the
// property class. Without a view or a class nothing opens.
void AdornedListViewItem::showEnumerationChooser(const PropertyClass *propertyClass, const QString &current)
{
    Q3ListView *view = listView();
    if (!view || !propertyClass)
        return;
    m_hoverArmed = false;
    m_chooser = new TargetSelectionWidget(true, true, true, propertyClass->enumerates(),
                                          propertyClass->families(), view, nullptr, Qt::Popup);
    m_chooser->installEventFilter(this);
    m_chooser->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_chooser->setFixedWidth(view->columnWidth(1) + 1);
    m_chooser->move(popupPosition());
    m_chooser->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_chooser->setLineWidth(1);
    m_chooser->ensurePolished();
    fillMatchList(m_chooser, current);
    m_chooser->show();
    m_chooser->setFocus(Qt::OtherFocusReason);
    connect(m_chooser, &TargetSelectionWidget::selected, this, qOverload<>(&AdornedListViewItem::setValue));
}

// Unlike the edit button, this one acts on press and has the event filter, so a press that just
// closed the pop-up can be swallowed. The size set here is provisional; layoutAdornments() fits it
// to the row.
void AdornedListViewItem::createDropDownButton()
{
    Q3ListView *view = listView();
    m_editButton = new AtriumToolButton(view->viewport(), "edit-toolbutton:flat");
    m_editButton->setFixedSize(14, 14);
    m_editButton->setIcon(embeddedIcon(EmbeddedImage::DropDown));
    m_editButton->installEventFilter(this);
    connect(m_editButton.data(), &QToolButton::pressed, this, &AdornedListViewItem::editProperty);
}

void AdornedListViewItem::createLineEdit()
{
    Q3ListView *view = listView();
    m_editor = new AtriumLineEdit(view->viewport(), "edit-lineedit:flat");
    m_editor->setFocusPolicy(Qt::ClickFocus);
    m_editor->setFrame(false);
    // The text is set before createLineEditor() connects textChanged, so the initial value is not
    // reported as an edit.
    m_editor->setText(text(1));
}

void AdornedListViewItem::createEditButton()
{
    Q3ListView *view = listView();
    m_editButton = new AtriumToolButton(view->viewport(), "edit-toolbutton:flat");
    m_editButton->setFixedSize(14, 14);
    m_editButton->setIcon(embeddedIcon(EmbeddedImage::Edit));
    connect(m_editButton.data(), &QToolButton::clicked, this, &AdornedListViewItem::editProperty);
}

void AdornedListViewItem::createLineEditor()
{
    createLineEdit();
    connect(m_editor.data(), &QLineEdit::textChanged, this, qOverload<const QString &>(&AdornedListViewItem::setValue));
    createEditButton();
}

void AdornedListViewItem::layoutAdornments()
{
    Q3ListView *view = listView();
    if ((!m_editor && !m_editButton) || !view || !view->isVisible())
        return;
    QRect row = view->itemRect(this);
    // A row scrolled out of view has an empty rectangle; it is scrolled in and measured again.
    if (row.isEmpty()) {
        view->ensureItemVisible(this);
        row = view->itemRect(this);
    }
    const int top = row.top(), bottom = row.bottom();
    const int s0 = view->columnWidth(0), s1 = view->columnWidth(1);
    // With columns 100 and 200 wide and a row from 20 to 39, the origin is (102, 20) and 201
    // pixels are available. The button takes a square of 21 at (280, 19), leaving the editor 180
    // wide and 19 high.
    const QPoint origin(s0 + 2, top);
    int available = s1 + 1;
    if (m_editButton) {
        const int side = bottom - top + 2;
        available -= side;
        m_editButton->setFixedSize(side, side);
        m_editButton->move(origin.x() + available - 2, origin.y() - 1);
        m_editButton->show();
        m_editButton->raise();
    }
    if (m_editor) {
        m_editor->setFixedHeight(bottom - top);
        // A column narrower than the button would give a negative width.
        m_editor->setFixedWidth(std::max(0, available));
        m_editor->move(origin);
        m_editor->show();
    }
}

void AdornedListViewItem::paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment)
{
    paintWithEditors(painter, palette, column, width, alignment);
}

void AdornedListViewItem::paintWithEditors(QPainter *painter, const QPalette &palette, int column, int width,
                                           int alignment)
{
    // Placing the widgets during painting makes them follow scrolling and column changes.
    layoutAdornments();
    AtriumListViewItem::paintCell(painter, palette, column, width, alignment);
}

void AdornedListViewItem::closeEditor()
{
    if (!m_choiceList)
        return;
    // The filters go first, so that hiding the list sends no events back into this row.
    m_choiceList->removeEventFilter(this);
    m_choiceList->viewport()->removeEventFilter(this);
    m_choiceList->hide();
    m_choiceList->deleteLater();
    m_choiceList = nullptr;
    if (m_editButton)
        m_editButton->setDown(false);
}

void AdornedListViewItem::closeChooser()
{
    if (!m_chooser)
        return;
    m_chooser->removeEventFilter(this);
    m_chooser->hide();
    m_chooser->deleteLater();
    m_chooser = nullptr;
    if (m_editButton)
        m_editButton->setDown(false);
}

bool AdornedListViewItem::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editButton && watched == m_editButton.data()) {
        // Swallows one press only; the next opens the pop-up again.
        if (event->type() == QEvent::MouseButtonPress && m_swallowNextPress) {
            m_swallowNextPress = false;
            return true;
        }
        return false;
    }
    QWidget *popup = nullptr;
    if (m_choiceList && (watched == m_choiceList.data() || watched == m_choiceList->viewport()))
        popup = static_cast<QWidget *>(watched);
    else if (m_chooser && watched == m_chooser.data())
        popup = m_chooser.data();
    return popup ? popupEvent(popup, event) : false;
}

bool AdornedListViewItem::popupEvent(QWidget *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses inside go on to the pop-up. One outside closes whichever pop-up is open, as each
        // close method does nothing without its own.
        if (watched->rect().contains(mouse->position().toPoint()))
            return false;
        QWidget *under = QApplication::widgetAt(mouse->globalPosition().toPoint());
        m_swallowNextPress = m_editButton && under == m_editButton.data();
        closeEditor();
        closeChooser();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched->rect().contains(mouse->position().toPoint())) {
            // Releasing over an entry chooses it at once, as a double click does.
            QMouseEvent click(QEvent::MouseButtonDblClick, mouse->position(), mouse->globalPosition(),
                              mouse->button(), mouse->buttons(), mouse->modifiers());
            // The sent double click passes through this filter again, lies inside and is let
            // through to the widget.
            QCoreApplication::sendEvent(watched, &click);
            return true;
        }
        if (m_hoverArmed) {
            closeEditor();
            closeChooser();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The first move inside arms the pop-up; from then on a release outside closes it.
        if (!m_hoverArmed) {
            if (watched->rect().contains(mouse->position().toPoint()))
                m_hoverArmed = true;
            return false;
        }
        if (mouse->buttons() == Qt::NoButton && m_choiceList
            && QApplication::widgetAt(mouse->globalPosition().toPoint()) == m_choiceList->viewport()) {
            // The current entry follows the mouse as while dragging with the button held.
            QMouseEvent drag(QEvent::MouseMove, mouse->position(), mouse->globalPosition(), Qt::NoButton,
                             Qt::LeftButton, mouse->modifiers());
            // The copy carries the left button, so on its second pass here it fails the no-button
            // test and reaches the list instead of looping.
            QCoreApplication::sendEvent(watched, &drag);
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            closeEditor();
            closeChooser();
            return true;
        }
        return false;
    default:
        return false;
    }
}
