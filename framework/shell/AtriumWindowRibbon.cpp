// The main window's ribbon, navigation strip and drop-down menus, built from the user-interface
// definition once every command and dock window exists.
#include "shell/AtriumWindow.h"

#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumDockWindow.h"
#include "shell/DropdownAction.h"
#include "shell/FluentRibbon.h"
#include "shell/GUIBuilder.h"
#include "shell/ProxyAction.h"
#include "shell/WindowAction.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/WidgetStrip.h"


namespace {

struct DropdownRow {
    const char *name;
    const char *text;
    const char *menuText;
    const char *statusTip;
};

// In the order the frame makes them.
constexpr DropdownRow kDropdowns[] = {
    {"FileNewFileDropdown", "New", "New...", "Creates a new file from a template."},
    {"EditPasteDropdown", "Paste", "Paste", "Pastes the clipboard into the document."},
    {"DebugDropdown", "Breakpoints", "Breakpoints", "Displays the Breakpoints window."},
    {"FileOpenFileDropdown", "Open", "Open...", "Opens an existing file."},
    {"BrowserTextSizeDropdown", "Increase Text Size", "Increase Text Size",
     "Increases the size of the text in the browser."},
    {"WindowListDropdown", "Windows", "&Windows", nullptr},
    {"AtriumWindowDropdown", "Atrium Windows", "Atrium Windows", nullptr},
};

// Definition element, then the drop-down command that receives the menu.
constexpr const char *kDropdownMenus[][2] = {
    {"NewMenu", "FileNewFileDropdown"},        {"OpenMenu", "FileOpenFileDropdown"},
    {"PasteMenu", "EditPasteDropdown"},        {"DebugWindowsMenu", "DebugDropdown"},
    {"WindowsMenu", "WindowListDropdown"},     {"AtriumWindowMenu", "AtriumWindowDropdown"},
    {"BrowserTextSizeMenu", "BrowserTextSizeDropdown"},
};

} // namespace

DropdownAction *AtriumWindow::dropdownAction(const QString &name) const
{
    for (DropdownAction *dropdown : m_dropdowns)
        if (dropdown->objectName() == name)
            return dropdown;
    return nullptr;
}

void AtriumWindow::createDropdownActions()
{
    for (const DropdownRow &row : kDropdowns) {
        // The frame may have made it already; one command of a name only.
        auto *dropdown = findChild<DropdownAction *>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly);
        if (!dropdown) {
            // Texts of the definition win; these stand in where it has none.
            dropdown = new DropdownAction(this, nullptr, row.name);
            if (dropdown->text().isEmpty())
                dropdown->setText(QString::fromLatin1(row.text));
            if (dropdown->menuText().isEmpty())
                dropdown->setMenuText(QString::fromLatin1(row.menuText));
            if (row.statusTip && dropdown->statusTip().isEmpty())
                dropdown->setStatusTip(QString::fromLatin1(row.statusTip));
        }
        m_dropdowns.append(dropdown);
    }
    if (DropdownAction *paste = dropdownAction(QStringLiteral("EditPasteDropdown"))) {
        auto *proxy = new ProxyAction(this, "1paste()");
        connect(paste, &Q3Action::activated, proxy, &ProxyAction::activated);
    }
    // The button part of "New" adds a new file to the active project; its arrow opens the menu.
    if (DropdownAction *newFile = dropdownAction(QStringLiteral("FileNewFileDropdown")))
        connect(newFile, &Q3Action::activated, this, &AtriumWindow::addNewFileToActiveProject);
}

void AtriumWindow::buildRibbonAndMenus()
{
    GUIBuilder *builder = GUIBuilder::instance();
    if (m_dropdowns.isEmpty())
        createDropdownActions();
    if (m_ribbon && builder) {
        builder->buildWidget(m_ribbon, QStringLiteral("MainRibbon"));
        m_ribbon->addTrailingStretch();
    }
    // Every command's enabled state once, now that all of them exist.
    setState(m_state);

    m_navigationStrip = new WidgetStrip(this, "NavigationStrip");
    m_navigationStrip->setMargin(4);
    if (!builder || !builder->buildWidget(m_navigationStrip, QStringLiteral("NavigatorStrip"))) {
        delete m_navigationStrip;
        m_navigationStrip = nullptr;
    } else {
        // Hidden until the window that places it shows it; unplaced it would cover the menu bar.
        m_navigationStrip->hide();
    }

    for (const auto &row : kDropdownMenus) {
        auto *menu = new AtriumPopupMenu(this, row[0]);
        if (builder)
            builder->buildWidget(menu, QString::fromLatin1(row[0]));
        // A missing element still leaves the (empty) menu on the drop-down.
        if (DropdownAction *dropdown = dropdownAction(QString::fromLatin1(row[1])))
            dropdown->setMenu(menu);
    }

    // The button parts of these drop-downs show and focus their windows; the arrows open the menus.
    const struct {
        const char *dropdown;
        const char *window;
    } focusers[] = {{"AtriumWindowDropdown", "ProjectExplorerWindow"},
                    {"DebugDropdown", "BreakpointsWindow"},
                    {"WindowListDropdown", "WindowsWindow"}};
    for (const auto &focuser : focusers) {
        DropdownAction *dropdown = dropdownAction(QString::fromLatin1(focuser.dropdown));
        AtriumDockWindow *window = nullptr;
        for (AtriumDockWindow *dock : findChildren<AtriumDockWindow *>())
            if (dock->name() == QLatin1String(focuser.window))
                window = dock;
        if (!dropdown || !window)
            continue;
        auto *focus = new WindowAction(this, window, nullptr);
        connect(dropdown, &Q3Action::activated, focus, &WindowAction::focus);
    }

    if (auto *perspectives = findChild<AtriumPopupMenu *>(QStringLiteral("ActivePerspectiveMenu"))) {
        connect(perspectives, &QMenu::aboutToShow, this, &AtriumWindow::activePerspectiveMenuAboutToShow,
                Qt::UniqueConnection);
        connect(perspectives, &QMenu::triggered, this,
                [this, perspectives](QAction *entry) {
                    activePerspectiveSelected(perspectives->findIdForAction(entry));
                });
    }
    if (m_activeProjectCombo)
        connect(m_activeProjectCombo, qOverload<const QString &>(&Q3ComboBox::activated), this,
                [this](const QString &name) { setActiveProject(name); });
    if (m_configurationCombo)
        connect(m_configurationCombo, qOverload<const QString &>(&Q3ComboBox::activated), this,
                [this](const QString &name) { setBuildConfiguration(name); });
}
