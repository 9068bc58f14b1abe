/*
 * Runs the help browser, contents tree, dashboard and web-view dialogs inside a real main window,
 * against a small installation written to a temporary folder. SetUp writes the pages and the
 * contents file, and startWithHelp then builds the window that reads them, so a test that changes
 * those files does so before that call. Tests drive the window through links, commands and emitted
 * signals, then compare the current URL, the back and forward lists, the shown text and the calls
 * recorded by the window. The last two tests need no window and check style parsing and dialog
 * placement alone.
 */
#include "base/Directories.h"
#include "help/AtriumWebView.h"
#include "help/AtriumWebViewDialog.h"
#include "help/AtriumWebViewDialogFactory.h"
#include "help/HelpBrowser.h"
#include "help/HelpContentsWindow.h"
#include "help/HelpSystem.h"
#include "help/HelpView.h"
#include "help/WebDashboard.h"
#include "help/WebViewStyle.h"
#include "navigation/HistoryManager.h"
#include "properties/EnvironmentPropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/tests/MainWindowFixture.h"
#include "widgets/AtriumMessageBox.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// A main window that keeps what would leave the IDE (the external browser) or need a
// project (solutions, files) instead of doing it.
class BrowserTestWindow : public AtriumWindow
{
public:
    // Each override below appends its argument to one of these lists, so a test can tell which way
    // a link was sent and that the other ways stayed unused.
    QStringList external;
    QStringList opened;
    QStringList solutions;
    QList<QWidget *> shown;
    void externalBrowserShowURL(const QString &url) override { external.append(url); }
    void openFile(const Path &path, int) override { opened.append(path.toString()); }
    void openSolution(const QString &path) override { solutions.append(path); }
    using AtriumWindow::showWindow;
    // Recorded and still carried out, unlike the overrides above, because the dashboard test needs
    // the window to react as usual.
    void showWindow(QWidget *window) override
    {
        shown.append(window);
        AtriumWindow::showWindow(window);
    }
};

// An entry of the contents tree to be written. An empty url makes it a heading without a page of
// its own.
struct ContentsNode {
    QString title;
    QString url;
    QList<ContentsNode> children;
};

// Writes a node before its children, with the child count in front so that the nesting can be
// rebuilt from a flat stream. The topic number is passed by reference and runs on through the
// whole tree: in the fixture's tree Help gets 1, Home 2, Guide 3, Reference 4 and API 5.
void writeNode(QDataStream &out, const ContentsNode &node, qint32 &topic)
{
    out << qint32(node.children.size()) << node.title << node.url << topic++;
    for (const ContentsNode &child : node.children)
        writeNode(out, child, topic);
}

// A contents file as the documentation build writes it: no quick links, the tree, no index.
bool writeContents(const QString &path, const ContentsNode &root)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    // Pins the encoding of the stream, so the bytes do not depend on the default version of the Qt
    // library that runs the test.
    out.setVersion(QDataStream::Qt_4_8);
    qint32 topic = 1;
    out << qint32(0);
    writeNode(out, root, topic);
    out << qint32(0);
    // The stream operators report no failure themselves; a write that went wrong shows up here.
    return out.status() == QDataStream::Ok;
}

bool writePage(const QString &path, const QString &title, const QString &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Both texts are put in by a single arg call, so a "%2" inside the title would stay as it is
    // and not be filled with the body.
    const QString text =
        QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body);
    return file.write(text.toUtf8()) > 0;
}

class HelpBrowserTest : public MainWindowFixture<BrowserTestWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Must be read before the directory is replaced below, because TearDown restores it from
        // here.
        m_previousInstallation = installationDirectory();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("install/bin")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("install/html")));
        // The program path lies in install/bin, and the installation has to come out as install,
        // so that html below names the directory just made.
        setInstallationDirectory(folder.filePath(QStringLiteral("install/bin/qoAtrium")), 1);
        html = installationDirectory() + QStringLiteral("/html");
        ASSERT_TRUE(writePage(html + QStringLiteral("/home.htm"), QStringLiteral("Home page"),
                              QStringLiteral("<p>Welcome to the help.</p><a href=\"guide.htm\">Guide</a>")));
        ASSERT_TRUE(writePage(html + QStringLiteral("/guide.htm"), QStringLiteral("Guide page"),
                              QStringLiteral("<p>The user guide.</p>")));
        ASSERT_TRUE(writePage(html + QStringLiteral("/api.htm"), QStringLiteral("API page"),
                              QStringLiteral("<p>The programming interface.</p>")));
        ASSERT_TRUE(writePage(html + QStringLiteral("/vx_dashboard.htm"), QStringLiteral("Start"),
                              QStringLiteral("<p>Recent solutions</p>")));
        // Home and Guide are plain pages, while API sits under Reference, which has no page. That
        // gives the topic tests a heading to step over and a branch that can be closed.
        const ContentsNode root{QStringLiteral("Help"),
                                QString(),
                                {{QStringLiteral("Home"), QStringLiteral("home.htm"), {}},
                                 {QStringLiteral("Guide"), QStringLiteral("guide.htm"), {}},
                                 {QStringLiteral("Reference"),
                                  QString(),
                                  {{QStringLiteral("API"), QStringLiteral("api.htm"), {}}}}}};
        ASSERT_TRUE(writeContents(html + QStringLiteral("/contents.bin"), root));
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The directory is set from a path whose last part is dropped, so an arbitrary "x" is
        // appended to the old directory, with 0 levels to go up from there.
        setInstallationDirectory(m_previousInstallation + QStringLiteral("/x"), 0);
    }

    // The window as the start-up brings it up, with the help system, its browser and the start
    // page made as the program makes them.
    BrowserTestWindow &startWithHelp(const QStringList &moreContents = {})
    {
        window = std::make_unique<BrowserTestWindow>();
        window->constructWindow();
        // Of the dock window rows just the dashboard's is made here; null is returned for the
        // others.
        docks.create(window.get(), [](const DockWindowRow &row, QWidget *main) -> AtriumDockWindow * {
            if (QLatin1String(row.className) == QLatin1String("WebDashboard"))
                return new WebDashboard(QString::fromLatin1(row.caption), QIcon(), QString::fromLatin1(row.name),
                                        main, row.objectName);
            return nullptr;
        });
        // The window is the parent and owns the help system, so this plain pointer is valid as
        // long as the window lives.
        help = new HelpSystem(window.get());
        help->addContentsFile(html + QStringLiteral("/contents.xml"));
        for (const QString &file : moreContents)
            help->addContentsFile(file);
        // Has to follow the addContentsFile calls, since it loads what is listed at this moment.
        // Each binary file must already be on disk, or its entry is passed over.
        help->initialize();
        browser = createHelpBrowser(window.get());
        window->createActions();
        window->setState(0);
        setDockWindowList(window->findChildren<AtriumDockWindow *>());
        window->setDisplayEnabled(true);
        window->setPerspective(QStringLiteral("Welcome"));
        return *window;
    }

    QString page(const char *name) const { return html + QLatin1Char('/') + QLatin1String(name); }
    QString shownText() const { return browser->view()->webView()->toPlainText(); }
    // A command that is not in the table counts as disabled, so a true result also proves that the
    // command exists.
    bool enabled(const char *command) const
    {
        AtriumAction *action = Actions::instance()->action(QString::fromLatin1(command));
        return action && action->isEnabled();
    }

    QString html;
    HelpSystem *help = nullptr;
    HelpBrowser *browser = nullptr;

private:
    QString m_previousInstallation;
};

} // namespace

// Home shows the installation's home page with its contents title and records the visit.
TEST_F(HelpBrowserTest, HomeShowsTheLocalPageAndEntersTheBrowserHistory)
{
    BrowserTestWindow &main = startWithHelp();
    main.browseHome();
    EXPECT_EQ(main.currentBrowserUrl(), page("home.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("Welcome to the help.")));
    EXPECT_EQ(browser->view()->header()->text(), QStringLiteral("Home"));
    EXPECT_FALSE(browser->view()->header()->isHidden());
    EXPECT_TRUE(enabled("HelpSyncContents"));
    const QList<Bookmark> visits = main.historyStore(AtriumWindow::BrowserHistoryStore)->entries();
    // Stops the test on an empty list, because first() below needs an element.
    ASSERT_FALSE(visits.isEmpty());
    EXPECT_EQ(visits.first().path(), page("home.htm"));
    // A visited page has no line position, which the bookmark holds as -1.
    EXPECT_EQ(visits.first().line(), -1);
}

// A click in the page reaches the window as the linked file's path and opens it.
TEST_F(HelpBrowserTest, LinkInThePageIsRoutedThroughTheWindow)
{
    BrowserTestWindow &main = startWithHelp();
    main.browseHome();
    QSignalSpy links(browser->view(), &HelpView::linkClicked);
    // Emitting the view's signal stands in for a mouse click. The address is relative, so the view
    // has to resolve it against the shown home page before it leaves as a full path.
    emit browser->view()->webView()->anchorClicked(QUrl(QStringLiteral("guide.htm")));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), page("guide.htm"));
    EXPECT_EQ(main.currentBrowserUrl(), page("guide.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("The user guide.")));
    // The back list leaves out the current page, so after home and guide it holds home alone. The
    // history store does include the current page and has the newest first.
    EXPECT_EQ(main.browserBackList(), QStringList{page("home.htm")});
    EXPECT_EQ(main.historyStore(AtriumWindow::BrowserHistoryStore)->entries().first().path(), page("guide.htm"));
}

TEST_F(HelpBrowserTest, BackForwardAndHomeWalkTheVisitedPages)
{
    BrowserTestWindow &main = startWithHelp();
    EXPECT_FALSE(enabled("Browser.Back"));
    EXPECT_FALSE(enabled("Browser.Forward"));
    main.browseHome();
    // Together with browseHome the visits are home, guide, guide and api.
    main.linkClicked(page("guide.htm"));
    main.linkClicked(page("guide.htm"));
    main.linkClicked(page("api.htm"));
    // The same page twice in a row is one step back.
    EXPECT_EQ(main.browserBackList(), (QStringList{page("guide.htm"), page("home.htm")}));
    EXPECT_TRUE(enabled("Browser.Back"));
    EXPECT_FALSE(enabled("Browser.Forward"));

    // From api the steps back are guide and then home, where the back list is used up and the
    // command goes off.
    Actions::instance()->action(QStringLiteral("Browser.Back"))->activate();
    EXPECT_EQ(main.currentBrowserUrl(), page("guide.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("The user guide.")));
    EXPECT_TRUE(enabled("Browser.Forward"));
    main.browseBack();
    EXPECT_EQ(main.currentBrowserUrl(), page("home.htm"));
    EXPECT_FALSE(enabled("Browser.Back"));
    // With nothing behind it, back shows the current page again.
    main.browseBack();
    EXPECT_EQ(main.currentBrowserUrl(), page("home.htm"));

    // Two steps forward retrace guide and api, the end of the forward list.
    main.browseForward();
    main.browseForward();
    EXPECT_EQ(main.currentBrowserUrl(), page("api.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("The programming interface.")));
    EXPECT_FALSE(enabled("Browser.Forward"));

    // Going back to guide leaves api ahead. Home is then a new visit and not a step, so it drops
    // the forward list and puts guide at the front of the back list.
    main.browseBack();
    main.browseHome();
    EXPECT_EQ(main.currentBrowserUrl(), page("home.htm"));
    EXPECT_TRUE(main.browserForwardList().isEmpty());
    EXPECT_EQ(main.browserBackList().first(), page("guide.htm"));
}

// Each kind of link goes where its scheme or suffix says; pages that leave the IDE and those
// it cannot show inside touch neither the view nor the history lists.
TEST_F(HelpBrowserTest, LinksAreRoutedByTheirSchemeAndSuffix)
{
    BrowserTestWindow &main = startWithHelp();
    main.browseHome();
    struct Case {
        // A null pointer in one of the next three fields means that the matching list must stay
        // empty.
        const char *link;
        const char *external;
        const char *opened;
        const char *solution;
    };
    const Case cases[] = {
        {"http://example.org/page.htm", "http://example.org/page.htm", nullptr, nullptr},
        {"https://example.org/", "https://example.org/", nullptr, nullptr},
        {"/docs/manual.pdf", "/docs/manual.pdf", nullptr, nullptr},
        {"/work/app/App.QOPROJECT", nullptr, nullptr, "/work/app/App.QOPROJECT"},
        {"/work/app/main.c", nullptr, "/work/app/main.c", nullptr},
        {"/work/app/INDEX.HTM", nullptr, "/work/app/INDEX.HTM", nullptr},
        {"sw://work/app/board.c", nullptr, "work/app/board.c", nullptr},
        {"guide.htm", "guide.htm", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        // The lists collect over the life of the window, so they are emptied for each link to show
        // the effect of that link alone.
        main.external.clear();
        main.opened.clear();
        main.solutions.clear();
        main.linkClicked(QString::fromLatin1(c.link));
        EXPECT_EQ(main.external, c.external ? QStringList{QString::fromLatin1(c.external)} : QStringList());
        EXPECT_EQ(main.opened, c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList());
        EXPECT_EQ(main.solutions, c.solution ? QStringList{QString::fromLatin1(c.solution)} : QStringList());
    }
    // Only the relative page, which has no scheme, counts as a visit of the browser.
    EXPECT_EQ(main.browserBackList(), QStringList{page("home.htm")});

    // An action link triggers the named command; the slash after the name is dropped.
    main.linkClicked(QStringLiteral("action://Browser.Home/"));
    EXPECT_EQ(main.currentBrowserUrl(), page("home.htm"));
}

TEST_F(HelpBrowserTest, HighlightedLinksOpenOutsideAndClearingKeepsTheVisits)
{
    BrowserTestWindow &main = startWithHelp();
    main.browseHome();
    main.linkClicked(page("guide.htm"));
    // A hovered link is shown in the status bar as it came, but opening it outside turns the
    // relative "api.htm" into the full path in the help folder.
    emit browser->view()->highlighted(QStringLiteral("api.htm"));
    EXPECT_EQ(main.statusBar()->currentMessage(), QStringLiteral("api.htm"));
    Actions::instance()->action(QStringLiteral("BrowserOpenExternal"))->activate();
    EXPECT_EQ(main.external, QStringList{page("api.htm")});
    // An empty link means that the pointer has left it. The status text goes away, and opening
    // outside falls back to the current page, guide.
    emit browser->view()->highlighted(QString());
    EXPECT_TRUE(main.statusBar()->currentMessage().isEmpty());
    main.browseOpenExternal();
    EXPECT_EQ(main.external.last(), page("guide.htm"));

    // Clearing empties the current URL and the back list, but the two visits, home and guide,
    // remain in the history store.
    main.webClearHistory();
    EXPECT_TRUE(main.currentBrowserUrl().isEmpty());
    EXPECT_TRUE(main.browserBackList().isEmpty());
    EXPECT_FALSE(enabled("Browser.Back"));
    EXPECT_EQ(main.historyStore(AtriumWindow::BrowserHistoryStore)->entries().size(), 2);

    // The package pages are made, not read; a change of packages shows them again.
    main.viewPackages();
    EXPECT_EQ(main.currentBrowserUrl(), QStringLiteral("dynamic://packages"));
    // The list was cleared before and no page was current, so there is nothing to step back to.
    EXPECT_TRUE(main.browserBackList().isEmpty());
    // Empty because the page is made text, for which setHtml clears the location that loading
    // guide had left.
    EXPECT_TRUE(browser->view()->currentLocation().isEmpty());
    EXPECT_TRUE(enabled("HelpSyncContents"));
    main.linkClicked(page("home.htm"));
    main.linkClicked(QStringLiteral("dynamic://packages"));
    // Taken before the signal, to show that redrawing the packages page adds no visit. The order
    // is packages, home, packages, so the list holds home and then packages.
    const QStringList back = main.browserBackList();
    emit main.installedPackagesChanged();
    EXPECT_EQ(main.currentBrowserUrl(), QStringLiteral("dynamic://packages"));
    EXPECT_EQ(main.browserBackList(), back);
    EXPECT_EQ(back, (QStringList{page("home.htm"), QStringLiteral("dynamic://packages")}));
}

TEST_F(HelpBrowserTest, MissingPageSaysSo)
{
    BrowserTestWindow &main = startWithHelp();
    // Spies before the link is followed, because the message is sent while the page loads.
    QSignalSpy messages(browser->view(), &HelpView::message);
    main.linkClicked(page("missing.htm"));
    // A page that cannot be read still becomes the current one, and its text is the notice that
    // also goes out as a message.
    EXPECT_EQ(main.currentBrowserUrl(), page("missing.htm"));
    EXPECT_TRUE(shownText().contains(AtriumWebView::missingPageText(page("missing.htm"))));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), AtriumWebView::missingPageText(page("missing.htm")));
    // A page outside the contents has no header and no sync.
    EXPECT_TRUE(browser->view()->header()->isHidden());
    EXPECT_FALSE(enabled("HelpSyncContents"));
}

TEST_F(HelpBrowserTest, SyncContentsSelectsTheEntryOfTheShownPage)
{
    BrowserTestWindow &main = startWithHelp();
    HelpContentsWindow *contents = help->contentsWindow();
    ASSERT_NE(contents, nullptr);
    // The description was added as "contents.xml", and what counts as available is the binary file
    // beside it.
    EXPECT_EQ(help->availableContents(), QStringList{html + QStringLiteral("/contents.bin")});
    main.linkClicked(page("api.htm"));
    main.helpSyncContents();
    ASSERT_NE(contents->contentsTree()->currentItem(), nullptr);
    EXPECT_EQ(contents->contentsTree()->currentItem()->text(0), QStringLiteral("API"));

    struct Case {
        QString url;
        const char *selected;
    };
    // The order matters: the last case expects "Guide" because the case before it selected that
    // entry.
    const Case cases[] = {
        {page("guide.htm"), "Guide"},
        // An anchor that no entry has falls back to its page.
        {page("home.htm") + QStringLiteral("#intro"), "Home"},
        // The relative form of a file URL is taken inside the help folder.
        {QStringLiteral("file:guide.htm"), "Guide"},
        // A page without entry leaves the selection where it was.
        {QStringLiteral("/elsewhere/page.htm"), "Guide"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        contents->syncContents(c.url);
        ASSERT_NE(contents->contentsTree()->currentItem(), nullptr);
        EXPECT_EQ(contents->contentsTree()->currentItem()->text(0), QLatin1String(c.selected));
    }
}

// Topics go in the tree's order, past headings without a page, and each shows its page.
TEST_F(HelpBrowserTest, NextAndPreviousTopicFollowTheContentsOrder)
{
    BrowserTestWindow &main = startWithHelp();
    HelpContentsWindow *contents = help->contentsWindow();
    // Reference is still closed here, which makes guide the last page in the visible order.
    contents->syncContents(page("guide.htm"));
    // The pages of a closed heading are not in the visible order.
    EXPECT_EQ(contents->nextTopicItem(), nullptr);
    QTreeWidget *tree = contents->contentsTree();
    // Child 2 of the root "Help" is Reference. Opening it brings API into the order.
    tree->topLevelItem(0)->child(2)->setExpanded(true);
    contents->syncContents(page("home.htm"));
    // The root above home has no page, so there is no earlier topic to go to.
    EXPECT_FALSE(enabled("HelpPrevTopic"));
    EXPECT_TRUE(enabled("HelpNextTopic"));

    QStringList order;
    // Three activations for two remaining topics: guide, then api past the Reference heading, and
    // the third changes nothing, which is why api is expected twice.
    for (int i = 0; i < 3; ++i) {
        Actions::instance()->action(QStringLiteral("HelpNextTopic"))->activate();
        order.append(main.currentBrowserUrl());
    }
    EXPECT_EQ(order, (QStringList{page("guide.htm"), page("api.htm"), page("api.htm")}));
    EXPECT_EQ(contents->contentsTree()->currentItem()->text(0), QStringLiteral("API"));
    EXPECT_FALSE(enabled("HelpNextTopic"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("The programming interface.")));

    // The way back skips Reference again, from api to guide and then to home, where no previous
    // item is left.
    contents->previousTopic();
    EXPECT_EQ(main.currentBrowserUrl(), page("guide.htm"));
    contents->previousTopic();
    EXPECT_EQ(main.currentBrowserUrl(), page("home.htm"));
    EXPECT_EQ(contents->previousTopicItem(), nullptr);
}

// A solution in the contents is loaded only after the user agrees.
TEST_F(HelpBrowserTest, SolutionEntryAsksBeforeLoading)
{
    const ContentsNode samples{QStringLiteral("Samples"),
                               QString(),
                               {{QStringLiteral("Blinky"), QStringLiteral("blinky/Blinky.qoProject"), {}}}};
    // Written before startWithHelp, because a description whose binary file does not exist yet
    // would be skipped by initialize.
    ASSERT_TRUE(writeContents(html + QStringLiteral("/samples.bin"), samples));
    BrowserTestWindow &main = startWithHelp({html + QStringLiteral("/samples.xml")});
    QTreeWidget *tree = help->contentsWindow()->contentsTree();
    // Each contents file adds its root as a top-level item in the order listed, so "Help" is item
    // 0 and "Samples" item 1.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *blinky = tree->topLevelItem(1)->child(0);
    ASSERT_NE(blinky, nullptr);

    // Cancel is the default and the escape answer; only OK loads.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        main.solutions.clear();
        QString asked;
        // The click below blocks in the modal box until it is answered. The timer is therefore
        // started first and fires from the box's own event loop, where it can read the text and
        // press a button or key.
        QTimer::singleShot(0, [&asked, agree] {
            auto *box = qobject_cast<AtriumMessageBox *>(QApplication::activeModalWidget());
            // Without a box the question stays empty, and the comparison after the click fails.
            if (!box)
                return;
            // Copied before the answer, since the box may be gone once it is closed.
            asked = box->text();
            if (agree)
                QTest::mouseClick(box->buttonAt(0), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        help->contentsWindow()->contentsClicked(blinky);
        EXPECT_EQ(asked, QStringLiteral("You selected a solution file.  Continue and load 'Blinky'?"));
        // The entry's relative address is resolved against the help folder, so the solution is
        // recorded with its full path. A refused question must record none.
        EXPECT_EQ(main.solutions,
                  agree ? QStringList{html + QStringLiteral("/blinky/Blinky.qoProject")} : QStringList());
    }
}

TEST_F(HelpBrowserTest, DamagedContentsFileKeepsWhatWasComplete)
{
    QFile file(html + QStringLiteral("/contents.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Cuts the file inside the tree. The whole is 186 bytes and 93 remain; the root ends at byte
    // 28 and Home at 68, while Guide would reach to 112. The root still announces three children
    // that the data cannot supply.
    ASSERT_TRUE(file.resize(whole.size() / 2));
    file.close();
    startWithHelp();
    QTreeWidget *tree = help->contentsWindow()->contentsTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Help"));
    // Leaves open whether the entry that was cut in half is kept; fewer than three children is
    // what counts.
    EXPECT_LT(tree->topLevelItem(0)->childCount(), 3);
}

TEST_F(HelpBrowserTest, WelcomePerspectiveButtonShowsTheStartPage)
{
    BrowserTestWindow &main = startWithHelp();
    auto *dashboard = main.findChild<WebDashboard *>();
    ASSERT_NE(dashboard, nullptr);
    // The dashboard's style says "front" in general, marked "^", and "visible" for the Properties
    // perspective, marked "*". Both share the one "edit-left" site.
    EXPECT_EQ(dashboard->defaultDockSite(QStringLiteral("Standard")), QStringLiteral("^DockEditLeft"));
    EXPECT_EQ(dashboard->defaultDockSite(QStringLiteral("Properties")), QStringLiteral("*DockEditLeft"));
    auto *button = new QPushButton(QStringLiteral("Welcome"), &main);
    main.addPerspectiveButton(button);
    // Bringing up the window may already have shown dock windows, so the list is emptied to catch
    // what the button alone causes.
    main.shown.clear();
    button->click();
    EXPECT_TRUE(main.shown.contains(dashboard));

    loadDashboardStartPage(&main);
    EXPECT_TRUE(dashboard->view()->toPlainText().contains(QStringLiteral("Recent solutions")));
    // The page's own title is "Start"; the window keeps its caption because it does not follow
    // page titles.
    EXPECT_EQ(dashboard->windowTitle(), QStringLiteral("Dashboard"));
    // Its links go to the window's routing as plain paths.
    emit dashboard->view()->anchorClicked(QUrl(QStringLiteral("file:///work/app/Hello.qoProject")));
    EXPECT_EQ(main.solutions, QStringList{QStringLiteral("/work/app/Hello.qoProject")});
}

TEST_F(HelpBrowserTest, TextSizeSettingReachesTheView)
{
    BrowserTestWindow &main = startWithHelp();
    AtriumWebView *view = browser->view()->webView();
    // Expected zooms are multiples of this base, so the test does not depend on its actual value.
    const double base = view->baseZoomFactor();
    struct Case {
        const char *size;
        double factor;
        const char *checked;
    };
    // Medium comes last on purpose of the steps below, which start from the size the loop leaves:
    // two increases lead from 1.0 over 1.5 to 2.0.
    const Case cases[] = {{"Larger", 1.5, "BrowserLargerTextSize"},
                          {"Smallest", 0.5, "BrowserSmallestTextSize"},
                          {"Medium", 1.0, "BrowserMediumTextSize"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        set("Environment/Browser/Text Size", QString::fromLatin1(c.size));
        EXPECT_DOUBLE_EQ(view->zoomFactor(), base * c.factor);
        EXPECT_TRUE(Actions::instance()->action(QString::fromLatin1(c.checked))->isChecked());
    }
    main.browseIncreaseTextSize();
    main.browseIncreaseTextSize();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), base * 2.0);
    // Past the largest size comes the smallest.
    main.browseIncreaseTextSize();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), base * 0.5);
    // The wrap works in both directions: one step down from the smallest size gives the largest.
    main.browseDecreaseTextSize();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), base * 2.0);
}

// A "dialog" element gives a command of the window and a dialog that shows its page.
TEST_F(HelpBrowserTest, DialogElementMakesItsWindowAndCommand)
{
    BrowserTestWindow &main = startWithHelp();
    QDomDocument definition;
    // The second element has no name, and so it must yield neither a dialog nor its command, while
    // the first is still made.
    ASSERT_TRUE(definition.setContent(
        QStringLiteral("<atrium><dialogs>"
                       "<dialog name=\"GuideDialog\" open-action=\"ShowGuideDialog\" "
                       "style=\"width: 400px; aspect-ratio: four-by-three; alignment: top-left; resize: disabled\" "
                       "url=\"%1\"/>"
                       "<dialog open-action=\"Nameless\" url=\"%1\"/>"
                       "</dialogs></atrium>")
            .arg(page("guide.htm"))));
    createWebViewDialogs(definition, &main);
    auto *command = main.findChild<AtriumAction *>(QStringLiteral("ShowGuideDialog"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(main.findChild<AtriumAction *>(QStringLiteral("Nameless")), nullptr);
    AtriumWebViewDialogFactory *factory = AtriumWebViewDialogFactory::instance();
    ASSERT_TRUE(factory->contains(QStringLiteral("GuideDialog")));
    EXPECT_EQ(factory->entry(QStringLiteral("GuideDialog")).action, command);
    EXPECT_EQ(factory->entry(QStringLiteral("GuideDialog")).url, page("guide.htm"));

    // The test owns the dialog although the window is passed along. It is destroyed at the end of
    // the test body, before the fixture takes down the window, and so leaves its parent in time.
    std::unique_ptr<AtriumWebViewDialog> dialog(factory->createDialog(QStringLiteral("GuideDialog"), &main));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("GuideDialog"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Guide page"));
    EXPECT_TRUE(dialog->view()->toPlainText().contains(QStringLiteral("The user guide.")));
    // Size and place are worked out when the dialog is first shown, not when it is created.
    EXPECT_FALSE(dialog->isPlaced());
    dialog->show();
    EXPECT_TRUE(dialog->isPlaced());
    EXPECT_EQ(dialog->pos(), QPoint(0, 0));
    // The style gives just a width of 400, and four-by-three makes the height 300. With resizing
    // disabled, the minimum and maximum sizes are equal.
    EXPECT_EQ(dialog->size(), QSize(400, 300));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
}

TEST(WebViewDialogPlacement, StyleGivesSizeAndPlace)
{
    const QRect screen(0, 0, 1920, 1050);
    struct Case {
        const char *style;
        QRect expected;
    };
    // The screen is 1920 by 1050. At bottom-right a 400 by 300 dialog starts at 1920 - 400 = 1520
    // and 1050 - 300 = 750. A width of 4000 is limited to 1920, and without an alignment the
    // dialog is centred: 525 - 50 = 475. When just the height is given, the width follows from it,
    // 323 for 200. An empty style gives an empty rectangle at the middle of the screen.
    const Case cases[] = {
        {"width: 50%; aspect-ratio: sixteen-by-nine; alignment: top-left", QRect(0, 0, 960, 539)},
        {"width: 400; height: 300px; alignment: bottom-right", QRect(1520, 750, 400, 300)},
        {"height: 200; alignment: top", QRect(799, 0, 323, 200)},
        {"width: 4000; height: 100", QRect(0, 475, 1920, 100)},
        {"", QRect(960, 525, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(AtriumWebViewDialog::placement(parseWebViewStyle(QString::fromLatin1(c.style)), screen, QFont(),
                                                 QSize()),
                  c.expected);
    }
}

TEST(WebViewStyle, DeclarationsAndDockSites)
{
    // Mixes spaces, upper case, both kinds of quotes and a last declaration without a colon. The
    // quoted texts must keep their case, and "12EM" must be read as 12 with the unit Em.
    const WebViewStyle style = parseWebViewStyle(QStringLiteral(
        " caption: 'My Page' ; Icon : \"/Opt/Icon.svg\"; width: 12EM; height: auto; dock-site: bottom-center-left;"
        " debug-dock-site: edit-right; debug-dock-visibility: front; dock-visibility: visible; odd"));
    EXPECT_EQ(styleValue(style, QStringLiteral("caption")), QStringLiteral("My Page"));
    EXPECT_EQ(style.value(QStringLiteral("caption")).second, StyleUnit::Text);
    EXPECT_EQ(styleValue(style, QStringLiteral("Icon")), QStringLiteral("/Opt/Icon.svg"));
    EXPECT_EQ(style.value(QStringLiteral("width")), qMakePair(QStringLiteral("12"), StyleUnit::Em));
    EXPECT_EQ(style.value(QStringLiteral("height")).second, StyleUnit::Auto);
    EXPECT_TRUE(style.contains(QStringLiteral("odd")));
    EXPECT_EQ(styleValue(style, QStringLiteral("missing"), QStringLiteral("x")), QStringLiteral("x"));

    // Standard has no entries of its own, so it takes the general ones: "bottom-center-left" is
    // DockBottom, and "visible" adds "*". Debug has both of its own, "edit-right" and "front".
    EXPECT_EQ(webViewDockSite(style, QStringLiteral("Standard")), QStringLiteral("*DockBottom"));
    EXPECT_EQ(webViewDockSite(style, QStringLiteral("Debug")), QStringLiteral("^DockEditRight"));
    // A style that names no site must give a null text. The check after it is looser, since a null
    // and an empty QString compare equal.
    EXPECT_TRUE(webViewDockSite(parseWebViewStyle(QString()), QStringLiteral("Standard")).isNull());
    EXPECT_EQ(webViewDockSite(parseWebViewStyle(QStringLiteral("dock-site: nowhere")), QStringLiteral("Standard")),
              QString());
}
