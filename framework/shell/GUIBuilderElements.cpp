// The element interpreter of the user-interface definition.
#include "shell/GUIBuilder.h"

#include "base/TraceLog.h"
#include "properties/EnvironmentSettings.h"
#include "shell/AtriumWindow.h"
#include "shell/DropdownAction.h"
#include "shell/FluentPanel.h"
#include "shell/FluentRibbon.h"
#include "shell/MultiAction.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/MenuTitle.h"
#include "widgets/MenuWidget.h"
#include "widgets/TextIconLabel.h"
#include "widgets/WidgetStrip.h"
#include "widgets/WidgetStripSeparator.h"
#include "widgets/qt3/Q3PopupMenu.h"
#include "widgets/qt3/Q3ToolBar.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QDomElement>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Written only when bit 1 of traceMask is set. Errors in the definition are logged and not thrown,
// so building goes on with the next element.
void reportError(const QString &text)
{
    if (traceMask & 1u)
        traceLog("error", TraceLineEnd, "%s", text.toUtf8().constData());
}

// Warnings have their own bit, 2, and can be switched independently of errors.
void reportWarning(const QString &text)
{
    if (traceMask & 2u)
        traceLog("warning", TraceLineEnd, "%s", text.toUtf8().constData());
}

const QString kPrefix = QStringLiteral("GUIBuilder::iterateAndPopulate(): ");

QIcon chevronIcon()
{
    static const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                                  "<path d='M20 35 L50 65 L80 35' fill='none' stroke='#31363B' stroke-width='10'/>"
                                  "</svg>";
    QSvgRenderer renderer(svg);
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the drawing covers part of it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return QIcon(pixmap);
}

bool isPopup(QWidget *target)
{
    return qobject_cast<Q3PopupMenu *>(target) != nullptr;
}

// Menus and menu bars show actions, not plain widgets, so the widget is wrapped in one. An action
// that comes without a parent is given the menu or bar as its owner.
void addWidgetItem(QWidget *menuOrBar, QWidget *widget)
{
    auto *action = new QTx::SingleWidgetAction(widget);
    if (!action->parent())
        action->setParent(menuOrBar);
    menuOrBar->addAction(action);
}

// A menu bar holds one widget per corner, so a MenuWidget serves as a container there. It is made
// for the first widget, and later ones are appended to its layout.
void putInCorner(QMenuBar *bar, QWidget *widget)
{
    auto *corner = qobject_cast<MenuWidget *>(bar->cornerWidget(Qt::TopRightCorner));
    if (!corner) {
        corner = new MenuWidget;
        bar->setCornerWidget(corner, Qt::TopRightCorner);
    }
    corner->boxLayout()->addWidget(widget, 0);
}

// Ids of items the builder makes itself, unique across menus so that its maps never mix the
// entries of two menus.
int nextBuilderItemId()
{
    static int next = 0x40000;
    return next++;
}

} // namespace

// Works through an element and its following siblings and adds to the target what each describes.
// What an element becomes depends on its tag and on the class of the target: a separator is a new
// row in a panel but a line in a popup menu. Elements with content create or open a container and
// call this method again for their children. Most mismatches are logged or skipped, and the loop
// goes on with the next sibling.
void GUIBuilder::iterateAndPopulate(QWidget *target, const QDomNode &firstNode)
{
    for (QDomNode node = firstNode; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        // Text and comments between the elements convert to a null element and are passed over.
        if (element.isNull())
            continue;
        const QString tag = element.tagName();
        if (tag == QLatin1String("option")) {
            buildOptionElement(target, element);
        } else if (tag == QLatin1String("property")) {
            // A setting that is not found, or settings that do not exist yet, leave the menu
            // without an entry and without a message.
            if (EnvironmentSettings *settings = EnvironmentSettings::instance())
                if (PropertyValue *value = settings->findSetting(element.attribute(QStringLiteral("key"))))
                    populatePropertyMenu(target, value, element.attribute(QStringLiteral("title")));
        } else if (tag == QLatin1String("panel")) {
            // A panel goes to the main ribbon whatever the target is; its constructor adds it to
            // the ribbon's row. Without a main ribbon the element and its content are skipped.
            if (FluentRibbon *ribbon = FluentRibbon::mainRibbon()) {
                auto *panel = new FluentPanel(element.attribute(QStringLiteral("caption")), ribbon);
                iterateAndPopulate(panel, element.firstChild());
            }
        } else if (tag == QLatin1String("menu")) {
            buildMenuElement(target, element);
        } else if (tag == QLatin1String("dropdown")) {
            buildDropdownElement(target, element);
        } else if (tag == QLatin1String("item")) {
            buildItemElement(target, element);
        } else if (tag == QLatin1String("stretch")) {
            if (auto *strip = qobject_cast<WidgetStrip *>(target))
                strip->addStretch(100);
            else
                reportError(kPrefix + QStringLiteral("bad widget for stretch"));
        } else if (tag == QLatin1String("space")) {
            bool ok = false;
            const int width = element.attribute(QStringLiteral("width")).toInt(&ok);
            // Accepts whole numbers from 1 to 100. A missing width, "0", "101" or "4px" adds no
            // space, and no message is logged.
            const bool valid = ok && width >= 1 && width <= 100;
            if (auto *strip = qobject_cast<WidgetStrip *>(target)) {
                if (valid)
                    strip->addSpacing(width);
            } else if (auto *bar = qobject_cast<QMenuBar *>(target)) {
                if (valid) {
                    auto *label = new QLabel(bar);
                    label->setIndent(0);
                    label->setMargin(0);
                    label->setFixedWidth(width);
                    putInCorner(bar, label);
                    label->show();
                }
            } else {
                reportError(kPrefix + QStringLiteral("bad widget for space"));
            }
        } else if (tag == QLatin1String("split")) {
            if (auto *strip = qobject_cast<WidgetStrip *>(target))
                strip->addRow();
        } else if (tag == QLatin1String("strip")) {
            // The strip takes up a single entry of the popup menu, and the child elements are
            // placed inside it.
            if (isPopup(target)) {
                auto *strip = new WidgetStrip(target);
                addWidgetItem(target, strip);
                iterateAndPopulate(strip, element.firstChild());
            }
        } else if (tag == QLatin1String("stack")) {
            if (auto *panel = qobject_cast<FluentPanel *>(target)) {
                // The children go into the same panel; only the place where addButton puts them
                // changes. The stack stays current after the element ends, so buttons that follow
                // it still join it until another stack is started.
                panel->startStack();
                iterateAndPopulate(panel, element.firstChild());
            }
        } else if (tag == QLatin1String("group")) {
            if (auto *panel = qobject_cast<FluentPanel *>(target)) {
                // The row likewise stays open after the group ends; the next group, separator or
                // stack closes it.
                panel->startRow();
                iterateAndPopulate(panel, element.firstChild());
            }
        } else if (tag == QLatin1String("separator")) {
            // In a panel a separator draws nothing: it begins a new row, so the next buttons stand
            // below the previous ones.
            if (auto *panel = qobject_cast<FluentPanel *>(target))
                panel->startRow();
            else if (auto *popup = qobject_cast<Q3PopupMenu *>(target))
                popup->insertSeparator();
            else if (auto *toolBar = qobject_cast<Q3ToolBar *>(target))
                toolBar->addSeparator();
            else if (auto *strip = qobject_cast<WidgetStrip *>(target))
                strip->addWidget(new WidgetStripSeparator(strip));
            else if (auto *bar = qobject_cast<QMenuBar *>(target))
                addWidgetItem(bar, new WidgetStripSeparator(bar));
            else
                reportError(kPrefix + QStringLiteral("bad widget for separator"));
        } else if (tag == QLatin1String("tip")) {
            if (qobject_cast<AtriumPopupMenu *>(target)) {
                auto *label = new TextIconLabel(target);
                label->setItemText(0, element.attribute(QStringLiteral("text")));
                // Scaling keeps the proportions, so a picture of 48 by 24 would become 16 by 8.
                label->setIcon(0, embeddedPixmap(EmbeddedImage::MessageInformation)
                                      .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                label->setBackgroundRole(QPalette::Base);
                addWidgetItem(target, label);
            }
        } else if (tag == QLatin1String("title")) {
            if (qobject_cast<AtriumPopupMenu *>(target))
                addMenuTitle(target, element.attribute(QStringLiteral("text")));
        } else if (tag == QLatin1String("placeholder")) {
            // Inserts a bare entry that is not connected to anything here.
            if (auto *popup = qobject_cast<AtriumPopupMenu *>(target))
                popup->insertItem(element.attribute(QStringLiteral("caption")));
        } else if (tag == QLatin1String("template")) {
            buildTemplateElement(target, element);
        } else if (!tag.startsWith(QLatin1Char('x'))) {
            // Unknown tags starting with "x" are passed over silently together with their content,
            // so <xmenu> leaves no trace while <menuu> is logged.
            reportError(kPrefix + QStringLiteral("bad tag name <") + tag + QLatin1Char('>'));
        }
    }
}

// Adds a chevron command that opens a menu built from the child elements. The menu belongs to the
// target and the command to the menu, so both go when the target does.
void GUIBuilder::buildOptionElement(QWidget *target, const QDomElement &element)
{
    auto *menu = new AtriumPopupMenu(target);
    auto *options = new DropdownAction(nullptr, menu, "", false, true, 1);
    // Without a parent of its own the command would outlive the target; the menu holds it.
    options->setParent(menu);
    options->setText(QStringLiteral("Options"));
    options->setIconSet(chevronIcon());
    options->addTo(target);
    iterateAndPopulate(menu, element.firstChild());
}

// Finds or makes the menu, fills it and hangs it into a popup menu or menu bar. A name already in
// the dictionary reuses that menu and appends the element's children to it. An unregistered name
// makes a menu filled from the definition of that name, and the element's own children are not
// read. Without a name the new menu is filled from the children.
void GUIBuilder::buildMenuElement(QWidget *target, const QDomElement &element)
{
    Q3PopupMenu *menu = nullptr;
    bool created = false;
    if (element.hasAttribute(QStringLiteral("name"))) {
        const QString name = element.attribute(QStringLiteral("name"));
        if (QObject *found = findObject(name)) {
            menu = qobject_cast<Q3PopupMenu *>(found);
            if (!menu) {
                reportError(kPrefix + name + QStringLiteral(" used in <menu>, but isn't a menu."));
                return;
            }
            iterateAndPopulate(menu, element.firstChild());
        } else {
            menu = new AtriumPopupMenu(target, name.toLatin1().constData());
            created = true;
            if (name == QLatin1String("FileVCSMenu")) {
                // Stored and handed to the main window before it is filled; the pointer is
                // guarded, so it turns null if the menu is deleted below for being empty.
                m_fileVcsMenu = menu;
                if (AtriumWindow *window = AtriumWindow::mainWindow())
                    window->setFileSourceControlMenu(menu);
            }
            populateFromDefinition(menu, name);
        }
    } else {
        menu = new AtriumPopupMenu(target);
        created = true;
        iterateAndPopulate(menu, element.firstChild());
    }
    // Only a menu made here is deleted when empty; one from the dictionary belongs to others and
    // is placed even without entries.
    if (created && menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    // The element's own caption comes first; otherwise the window title counts, which
    // populateFromDefinition sets from the definition's caption.
    const QString caption = element.hasAttribute(QStringLiteral("caption"))
                                ? element.attribute(QStringLiteral("caption"))
                                : menu->windowTitle();
    // menuPath reads the window title, so the caption is stored there as well as in the menu's
    // title.
    if (created)
        menu->setWindowTitle(caption);
    if (caption.isEmpty()) {
        reportWarning(QStringLiteral("Empty menu caption"));
        return;
    }
    if (auto *popup = qobject_cast<Q3PopupMenu *>(target)) {
        menu->setTitle(caption);
        popup->addMenu(menu);
    } else if (auto *bar = qobject_cast<QMenuBar *>(target)) {
        // The blanks widen the entry in the bar. They go into the title only, so menuPath still
        // sees "File" and not " File ".
        menu->setTitle(QLatin1Char(' ') + caption + QLatin1Char(' '));
        bar->addMenu(menu);
    } else {
        reportError(kPrefix
                    + QStringLiteral("adding a menu to widget '%1' which isn't a popup menu nor menu bar ")
                          .arg(target->objectName()));
        return;
    }
    // Reached only when the menu has really been placed; the refused cases have returned before.
    recordMenuBarParent(menu, target);
}

// Adds a button that runs a registered command and opens a menu beside it. The attributes, the
// target and the command are checked before anything is created, so a refused element leaves
// nothing behind.
void GUIBuilder::buildDropdownElement(QWidget *target, const QDomElement &element)
{
    if (!element.hasAttribute(QStringLiteral("action"))) {
        reportWarning(kPrefix + QStringLiteral("dropdown without action name."));
        return;
    }
    if (!element.hasAttribute(QStringLiteral("menu"))) {
        reportWarning(kPrefix + QStringLiteral("dropdown without menu name."));
        return;
    }
    if (!qobject_cast<Q3ToolBar *>(target) && !qobject_cast<WidgetStrip *>(target)) {
        reportWarning(kPrefix + QStringLiteral("dropdown not on toolbar or widget strip."));
        return;
    }
    const QString actionName = element.attribute(QStringLiteral("action"));
    // The cast also takes the null of an unknown name, so a missing object and one of the wrong
    // class end in the same message.
    auto *command = qobject_cast<Q3Action *>(findObject(actionName));
    if (!command) {
        reportError(kPrefix + QStringLiteral("dropdown action ") + actionName
                    + QStringLiteral(" isn't an action or doesn't exist."));
        return;
    }
    const QString menuName = element.attribute(QStringLiteral("menu"));
    QMenu *menu = nullptr;
    // A registered menu is shared as it is; otherwise a new one is made on the target and filled
    // from the definition of that name.
    if (QObject *found = findObject(menuName)) {
        menu = qobject_cast<Q3PopupMenu *>(found);
        if (!menu) {
            reportError(kPrefix + QStringLiteral("dropdown menu ") + menuName + QStringLiteral(" isn't a menu."));
            return;
        }
    } else {
        auto *made = new AtriumPopupMenu(target);
        populateFromDefinition(made, menuName);
        menu = made;
    }
    const QByteArray name = element.attribute(QStringLiteral("name")).toLatin1();
    // The icon is the one the command has at this moment, while the texts come from the element.
    auto *dropdown = new DropdownAction(element.attribute(QStringLiteral("text")), command->icon(),
                                        element.attribute(QStringLiteral("menutext")), QKeySequence(), target, menu,
                                        name.constData(), false, 0);
    if (element.hasAttribute(QStringLiteral("statustip")))
        dropdown->setStatusTip(element.attribute(QStringLiteral("statustip")));
    if (element.hasAttribute(QStringLiteral("whatsthis")))
        dropdown->setWhatsThis(element.attribute(QStringLiteral("whatsthis")));
    dropdown->addTo(target);
    // Signal to signal: using the dropdown makes the command emit its own activated, so whatever
    // is connected to the command runs without knowing of the dropdown.
    connect(dropdown, &Q3Action::activated, command, &Q3Action::activated);
}

// Places a registered command or widget. A name that lists several commands, separated by commas,
// becomes one MultiAction over them. Commands place themselves through addTo or addToStrip, while
// other widgets go to placeWidget; an object that is neither is not placed.
void GUIBuilder::buildItemElement(QWidget *target, const QDomElement &element)
{
    if (!element.hasAttribute(QStringLiteral("name")))
        reportWarning(kPrefix + QStringLiteral("object without attribute name."));
    const QString name = element.attribute(QStringLiteral("name"));
    const QStringList parts = name.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QObject *object = nullptr;
    // A single name is looked up exactly as written; the star is given a meaning only in lists.
    if (parts.size() < 2) {
        object = findObject(name);
        if (!object) {
            reportError(kPrefix + QStringLiteral("object ") + name + QStringLiteral(" isn't in the dictionary."));
            return;
        }
    } else {
        auto *multi = new MultiAction(AtriumWindow::mainWindow() ? AtriumWindow::mainWindow()->widget() : nullptr,
                                      nullptr);
        // Without a main window the command belongs to the target it is built for.
        if (!multi->parent())
            multi->setParent(target);
        for (const QString &part : parts) {
            // A star marks the preferred member and is cut off for the lookup: in "*build,rebuild"
            // the object "build" is sought and preferred.
            const bool preferred = part.startsWith(QLatin1Char('*'));
            const QString memberName = preferred ? part.mid(1) : part;
            auto *member = qobject_cast<AtriumAction *>(findObject(memberName));
            if (member)
                multi->addAction(member);
            else
                reportError(kPrefix + QStringLiteral("atrium action ") + part
                            + QStringLiteral(" isn't in the dictionary."));
            if (preferred)
                multi->setPreferredAction(member);
        }
        object = multi;
    }

    if (auto *command = qobject_cast<Q3Action *>(object)) {
        auto *atrium = qobject_cast<AtriumAction *>(command);
        // The comparison ignores case, so "Yes" counts too. Only an AtriumAction can be placed
        // with a label; other commands take the plain way below.
        if (atrium && element.attribute(QStringLiteral("label")).toLower() == QLatin1String("yes")) {
            QToolButton *button =
                atrium->addToStrip(target, element.attribute(QStringLiteral("big")).toLower() == QLatin1String("yes"));
            // Children of a labelled item become the menu of its button. A menu the button already
            // has is kept and extended; otherwise one is made and shown by a separate arrow part,
            // so a click on the button itself still runs the command.
            if (element.hasChildNodes()) {
                if (auto *tool = qobject_cast<AtriumToolButton *>(button)) {
                    auto *menu = qobject_cast<AtriumPopupMenu *>(tool->menu());
                    if (!menu) {
                        menu = new AtriumPopupMenu(tool);
                        tool->setMenu(menu);
                        tool->setPopupMode(QToolButton::MenuButtonPopup);
                    }
                    iterateAndPopulate(menu, element.firstChild());
                    menu->setKeepShortcuts(false);
                }
            }
        } else {
            command->addTo(target);
        }
        recordMenuBarParent(command, target);
        return;
    }
    if (auto *widget = qobject_cast<QWidget *>(object))
        placeWidget(target, widget, element);
}

// Puts an existing widget into the target in the way its class requires: as a wrapped entry in a
// popup menu, in the right corner of a menu bar, or directly in a tool bar or widget strip.
void GUIBuilder::placeWidget(QWidget *target, QWidget *widget, const QDomElement &element)
{
    if (isPopup(target)) {
        addWidgetItem(target, widget);
    } else if (auto *bar = qobject_cast<QMenuBar *>(target)) {
        putInCorner(bar, widget);
        widget->show();
    } else if (auto *toolBar = qobject_cast<Q3ToolBar *>(target)) {
        toolBar->addWidget(widget);
        widget->show();
        const QString stretchable = element.attribute(QStringLiteral("stretchable"));
        // Compared exactly, so "Yes" does not count here. Only the horizontal policy changes; the
        // vertical one is kept.
        if (stretchable == QLatin1String("true") || stretchable == QLatin1String("yes"))
            widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
        widget->setBackgroundRole(toolBar->backgroundRole());
    } else if (auto *strip = qobject_cast<WidgetStrip *>(target)) {
        // Qt hides a widget when its parent changes, so it has to be shown again afterwards.
        widget->setParent(strip);
        widget->move(0, 0);
        widget->show();
        bool ok = false;
        const uint stretch = element.attribute(QStringLiteral("stretch")).toUInt(&ok);
        // The cap of 1048576 keeps the conversion to int in range: "5" gives 5 and "3000000000"
        // gives 1048576. A missing, negative or unreadable value gives 0.
        strip->addWidget(widget, ok ? int(std::min<uint>(stretch, 1u << 20)) : 0);
    } else {
        reportError(kPrefix
                    + QStringLiteral("adding a widget to an object which isn't a popup menu, menu bar, nor toolbar."));
    }
}

// Reads a text template, enters it in the list of templates and, when the target is an
// AtriumPopupMenu, adds a menu entry for it.
void GUIBuilder::buildTemplateElement(QWidget *target, const QDomElement &element)
{
    QString name = element.attribute(QStringLiteral("name"));
    QString expansion;
    QString key;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString text = child.firstChild().toCharacterData().data();
        if (child.tagName() == QLatin1String("expansion"))
            expansion = text;
        else if (child.tagName() == QLatin1String("key"))
            key = text.simplified();
    }
    // A template without a name is labelled with its expansion on one line: the two characters
    // "\n" become a blank and "|" an ellipsis, so "if (|)\n{}" is shown as "if (…) {}".
    if (name.isEmpty()) {
        name = QString(expansion)
                   .replace(QLatin1String("\\n"), QLatin1String(" "))
                   .replace(QLatin1Char('|'), QChar(0x2026))
                   .simplified();
    }
    // Here the two characters "\n" become a real line feed, while "|" stays in the text.
    const QString expanded = QString(expansion).replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (auto *popup = qobject_cast<AtriumPopupMenu *>(target)) {
        // A single ampersand in a menu text marks a shortcut letter, so it is doubled to be shown:
        // "a&b" becomes "a&&b".
        QString text = QString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
        if (!key.isEmpty())
            text += QChar(0x21E5) + key;
        // The id ties the entry to its expansion: the click passes only the id on, and
        // templateExpansion finds the text under it.
        const int id = popup->insertItem(text, nextBuilderItemId());
        if (QAction *item = popup->findActionForId(id))
            connect(item, &QAction::triggered, this, [this, id] { templateSelected(id); });
        m_templatesByItem.insert(id, expanded);
    }
    // Entered for other targets as well, so templates() also lists templates that have no menu
    // entry.
    m_templates.append({key, name, expanded});
}

// Draws on the same counter as the template entries, so ids taken through this function cannot
// coincide with theirs.
int guiBuilderItemId()
{
    return nextBuilderItemId();
}
