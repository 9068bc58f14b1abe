/*
 * Merges the configuration document into a user-interface definition, changing the definition in
 * place and only reading the configuration. Message schemes and menus extend elements that the
 * definition already has, matched by name; dialogs and windows add declarations to a list that is
 * created when absent. Nodes belong to one document, so what is taken over is imported or rebuilt.
 * Earlier additions are not looked for, so a second merge into the same definition adds its
 * entries again.
 */
#include "properties/InstallationConfiguration.h"

#include <QDomElement>
#include <QDomNodeList>

namespace {

// The first descendant of the parent with the tag whose name attribute equals the name (any,
// for an empty name), in document order.
QDomElement findNamedElement(const QDomElement &parent, const QString &tag, const QString &name)
{
    const QDomNodeList elements = parent.elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        if (name.isEmpty() || element.attribute(QStringLiteral("name")) == name)
            return element;
    }
    return QDomElement();
}

// The target can be passed by value because a QDomElement is a handle to a shared node. Only child
// elements are copied, in order; text directly under the source stays behind.
void appendChildCopies(const QDomElement &source, QDomElement target)
{
    for (QDomElement child = source.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        target.appendChild(target.ownerDocument().importNode(child, true));
}

QDomElement listElement(QDomDocument &definition, const QString &tag)
{
    QDomElement root = definition.documentElement();
    // A missing list shows up as a null element here; of several, the first is used.
    QDomElement list = definition.elementsByTagName(tag).item(0).toElement();
    if (list.isNull()) {
        list = definition.createElement(tag);
        root.appendChild(list);
    }
    return list;
}

template <typename Apply>
void forEachElement(const QDomDocument &document, const QString &tag, Apply apply)
{
    const QDomNodeList elements = document.elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i)
        apply(elements.item(i).toElement());
}

} // namespace

void InstallationConfiguration::applyToInterface(QDomDocument &definition) const
{
    const QDomElement root = definition.documentElement();
    if (root.isNull() || m_document.isNull())
        return;

    forEachElement(m_document, QStringLiteral("messagescheme"), [&](const QDomElement &element) {
        const QString name = element.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            return;
        const QDomElement target = findNamedElement(root, QStringLiteral("messagescheme"), name);
        if (!target.isNull())
            appendChildCopies(element, target);
    });

    forEachElement(m_document, QStringLiteral("definemenu"), [&](const QDomElement &element) {
        const QString name = element.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            return;
        const QDomElement menu = findNamedElement(root, QStringLiteral("definemenu"), name);
        if (menu.isNull())
            return;
        QString anchorName = element.attribute(QStringLiteral("insert-after"));
        bool after = true;
        if (anchorName.isEmpty()) {
            anchorName = element.attribute(QStringLiteral("insert-before"));
            after = false;
        }
        QDomElement anchor;
        // findNamedElement() takes an empty name to match any item, so without this check an
        // addition naming no anchor would land beside the first item instead of at the end.
        if (!anchorName.isEmpty())
            anchor = findNamedElement(menu, QStringLiteral("item"), anchorName);
        if (anchor.isNull()) {
            appendChildCopies(element, menu);
            return;
        }
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QDomNode copy = definition.importNode(child, true);
            QDomNode parent = anchor.parentNode();
            const QDomNode inserted = after ? parent.insertAfter(copy, anchor) : parent.insertBefore(copy, anchor);
            // With insert-after the next copy goes behind this one, which keeps the children's
            // order: A and B placed after X give X, A, B.
            anchor = inserted.toElement();
        }
    });

    auto declare = [&](const QString &listTag, const QString &tag, const QStringList &required) {
        forEachElement(m_document, tag, [&](const QDomElement &element) {
            // A declaration with a required attribute absent or empty is dropped before
            // listElement() runs, so it cannot leave an empty list behind.
            for (const QString &attribute : required)
                if (element.attribute(attribute).isEmpty())
                    return;
            QDomElement list = listElement(definition, listTag);
            // Built afresh rather than imported: children and attributes other than the required
            // ones and style do not carry over.
            QDomElement declaration = definition.createElement(tag);
            for (const QString &attribute : required)
                declaration.setAttribute(attribute, element.attribute(attribute));
            if (!element.attribute(QStringLiteral("style")).isEmpty())
                declaration.setAttribute(QStringLiteral("style"), element.attribute(QStringLiteral("style")));
            list.appendChild(declaration);
        });
    };
    declare(QStringLiteral("dialogs"), QStringLiteral("dialog"),
            {QStringLiteral("name"), QStringLiteral("url"), QStringLiteral("open-action")});
    declare(QStringLiteral("windows"), QStringLiteral("window"), {QStringLiteral("name"), QStringLiteral("url")});
}
