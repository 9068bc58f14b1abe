/*
 * Shows a device tree as rows of nodes and properties and records edited values as overlay
 * entries. The constructor reads the overlay, then buildTree parses the source and marks
 * properties that the overlay already holds in bold. An edit passes from startRename, which saves
 * the old value, to itemRenamed, which restores its delimiters and stores it under the parent
 * row's first column and the property name. The search box and the check box both lead to
 * applyFilter, which opens and closes branches without hiding rows. editDeviceTreeOverlay connects
 * all this to the files.
 */
#include "projectui/DTSEditDialog.h"

#include "projectui/LogoTitle.h"

#include "properties/PropertyClassList.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaletteColor.h"
#include "widgets/SearchBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <functional>

DTSListViewItem::DTSListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &name,
                                 const QString &value)
    : AtriumListViewItem(parent, after)
{
    setText(0, name);
    setText(1, value);
    // Only the value column can be edited; the name is part of the overlay key and stays fixed.
    setRenameEnabled(1, true);
    m_valueBefore = value;
}

// Variant for a property without an enclosing node, which becomes a top-level row of the list.
DTSListViewItem::DTSListViewItem(Q3ListView *parent, Q3ListViewItem *after, const QString &name,
                                 const QString &value)
    : AtriumListViewItem(parent, after)
{
    setText(0, name);
    setText(1, value);
    setRenameEnabled(1, true);
    m_valueBefore = value;
}

void DTSListViewItem::startRename(int column)
{
    // The old text has to be saved before editing begins, because the cell already holds the new
    // text when itemRenamed runs.
    m_valueBefore = text(column);
    Q3ListViewItem::startRename(column);
}

namespace {
// A cursor over the tokens; past the end it yields the empty token.
class Tokens
{
public:
    explicit Tokens(const QString &text)
        : m_tokens(tokenizeDeviceTree(text))
    {
    }
    QString next() { return m_at < m_tokens.size() ? m_tokens.at(m_at++) : QString(); }

private:
    QStringList m_tokens;
    qsizetype m_at = 0;
};
} // namespace

DTSEditDialog::DTSEditDialog(QWidget *parent, const QString &deviceTree, const QString &overlay)
    : AtriumDialog(parent, "DTSEditDialog", true, "DTS Edit Dialog", QSize(int(600 * 1.618), 600),
                   Qt::WindowFlags(0x3000))
{
    setCaption(QStringLiteral("Device Tree"));
    setColoredTitle(QString(), PaletteColor(62));
    setLogoTitle(titleLabel(), QStringLiteral("Edit Device Tree Properties"));
    auto *body = new QVBoxLayout(mainFrame());
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(5);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new SearchBox(mainFrame());
    m_search->setDescription(QStringLiteral("Search Properties"));
    m_search->setMinimumWidth(50);
    row->addWidget(m_search);
    m_showOverlayed = new QCheckBox(QStringLiteral("Show Overlayed Properties"), mainFrame());
    row->addWidget(m_showOverlayed);
    body->addLayout(row);
    m_list = new AtriumListView(mainFrame(), "dts-property-list", {}, AtriumListView::BoxFrame);
    m_list->addColumn(QStringLiteral("name"));
    m_list->addColumn(QStringLiteral("value"));
    m_list->setLineWidth(1);
    m_list->setItemMargin(1);
    m_list->setRootIsDecorated(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A sort column of -1 turns sorting off, so rows keep the order of the source text.
    m_list->setSorting(-1);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    body->addWidget(m_list);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &DTSEditDialog::textChanged);
    connect(m_showOverlayed, &QCheckBox::stateChanged, this, &DTSEditDialog::showOverlayedChanged);
    connect(m_list, &Q3ListView::itemRenamed, this,
            [this](Q3ListViewItem *item, int column, const QString &) { itemRenamed(item, column); });
    addStandardButtons(0x2101, 0x4202);
    // The overlay has to be read before buildTree runs, since buildTree asks it for each property
    // whether to show the row in bold.
    m_overlay.read(overlay);
    buildTree(deviceTree);
    if (Q3ListViewItem *root = m_list->firstChild())
        root->setOpen(true);
}

void DTSEditDialog::setOverlay(const QString &label, const QString &name, const QString &value)
{
    m_overlay.set(label, name, value);
}

// Parses in a single pass. current is the innermost open node: an opening brace moves it down to
// the new row and a closing brace moves it back to the parent. Input that stops early leaves the
// rows built so far.
void DTSEditDialog::buildTree(const QString &deviceTree)
{
    Tokens tokens(deviceTree);
    // Content outside any node (before the root or after it closed, such as a reference
    // block) has no parent row: it is shown at the top level.
    Q3ListViewItem *current = nullptr;
    // Finds the row after which a new one is inserted, so that siblings are appended in source
    // order; null means there are none yet.
    auto lastChild = [this](Q3ListViewItem *parent) -> Q3ListViewItem * {
        Q3ListViewItem *last = parent ? parent->firstChild() : m_list->firstChild();
        while (last && last->nextSibling())
            last = last->nextSibling();
        return last;
    };
    for (QString token = tokens.next(); !token.isEmpty(); token = tokens.next()) {
        if (token == QLatin1String("/")) {
            token = tokens.next();
            // The version line "/dts-v1/;" arrives as "/", "dts-v1", "/" and ";", so the last two
            // tokens are dropped here.
            if (token == QLatin1String("dts-v1")) {
                tokens.next();
                tokens.next();
            } else if (token == QLatin1String("{")) {
                auto *root = current ? new AtriumListViewItem(current, lastChild(current))
                                     : new AtriumListViewItem(m_list, lastChild(nullptr));
                root->setText(0, QStringLiteral("/"));
                current = root;
            }
            continue;
        }
        if (token == QLatin1String("}")) {
            // A closing brace with no open node leaves current null. The token read next is the
            // semicolon that follows the brace.
            current = current ? current->parent() : nullptr;
            tokens.next();
            continue;
        }
        QString name = token;
        QString label;
        token = tokens.next();
        // What was read first turns out to be a label, so the name is collected afresh from the
        // tokens behind the colon.
        if (token == QLatin1String(":")) {
            label = name;
            name.clear();
            token = tokens.next();
        }
        // Names may span several tokens because "@" stands alone: "uart0: serial@4000 {" gives
        // label "uart0" and the name "serial@4000", joined from "serial", "@" and "4000".
        while (!token.isEmpty() && token != QLatin1String("{") && token != QLatin1String("=")
               && token != QLatin1String(";")) {
            name += token;
            token = tokens.next();
        }
        if (token == QLatin1String("{")) {
            // Column 0 has to be filled because it is the node's part of the overlay key. An
            // unlabelled node such as "cpus {" therefore shows its name there and leaves column 1
            // empty.
            if (label.isEmpty()) {
                label = name;
                name.clear();
            }
            auto *node = current ? new AtriumListViewItem(current, lastChild(current))
                                 : new AtriumListViewItem(m_list, lastChild(nullptr));
            node->setText(0, label);
            node->setText(1, name);
            node->setPixmap(0, embeddedPixmap(EmbeddedImage::Device));
            current = node;
        } else if (token == QLatin1String("=") || token == QLatin1String(";")) {
            QString value;
            if (token == QLatin1String("=")) {
                // Tokens are joined with single spaces, so "<0x40 0x10>" is shown as "< 0x40 0x10
                // >". A property ended directly by a semicolon keeps an empty value.
                for (token = tokens.next(); !token.isEmpty() && token != QLatin1String(";"); token = tokens.next()) {
                    if (!value.isEmpty())
                        value += QLatin1Char(' ');
                    value += token;
                }
            }
            DTSListViewItem *property = current ? new DTSListViewItem(current, lastChild(current), name, value)
                                                : new DTSListViewItem(m_list, lastChild(nullptr), name, value);
            const QString nodeText = current ? current->text(0) : QString();
            property->setBold(isOverlayed(nodeText, name));
        }
    }
}

void DTSEditDialog::itemRenamed(Q3ListViewItem *item, int column)
{
    auto *row = dynamic_cast<DTSListViewItem *>(item);
    // Node rows are not DTSListViewItem objects, so they are ignored here, as are changes in the
    // name column.
    if (!row || column != 1)
        return;
    QString value = row->text(1).simplified();
    const QString before = row->valueBefore();
    // One delimiter at either end of the old value is enough to choose the style. With "< 0x10 >"
    // before, typing 0x20 stores "<0x20>"; a new value that already has its brackets is left
    // alone.
    if (before.startsWith(QLatin1Char('<')) || before.endsWith(QLatin1Char('>'))) {
        if (!value.startsWith(QLatin1Char('<')))
            value.prepend(QLatin1Char('<'));
        if (!value.endsWith(QLatin1Char('>')))
            value.append(QLatin1Char('>'));
    } else if (before.startsWith(QLatin1Char('"')) || before.endsWith(QLatin1Char('"'))) {
        if (!value.startsWith(QLatin1Char('"')))
            value.prepend(QLatin1Char('"'));
        // A lone quote both starts and ends the value, so the size test is needed to add the
        // second one. Clearing a quoted value thus gives a pair of quotes, not an empty text.
        if (!value.endsWith(QLatin1Char('"')) || value.size() == 1)
            value.append(QLatin1Char('"'));
    }
    row->setText(1, value);
    row->setBold(true);
    // The corrected value becomes the reference for the next edit, so the delimiters survive
    // repeated edits.
    row->setValueBefore(value);
    setOverlay(row->parent() ? row->parent()->text(0) : QString(), row->text(0), value);
}

void DTSEditDialog::textChanged(const QString &)
{
    applyFilter();
}

void DTSEditDialog::showOverlayedChanged(int)
{
    applyFilter();
}

void DTSEditDialog::applyFilter()
{
    const QString search = m_search->lineEdit()->text();
    const bool overlayed = m_showOverlayed->isChecked();
    // Everything is closed first, so branches opened for an earlier search do not stay open. The
    // function is a std::function because it calls itself for the children.
    std::function<void(Q3ListViewItem *)> visit = [&](Q3ListViewItem *item) {
        for (; item; item = item->nextSibling()) {
            item->setOpen(false);
            visit(item->firstChild());
        }
    };
    visit(m_list->firstChild());
    if (search.isEmpty() && !overlayed) {
        if (Q3ListViewItem *root = m_list->firstChild())
            root->setOpen(true);
        return;
    }
    std::function<void(Q3ListViewItem *)> open = [&](Q3ListViewItem *item) {
        for (; item; item = item->nextSibling()) {
            auto *row = dynamic_cast<AtriumListViewItem *>(item);
            // The two conditions add up: a row matches by name or by being bold. The empty search
            // is excluded because every text contains the empty string. Values in column 1 are not
            // searched, and case matters.
            const bool matches = (!search.isEmpty() && item->text(0).contains(search))
                                 || (overlayed && row && row->isBold());
            // A row is visible only when all its ancestors are open, so the whole chain up to the
            // top is opened.
            if (matches)
                for (Q3ListViewItem *at = item; at; at = at->parent())
                    at->setOpen(true);
            open(item->firstChild());
        }
    };
    open(m_list->firstChild());
}

bool editDeviceTreeOverlay(QWidget *parent, const QString &deviceTreeFile, const QString &overlayFile,
                           QString *error)
{
    QString deviceTree;
    // Returns with error untouched, so a false result with no reason can also mean an unreadable
    // device tree or a cancelled dialog.
    if (!DeviceTreeOverlay::readFile(deviceTreeFile, &deviceTree))
        return false;
    QString overlay;
    // The result is ignored on purpose: readFile leaves the text empty on failure, so a missing
    // overlay file simply starts an empty overlay.
    DeviceTreeOverlay::readFile(overlayFile, &overlay);
    DTSEditDialog dialog(parent, deviceTree, overlay);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Accepting writes the file even when no value was edited.
    return dialog.overlay().writeFile(overlayFile, error);
}
