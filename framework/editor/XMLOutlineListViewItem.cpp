/*
 * Rows of the XML outline hold on to their document node, and memory-map rows also take numbers
 * parsed from attribute text. A missing attribute ends up as 0 or an empty string.
 */
#include "editor/XMLOutlineListViewItem.h"

#include <QDomElement>

#include <cerrno>
#include <cstdlib>
#include <limits>

XMLOutlineListViewItem::XMLOutlineListViewItem(Kind kind, const QDomNode &node, int option, Q3ListView *view,
                                               Q3ListViewItem *after)
    : AtriumListViewItem(view, after), m_kind(kind), m_node(node), m_option(option)
{
}

XMLOutlineListViewItem::XMLOutlineListViewItem(Kind kind, const QDomNode &node, int option,
                                               Q3ListViewItem *parent, Q3ListViewItem *after)
    : AtriumListViewItem(parent, after), m_kind(kind), m_node(node), m_option(option)
{
    // The value is copied once, so a later setPosition() on the parent does not reach rows that
    // already exist.
    if (const auto *outlineParent = dynamic_cast<const XMLOutlineListViewItem *>(parent))
        m_position = outlineParent->position();
}

void XMLOutlineListViewItem::setMemoryMapValues(const QDomElement &element)
{
    m_hasMemoryMap = true;
    m_name = element.attribute(QStringLiteral("name"));
    m_size = readUnsigned(element.attribute(QStringLiteral("size")));
    m_start = readUnsigned(element.attribute(QStringLiteral("start")));
    m_address = readUnsigned(element.attribute(QStringLiteral("address")));
    m_access = element.attribute(QStringLiteral("access"));
}

quint64 XMLOutlineListViewItem::readUnsigned(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty())
        return 0;
    // strtoull reports overflow through errno and does not clear it on success, so a stale ERANGE
    // would turn a good number into the maximum.
    errno = 0;
    const unsigned long long value = std::strtoull(bytes.constData(), nullptr, 0);
    if (errno == ERANGE)
        return std::numeric_limits<quint64>::max();
    return quint64(value);
}
