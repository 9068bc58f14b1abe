/*
 * Holds small parts for the shell's views: a dialog frame, two list views, a filter field with a
 * toggle button, and two process-wide lists of URL rules. The variable view creates its actions
 * once and finds them again by menu text when it fills a strip. The URL functions append rules to
 * static lists and search them from the front, so the first registered match decides.
 */
#include "widgets/ShellViewMembers.h"

#include "shell/Actions.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/WidgetStrip.h"
#include "widgets/qt3/Q3Action.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

QuickOpenDialog::QuickOpenDialog(QWidget *parent)
    : AtriumDialog(parent, "quick-open-dialog")
{
    m_mainLayout = new QVBoxLayout(mainFrame());
    m_mainLayout->setContentsMargins(4, 4, 4, 4);
    m_mainLayout->setSpacing(0);
}

void QuickOpenDialog::setMargin(int margin)
{
    m_mainLayout->setContentsMargins(margin, margin, margin, margin);
}

HistoryListView::HistoryListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    // In Qt 3's list view a sort column of -1 turns sorting off, so rows keep the order in which
    // they are placed.
    setSorting(-1);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Double click and Return both end in the virtual openRSSItem, whose body here is empty; the
    // call is resolved when the signal arrives, so a subclass override receives it.
    connect(this, qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::doubleClicked), this,
            [this](Q3ListViewItem *item, const QPoint &, int) { openRSSItem(item); });
    connect(this, &Q3ListView::returnPressed, this, &HistoryListView::openRSSItem);
}

void HistoryListView::openRSSItem(Q3ListViewItem *)
{
}

int HistoryListView::columnKind(int column) const
{
    if (column < 0 || column >= int(m_columnKinds.size()))
        return 0;
    return m_columnKinds[size_t(column)];
}

TraceFilterBox::TraceFilterBox(QWidget *parent)
    : Q3Frame(parent, "trace-filter-box")
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_filterEdit = new AtriumLineEdit(this);
    layout->addWidget(m_filterEdit, 100);
    m_button = new AtriumToolButton(this);
    m_button->setToolTip(QStringLiteral("Include/Exclude Symbols"));
    layout->addWidget(m_button);
    setFocusProxy(m_filterEdit);
    connect(m_button, &QToolButton::clicked, this, &TraceFilterBox::flipFilter);
    // Flips the initial false to true, so the box starts with filterState() true and the Add icon
    // set; nobody outside can be connected yet to hear the signal.
    flipFilter();
}

void TraceFilterBox::flipFilter()
{
    m_filterFlag = !m_filterFlag;
    m_button->setIcon(embeddedIcon(m_filterFlag ? EmbeddedImage::Add : EmbeddedImage::Remove));
    emit filterFlipped();
}

VariableView::VariableView(QWidget *parent, int flags)
    : AtriumListView(parent, "variable-view")
    , m_flags(flags)
{
    auto *radix = new QActionGroup(this);
    radix->setExclusive(true);
    for (const char *text : {"Binary", "Octal", "Decimal", "Hexadecimal", "Unsigned", "Character"}) {
        auto *action = new AtriumAction(this);
        action->setText(QString::fromLatin1(text));
        action->setMenuText(QString::fromLatin1(text));
        action->setCheckable(true);
        radix->addAction(action);
        m_actions.append(action);
    }
    // Exclusive as well, since that is QActionGroup's default: one radix and one display form can
    // be checked at the same time.
    auto *display = new QActionGroup(this);
    for (const char *text : {"String", "Array", "Value", "List"}) {
        auto *action = new AtriumAction(this);
        action->setText(QString::fromLatin1(text));
        action->setMenuText(QString::fromLatin1(text));
        action->setCheckable(true);
        display->addAction(action);
        m_actions.append(action);
    }
    auto *deleteAll = new AtriumAction(this);
    deleteAll->setText(QStringLiteral("Delete All Watches"));
    deleteAll->setMenuText(QStringLiteral("Delete All Watches"));
    m_actions.append(deleteAll);
}

QAction *VariableView::action(const QString &text) const
{
    for (AtriumAction *action : m_actions)
        if (action->menuText() == text)
            return action;
    return nullptr;
}

namespace {
void addActionButton(WidgetStrip *strip, QAction *action)
{
    if (!action)
        return;
    // A Q3Action may place itself on the strip; a plain button is made for other actions and where
    // addTo returns false.
    if (auto *q3 = qobject_cast<Q3Action *>(action); q3 && q3->addTo(strip))
        return;
    auto *button = new QToolButton(strip);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    strip->addWidget(button);
}
} // namespace

void VariableView::addToStrip(WidgetStrip *strip)
{
    // These texts must equal the menu texts set in the constructor; for an unknown text action()
    // returns null and addActionButton silently leaves the button out.
    for (const char *text : {"Binary", "Octal", "Unsigned", "Hexadecimal", "Decimal", "Character"})
        addActionButton(strip, action(QString::fromLatin1(text)));
    strip->addSeparator();
    addActionButton(strip, Actions::findAction(QStringLiteral("DebugLocateMemory")));
    if (m_flags & 1)
        addActionButton(strip, action(QStringLiteral("Delete All Watches")));
}

namespace {
struct Redirection {
    QRegularExpression pattern;
    QUrl target;
};
struct StaticContent {
    QRegularExpression pattern;
    QString content;
};
QList<Redirection> &redirections()
{
    // Built on the first call, so rules can be registered even while static objects of other files
    // are being constructed.
    static QList<Redirection> list;
    return list;
}
QList<StaticContent> &staticContents()
{
    static QList<StaticContent> list;
    return list;
}
bool matchesWhole(const QRegularExpression &pattern, const QString &text)
{
    // Anchoring demands a match of the whole text: the pattern "about" does not match
    // "about:blank", while "about:.*" does. The options are handed on because the new expression
    // would otherwise lose settings such as case-insensitivity.
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions());
    return anchored.match(text).hasMatch();
}
} // namespace

void addUrlRedirection(const QRegularExpression &pattern, const QUrl &target)
{
    redirections().append({pattern, target});
}

void addStaticContent(const QRegularExpression &pattern, const QString &content)
{
    staticContents().append({pattern, content});
}

bool findStaticContent(const QUrl &url, QString *content)
{
    const QString text = url.toString();
    // The output is written only on a match, and the pointer must not be null then; without a
    // match it keeps its old text.
    for (const StaticContent &entry : staticContents())
        if (matchesWhole(entry.pattern, text)) {
            *content = entry.content;
            return true;
        }
    return false;
}

QUrl redirectedUrl(const QUrl &url)
{
    const QString text = url.toString();
    // The target is returned without being tested again, so redirections do not chain.
    for (const Redirection &entry : redirections())
        if (matchesWhole(entry.pattern, text))
            return entry.target;
    return url;
}
