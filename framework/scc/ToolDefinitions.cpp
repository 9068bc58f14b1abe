/*
 * Turns the item elements of the builder's definition into tools. For each item walkItems first
 * lets storeEntries put the texts into the builder's catalogue and then calls the loader's
 * callback, which reads them back with lookupText. The order matters, because the callback would
 * otherwise ask for texts that are not stored yet. Both loaders share this walk and differ in the
 * container tag and the callback.
 */
#include "scc/ToolDefinitions.h"

#include "scc/ExternalTool.h"
#include "scc/WebSearchTool.h"
#include "shell/GUIBuilder.h"

#include <QDomDocument>
#include <QDomElement>

#include <functional>

namespace {

// Looks at the first child node alone: an element that opens with another element gives an empty
// text, even if text follows later.
QString firstText(const QDomElement &element)
{
    const QDomNode first = element.firstChild();
    return first.isText() ? first.toText().data() : QString();
}

// Blanks and line feeds go at both ends; tabs and carriage returns stay.
QString trimmedEntry(QString text)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    while (!text.isEmpty() && blank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// Goes two levels down and no further. An item "Lint" whose "commands" element holds a "unix"
// element fills the keys "Lint.commands" and "Lint.commands.unix".
void storeEntries(GUIBuilder &builder, const QString &name, const QDomElement &item)
{
    for (QDomElement child = item.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString key = name + QLatin1Char('.') + child.tagName();
        builder.setCatalogueText(key, firstText(child));
        for (QDomElement grandchild = child.firstChildElement(); !grandchild.isNull();
             grandchild = grandchild.nextSiblingElement())
            builder.setCatalogueText(key + QLatin1Char('.') + grandchild.tagName(), firstText(grandchild));
    }
}

void walkItems(GUIBuilder &builder, const QString &container,
               const std::function<void(const QString &name, const QDomElement &item)> &make)
{
    // Finds containers at any depth and takes several of them in document order, but of each only
    // the direct "item" children.
    const QDomNodeList containers = builder.definition().elementsByTagName(container);
    for (int i = 0; i < containers.count(); ++i) {
        const QDomElement element = containers.item(i).toElement();
        for (QDomElement item = element.firstChildElement(QStringLiteral("item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("item"))) {
            const QString name = item.attribute(QStringLiteral("name"));
            storeEntries(builder, name, item);
            make(name, item);
        }
    }
}

} // namespace

void loadExternalTools(GUIBuilder &builder, QList<Tool *> &tools, ProjectSystem *system, QObject *parent)
{
    walkItems(builder, QStringLiteral("tools"), [&](const QString &name, const QDomElement &item) {
        const QString message = trimmedEntry(builder.lookupText(name + QStringLiteral(".message")));
        const QString commands = trimmedEntry(builder.lookupText(name + QStringLiteral(".commands")));
        const QString match = trimmedEntry(builder.lookupText(name + QStringLiteral(".match")));
        const QString wait = item.attribute(QStringLiteral("wait"));
        // The converted name lives until the end of this statement, so its pointer is good only
        // during the constructor call.
        auto *tool = new ExternalTool(system, parent, name.toLocal8Bit().constData());
        tool->setMessage(message);
        tool->setCommands(commands);
        tool->setMatchPattern(match);
        // A missing or empty attribute means waiting, and so does "yes" in any letter case; every
        // other value, "true" included, means not waiting.
        tool->setWaits(wait.isEmpty() || wait.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0);
        tools.append(tool);
    });
}

void loadSearchProviders(GUIBuilder &builder, QList<Tool *> &tools, ProjectSystem *system, QObject *parent)
{
    // Search providers act on the editor's word, not on the solution.
    Q_UNUSED(system)
    walkItems(builder, QStringLiteral("searchproviders"), [&](const QString &name, const QDomElement &) {
        // Taken as it stands, blanks included, unlike the texts of the external tools.
        const QString query = builder.lookupText(name + QStringLiteral(".query"));
        tools.append(new WebSearchTool(query, parent, name.toLocal8Bit().constData()));
    });
}
