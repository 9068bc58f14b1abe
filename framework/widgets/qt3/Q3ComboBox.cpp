/*
 * Builds a drop-down selector from a popup list box and an optional line edit. The list box holds
 * the entries and the current index, so the entry methods forward to it, while this widget adds
 * the painting, the popup placement and the signals. A choice in the popup runs through
 * listItemChosen to activateIndex, which the arrow keys use as well; Return in the line edit runs
 * through editReturnPressed, which may add an entry. The methods rely on m_listBox being set, so
 * the constructor installs one.
 */
#include "widgets/qt3/Q3ComboBox.h"

#include "widgets/qt3/Q3ListBox.h"
#include "widgets/qt3/Q3ListBoxItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

Q3ComboBox::Q3ComboBox(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setListBox(new Q3ListBox(this, nullptr, Qt::Popup));
}

Q3ComboBox::Q3ComboBox(bool editable, QWidget *parent, const char *name)
    : Q3ComboBox(parent, name)
{
    setEditable(editable);
}

Q3ComboBox::~Q3ComboBox() = default;

int Q3ComboBox::count() const
{
    return m_listBox->count();
}

void Q3ComboBox::insertItem(const QString &text, int index)
{
    m_listBox->insertItem(text, index);
    // The first entry to arrive becomes current, so the closed box has something to show. This
    // emits no activated signal.
    if (currentItem() < 0)
        setCurrentItem(0);
    // sizeHint depends on the widest entry, so layouts have to ask for it again.
    updateGeometry();
    update();
}

void Q3ComboBox::insertItem(const QPixmap &pixmap, int index)
{
    insertItem(pixmap, QString(), index);
}

void Q3ComboBox::insertItem(const QPixmap &pixmap, const QString &text, int index)
{
    m_listBox->insertItem(pixmap, text, index);
    if (currentItem() < 0)
        setCurrentItem(0);
    updateGeometry();
    update();
}

void Q3ComboBox::insertStringList(const QStringList &texts, int index)
{
    for (const QString &text : texts) {
        insertItem(text, index);
        // Advancing keeps the texts in order: two texts inserted at 2 land at 2 and 3. A negative
        // index stays put and appends each text.
        if (index >= 0)
            ++index;
    }
}

void Q3ComboBox::removeItem(int index)
{
    m_listBox->removeItem(index);
    update();
}

void Q3ComboBox::clear()
{
    m_listBox->clear();
    if (m_lineEdit)
        m_lineEdit->clear();
    update();
}

QString Q3ComboBox::text(int index) const
{
    return m_listBox->text(index);
}

const QPixmap *Q3ComboBox::pixmap(int index) const
{
    const Q3ListBoxItem *entry = m_listBox->item(index);
    return entry ? entry->pixmap() : nullptr;
}

// The replacement is a plain text entry, so a pixmap the old entry had is dropped.
void Q3ComboBox::changeItem(const QString &text, int index)
{
    if (index < 0 || index >= count())
        return;
    // Has to be read before the removal, which moves the current index.
    const bool wasCurrent = index == currentItem();
    m_listBox->removeItem(index);
    m_listBox->insertItem(text, index);
    // With three entries and 1 current, removal leaves the index at 1, inserting at 1 pushes it to
    // 2, and this call brings it back to 1.
    if (wasCurrent)
        setCurrentItem(index);
    update();
}

int Q3ComboBox::currentItem() const
{
    return m_listBox->currentItem();
}

// Ignores an index out of range and emits no activated. The line edit is rewritten even if the
// index is already current, which replaces typed text.
void Q3ComboBox::setCurrentItem(int index)
{
    if (index < 0 || index >= count())
        return;
    m_listBox->setCurrentItem(index);
    if (m_lineEdit)
        m_lineEdit->setText(text(index));
    update();
}

QString Q3ComboBox::currentText() const
{
    // The typed text counts here even if no entry has it.
    if (m_lineEdit)
        return m_lineEdit->text();
    return text(currentItem());
}

void Q3ComboBox::setCurrentText(const QString &text)
{
    if (m_lineEdit)
        m_lineEdit->setText(text);
    else if (currentItem() >= 0)
        changeItem(text, currentItem());
}

void Q3ComboBox::setEditText(const QString &text)
{
    if (m_lineEdit)
        m_lineEdit->setText(text);
}

void Q3ComboBox::setEditable(bool editable)
{
    if (editable == this->editable())
        return;
    if (editable)
        setLineEdit(new QLineEdit(this));
    else {
        delete m_lineEdit;
        m_lineEdit = nullptr;
    }
}

void Q3ComboBox::setLineEdit(QLineEdit *edit)
{
    if (!edit || edit == m_lineEdit)
        return;
    delete m_lineEdit;
    m_lineEdit = edit;
    edit->setParent(this);
    edit->setFrame(false);
    setFocusProxy(edit);
    // Connected before the text is filled in below, so textChanged also reports that first text if
    // it differs from what the edit held.
    connect(edit, &QLineEdit::textChanged, this, &Q3ComboBox::textChanged);
    connect(edit, &QLineEdit::returnPressed, this, &Q3ComboBox::editReturnPressed);
    if (currentItem() >= 0)
        edit->setText(text(currentItem()));
    layoutEdit();
    // Reparenting hides a widget, so it needs an explicit show.
    edit->show();
}

void Q3ComboBox::setListBox(Q3ListBox *listBox)
{
    if (!listBox || listBox == m_listBox)
        return;
    // The old list box destroys its entries with it; none are carried over to the new one.
    delete m_listBox;
    m_listBox = listBox;
    if (listBox->parentWidget() != this)
        listBox->setParent(this, listBox->windowFlags() | Qt::Popup);
    listBox->hide();
    connectListBox();
}

void Q3ComboBox::connectListBox()
{
    // The filter lets eventFilter see Escape before the list box does.
    m_listBox->installEventFilter(this);
    connect(m_listBox, qOverload<Q3ListBoxItem *>(&Q3ListBox::clicked), this, &Q3ComboBox::listItemChosen);
    connect(m_listBox, qOverload<Q3ListBoxItem *>(&Q3ListBox::returnPressed), this, &Q3ComboBox::listItemChosen);
    connect(m_listBox, qOverload<int>(&Q3ListBox::highlighted), this, [this](int index) {
        // The list box also emits highlighted when the current entry is set from code; with the
        // popup closed, such changes are not passed on.
        if (!m_listBox->isVisible())
            return;
        emit highlighted(index);
        emit highlighted(text(index));
    });
}

void Q3ComboBox::listItemChosen(Q3ListBoxItem *item)
{
    // Gives -1 for an entry that is not in the list box, and then nothing is activated.
    const int index = m_listBox->index(item);
    // Closed first, so slots connected to activated run without the popup in the way.
    hidePopup();
    if (index >= 0)
        activateIndex(index);
}

void Q3ComboBox::activateIndex(int index)
{
    setCurrentItem(index);
    emit activated(index);
    emit activated(text(index));
}

void Q3ComboBox::editReturnPressed()
{
    if (!m_lineEdit)
        return;
    // Kept as a copy, because slots on the first activated signal may change the line edit before
    // the second one is emitted.
    const QString typed = m_lineEdit->text();
    int index = -1;
    // The comparison is case sensitive and stops at the first match, which is then chosen instead
    // of inserting the text again.
    for (int i = 0; i < count() && index < 0; ++i)
        if (text(i) == typed)
            index = i;
    if (index < 0 && m_policy != NoInsertion && (m_duplicates || index < 0)) {
        // Here -1 means append: with entries a and b, typing c under AtBottom appends it, and the
        // index becomes 3 - 1 = 2.
        const int position = m_policy == AtTop ? 0 : m_policy == AtCurrent ? currentItem() : -1;
        if (m_policy == AtCurrent && position >= 0)
            changeItem(typed, position);
        else
            insertItem(typed, position);
        index = position < 0 ? count() - 1 : position;
    }
    if (index >= 0) {
        // Goes straight to the list box, since the line edit already shows this text.
        m_listBox->setCurrentItem(index);
        emit activated(index);
    }
    // Sent even when no entry was found or added, as under NoInsertion; only the index signal is
    // skipped then.
    emit activated(typed);
}

void Q3ComboBox::popup()
{
    if (count() == 0)
        return;
    // With 25 entries and a limit of 10 the popup shows 10 rows; a limit of 0 or less still shows
    // one.
    const int rows = std::min(count(), std::max(1, m_sizeLimit));
    int height = 0;
    for (int i = 0; i < rows; ++i)
        height += m_listBox->itemHeight(i);
    height += 2 * m_listBox->frameWidth();
    const int width = std::max(this->width(), m_listBox->minimumWidth());
    QPoint position = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // Opens upwards if there is no room below. A box at y 700, 24 high, with a 200 high popup
        // would reach 924; if the screen area ends at 899, the popup moves to 500.
        if (position.y() + height > available.bottom())
            position.setY(mapToGlobal(QPoint(0, 0)).y() - height);
    }
    m_listBox->setGeometry(QRect(position, QSize(width, height)));
    m_listBox->show();
    m_listBox->raise();
    m_listBox->setFocus(Qt::PopupFocusReason);
    // Comes last because scrolling depends on the viewport height, which follows from the geometry
    // set above.
    m_listBox->ensureCurrentVisible();
}

void Q3ComboBox::hidePopup()
{
    m_listBox->hide();
}

bool Q3ComboBox::isPopupVisible() const
{
    return m_listBox->isVisible();
}

QRect Q3ComboBox::editRect() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = editable();
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

void Q3ComboBox::layoutEdit()
{
    if (m_lineEdit)
        m_lineEdit->setGeometry(editRect());
}

QSize Q3ComboBox::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Eight letters give a minimum text width, so an empty box does not collapse.
    int textWidth = metrics.horizontalAdvance(QStringLiteral("XXXXXXXX"));
    for (int i = 0; i < count(); ++i)
        textWidth = std::max(textWidth, m_listBox->item(i)->width(m_listBox));
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = editable();
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                     QSize(textWidth, std::max(metrics.height(), 14) + 2), this);
}

QSize Q3ComboBox::minimumSizeHint() const
{
    // The height matches sizeHint because the vertical size policy is fixed; only the width may
    // shrink.
    return QSize(40, sizeHint().height());
}

void Q3ComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = editable();
    option.frame = true;
    // The line edit covers the field of an editable box, so neither text nor icon is painted under
    // it.
    option.currentText = editable() ? QString() : currentText();
    if (const QPixmap *picture = pixmap(currentItem()); picture && !editable()) {
        option.currentIcon = QIcon(*picture);
        option.iconSize = picture->size();
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!editable())
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void Q3ComboBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutEdit();
}

void Q3ComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (isPopupVisible())
        hidePopup();
    else
        popup();
}

void Q3ComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Tested before the plain Down key below, which would otherwise change the entry instead of
    // opening the list.
    if ((key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || key == Qt::Key_F4) {
        popup();
        return;
    }
    if (key == Qt::Key_Up && currentItem() > 0) {
        activateIndex(currentItem() - 1);
        return;
    }
    if (key == Qt::Key_Down && currentItem() + 1 < count()) {
        activateIndex(currentItem() + 1);
        return;
    }
    // Up on the first entry and Down on the last end here too, so the parent widget gets a chance
    // at them.
    event->ignore();
}

bool Q3ComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listBox && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            hidePopup();
            // Returning true consumes the key, so the list box never handles it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
