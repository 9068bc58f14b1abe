/*
 * Shows an XML document as a tree and, for a memory map, the pictures of its registers below it.
 * Loading a document resets both views, decides from the document type or root tag whether it is a
 * memory map, builds the rows recursively and then gives the first row to the datasheet pane. The
 * pane writes its offsets into the rows, and the scroll functions rely on them, so they are of use
 * only after that layout.
 */
#include "editor/OutlineWindow.h"
#include "editor/DatasheetPane.h"

#include "editor/XMLOutlineListViewItem.h"
#include "widgets/AtriumListView.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QMap>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Walks the siblings to the end; null when there are none, which makes the new row the first.
Q3ListViewItem *lastChild(Q3ListView *view, Q3ListViewItem *parent)
{
    Q3ListViewItem *item = parent ? parent->firstChild() : view->firstChild();
    Q3ListViewItem *last = nullptr;
    for (; item; item = item->nextSibling())
        last = item;
    return last;
}

// New rows go after the last existing one so the outline keeps the document's order.
XMLOutlineListViewItem *makeItem(Q3ListView *view, Q3ListViewItem *parent, XMLOutlineListViewItem::Kind kind,
                                 const QDomNode &node, int option)
{
    Q3ListViewItem *after = lastChild(view, parent);
    if (parent)
        return new XMLOutlineListViewItem(kind, node, option, parent, after);
    return new XMLOutlineListViewItem(kind, node, option, view, after);
}

} // namespace

OutlineWindow::OutlineWindow(QWidget *parent)
    : QWidget(parent), m_listView(new AtriumListView(this)), m_datasheet(new DatasheetPane(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listView);
    layout->addWidget(m_datasheet);
    m_datasheet->hide();
    m_listView->addColumn(QString());
    m_listView->setRootIsDecorated(true);
    // A negative column turns sorting off, so the rows keep the order in which they are inserted.
    m_listView->setSorting(-1);
}

void OutlineWindow::showXmlDocument(const QDomDocument &document, int option)
{
    m_listView->clear();
    // Clearing the list deletes its rows, so the pointer to the old first row must go too.
    m_memoryMapItem = nullptr;
    const QDomElement root = document.documentElement();
    m_memoryMap = document.doctype().name() == QLatin1String("Board_Memory_Definition_File")
                  || root.tagName() == QLatin1String("Processor");
    m_datasheet->clearContents();
    m_datasheet->hide();
    // A document without a root element leaves the list empty and the datasheet hidden.
    if (root.isNull())
        return;
    buildXmlOutline(nullptr, root, m_memoryMap, option);
    if (m_memoryMap) {
        // The root element is the first node handed to the builder, so its row is the first. The
        // rows must be complete here, since the pane reads register names and sizes from them.
        m_memoryMapItem = m_listView->firstChild();
        m_datasheet->showRegisters(dynamic_cast<XMLOutlineListViewItem *>(m_memoryMapItem));
        m_datasheet->show();
    }
}

// Adds rows for the given node and the siblings after it, and calls itself for the children of
// each element. A null node ends the loop, so an element without children needs no special case.
void OutlineWindow::buildXmlOutline(Q3ListViewItem *parent, const QDomNode &first, bool memoryMap, int option)
{
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            XMLOutlineListViewItem *item =
                makeItem(m_listView, parent, XMLOutlineListViewItem::ElementItem, node, option);
            item->setText(0, element.tagName());
            // The map sorts the attributes by name, which makes the row order independent of the
            // order the DOM returns them in.
            QMap<QString, QString> attributes;
            const QDomNamedNodeMap map = element.attributes();
            for (int i = 0; i < map.count(); ++i) {
                const QDomAttr attribute = map.item(i).toAttr();
                attributes.insert(attribute.name(), attribute.value());
            }
            // Attribute rows are added before the recursion and so stand above the child elements:
            // size="4" name="A" gives "name=A" and then "size=4".
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
                XMLOutlineListViewItem *row =
                    makeItem(m_listView, item, XMLOutlineListViewItem::AttributeItem, node, 0);
                row->setText(0, QStringLiteral("%1=%2").arg(it.key(), it.value()));
            }
            buildXmlOutline(item, node.firstChild(), memoryMap, option);
            // Runs after the recursion, so the rows below have their values before the element
            // itself.
            if (memoryMap)
                item->setMemoryMapValues(element);
        } else if (node.isComment()) {
            XMLOutlineListViewItem *item =
                makeItem(m_listView, parent, XMLOutlineListViewItem::CommentItem, node, 0);
            item->setText(0, node.toComment().data().simplified());
        } else if (node.isText()) {
            QString text = node.toText().data();
            // Line breaks and runs of blanks become single blanks, and text that is only
            // indentation between tags gets no row.
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text = text.simplified();
            if (!text.isEmpty()) {
                XMLOutlineListViewItem *item =
                    makeItem(m_listView, parent, XMLOutlineListViewItem::TextItem, node, 0);
                item->setText(0, text);
            }
        }
    }
}

// Climbs from a field or attribute row to the Register row above it, recognised by the text of its
// first column. If there is none, row ends as null and nothing scrolls.
void scrollToEnclosingRegister(DatasheetPane *pane, XMLOutlineListViewItem *row)
{
    while (row && row->text(0) != QLatin1String("Register"))
        row = dynamic_cast<XMLOutlineListViewItem *>(row->parent());
    scrollToOutlineRow(pane, row);
}

// Leaves 10 pixels above the row's offset: the first register, laid out at 10, scrolls to 0.
void scrollToOutlineRow(DatasheetPane *pane, XMLOutlineListViewItem *row)
{
    if (!pane || !row)
        return;
    // The scroll bar keeps the value within its range.
    pane->verticalScrollBar()->setValue(row->position() - 10);
}
