/*
 * Fills the combo's list box with one FontListItem per family and repeats the recently chosen
 * families in rows above them. A pick in the list and a font accepted in FontDialog end the same
 * way: the selected font is updated, its family moves to the front of the recent list, the recent
 * rows are rebuilt, and then fontSelected and familySelected go out. Key presses in the list are
 * told apart from mouse movement by a flag that eventFilter sets and fontHighlighted clears.
 */
#include "widgets/FontCombo.h"


#include "widgets/FontDialog.h"
#include "widgets/FontListItem.h"
#include "widgets/qt3/Q3ListBox.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>

class FontComboPrivate
{
public:
    int unused1 = 0;
    int unused2 = 0;
    int maximumRecent = 6;
    QStringList symbolFonts;
    bool keyboardHighlight = false;
    bool preview = true;
    QFont selectedFont;
    QStringList recentFonts;
};

namespace {
QStringList fixedPitchFamilies()
{
    QStringList fixed;
    for (const QString &family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            fixed << family;
    return fixed;
}
} // namespace

FontCombo::FontCombo(const QStringList &families, QWidget *parent, const char *name)
    : Q3ComboBox(true, parent, name)
    , d(std::make_unique<FontComboPrivate>())
{
    setUp();
    setFonts(families);
}

FontCombo::FontCombo(QWidget *parent, const char *name)
    : FontCombo(fixedPitchFamilies(), parent, name)
{
}

FontCombo::~FontCombo() = default;

void FontCombo::setUp()
{
    setInsertionPolicy(NoInsertion);
    setAutoCompletion(true);
    setSizeLimit(12);
    setFocusPolicy(Qt::TabFocus);
    connect(this, qOverload<int>(&Q3ComboBox::activated), this, qOverload<int>(&FontCombo::fontActivated));
    connect(this, qOverload<const QString &>(&Q3ComboBox::activated), this,
            qOverload<const QString &>(&FontCombo::fontActivated));
    connect(this, qOverload<int>(&Q3ComboBox::highlighted), this, &FontCombo::fontHighlighted);
    listBox()->setFixedWidth(270);
    listBox()->installEventFilter(this);
}

void FontCombo::setFonts(const QStringList &families)
{
    listBox()->clear();
    // Given a combo, the row's constructor inserts the row into the list box, so the pointer is
    // not needed here.
    for (const QString &family : families)
        new FontListItem(family, this);
}

void FontCombo::setRecentFonts(const QStringList &families)
{
    d->recentFonts = families;
    rebuildRecentRows();
}

void FontCombo::setSymbolFonts(const QStringList &families)
{
    d->symbolFonts = families;
}

QStringList FontCombo::symbolFonts() const
{
    return d->symbolFonts;
}

void FontCombo::setPreview(bool preview)
{
    d->preview = preview;
}

bool FontCombo::preview() const
{
    return d->preview;
}

void FontCombo::setSelectedFont(const QFont &font)
{
    d->selectedFont = font;
}

QFont FontCombo::selectedFont() const
{
    return d->selectedFont;
}

QStringList FontCombo::recentFonts() const
{
    return d->recentFonts;
}

void FontCombo::rebuildRecentRows()
{
    Q3ListBox *list = listBox();
    // Walking from the bottom up keeps the indexes still to be visited valid while rows are
    // deleted.
    for (int i = list->count() - 1; i >= 0; --i)
        if (auto *row = dynamic_cast<FontListItem *>(list->item(i)); row && row->isRecent())
            delete row;
    FontListItem *last = nullptr;
    for (int i = 0; i < d->recentFonts.size(); ++i) {
        // The null combo stops the constructor from appending the row; insertItem then puts it at
        // its place on top.
        auto *row = new FontListItem(d->recentFonts.at(i), nullptr);
        row->setRecent(true);
        list->insertItem(row, i);
        last = row;
    }
    if (last)
        last->setDivider(true);
}

void FontCombo::addRecentFont(const QString &family)
{
    // Removing before prepending moves a known family instead of doubling it: A, B, C with C
    // chosen becomes C, A, B.
    d->recentFonts.removeAll(family);
    d->recentFonts.prepend(family);
    while (d->recentFonts.size() > d->maximumRecent)
        d->recentFonts.removeLast();
    rebuildRecentRows();
    listBox()->setCurrentItem(0);
}

void FontCombo::fontActivated(int row)
{
    auto *item = dynamic_cast<FontListItem *>(listBox()->item(row));
    if (!item)
        return;
    // The family is copied out before addRecentFont runs, because the rebuild deletes the recent
    // rows and the activated item may be one of them.
    d->selectedFont.setFamily(item->ensureFont().family());
    const QFont chosen = d->selectedFont;
    addRecentFont(chosen.family());
    emit fontSelected(chosen);
    emit familySelected(chosen.family());
}

void FontCombo::fontActivated(const QString &)
{
}

void FontCombo::fontHighlighted(int row)
{
    // Only a highlight that follows a key press is copied to the edit field; moving the mouse over
    // rows leaves the text alone.
    if (d->keyboardHighlight)
        if (auto *item = dynamic_cast<FontListItem *>(listBox()->item(row)))
            setEditText(item->ensureFont().family());
    d->keyboardHighlight = false;
}

bool FontCombo::eventFilter(QObject *watched, QEvent *event)
{
    d->keyboardHighlight = watched == listBox() && event->type() == QEvent::KeyPress;
    return Q3ComboBox::eventFilter(watched, event);
}

void FontCombo::chooseFont()
{
    bool ok = false;
    // The false argument offers all families, not just the fixed-pitch ones; cancelling changes
    // nothing.
    const QFont chosen = FontDialog::getFont(&ok, &d->selectedFont, false, this);
    if (!ok)
        return;
    d->selectedFont = chosen;
    addRecentFont(chosen.family());
    emit fontSelected(chosen);
    emit familySelected(chosen.family());
}
