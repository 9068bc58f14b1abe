/*
 * Combines a line edit with a Browse badge and a floating list of paths that match the typed text.
 * An edit runs textChanged, which asks the matcher for entries, then refills, sizes and shows the
 * list; highlighting an entry copies its path into the field, and clicking it or pressing Return
 * on it also hides the list. The class blocks the field's signals whenever it writes to the field
 * itself, so its own writes start no new search. A derived class takes the mode from a property.
 */
#include "widgets/FileSelectorComboBox.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/FileMatcher.h"
#include "widgets/MatchListBoxItem.h"
#include "widgets/PaletteColor.h"
#include "widgets/SearchBox.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// A null value, or one without a class, gives type -1 and so ends up as ExistingFile.
int modeOf(const PropertyValue *value)
{
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    const int type = propertyClass ? propertyClass->type() : -1;
    return type == PropertyClass::DirPath ? FileSelectorComboBox::Directory
         : type == PropertyClass::FileLocation ? FileSelectorComboBox::AnyFile
                                                : FileSelectorComboBox::ExistingFile;
}
} // namespace

FileSelectorComboBox::FileSelectorComboBox(int mode, QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AtriumFrame(parent, name, flags)
    , m_mode(mode)
{
    setFrameStyle(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_searchBox = new SearchBox(this, nullptr, SearchBox::NoButton);
    m_lineEdit = m_searchBox->lineEdit();
    m_searchBox->setBadge(QStringLiteral("Browse"), PaletteColor(33), PaletteColor(50));
    m_lineEdit->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchBox);
    // The list gets no parent, so the unique_ptr is what deletes it.
    m_matchList = std::make_unique<AtriumListBox>(0, nullptr, nullptr, Qt::WindowFlags(0x40c0b));
    m_matchList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_matchList->setLineWidth(1);
    m_matchList->setFocusPolicy(Qt::NoFocus);
    m_matchList->setHScrollBarMode(Q3ListBox::AlwaysOff);
    m_matchList->hide();
    connect(m_lineEdit, &QLineEdit::textChanged, this, &FileSelectorComboBox::textChanged);
    connect(m_matchList.get(), qOverload<Q3ListBoxItem *>(&Q3ListBox::highlighted), this,
            &FileSelectorComboBox::itemHighlighted);
    connect(m_matchList.get(), qOverload<Q3ListBoxItem *>(&Q3ListBox::clicked), this,
            &FileSelectorComboBox::itemClicked);
    connect(m_searchBox, &SearchBox::badgeClicked, this, &FileSelectorComboBox::browse);
    setFocusProxy(m_lineEdit);
    // FileMatcher lists folders only in mode 1, the value of Directory, so the two numberings must
    // stay in step. The matcher must exist before the first text change, as textChanged uses it
    // unchecked.
    m_matcher = std::make_unique<FileMatcher>(mode);
}

// Defined here because the header only forward-declares the types held by the unique_ptrs, and
// deleting them needs the complete types.
FileSelectorComboBox::~FileSelectorComboBox() = default;

void FileSelectorComboBox::setText(const QString &text)
{
    {
        // With signals off, a text set by code neither marks the field as edited nor opens the
        // match list.
        const QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setText(text);
    }
    m_matchList->hide();
}

QString FileSelectorComboBox::text() const
{
    return m_lineEdit->text();
}

void FileSelectorComboBox::textChanged()
{
    m_edited = true;
    m_matchList->clear();
    const QList<MatchData> matches = m_matcher->matches(m_lineEdit->text());
    if (matches.isEmpty()) {
        m_matchList->hide();
        return;
    }
    {
        // Blocked so that a highlighted signal raised while filling cannot put a match in place of
        // the typed text.
        const QSignalBlocker blocker(m_matchList.get());
        for (const MatchData &match : matches)
            new MatchListBoxItem(match, m_matchList.get());
    }
    // At most 15 rows are shown, and the 2 pixels are the frame line above and below: twenty
    // matches of 16 pixels give 15 * 16 + 2 = 242. The position is global because the list is a
    // separate window.
    int height = 0;
    for (int i = 0; i < std::min(m_matchList->count(), 15); ++i)
        height += m_matchList->itemHeight(i);
    m_matchList->setGeometry(QRect(mapToGlobal(QPoint(0, this->height())), QSize(width(), height + 2)));
    if (isVisible())
        m_matchList->show();
}

void FileSelectorComboBox::browse()
{
    QString chosen;
    if (m_mode == Directory)
        chosen = QFileDialog::getExistingDirectory(this, QString(), text());
    else if (m_mode == AnyFile)
        chosen = QFileDialog::getSaveFileName(this, QString(), text(), QString(), nullptr,
                                              QFileDialog::DontConfirmOverwrite);
    else
        chosen = QFileDialog::getOpenFileName(this, QString(), text());
    if (!chosen.isEmpty())
        setText(chosen);
}

void FileSelectorComboBox::itemHighlighted(Q3ListBoxItem *item)
{
    if (auto *match = dynamic_cast<MatchListBoxItem *>(item)) {
        // Without the block, textChanged would clear the list while one of its items is still
        // being handled.
        const QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setText(match->matchData().text);
    }
}

void FileSelectorComboBox::itemClicked(Q3ListBoxItem *item)
{
    // A null item fails the cast too, so nothing is taken over when there is no match to activate.
    if (!dynamic_cast<MatchListBoxItem *>(item))
        return;
    itemHighlighted(item);
    m_matchList->hide();
}

void FileSelectorComboBox::matchActivated(int index)
{
    itemClicked(m_matchList->item(index));
}

bool FileSelectorComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int count = m_matchList->count();
        const int current = m_matchList->currentItem();
        if (key == Qt::Key_Escape) {
            m_matchList->hide();
        } else if (key == Qt::Key_Tab && count > 0) {
            // Tab wraps round: with 3 matches, 2 goes to 0, and having no current entry also leads
            // to 0. Returning true keeps Qt from moving the focus; without matches the key passes
            // on and does so as usual.
            m_matchList->setCurrentItem(current < 0 || current + 1 >= count ? 0 : current + 1);
            return true;
        } else if (key == Qt::Key_Backtab && count > 0) {
            m_matchList->setCurrentItem(current <= 0 ? count - 1 : current - 1);
            return true;
        }
    }
    return AtriumFrame::eventFilter(watched, event);
}

void FileSelectorComboBox::keyPressEvent(QKeyEvent *event)
{
    const int count = m_matchList->count();
    const int current = m_matchList->currentItem();
    const int visible = m_matchList->numItemsVisible();
    switch (event->key()) {
    case Qt::Key_Up:
        if (current > 0)
            m_matchList->setCurrentItem(current - 1);
        break;
    case Qt::Key_Down:
        if (current + 1 < count)
            m_matchList->setCurrentItem(current + 1);
        break;
    case Qt::Key_Home:
        // In the focused field Home and End belong to the text cursor, so they are passed on and
        // not used for the list.
        if (m_lineEdit->hasFocus()) {
            event->ignore();
            return;
        }
        m_matchList->setCurrentItem(0);
        break;
    case Qt::Key_End:
        if (m_lineEdit->hasFocus()) {
            event->ignore();
            return;
        }
        m_matchList->setCurrentItem(count - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        matchActivated(current);
        // Emitted even without a current match, so a path typed by hand can be confirmed too.
        emit fileSelected();
        break;
    case Qt::Key_PageDown:
        // Current and top entry move by a page and stop at the last one: from 3, with 10 visible
        // of 12, min(13, 11) gives 11.
        m_matchList->setCurrentItem(std::min(current + visible, count - 1));
        m_matchList->setTopItem(std::min(m_matchList->topItem() + visible, count - 1));
        break;
    case Qt::Key_PageUp:
        m_matchList->setCurrentItem(std::max(current - visible, 0));
        m_matchList->setTopItem(std::max(m_matchList->topItem() - visible, 0));
        break;
    default:
        event->ignore();
        return;
    }
}

void FileSelectorComboBox::hideEvent(QHideEvent *event)
{
    // As a separate window, the list would otherwise stay on screen after the field is hidden.
    m_matchList->hide();
    AtriumFrame::hideEvent(event);
}

// The property decides the mode; this class neither reads the text from it nor writes it back.
FileSystemLocationSelectorComboBox::FileSystemLocationSelectorComboBox(PropertyValue *value, QWidget *parent)
    : FileSelectorComboBox(modeOf(value), parent)
    , m_value(value)
{
}

void FileSystemLocationSelectorComboBox::setText(const QString &text)
{
    FileSelectorComboBox::setText(text);
}

QString FileSystemLocationSelectorComboBox::text() const
{
    return FileSelectorComboBox::text();
}
