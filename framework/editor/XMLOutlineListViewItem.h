#pragma once

#include "widgets/AtriumListViewItem.h"

#include <QDomNode>
#include <QString>

// A row of the XML outline: an element, one of its attributes as "name=value", a comment or a
// text run. Element rows of a memory map also keep the numbers the memory-map picture draws.
class XMLOutlineListViewItem : public AtriumListViewItem
{
public:
    enum Kind { ElementItem, AttributeItem, CommentItem, TextItem };

    XMLOutlineListViewItem(Kind kind, const QDomNode &node, int option, Q3ListView *view, Q3ListViewItem *after);
    XMLOutlineListViewItem(Kind kind, const QDomNode &node, int option, Q3ListViewItem *parent,
                           Q3ListViewItem *after);

    Kind kind() const { return m_kind; }
    // The element, comment or text node; for an attribute row, the element it belongs to.
    QDomNode node() const { return m_node; }
    int option() const { return m_option; }

    // Reads name, size, start, address and access from the element's attributes as plain texts.
    void setMemoryMapValues(const QDomElement &element);
    bool hasMemoryMapValues() const { return m_hasMemoryMap; }
    QString name() const { return m_name; }
    quint64 size() const { return m_size; }
    quint64 start() const { return m_start; }
    quint64 address() const { return m_address; }
    QString access() const { return m_access; }

    // Where the datasheet pane laid out this row's register; until then the parent row's value.
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }

    // A C unsigned literal read with base 0 (decimal, "0x" hexadecimal, leading-"0" octal); 0 when
    // the text holds no number.
    static quint64 readUnsigned(const QString &text);

private:
    Kind m_kind;
    QDomNode m_node;
    int m_option = 0;
    bool m_hasMemoryMap = false;
    QString m_name;
    quint64 m_size = 0;
    quint64 m_start = 0;
    quint64 m_address = 0;
    QString m_access;
    int m_position = -1;
};
