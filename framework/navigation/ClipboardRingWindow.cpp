/*
 * Shows copied texts as a column of buttons and keeps a list of texts in the environment settings.
 * A new text enters through addClipboardItem(), which trims old entries, then adds a checked
 * button whose menu leads to fragmentPaste() or fragmentDelete(). The button's "ringText" property
 * carries the full text, while its label is only a preview. m_entries runs oldest first, whereas
 * the layout runs newest first.
 */
#include "navigation/ClipboardRingWindow.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "shell/DockWindowTable.h"
#include "shell/ShellSettings.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>

namespace {

const char *const kEntryName = "clipboard-ring-button";
constexpr int kMaxVisibleLines = 3;
constexpr int kDefaultMaxEntries = 10;

PropertyValue *ringSetting(const char *key)
{
    return environmentSetting(key);
}

QStringList storedTexts()
{
    const PropertyValue *value = ringSetting("Environment/Clipboard Ring/Contents");
    return value ? value->stringListValue(false) : QStringList();
}

void storeTexts(const QStringList &texts)
{
    if (PropertyValue *value = ringSetting("Environment/Clipboard Ring/Contents"))
        value->setValue(texts.isEmpty() ? QString() : joinSemicolonList(texts));
}

// The default of 10 applies only when the setting is absent; a value that is present is used as it
// stands.
int maxEntries()
{
    const PropertyValue *value = ringSetting("Environment/Clipboard Ring/Max Entries");
    return value ? value->intValue() : kDefaultMaxEntries;
}

} // namespace

ClipboardRingWindow::ClipboardRingWindow(const QString &caption, const QString &name, QWidget *parent,
                                         const char *objectName)
    : AtriumDockWindow(caption, QIcon(), name, parent, objectName)
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *box = new QWidget(scroll);
    box->setBackgroundRole(QPalette::Light);
    box->setAutoFillBackground(true);
    m_layout = new QVBoxLayout(box);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(4);
    m_layout->setAlignment(Qt::AlignTop);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    scroll->setWidget(box);
    boxLayout()->addWidget(scroll, 100);
    setFocusProxy(box);

    const PropertyValue *save = ringSetting("Environment/Clipboard Ring/Save");
    // The saved texts have to be read before the setting is emptied on the next line.
    // addClipboardItem() appends each text to the setting again, so without the emptying every
    // restored text would be stored twice.
    const QStringList saved = save && save->boolValue() ? storedTexts() : QStringList();
    storeTexts({});
    for (const QString &text : saved)
        addClipboardItem(text);
}

QString ClipboardRingWindow::defaultDockSite(const QString &perspective) const
{
    const DockWindowPlace place = DockWindowTable::placeOf(name(), QStringLiteral("ClipboardRingWindow"));
    if (place.perspective && perspective == QLatin1String(place.perspective))
        return QString::fromLatin1(place.specialSite);
    return QString::fromLatin1(place.site);
}

// The list holds guarded pointers, which turn null when a button is destroyed elsewhere; those are
// left out here, so callers get live buttons only.
QList<QToolButton *> ClipboardRingWindow::entries() const
{
    QList<QToolButton *> live;
    for (const QPointer<QToolButton> &entry : m_entries)
        if (entry)
            live << entry;
    return live;
}

QStringList ClipboardRingWindow::texts() const
{
    QStringList list;
    for (QToolButton *entry : entries())
        list << entry->property("ringText").toString();
    return list;
}

// The button group is exclusive, so at most one entry is checked and the first hit is the answer.
QString ClipboardRingWindow::currentText() const
{
    for (QToolButton *entry : entries())
        if (entry->isChecked())
            return entry->property("ringText").toString();
    return QString();
}

QString ClipboardRingWindow::allText() const
{
    return texts().join(QString());
}

void ClipboardRingWindow::cycle()
{
    const QList<QToolButton *> list = entries();
    if (list.isEmpty())
        return;
    qsizetype checked = 0;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i)->isChecked())
            checked = i;
    // Adding the size before the modulo keeps the index from going negative. With three entries
    // and the oldest checked, (0 + 3 - 1) % 3 gives 2, the newest. When nothing is checked, the
    // start index stays 0 and the newest is chosen as well.
    list.at((checked + list.size() - 1) % list.size())->setChecked(true);
}

void ClipboardRingWindow::addClipboardItem(const QString &text)
{
    // Only the checked entry is compared, so a text equal to an older, unchecked entry is added
    // again. A lone line break is refused because its button would have no label.
    if (text.isEmpty() || text == currentText() || text == QLatin1String("\n") || text == QLatin1String("\r"))
        return;
    QStringList stored = storedTexts();
    while (stored.size() > maxEntries()) {
        stored.removeFirst();
        // Both lists are oldest first, so dropping the front of each removes the oldest text and
        // the oldest button. The list is fetched anew on each pass because removeEntry() has just
        // changed it.
        const QList<QToolButton *> list = entries();
        if (!list.isEmpty())
            removeEntry(list.first());
    }
    stored << text;
    storeTexts(stored);

    auto *entry = new QToolButton(m_layout->parentWidget());
    entry->setObjectName(QString::fromLatin1(kEntryName));
    entry->setProperty("ringText", text);
    entry->setAutoRaise(true);
    entry->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    entry->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    entry->setFont(font);
    // Blank lines are skipped so that the preview is not wasted on them; pasting still uses the
    // untouched text in "ringText".
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    entry->setText(lines.mid(0, kMaxVisibleLines).join(QLatin1Char('\n')));
    const int shown = std::min<int>(int(lines.size()), kMaxVisibleLines);
    // Five non-blank lines show as three, giving three line heights plus 4 pixels. A text of line
    // breaks alone has no lines to show, and the lower bound of 1 keeps its button one line high.
    entry->setFixedHeight(QFontMetrics(font).lineSpacing() * std::max(shown, 1) + 4);
    entry->setCheckable(true);
    m_group->addButton(entry);
    // Checking the new button in the exclusive group unchecks the previous one, which makes the
    // newest text the current one and the point cycle() starts from.
    entry->setChecked(true);

    // The menu has to be a child of the button and its actions children of the menu, since
    // entryOf() finds the button by climbing those parents.
    auto *menu = new QMenu(entry);
    QAction *paste = menu->addAction(tr("&Paste"));
    paste->setStatusTip(tr("Pastes the item into the active document."));
    QAction *remove = menu->addAction(tr("&Delete"));
    remove->setStatusTip(tr("Removes the item from the clipboard ring."));
    connect(paste, &QAction::triggered, this, &ClipboardRingWindow::fragmentPaste);
    connect(remove, &QAction::triggered, this, &ClipboardRingWindow::fragmentDelete);
    entry->setMenu(menu);
    entry->setPopupMode(QToolButton::InstantPopup);

    m_layout->insertWidget(0, entry);
    m_entries << entry;
    entry->show();
}

void ClipboardRingWindow::clearRing()
{
    // The search goes by object name rather than through m_entries, so it also reaches a button
    // that fragmentDelete() has delisted but that is still waiting for its deferred deletion.
    for (QToolButton *entry : m_layout->parentWidget()->findChildren<QToolButton *>(QString::fromLatin1(kEntryName)))
        delete entry;
    m_entries.clear();
    storeTexts({});
}

// Climbs from the signal's sender to the listed button that owns it: a menu action leads to its
// menu, then to the button. The result is null for a null sender or a button no longer in
// m_entries.
QToolButton *ClipboardRingWindow::entryOf(QObject *origin) const
{
    for (QObject *object = origin; object; object = object->parent())
        if (auto *entry = qobject_cast<QToolButton *>(object); entry && m_entries.contains(entry))
            return entry;
    return nullptr;
}

void ClipboardRingWindow::fragmentClicked()
{
    if (QToolButton *entry = entryOf(sender()))
        emit pasteText(entry->property("ringText").toString());
}

void ClipboardRingWindow::fragmentPaste()
{
    // A plain call leaves sender() unchanged, so fragmentClicked() still sees the Paste action
    // that triggered this slot.
    fragmentClicked();
}

void ClipboardRingWindow::fragmentDelete()
{
    if (QToolButton *entry = entryOf(sender())) {
        // Delisting comes first, so entries() and texts() leave the button out even while it still
        // exists.
        m_entries.removeAll(entry);
        // The menu that sent the command is the entry's child; it goes once the menu is done.
        entry->deleteLater();
    }
}

void ClipboardRingWindow::removeEntry(QToolButton *entry)
{
    m_entries.removeAll(entry);
    delete entry;
}
