/*
 * Narrows a grouped list of names while the user types. The constructor only stores the
 * candidates, so the list stays empty until the text changes or fillMatchList is called. Each fill
 * rebuilds the rows, picks a current one and adapts the heights. The focus stays in the filter
 * field, whose event filter passes navigation keys to the list, and a click or Enter ends in
 * choose, which emits the result.
 */
#include "widgets/TargetSelectionWidget.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaletteColor.h"
#include "widgets/SearchBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>

TargetSelectionWidget::TargetSelectionWidget(bool popup, bool resizeToFit, bool focusFilter, const QStringList &names,
                                             const QStringList &groups, QWidget *parent, const char *name,
                                             Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_resizeToFit(resizeToFit)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(popup ? 2 : 0, popup ? 2 : 0, popup ? 2 : 0, popup ? 2 : 0);
    m_layout->setSpacing(popup ? 0 : 4);
    m_filterBox = new SearchBox(this, nullptr, SearchBox::ClearButton);
    m_lineEdit = m_filterBox->lineEdit();
    m_lineEdit->setBadgeText(QStringLiteral("Working"));
    m_layout->addWidget(m_filterBox);
    m_list = new AtriumListBox(0, this);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_list, 100);
    // When there are fewer groups than names, value gives an empty string, and the remaining names
    // join the group without a heading.
    for (int i = 0; i < names.size(); ++i)
        m_candidates.append({groups.isEmpty() ? QString() : groups.value(i), names.at(i)});
    m_lineEdit->installEventFilter(this);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &TargetSelectionWidget::textChanged);
    connect(m_list, qOverload<Q3ListBoxItem *>(&Q3ListBox::clicked), this, &TargetSelectionWidget::choose);
    // Keeps the selected text up to date while the highlight moves, without emitting selected;
    // headings are skipped because they are not selectable.
    connect(m_list, qOverload<int>(&Q3ListBox::highlighted), this, [this](int index) {
        if (Q3ListBoxItem *item = m_list->item(index); item && item->isSelectable())
            m_selectedText = item->text().trimmed();
    });
    setFocusProxy(m_lineEdit);
    if (focusFilter)
        m_lineEdit->setFocus(Qt::OtherFocusReason);
}

Q3ListBox *TargetSelectionWidget::listBox() const
{
    return m_list;
}

void TargetSelectionWidget::setMargin(int margin)
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

void TargetSelectionWidget::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void TargetSelectionWidget::setExtraWidget(QWidget *widget)
{
    m_extraWidget = widget;
    if (widget)
        m_layout->addWidget(widget);
}

void TargetSelectionWidget::textChanged()
{
    fillMatchList(this, QString());
}

void TargetSelectionWidget::choose(Q3ListBoxItem *item)
{
    if (!item || !item->isSelectable())
        return;
    // Rows are inserted with a leading space, which has to go before the name is passed on.
    m_selectedText = item->text().trimmed();
    emit selected(m_selectedText);
}

bool TargetSelectionWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Returning true afterwards keeps the line edit from handling the same key a second
            // time.
            QApplication::sendEvent(m_list, key);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(m_list->item(m_list->currentItem()));
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void fillMatchList(TargetSelectionWidget *widget, const QString &value)
{
    AtriumListBox *list = widget->m_list;
    // Case and extra spaces do not count: "  Foo   Bar " becomes "foo bar". An empty filter is
    // contained in every name, so all candidates appear.
    const QString filter = widget->m_lineEdit->text().toLower().simplified();
    list->clear();
    widget->m_groups.clear();
    for (const auto &candidate : widget->m_candidates)
        if (candidate.second.toLower().contains(filter))
            widget->m_groups[candidate.first].append(candidate.second);
    const QPixmap device = embeddedPixmap(EmbeddedImage::Device);
    // The map is ordered by key, so the names without a group come first and get no heading.
    for (auto group = widget->m_groups.begin(); group != widget->m_groups.end(); ++group) {
        QStringList names = group.value();
        std::sort(names.begin(), names.end());
        if (!group.key().isEmpty())
            new ListBoxTitle(list, group.key());
        for (const QString &name : names)
            list->insertItem(device, u' ' + name);
    }
    if (list->count() > 0) {
        Q3ListBoxItem *found = value.isEmpty() ? nullptr : list->findItem(value, Q3ListBox::Contains);
        // Prefers the row containing the value; otherwise takes the first row, or the second if
        // the first is a heading.
        if (found)
            list->setCurrentItem(found);
        else if (!list->item(0)->isSelectable() && list->count() > 1)
            list->setCurrentItem(1);
        else if (list->item(0)->isSelectable())
            list->setCurrentItem(0);
    }
    const int rowHeight = list->count() > 0 ? list->itemHeight(0) : 0;
    // The height of the first row stands for all. At 18 pixels, 30 rows with a limit of 20 and a
    // frame of 1 give 360 + 2 = 362; an empty list gets 0.
    const int listHeight = rowHeight * std::min(list->count(), widget->m_maximumVisibleRows)
        + (list->count() > 0 ? 2 * list->frameWidth() : 0);
    list->setFixedHeight(listHeight);
    if (widget->m_resizeToFit) {
        const QMargins margins = widget->m_layout->contentsMargins();
        const int extra = widget->m_extraWidget ? widget->m_extraWidget->height() : 0;
        // With a list of 362, a filter box of 24, no extra widget and margins of 2, the whole
        // becomes 390.
        widget->setFixedHeight(listHeight + widget->m_filterBox->sizeHint().height() + extra + margins.top()
                               + margins.bottom());
    }
    list->ensureCurrentVisible();
    if (list->count() > 0) {
        list->show();
        widget->m_lineEdit->setBadgeText(QString());
    } else {
        list->hide();
        widget->m_lineEdit->setBadge(QStringLiteral("No match"), PaletteColor(0xF01), PaletteColor(0xF01));
    }
}
