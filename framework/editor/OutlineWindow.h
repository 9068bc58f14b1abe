#pragma once

#include <QWidget>

class AtriumListView;
class DatasheetPane;
class Q3ListViewItem;
class QDomDocument;
class QDomNode;

// The outline of a document as a tree. For XML documents every element, attribute, comment and
// text run gets a row; memory-map documents also carry the numbers of their picture.
class OutlineWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OutlineWindow(QWidget *parent = nullptr);

    AtriumListView *listView() const { return m_listView; }
    // The memory-map picture: the registers of the first row of a memory-map outline.
    DatasheetPane *datasheet() const { return m_datasheet; }

    // Replaces the outline with the document's; a memory-map document (a board memory definition,
    // or a "Processor" document element) is built with its numbers. The first top-level row is
    // the one the memory-map picture shows, or none.
    void showXmlDocument(const QDomDocument &document, int option = 0);
    bool showsMemoryMap() const { return m_memoryMap; }
    Q3ListViewItem *memoryMapItem() const { return m_memoryMapItem; }

    // Adds rows for the node and its following siblings, under the parent or at the top level.
    void buildXmlOutline(Q3ListViewItem *parent, const QDomNode &first, bool memoryMap, int option);

private:
    AtriumListView *m_listView = nullptr;
    DatasheetPane *m_datasheet = nullptr;
    bool m_memoryMap = false;
    Q3ListViewItem *m_memoryMapItem = nullptr;
};

class DatasheetPane;
class XMLOutlineListViewItem;

// Scrolls the pane to the register that holds the row: the row itself when it is a "Register"
// row, else its nearest "Register" ancestor among XML outline rows. Without one nothing moves.
void scrollToEnclosingRegister(DatasheetPane *pane, XMLOutlineListViewItem *row);
// Puts the row's register block 10 pixels below the pane's top edge; without a row nothing moves.
void scrollToOutlineRow(DatasheetPane *pane, XMLOutlineListViewItem *row);
