// The main window's link routing, the in-IDE browser's history and text size, the help
// commands and the start page. The help views live above the shell: they are found by name
// and called through their slots.
#include "shell/AtriumWindow.h"

#include "editor/InvokeSlotByName.h"

#include "base/Directories.h"
#include "navigation/Bookmark.h"
#include "navigation/HistoryManager.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumDockWindow.h"
#include "shell/GUIBuilder.h"
#include "widgets/AtriumPopupMenu.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include <memory>

namespace {

// Reading, writing and announcing the text size all use this one key, so the views are told about
// the same setting that was changed.
const QString kTextSizeSetting = QStringLiteral("Environment/Browser/Text Size");

void enableBrowserCommand(const char *name, bool on)
{
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            command->setEnabled(on);
}

// Calls a slot that a later subsystem may add; nothing when the object has none.
bool invokeIfDeclared(QObject *object, const char *signature, const char *name, QGenericArgument argument = {})
{
    // Tested first because invoking a missing method makes Qt print a warning; an absent optional
    // slot is a normal case here.
    if (!declaresMethod(object, signature))
        return false;
    // The direct connection runs the slot before this returns, so arguments built in the caller's
    // expression are still alive while it runs.
    return QMetaObject::invokeMethod(object, name, Qt::DirectConnection, argument);
}

// Title and body are inserted verbatim, so both must already be valid HTML. The sheet order
// matters: at equal specificity a rule in theme.css overrides one in amb.css, which overrides
// amb-default.css.
QString pageText(const QString &title, const QString &body)
{
    const QString folder = installationDirectory();
    const QString sheet = QStringLiteral("<link rel=\"STYLESHEET\" type=\"text/css\" href=\"file:///");
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title>") + sheet + folder
           + QStringLiteral("/html/kzo/styles/amb-default.css\"/>") + sheet + folder
           + QStringLiteral("/html/kzo/styles/amb.css\"/>") + sheet + folder
           + QStringLiteral("/html/kzo/styles/theme.css\"/></head><body><div id=\"kzo-content\">") + body
           + QStringLiteral("</div></body></html>");
}

} // namespace

QWidget *AtriumWindow::helpBrowserWindow() const
{
    return dockWindowNamed(QStringLiteral("HelpBrowser"));
}

// Null when the dock is missing or holds no child of that name, so callers test the result before
// using it.
QWidget *AtriumWindow::helpBrowserView() const
{
    QWidget *browser = helpBrowserWindow();
    return browser ? browser->findChild<QWidget *>(QStringLiteral("help-view")) : nullptr;
}

QWidget *AtriumWindow::helpContentsWindow() const
{
    return dockWindowNamed(QStringLiteral("HelpContentsWindow"));
}

void AtriumWindow::connectHelpTopicCommands()
{
    Actions *table = Actions::instance();
    if (!table)
        return;
    const struct {
        const char *command;
        const char *slot;
    } steps[] = {{"HelpNextTopic", "nextTopic"}, {"HelpPrevTopic", "previousTopic"}};
    for (const auto &step : steps)
        if (AtriumAction *command = table->action(QString::fromLatin1(step.command))) {
            // The lambda outlives the local table, but it copies only this pointer, and the string
            // literal behind it lasts as long as the program. The contents window is looked up at
            // each activation, so it may be created after this connection.
            const char *slot = step.slot;
            connect(command, &Q3Action::activated, this, [this, slot] {
                if (QWidget *contents = helpContentsWindow())
                    QMetaObject::invokeMethod(contents, slot, Qt::DirectConnection);
            });
        }
}

void AtriumWindow::linkClicked(const QString &url)
{
    focusURL(url);
    updateBrowserNavigationActions();
}

void AtriumWindow::focusURL(const QString &text)
{
    // An absolute path is a file whatever it holds; everything else reads as a URL.
    QUrl url;
    if (!text.startsWith(QLatin1Char('/'))) {
        url = QUrl(text);
    } else {
        url.setScheme(QStringLiteral("file"));
        // setPath would keep a # as part of the path, so the fragment is split off by hand.
        // "/d/a.htm#top" gives path "/d/a.htm" and fragment "top"; left whole, the suffix would be
        // "htm#top" and match nothing below.
        const int hash = text.indexOf(QLatin1Char('#'));
        url.setPath(hash >= 0 ? text.left(hash) : text);
        if (hash >= 0)
            url.setFragment(text.mid(hash + 1));
    }
    const QString fileName = QFileInfo(url.path()).fileName();
    const int dot = fileName.indexOf(QLatin1Char('.'));
    // Counts from the first dot: "home.htm" gives "htm", "a.tar.gz" gives "tar.gz", and a name
    // without a dot gives an empty suffix.
    const QString suffix = dot >= 0 ? fileName.mid(dot + 1) : QString();
    const QString scheme = url.scheme();
    const QString host = url.host();

    if (scheme == QLatin1String("sw")) {
        // The package commands come with the package manager.
        if (host == QLatin1String("install-package"))
            invokeIfDeclared(this, "installPackages(QStringList)", "installPackages",
                             Q_ARG(QStringList, QStringList{fileName}));
        else if (host == QLatin1String("manage-packages"))
            invokeIfDeclared(this, "managePackages()", "managePackages");
        else if (host == QLatin1String("update-packages"))
            invokeIfDeclared(this, "updatePackages()", "updatePackages");
        else if (host == QLatin1String("update-package"))
            invokeIfDeclared(this, "updatePackages(QStringList)", "updatePackages",
                             Q_ARG(QStringList, QStringList{fileName}));
        else
            openFile(Path(text.mid(5)), 0);
    } else if (scheme == QLatin1String("action")) {
        Actions::activate(text.mid(9).remove(QLatin1Char('/')));
    } else if (scheme == QLatin1String("project")) {
        // Macros are expanded before the relative test because an expansion may itself produce an
        // absolute path, which must not get the installation folder in front.
        QString path = PropertyClassList::expandMacros(text.mid(10));
        if (QFileInfo(path).isRelative())
            path = installationDirectory() + QLatin1Char('/') + path;
        openSolution(path);
        if (QWidget *explorer = projectExplorer())
            showWindow(explorer);
    } else if (scheme == QLatin1String("external-redirect")) {
        QString key = text.mid(20);
        if (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        invokeIfDeclared(this, "externalBrowserShowRedirect(QString)", "externalBrowserShowRedirect",
                         Q_ARG(QString, key));
    } else if (scheme == QLatin1String("external-file")) {
        // Only the 14 characters of "external-file:" are cut, so slashes after the colon stay with
        // the path. Whatever follows the first question mark is parameters, not file name.
        const QString file = QUrl::fromLocalFile(text.mid(14).section(QLatin1Char('?'), 0, 0)).toString();
        QStringList packages;
        // Collects the packages the page depends on: "?package_dependencies=x;y" adds "x" and "y".
        // Other parameters are ignored, and repeated ones accumulate.
        const QStringList parts = text.split(QLatin1Char('?'), Qt::SkipEmptyParts);
        if (parts.size() >= 2)
            for (const QString &parameter : parts.at(1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
                if (parameter.startsWith(QLatin1String("package_dependencies=")))
                    packages += parameter.mid(21).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Starts true so that the page opens when it has no dependencies or the window has no
        // installing slot; a slot that returns false keeps it closed.
        bool installed = true;
        if (!packages.isEmpty()
            && declaresMethod(this, "installMissingPackages(QStringList)"))
            QMetaObject::invokeMethod(this, "installMissingPackages", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, installed), Q_ARG(QStringList, packages));
        if (installed)
            externalBrowserShowURL(file);
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
               || suffix == QLatin1String("pdf")) {
        externalBrowserShowURL(text);
    } else if (scheme == QLatin1String("dynamic")) {
        showPageInside(text, url, true);
    } else if (scheme == QLatin1String("help") || scheme == QLatin1String("search")
               || suffix == QLatin1String("htm") || suffix == QLatin1String("html")
               || suffix == QLatin1String("txt")) {
        showPageInside(text, url, false);
    } else if (suffix.compare(QLatin1String("qoProject"), Qt::CaseInsensitive) == 0
               || suffix.compare(QLatin1String("duv"), Qt::CaseInsensitive) == 0) {
        // toLocalFile is empty unless the scheme is file, so a link without a scheme falls back to
        // its plain path.
        QString path = PropertyClassList::expandAllMacros(url.toLocalFile().isEmpty() ? url.path() : url.toLocalFile());
        if (QFileInfo(path).isRelative())
            path = installationDirectory() + QLatin1Char('/') + path;
        openSolution(path);
        if (QWidget *explorer = projectExplorer())
            showWindow(explorer);
        if (!loadedSolutionPath().isEmpty())
            showMessage(QStringLiteral("Solution \"") + QFileInfo(path).fileName() + QStringLiteral("\" opened"));
    } else if (!text.isEmpty()) {
        // Passes only the path, so a fragment is dropped: "/src/a.c#x" opens "/src/a.c". Empty
        // text opens nothing.
        openFile(Path(PropertyClassList::expandAllMacros(url.path())), 0);
    }
    updateBrowserNavigationActions();
}

// Loads the page, brings the browser forward and then updates the back and forward lists.
// browseBack, browseForward and browseRefresh rely on the comparison with m_browserUrl near the
// end to leave those lists alone.
void AtriumWindow::showPageInside(const QString &text, const QUrl &url, bool generated)
{
    const QString scheme = url.scheme();
    QWidget *view = helpBrowserView();
    if (!generated && scheme != QLatin1String("file") && scheme != QLatin1String("help")
        && scheme != QLatin1String("search")) {
        externalBrowserShowURL(text);
    } else {
        const int hash = text.indexOf(QLatin1Char('#'));
        const QString base = hash >= 0 ? text.left(hash) : text;
        // The anchor keeps its #, so it can be appended directly to the address found in the
        // contents, which is looked up without it.
        const QString anchor = hash >= 0 ? text.mid(hash) : QString();
        if (generated) {
            // The package pages come with the package documentation; until then the page is empty.
            const QString title;
            const QString body;
            enableBrowserCommand("HelpSyncContents", true);
            if (view)
                QMetaObject::invokeMethod(view, "setHtml", Qt::DirectConnection, Q_ARG(QString, pageText(title, body)),
                                          Q_ARG(QString, title), Q_ARG(QString, text));
        } else {
            QStringList entry;
            if (QWidget *contents = helpContentsWindow())
                QMetaObject::invokeMethod(contents, "entryFor", Qt::DirectConnection, Q_RETURN_ARG(QStringList, entry),
                                          Q_ARG(QString, base));
            // value() returns an empty string beyond the end of the list, so a missing contents
            // window and an unknown page both take the branch without a title.
            const QString title = entry.value(1);
            if (!title.isEmpty()) {
                enableBrowserCommand("HelpSyncContents", true);
                if (view)
                    QMetaObject::invokeMethod(view, "loadURL", Qt::DirectConnection,
                                              Q_ARG(QString, entry.value(0) + anchor), Q_ARG(QString, title));
                if (HistoryManager *history = historyStore(BrowserHistoryStore))
                    history->add(Bookmark(entry.value(0), -1, -1, QString(), 0));
            } else {
                // The page has no titled contents entry to synchronize with, so the command is
                // disabled and the address is loaded as given.
                enableBrowserCommand("HelpSyncContents", false);
                if (view)
                    QMetaObject::invokeMethod(view, "loadURL", Qt::DirectConnection, Q_ARG(QString, text),
                                              Q_ARG(QString, QString()));
            }
        }
    }
    if (QWidget *browser = helpBrowserWindow())
        focusWindow(browser);
    // Help and search pages are not pushed when opened. Equality with m_browserUrl means a reload
    // or a history step, which must neither push the page again nor clear the forward list.
    if ((scheme.isEmpty() || scheme == QLatin1String("file") || scheme == QLatin1String("dynamic"))
        && !m_browserUrl.isEmpty() && m_browserUrl != text) {
        m_browserForward.clear();
        m_browserBack.prepend(m_browserUrl);
    }
    m_browserUrl = text;
    emit message(QString());
}

void AtriumWindow::browseHome()
{
    linkClicked(installationDirectory() + QStringLiteral("/html/home.htm"));
}

// The newest page is first in the back list and last in the forward list. After visiting A, B, C,
// back is [B, A]; one step back leaves back [A], current B, forward [C], and browseForward
// reverses it. With an empty list the current page is reloaded.
void AtriumWindow::browseBack()
{
    if (!m_browserBack.isEmpty()) {
        m_browserForward.append(m_browserUrl);
        // Must be set before focusURL, or showPageInside would take the step for a new link and
        // clear the forward list.
        m_browserUrl = m_browserBack.takeFirst();
    }
    focusURL(m_browserUrl);
    updateBrowserNavigationActions();
}

void AtriumWindow::browseForward()
{
    if (!m_browserForward.isEmpty()) {
        m_browserBack.prepend(m_browserUrl);
        m_browserUrl = m_browserForward.takeLast();
        focusURL(m_browserUrl);
    }
    updateBrowserNavigationActions();
}

void AtriumWindow::browseRefresh()
{
    focusURL(m_browserUrl);
}

void AtriumWindow::updateBrowserNavigationActions()
{
    enableBrowserCommand("Browser.Forward", !m_browserForward.isEmpty());
    enableBrowserCommand("Browser.Back", !m_browserBack.isEmpty());
}

// Clearing the current address as well means the next page opened has no predecessor to push.
void AtriumWindow::webClearHistory()
{
    m_browserBack.clear();
    m_browserForward.clear();
    m_browserUrl.clear();
    updateBrowserNavigationActions();
}

void AtriumWindow::viewWebBrowser()
{
    if (QWidget *view = helpBrowserView())
        focusWindow(view);
}

void AtriumWindow::browseOpenExternal()
{
    if (m_highlightedLink.isEmpty()) {
        externalBrowserShowURL(m_browserUrl);
        return;
    }
    QString link = m_highlightedLink;
    // A leading slash is tested separately because QUrl also counts "/x" as relative. From page
    // /docs/a.htm, link "b.htm" becomes "/docs/b.htm".
    if (!link.startsWith(QLatin1Char('/')) && QUrl(link).isRelative())
        link = QFileInfo(m_browserUrl).path() + QLatin1Char('/') + link;
    externalBrowserShowURL(link);
}

void AtriumWindow::viewPackages()
{
    // With no current address, showPageInside pushes nothing, so the page being left does not
    // enter the back list and the forward list survives.
    m_browserUrl.clear();
    linkClicked(QStringLiteral("dynamic://packages"));
}

void AtriumWindow::showDashboard()
{
    if (QWidget *dashboard = dockWindowNamed(QStringLiteral("Dashboard")))
        showWindow(dashboard);
}

void AtriumWindow::helpSyncContents()
{
    if (QWidget *contents = helpContentsWindow())
        QMetaObject::invokeMethod(contents, "syncContents", Qt::DirectConnection, Q_ARG(QString, m_browserUrl));
}

void AtriumWindow::helpReload()
{
    if (QObject *help = findChild<QObject *>(QStringLiteral("help-system"), Qt::FindDirectChildrenOnly))
        QMetaObject::invokeMethod(help, "initialize", Qt::DirectConnection);
    // Runs after the direct call to initialize has returned, so the selection is made in the
    // reloaded contents.
    helpSyncContents();
}

void AtriumWindow::refreshPackageDocs()
{
    if (m_browserUrl.startsWith(QLatin1String("dynamic://packages")))
        focusURL(QStringLiteral("dynamic://packages"));
    if (QWidget *dashboard = dockWindowNamed(QStringLiteral("Dashboard"))) {
        invokeIfDeclared(dashboard, "populatePackages()", "populatePackages");
        invokeIfDeclared(dashboard, "populateTasks()", "populateTasks");
    }
    invokeIfDeclared(helpContentsWindow(), "populatePackages()", "populatePackages");
}

int AtriumWindow::webBrowserTextSize() const
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    const PropertyValue *value = settings ? settings->findSetting(kTextSizeSetting) : nullptr;
    // Sizes run from 0, the smallest, to 4, the largest; 2 is the medium size and serves when the
    // setting cannot be found.
    return value ? value->intValue() : 2;
}

// The range is not checked here; the callers keep it within 0 to 4. The size is dropped when
// neither lookup yields a value to write to.
void AtriumWindow::setWebBrowserTextSize(int size)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return;
    PropertyValue *value = settings->findSetting(kTextSizeSetting);
    if (!value)
        value = settings->definedSetting(kTextSizeSetting);
    if (value)
        value->setValue(size);
}

void AtriumWindow::browseSmallestTextSize()
{
    setWebBrowserTextSize(0);
}

void AtriumWindow::browseSmallerTextSize()
{
    setWebBrowserTextSize(1);
}

void AtriumWindow::browseMediumTextSize()
{
    setWebBrowserTextSize(2);
}

void AtriumWindow::browseLargerTextSize()
{
    setWebBrowserTextSize(3);
}

void AtriumWindow::browseLargestTextSize()
{
    setWebBrowserTextSize(4);
}

void AtriumWindow::browseIncreaseTextSize()
{
    // Wraps around: 4 goes to 0.
    setWebBrowserTextSize((webBrowserTextSize() + 1) % 5);
}

void AtriumWindow::browseDecreaseTextSize()
{
    // Adding 4 modulo 5 steps down by one without a negative operand: 3 gives 2, and 0 wraps to 4.
    setWebBrowserTextSize((webBrowserTextSize() + 4) % 5);
}

void AtriumWindow::applyBrowserTextSize()
{
    // Views are matched by class name, which needs no help header in the shell. They receive the
    // setting's key, not the new size.
    for (QWidget *widget : findChildren<QWidget *>())
        if (widget->inherits("HelpView"))
            QMetaObject::invokeMethod(widget, "settingChanged", Qt::DirectConnection, Q_ARG(QString, kTextSizeSetting));
}

void AtriumWindow::linkHighlighted(const QString &link)
{
    // An empty link (the pointer left it) clears the message.
    showStatusMessage(link);
    // Kept for browseOpenExternal, which falls back to the current page once this is empty.
    m_highlightedLink = link;
}

void AtriumWindow::webBrowserContextMenuRequested(const QPoint &globalPos)
{
    const auto menu = std::make_unique<AtriumPopupMenu>(this, "BrowserContextMenu");
    if (GUIBuilder *builder = GUIBuilder::instance())
        builder->buildWidget(menu.get(), QStringLiteral("BrowserContextMenu"));
    // Done after the build, since only then does the menu have its items. The menu is destroyed
    // when this method returns, so execPopupMenu must not return while it is still needed.
    removeMenuAccelerators(menu.get());
    execPopupMenu(menu.get(), globalPos);
}
