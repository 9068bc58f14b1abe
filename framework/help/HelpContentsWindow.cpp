/*
 * Reads binary contents files into a tree and moves between help pages through it.
 * loadContentsFile passes over the link table and lets readNode build the items recursively; a
 * hidden column keeps each item's URL, which itemKey turns into the normalized form used for
 * comparing. Clicking or stepping to an entry ends in contentsClicked, which sends the key to the
 * main window, while syncContents goes the other way and selects the entry of an address without
 * following it. Both refresh the next and previous commands.
 */
#include "help/HelpContentsWindow.h"

#include "base/Directories.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/EmbeddedImages.h"

#include <QBoxLayout>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace {

// A damaged file must not nest the tree deeper than any real table of contents.
constexpr int kMaxDepth = 64;
// Kept on the title column; true for http entries, which open on a double click instead of a
// single one.
constexpr int kExternalRole = Qt::UserRole + 1;

void enableCommand(const char *name, bool on)
{
    // Without the action table or the named command, nothing happens.
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            command->setEnabled(on);
}

} // namespace

HelpContentsWindow::HelpContentsWindow(QWidget *mainWindow)
    : AtriumDockWindow(QStringLiteral("&Contents"), embeddedIcon(EmbeddedImage::FolderOpen),
                       QStringLiteral("HelpContentsWindow"), mainWindow, "$ide_help_window")
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("help-contents-tree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Title"), QString()});
    // The column is hidden from the user, but its text is the stored address that itemKey reads.
    m_tree->setColumnHidden(UrlColumn, true);
    m_tree->header()->hide();
    m_tree->setRootIsDecorated(false);
    m_tree->setSortingEnabled(false);
    boxLayout()->addWidget(m_tree);
    setFocusProxy(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { contentsClicked(item); });
    // Keyboard activation takes the same path as a click.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { contentsClicked(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { contentsDoubleClicked(item); });
}

QString HelpContentsWindow::defaultDockSite(const QString &) const
{
    return QStringLiteral("DockRightTop");
}

QString HelpContentsWindow::homePage()
{
    return installationDirectory() + QStringLiteral("/html/home.htm");
}

QString HelpContentsWindow::normalizeHelpLocation(const QString &url)
{
    const QUrl parsed(url);
    if (parsed.scheme() != QLatin1String("file"))
        return url;
    const QString path = parsed.toLocalFile();
    // "file:intro/a.htm" becomes the path "html/intro/a.htm" under the installation directory,
    // without a scheme.
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        return QDir::cleanPath(
            QFileInfo(installationDirectory() + QStringLiteral("/html/") + path).absoluteFilePath());
    return QDir::cleanPath(url);
}

QString HelpContentsWindow::itemKey(const QTreeWidgetItem *item)
{
    return item ? normalizeHelpLocation(item->text(UrlColumn)) : QString();
}

void HelpContentsWindow::clearContents()
{
    m_tree->clear();
}

bool HelpContentsWindow::loadContentsFile(const QString &path, QTreeWidgetItem *parent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    // The version fixes how strings are encoded in the stream, so the files read alike whichever
    // Qt the program runs with.
    stream.setVersion(QDataStream::Qt_4_8);
    qint32 links = 0;
    stream >> links;
    // The entries are read only to reach the tree that starts right after them. Checking the
    // status in the loop ends it at once when a damaged count runs past the data.
    for (qint32 i = 0; i < links && stream.status() == QDataStream::Ok; ++i) {
        QString label;
        QString url;
        stream >> label >> url;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    // Page addresses in the tree are relative to the folder of the contents file.
    const QString base = QFileInfo(path).absolutePath();
    // The word index that follows is for the search, which this window does not offer yet.
    return readNode(stream, parent, base, 0);
}

bool HelpContentsWindow::readNode(QDataStream &stream, QTreeWidgetItem *parent, const QString &baseDirectory,
                                  int depth)
{
    qint32 children = 0;
    QString title;
    QString url;
    qint32 topic = 0;
    // A node is its child count, title, address and topic number, followed by its children. The
    // topic number is not used, but must be read to keep the stream in step.
    stream >> children >> title >> url >> topic;
    // Checked before the item is made, so a node that fails to read leaves nothing in the tree.
    if (stream.status() != QDataStream::Ok || depth > kMaxDepth)
        return false;
    bool external = false;
    // An http address is kept and marked external. A page "intro.htm" from a contents file in
    // /opt/docs becomes "/opt/docs/intro.htm", and an empty address stays empty, which marks a
    // heading.
    if (QUrl(url).scheme() == QLatin1String("http"))
        external = true;
    else if (!url.isEmpty())
        url = baseDirectory + QLatin1Char('/') + url;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(TitleColumn, title);
    item->setText(UrlColumn, url);
    item->setData(TitleColumn, kExternalRole, external);
    if (depth == 0) {
        item->setExpanded(true);
        // A top-level root can be expanded and made current, but not selected.
        if (!parent)
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    }
    // After a failed child the stream's position is unknown, so each deeper level stops and passes
    // false up. The root turns that into true: the items read so far stay, and the file counts as
    // loaded.
    for (qint32 i = 0; i < children; ++i)
        if (!readNode(stream, item, baseDirectory, depth + 1))
            return depth == 0;
    return true;
}

QTreeWidgetItem *HelpContentsWindow::findContentsItem(const QString &url) const
{
    const QString key = normalizeHelpLocation(url);
    // The walk goes in tree order, so the first of several entries with the same key wins.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (itemKey(*it) == key)
            return *it;
    return nullptr;
}

QStringList HelpContentsWindow::entryFor(const QString &url) const
{
    QTreeWidgetItem *entry = findContentsItem(url);
    if (!entry)
        return {};
    QTreeWidgetItem *page = entry;
    // Climbs from an anchor's entry to the page that holds it: for "/h/a.htm#opts" below
    // "/h/a.htm", the result pairs the anchor's address with the page's title. A top-level entry
    // ends the climb even if its key has a "#".
    while (itemKey(page).contains(QLatin1Char('#')) && page->parent())
        page = page->parent();
    return {entry->text(UrlColumn), page->text(TitleColumn)};
}

void HelpContentsWindow::syncContents(const QString &url)
{
    QTreeWidgetItem *entry = findContentsItem(url);
    // An anchor without its own entry falls back to its page: "/h/a.htm#x" selects "/h/a.htm".
    if (!entry && url.contains(QLatin1Char('#'))) {
        const QString page = url.left(url.indexOf(QLatin1Char('#')));
        for (QTreeWidgetItemIterator it(m_tree); *it && !entry; ++it)
            if (itemKey(*it) == page)
                entry = *it;
    }
    if (entry) {
        m_tree->clearSelection();
        m_tree->setCurrentItem(entry);
        entry->setSelected(true);
        m_tree->scrollToItem(entry);
    }
    // Runs without a match too; the former selection then stays as it was.
    updateTopicActions();
}

QTreeWidgetItem *HelpContentsWindow::stepTopic(int direction) const
{
    // The current item serves when nothing is selected, as with a root that cannot be selected.
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    QTreeWidgetItem *item = selected.isEmpty() ? m_tree->currentItem() : selected.first();
    if (!item)
        return nullptr;
    // Headings without a page are passed over.
    do
        item = direction > 0 ? m_tree->itemBelow(item) : m_tree->itemAbove(item);
    while (item && itemKey(item).isEmpty());
    return item;
}

QTreeWidgetItem *HelpContentsWindow::nextTopicItem() const
{
    return stepTopic(1);
}

QTreeWidgetItem *HelpContentsWindow::previousTopicItem() const
{
    return stepTopic(-1);
}

void HelpContentsWindow::nextTopic()
{
    setTopic(nextTopicItem());
}

void HelpContentsWindow::previousTopic()
{
    setTopic(previousTopicItem());
}

void HelpContentsWindow::setTopic(QTreeWidgetItem *item)
{
    // The slot is public, so a null item or one from another tree is turned away.
    if (!item || item->treeWidget() != m_tree)
        return;
    m_tree->clearSelection();
    m_tree->setCurrentItem(item);
    item->setSelected(true);
    m_tree->scrollToItem(item);
    // Selecting an item from code emits no itemClicked, so the page is followed by a direct call.
    contentsClicked(item);
}

void HelpContentsWindow::contentsClicked(QTreeWidgetItem *item)
{
    updateTopicActions();
    const QString key = itemKey(item);
    // The empty key also covers a null item, which keeps the data call from being reached with
    // one.
    if (key.isEmpty() || item->data(TitleColumn, kExternalRole).toBool())
        return;
    // Loading a solution replaces the open one: the user confirms it first.
    const QString suffix = QFileInfo(key).suffix();
    if (suffix.compare(QLatin1String("qoProject"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("vlp"), Qt::CaseInsensitive) == 0) {
        const QString text =
            QStringLiteral("You selected a solution file.  Continue and load '%1'?").arg(item->text(TitleColumn));
        // Only the answer 1 goes on to follow the link.
        if (showMessageBox(4, window(), QString(), QStringLiteral("Change solution?"), text, 1, 0x302) != 1)
            return;
    }
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->linkClicked(key);
}

void HelpContentsWindow::contentsDoubleClicked(QTreeWidgetItem *item)
{
    const QString key = itemKey(item);
    // The reverse of the test in contentsClicked: local pages were already followed by the click.
    if (key.isEmpty() || !item->data(TitleColumn, kExternalRole).toBool())
        return;
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->linkClicked(key);
}

void HelpContentsWindow::updateTopicActions()
{
    // Each command is enabled only while a page lies in its direction, so both follow the
    // selection.
    enableCommand("HelpNextTopic", nextTopicItem() != nullptr);
    enableCommand("HelpPrevTopic", previousTopicItem() != nullptr);
}

void HelpContentsWindow::populatePackages()
{
}
