// Renders the widgets of the library in typical states into PNG files, one per widget, so that
// a person can look at them: widget_gallery <output folder>.

#include "properties/AtriumInstallations.h"
#include "widgets/AboutDialog.h"
#include "widgets/AtriumStyle.h"
#include "widgets/CalcpadDisplay.h"
#include "widgets/EnvironmentPropertyOptionsWidget.h"
#include "widgets/FlowLayout.h"
#include "widgets/PageDialog.h"
#include "widgets/PaletteStrip.h"
#include "widgets/PropertySheet.h"
#include "widgets/ShapeCanvas.h"
#include "widgets/ShapeKinds.h"
#include "widgets/ShapeObjectBezierCurve.h"
#include "widgets/ShapeView.h"
#include "widgets/SimplePropertiesDialog.h"
#include "widgets/SimpleTextDiffWidget.h"
#include "widgets/TextCodecDialog.h"
#include "widgets/AddressComboBox.h"
#include "widgets/AdornedListViewItem.h"
#include "widgets/AtriumChooserDialog.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumDialog.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/AtriumCheckMessageBox.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumProgressBar.h"
#include "widgets/AtriumProgressDialog.h"
#include "widgets/AtriumScrollBar.h"
#include "widgets/AtriumSlider.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/AtriumWidgetStack.h"
#include "widgets/AtriumWizard.h"
#include "widgets/BackgroundPaint.h"
#include "widgets/CheckSlider.h"
#include "widgets/ChoiceNarrowingWidget.h"
#include "widgets/ColorPickers.h"
#include "widgets/DateSelector.h"
#include "widgets/DisclosurePanel.h"
#include "widgets/DisclosureWidget.h"
#include "widgets/DisplayWindow.h"
#include "shell/DropdownAction.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/ExpressionScanner.h"
#include "widgets/FileSelectorComboBox.h"
#include "widgets/FontCombo.h"
#include "widgets/FontDialog.h"
#include "widgets/FontListItem.h"
#include "widgets/ForwardBackBox.h"
#include "widgets/GradientWidget.h"
#include "widgets/KeySequenceEdit.h"
#include "widgets/LinkButtons.h"
#include "widgets/MatchListBoxItem.h"
#include "widgets/MenuTitle.h"
#include "widgets/MenuTitleAction.h"
#include "widgets/PageSetupDialog.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"
#include "widgets/PixmapLabel.h"
#include "widgets/PrintPreview.h"
#include "widgets/ProgressLabel.h"
#include "widgets/PropertyEditor.h"
#include "widgets/PropertyListView.h"
#include "widgets/SVGIconEngine.h"
#include "widgets/SearchBox.h"
#include "widgets/CustomListItems.h"
#include "widgets/SpinBox.h"
#include "widgets/Splash.h"
#include "widgets/SuggestionPopup.h"
#include "widgets/TargetSelectionWidget.h"
#include "widgets/TextIconLabel.h"
#include "widgets/TextProgressBar.h"
#include "widgets/TitleLabel.h"
#include "widgets/Validators.h"
#include "widgets/WidgetSeparator.h"
#include "widgets/WidgetStrip.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"
#include "properties/SimplePropertyValue.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include <cstdio>
#include <functional>

namespace {

// Output folder without a trailing slash. main() sets it before any picture is drawn, and both
// save() and the functions that write a picture on their own build their paths from it.
QString g_folder;
// Pictures that could not be written. save() adds to it, shellWindows() gets its address, and
// main() turns it into the exit code.
int g_failures = 0;

// Handling one event can post others, for example a layout request after a show or a resize, so
// the queue is run several times. It does not wait for timers that are not yet due, so nothing
// here may rely on an animation having finished.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Shows the widget, lets it settle, renders it to a PNG named after it and hides it again. The
// widget stays with the caller, which is why stack objects can be passed. Without a size, QSize()
// is invalid and the widget keeps the size it has or picks on showing. A failed write is reported
// and counted, and the run goes on with the next picture.
void save(const QString &name, QWidget *widget, const QSize &size = QSize())
{
    if (size.isValid())
        widget->resize(size);
    // The widget has to be shown before the grab: polishing, layout and code in show events take
    // place only then, and settle() lets their follow-up events run.
    widget->show();
    settle();
    // grab() paints the widget and its children into a pixmap without reading the screen, so it
    // also works on the offscreen platform and for covered windows.
    const QPixmap picture = widget->grab();
    const QString file = g_folder + u'/' + name + QStringLiteral(".png");
    if (!picture.save(file)) {
        std::fprintf(stderr, "widget_gallery: cannot write %s\n", qPrintable(file));
        ++g_failures;
    }
    widget->hide();
}

// A white panel with a vertical layout to put several widgets in one picture.
struct Panel {
    // Must stay ahead of the layout member, whose initialiser takes its address; members are
    // initialised in the order of declaration. The widget owns the layout and the children added
    // to it, and deletes them when the Panel goes out of scope.
    QWidget widget;
    QVBoxLayout *layout;
    Panel()
        : layout(new QVBoxLayout(&widget))
    {
        widget.setAutoFillBackground(true);
        // The palette is copied, changed and set again, since palette() only gives read access.
        // Children without a palette of their own inherit the new background.
        QPalette white = widget.palette();
        white.setColor(QPalette::Window, QColor(250, 250, 250));
        widget.setPalette(white);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(8);
    }
    // Returns the child in its own type, so that creating, adding and keeping a typed pointer fit
    // in one statement. The layout makes the panel's widget the parent, so children may also come
    // without one.
    template <typename T>
    T *add(T *child)
    {
        layout->addWidget(child);
        return child;
    }
    QLabel *caption(const QString &text) { return add(new QLabel(text, &widget)); }
};

// Turns a drawing function into a widget, so that free painting functions can go through save()
// like everything else. Qt allows a painter on a widget only during its paint event, hence the
// detour. The function runs on each repaint, so it should draw the same thing every time and
// change nothing outside.
class Painted : public QWidget
{
public:
    explicit Painted(std::function<void(QPainter &)> paint) : m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Fills the whole area before the function runs, so that it starts on plain white whatever
        // the style's window colour is.
        painter.fillRect(rect(), Qt::white);
        m_paint(painter);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

// A fixed word list as the source of matches. The result keeps the order of the words and gives
// each hit the place and length of the text found, which the list needs to mark it.
class ListMatcher : public MatchIterator
{
public:
    explicit ListMatcher(QStringList words) : m_words(std::move(words)) {}
    QList<MatchData> matches(const QString &typed) override
    {
        QList<MatchData> found;
        for (const QString &word : m_words) {
            // Only the word is put into lower case, so the typed text must already be lower case:
            // "de" finds "Debug" at 0, "De" finds nothing. An empty text is found at 0 in each
            // word and so lists them all, with length 0.
            const int position = int(word.toLower().indexOf(typed));
            if (position < 0)
                continue;
            MatchData match;
            match.text = word;
            match.position = position;
            match.length = int(typed.size());
            match.icon = embeddedIcon(EmbeddedImage::Device);
            found << match;
        }
        return found;
    }

private:
    QStringList m_words;
};

// Adds nothing to its base; dialogs() uses it to hand a list to the print preview.
class ListPages : public ListViewPrinter
{
};

// Each dialog is a local object that save() only shows. None is run with exec(), which would start
// an event loop and wait for a user who is not there.
void dialogs()
{
    AtriumDialog dialog(nullptr, "gallery-dialog");
    dialog.setTitle(QStringLiteral("Project Options"));
    // The layout goes on mainFrame() and not on the dialog itself, because a widget can have only
    // one layout of its own.
    auto *body = new QVBoxLayout(dialog.mainFrame());
    body->setContentsMargins(11, 11, 11, 11);
    body->addWidget(new QLabel(QStringLiteral("The dialog's own contents go into the main frame."), dialog.mainFrame()));
    dialog.addStandardButtons(0x2101, 0x4202);
    save(QStringLiteral("AtriumDialog"), &dialog, QSize(420, 200));

    AtriumWizard wizard(nullptr, "gallery-wizard");
    auto *page1 = new QLabel(QStringLiteral("  Choose the project type."));
    auto *page2 = new QLabel(QStringLiteral("  Choose the target device."));
    wizard.addPage(page1, QStringLiteral("New Project"));
    wizard.addPage(page2, QStringLiteral("Target"));
    wizard.setFinishEnabled(page2, true);
    // The wizard is shown ahead of save() so that next() acts on a visible first page; the picture
    // is then taken of the step after it. The pages are added first, as there must be a second one
    // to go to.
    wizard.show();
    wizard.next();
    save(QStringLiteral("AtriumWizard"), &wizard, QSize(460, 260));

    // One picture per message type, with the number in both the heading and the file name so that
    // they can be told apart.
    for (int type = 1; type <= 5; ++type) {
        AtriumMessageBox box(QStringLiteral("Message"), QStringLiteral("Heading of type %1").arg(type),
                             QStringLiteral("The project has been modified outside the IDE.<br>Do you want to reload it?"),
                             type, 0x103, 0x1204, 0, nullptr, 0);
        save(QStringLiteral("AtriumMessageBox-%1").arg(type), &box);
    }
    AtriumCheckMessageBox check(nullptr, QStringLiteral("Overwrite"), QStringLiteral("The file in the package is newer. Overwrite it?"),
                                QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32), 0x33,
                                0x01);
    save(QStringLiteral("AtriumCheckMessageBox"), &check);

    AboutDialog about;
    save(QStringLiteral("AboutDialog"), &about);
    Splash splash(nullptr, embeddedPixmap(EmbeddedImage::Splash), 0, QString());
    splash.setMessage(QStringLiteral("Loading packages..."));
    save(QStringLiteral("Splash"), &splash);

    AtriumProgressDialog progress(QStringLiteral("Downloading package list..."), QStringLiteral("Cancel"), 10);
    // 4 of 10 steps, so the bar should be 40% full.
    progress.setValue(4);
    save(QStringLiteral("AtriumProgressDialog"), &progress, QSize(360, 110));
    // Target 20 reads no registry entries; the running program and two stand-ins are listed.
    AtriumInstallations installations(20, false);
    // The path of the running program is used because it exists on whatever machine draws the
    // gallery.
    installations.addInstallation(QStringLiteral("Atrium"), QStringLiteral("4.22"), QCoreApplication::applicationFilePath());
    installations.addInstallation(QStringLiteral("Atrium"), QStringLiteral("4.12a"), QCoreApplication::applicationFilePath());
    // The dialog gets a pointer to the list, which is declared first and therefore destroyed after
    // it.
    AtriumChooserDialog chooser(&installations, 20);
    save(QStringLiteral("AtriumChooserDialog"), &chooser);

    PropertyClass title(QStringLiteral("build_output_name"), PropertyClass::String, QStringLiteral("Build"),
                        QStringLiteral("Build"), QStringLiteral("Output Name"), QString(), QStringLiteral("app.elf"), 0);
    // The value points to its class and the editor to the value. Keep the three in this order:
    // locals are destroyed in reverse, so each one goes before the object it refers to.
    SimplePropertyValue value(&title, QStringLiteral("firmware.elf"));
    StringEditor editor(&value);
    // Building the body is a step of its own after construction and has to come before the
    // picture.
    editor.buildBody();
    save(QStringLiteral("PropertyEditor"), &editor);

    PageSetupDialog pageSetup(nullptr, nullptr);
    pageSetup.setTopMargin(20);
    pageSetup.setBottomMargin(20);
    save(QStringLiteral("PageSetupDialog"), &pageSetup);

    AtriumListView printed;
    printed.addColumn(QStringLiteral("Register"));
    printed.addColumn(QStringLiteral("Value"));
    // Passing the last row as the one to follow keeps the rows in counting order. The value is the
    // row number times 4099, or 0x1003, padded to eight digits: row 1 shows 0x00001003 and row 2
    // shows 0x00002006.
    for (int i = 0; i < 120; ++i)
        new AtriumListViewItem(&printed, lastTopLevelItem(&printed), QStringLiteral("x%1").arg(i),
                               QStringLiteral("0x%1").arg(i * 4099, 8, 16, QLatin1Char('0')));
    ListPages pages;
    pages.setListView(&printed);
    // The preview refers to the printer and the printer to the list, so the three are declared in
    // the opposite order and taken down safely from the end.
    PrintPreviewDialog preview(&pages);
    save(QStringLiteral("PrintPreviewDialog"), &preview, QSize(460, 620));

    FontDialog fonts(false, nullptr, nullptr, false);
    fonts.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    save(QStringLiteral("FontDialog"), &fonts, QSize(560, 420));
}

// Rows are made with new and belong to the list or row given as the first argument. The second
// argument is the row to follow, which is why the pointers to earlier rows are kept.
void lists()
{
    PropertyListView view(nullptr, "gallery-list", {}, AtriumListView::BoxFrame);
    view.addColumn(QStringLiteral("Property"), 170);
    view.addColumn(QStringLiteral("Value"), 200);
    view.setDrawFlags(AtriumListView::AlternateRows | AtriumListView::GridLines);
    AtriumListViewItem *build = findOrCreatePropertyGroup(&view, QStringLiteral("Build Options"));
    AtriumListViewItem *favorites = findOrCreatePropertyGroup(&view, QStringLiteral("(Favorites)"));
    auto *optimise = new AtriumListViewItem(build, nullptr, QStringLiteral("Optimization Level"), QStringLiteral("-O2"));
    auto *debug = new AtriumListViewItem(build, optimise, QStringLiteral("Debug Information"), QStringLiteral("Yes"));
    // The row is made checkable first, so that the check mark set next has a box to appear in.
    debug->setCheckable(true);
    debug->setChecked(true);
    auto *match = new AtriumListViewItem(build, debug, QStringLiteral("Include Directories"), QStringLiteral("$(ProjectDir)/inc"));
    // Start 8 and length 3 pick out "Dir" in "Include Directories", since "Include " takes up
    // positions 0 to 7.
    match->setMatchHighlight(8, 3, Qt::red);
    auto *bold = new AtriumListViewItem(favorites, nullptr, QStringLiteral("Target Device"), QStringLiteral("RV32IMAC"));
    bold->setBold(true);
    view.setCurrentItem(optimise);
    save(QStringLiteral("AtriumListView"), &view, QSize(400, 220));

    AtriumListView empty;
    empty.addColumn(QStringLiteral("Name"));
    // The last argument is the progress fraction. -1 gives the message alone, while the next list
    // passes 0.6 to go with its text of 60%.
    empty.setMessage(QStringLiteral("Not debugging"), 0xF21, -1);
    save(QStringLiteral("AtriumListView-message"), &empty, QSize(300, 120));
    AtriumListView busy;
    busy.addColumn(QStringLiteral("Name"));
    busy.setMessage(QStringLiteral("Searching 60%"), 0xF21, 0.6f);
    save(QStringLiteral("AtriumListView-progress"), &busy, QSize(300, 120));

    AtriumListView special;
    special.addColumn(QStringLiteral("Memory"), 360);
    // No column to sort by, so that the title, meter, folder and logo rows stay in the order in
    // which they are made.
    special.setSorting(-1);
    auto *title = new TitleItemWithButtons(&special);
    title->setText(0, QStringLiteral("Registers"));
    // The results are not used: the calls are made so that the title row has its two buttons.
    title->button(0);
    title->button(1);
    auto *meter = new MeterListViewItem(QStringLiteral("FLASH"), QStringLiteral("48 KB of 256 KB"), QString(), 0,
                                        &special, title);
    // Each segment is a start, a length and a colour on a scale of 256. 40 units from 0 and 8 more
    // from 40 make the 48 of 256 given in the row's text.
    meter->setMeter(256, {{0, 40, Qt::blue}, {40, 8, Qt::red}});
    auto *folder = new FolderListViewItem(&special, meter);
    folder->setText(0, QStringLiteral("Source Files"));
    new AtriumListViewItem(folder, nullptr, QStringLiteral("main.c"));
    folder->setOpen(true);
    const QPixmap logo = embeddedPixmap(EmbeddedImage::VendorLogo);
    new CompanyLogoListViewItem(&special, lastTopLevelItem(&special), &logo, false);
    save(QStringLiteral("CustomListItems"), &special, QSize(380, 330));

    // The least a row needs to show an editor: the inherited constructors and an adorn() that
    // creates a line editor.
    struct Row : AdornedListViewItem {
        using AdornedListViewItem::AdornedListViewItem;
        void adorn() override { createLineEditor(); }
    };
    PropertyListView adorned;
    adorned.addColumn(QStringLiteral("Property"), 150);
    adorned.addColumn(QStringLiteral("Value"), 200);
    auto *row = new Row(&adorned, nullptr);
    row->setText(0, QStringLiteral("Linker Script"));
    row->setText(1, QStringLiteral("$(ProjectDir)/flash.ld"));
    auto *other = new Row(&adorned, row);
    other->setText(0, QStringLiteral("Entry Point"));
    other->setText(1, QStringLiteral("reset_handler"));
    // The list is sized, shown and settled before a row is selected, so that an editor laid over
    // the row meets its final position. save() gets no size for this one and leaves the geometry
    // alone.
    adorned.resize(370, 120);
    adorned.show();
    settle();
    adorned.setSelected(row, true);
    save(QStringLiteral("AdornedListViewItem"), &adorned);

    Panel boxes;
    auto *list = boxes.add(new AtriumListBox(0, &boxes.widget));
    new ListBoxTitle(list, QStringLiteral("Recent Projects"));
    list->insertItem(QStringLiteral("blinky.qoProject"));
    list->insertItem(QStringLiteral("bootloader.qoProject"));
    new ListBoxSeparator(list);
    MatchData match1;
    // Position 0 and length 4 mark "uart" in the file name, as if the user had typed it.
    match1.text = QStringLiteral("uart_driver.c");
    match1.position = 0;
    match1.length = 4;
    auto *matchItem = new MatchListBoxItem(match1, list);
    matchItem->setBadgeText(QStringLiteral("src"));
    list->setCurrentItem(2);
    list->setFixedHeight(130);
    save(QStringLiteral("AtriumListBox"), &boxes.widget, QSize(300, 160));
}

void menus()
{
    AtriumPopupMenu menu(nullptr, "gallery-menu");
    addMenuTitle(&menu, QStringLiteral("Build"))->setBadgeText(QStringLiteral("3"));
    menu.addAction(QStringLiteral("&Build Project"))->setShortcut(QKeySequence(QStringLiteral("F7")));
    menu.addAction(QStringLiteral("&Rebuild Project"));
    menu.addSeparator();
    menu.addAction(new MenuTitleAction(QStringLiteral("Configurations"), &menu));
    menu.addAction(numberedMenuText(0, QStringLiteral("Debug")));
    menu.addAction(numberedMenuText(1, QStringLiteral("Release")));
    // popup() places the menu and returns at once, where exec() would block. The menu is grabbed
    // here and not through save(), which would open it with a plain show().
    menu.popup(QPoint(0, 0));
    settle();
    const QPixmap picture = menu.grab();
    picture.save(g_folder + QStringLiteral("/AtriumPopupMenu.png"));
    menu.hide();

    // The window comes first on purpose. The tool bar and the action have it as parent but are
    // locals: destroyed earlier, they take themselves off its list of children. In the opposite
    // order the window would delete objects that live on the stack.
    QMainWindow window;
    AtriumToolBar toolBar(&window, "gallery-toolbar");
    DropdownAction run(&window, nullptr, "run", false, false, 0);
    run.setText(QStringLiteral("Run"));
    run.setIcon(embeddedIcon(EmbeddedImage::TitleButton2));
    QMenu runMenu;
    runMenu.addAction(QStringLiteral("Run on Simulator"));
    run.setMenu(&runMenu);
    run.addTo(&toolBar);
    toolBar.addWidget(createToolBarDecoration(&toolBar));
    auto *stop = new AtriumToolButton(&toolBar);
    stop->setIcon(embeddedIcon(EmbeddedImage::TitleButton3));
    toolBar.addWidget(stop);
    auto *status = new AtriumStatusBar(&window);
    // The window takes ownership of the status bar, and likewise of the central label set below,
    // so both are made with new and not deleted here.
    window.setStatusBar(status);
    status->error(QStringLiteral("Build failed: 2 errors"));
    window.setCentralWidget(new QLabel(QStringLiteral("  Tool bar and status bar of a main window")));
    save(QStringLiteral("AtriumToolBar-AtriumStatusBar"), &window, QSize(420, 150));
}

void buttonsAndLabels()
{
    Panel panel;
    auto *row = new QHBoxLayout;
    // The row joins the panel's layout while still empty; the buttons added to it later line up
    // side by side above the links.
    panel.layout->addLayout(row);
    auto *plain = new AtriumToolButton(&panel.widget);
    plain->setIcon(embeddedIcon(EmbeddedImage::Commit));
    row->addWidget(plain);
    auto *badge = new AtriumToolButton(PaletteColor(33), PaletteColor(14), QStringLiteral("Focus"), &panel.widget);
    row->addWidget(badge);
    auto *checked = new AtriumToolButton(PaletteColor(0xF21), PaletteColor(0xF02), QStringLiteral("Checked"), &panel.widget);
    // A button that is not checkable ignores setChecked(), so these two calls cannot change
    // places.
    checked->setCheckable(true);
    checked->setChecked(true);
    row->addWidget(checked);
    // Takes up the spare width, so that the buttons keep their natural size at the left.
    row->addStretch();
    panel.add(new PlainLinkButton(&panel.widget, QStringLiteral("Open Solution..."), QStringLiteral("open")));
    auto *link = panel.add(new LinkButton(&panel.widget, QStringLiteral("Getting Started with RISC-V"),
                                          QStringLiteral("help"), embeddedPixmap(EmbeddedImage::Window)));
    link->setTrailingIcon(embeddedPixmap(EmbeddedImage::Revealed));
    save(QStringLiteral("AtriumToolButton-LinkButtons"), &panel.widget, QSize(340, 130));

    Panel labels;
    auto *coloured = labels.add(new AtriumLabel(QStringLiteral("  AtriumLabel on palette colour 0xF08"), &labels.widget));
    coloured->setPaletteColor(PaletteColor(0xF08));
    coloured->setMinimumHeight(26);
    auto *cells = labels.add(new TextIconLabel(&labels.widget));
    // The label consists of numbered cells, each with an icon and a text; cell 0 also shows the
    // bold variant.
    cells->setSpacing(4);
    cells->setIcon(0, embeddedPixmap(EmbeddedImage::Device));
    cells->setItemText(0, QStringLiteral("RV32IMAC"));
    cells->setItemBold(0, true);
    // Scaled down to suit a line of text beside the other cell's icon.
    cells->setIcon(1, embeddedPixmap(EmbeddedImage::MessageSuccess).scaled(16, 16));
    cells->setItemText(1, QStringLiteral("connected"));
    auto *pixmapLabel = labels.add(new PixmapLabel(&labels.widget));
    pixmapLabel->setPixmap(embeddedPixmap(EmbeddedImage::Window));
    pixmapLabel->setText(QStringLiteral("main.c (line 42)"));
    auto *title = labels.add(new TitleLabel(QStringLiteral("&Search Options"), &labels.widget));
    title->setSubtitle(QStringLiteral("match case, whole word"));
    title->setLineColor(QColor(200, 200, 200));
    title->setMinimumHeight(22);
    auto *titleBar = labels.add(new TitleLabel(QStringLiteral("Coloured title"), embeddedPixmap(EmbeddedImage::Device), 4,
                                               &labels.widget));
    titleBar->setBackground(PaletteColor(0xF1C));
    titleBar->setMinimumHeight(24);
    save(QStringLiteral("Labels"), &labels.widget, QSize(360, 200));
}

void progressAndPainting()
{
    Panel panel;
    auto *bar = panel.add(new AtriumProgressBar(&panel.widget));
    bar->setProgress(35);
    auto *label = panel.add(new ProgressLabel(&panel.widget));
    label->setMinimumHeight(18);
    label->setTotalSteps(10);
    label->setText(QStringLiteral("Compiling main.c"));
    label->setProgress(6);
    // The console bar writes to a FILE, so a temporary one catches its line, which is then shown
    // in a label below the graphical bars. The file disappears when it is closed.
    FILE *text = std::tmpfile();
    {
        // The bar lives in a block of its own so that it is finished with the file before the
        // rewind.
        TextProgressBar console(60, text);
        console.progress(7, 10, QStringLiteral("Loading"));
    }
    std::rewind(text);
    // Filled with zeros, so that the label is simply empty if fgets() reads nothing.
    char line[256] = {};
    std::fgets(line, sizeof line - 1, text);
    std::fclose(text);
    // The console bar uses carriage returns to redraw its line in place; a label has no use for
    // them.
    QString consoleLine = QString::fromLatin1(line).remove(u'\r');
    auto *consoleLabel = panel.add(new QLabel(consoleLine, &panel.widget));
    // The line is laid out in columns of characters, so it needs a font in which all of them are
    // equally wide.
    consoleLabel->setFont(fixedPitchFont(9));
    save(QStringLiteral("ProgressWidgets"), &panel.widget, QSize(420, 110));

    Painted swatches([](QPainter &painter) {
        QFont font;
        font.setPixelSize(10);
        for (int entry = 1; entry <= 62; ++entry) {
            // Eight swatches to a row, 60 pixels apart across and 30 down. Entry 1 is at (10, 10),
            // entry 9 starts the second row at (10, 40), and entry 62 is the sixth in the eighth
            // row, at (310, 220). The picture size of 500 by 260 is chosen to hold this grid, so
            // more entries need more height.
            const int x = 10 + ((entry - 1) % 8) * 60, y = 10 + ((entry - 1) / 8) * 30;
            // The entry number stays readable in the low bits, since 62 is 0x3E and does not touch
            // 0xF00: the last colour is 0xF3E.
            const PaletteColor color(entry | 0xF00);
            paintBadge(color, &painter, QString::number(entry), font, QRect(x, y, 54, 24), 0x84, 4, 2, 6, -1, 50);
        }
    });
    save(QStringLiteral("PaletteColor"), &swatches, QSize(500, 260));

    Painted painting([](QPainter &painter) {
        QFont font;
        font.setPixelSize(11);
        paintGradientBackground(PaletteColor(0x20D), &painter, QRectF(10, 10, 200, 24), true, 0);
        paintGradientBackground(PaletteColor(0xF08), &painter, QRectF(220, 10, 120, 24), true, 8);
        paintBadge(PaletteColor(33), &painter, QStringLiteral("12 of 40"), font, QRect(10, 45, 160, 24), 0x81, 6, 2, 7,
                   -1, 0);
        paintBadge(PaletteColor(33), &painter, QStringLiteral("Working 40%"), font, QRect(180, 45, 160, 24), 0x81, 6, 2,
                   7, -1, 0);
        // Goes over the badge just drawn, with the same rectangle and text but another colour and
        // 0.4 in place of -1. The order matters: drawn the other way round, the plain badge would
        // cover the one with progress.
        paintBadge(PaletteColor(35), &painter, QStringLiteral("Working 40%"), font, QRect(180, 45, 160, 24), 0x81, 6, 2,
                   7, 0.4, 0);
        paintProgressMeter(&painter, 10, 80, 160, 14, 3, 1);
        // On a scale of 100 over 160 pixels one unit is 1.6 pixels, so the first segment of 30 is
        // 48 wide. 50 to 60 and 85 to 100 have no segment, which shows how the meter draws gaps
        // inside and at the end.
        paintSegmentMeter(&painter, 180, 80, 160, 14, 100, {{0, 30, Qt::green}, {30, 20, Qt::red}, {60, 25, Qt::blue}});
        const QRect selection(10, 105, 160, 20);
        paintCurrentHeadingBackground(&painter, selection);
        // Sets the pen for the text explicitly, so that it does not depend on what the painting
        // functions above left behind.
        painter.setPen(Qt::black);
        // The text is shortened to 160 pixels, the width of the rectangle it is drawn in, so it
        // ends in an ellipsis and is not clipped.
        painter.drawText(QRect(180, 105, 160, 20), Qt::AlignVCenter,
                         elidedText(QStringLiteral("a very long file name that does not fit.c"), painter.fontMetrics(), 160));
        GradientWidget dummy;
        paintGradientLabel(&painter, QRect(10, 135, 330, 22), PaletteColor(46), Qt::black, Qt::white,
                           QStringLiteral("paintGradientLabel"));
    });
    save(QStringLiteral("PaintingFunctions"), &painting, QSize(350, 170));
}

void fields()
{
    Panel panel;
    auto *described = panel.add(new AtriumLineEdit(&panel.widget));
    described->setDescription(QStringLiteral("Search within results"));
    auto *badged = panel.add(new AtriumLineEdit(QStringLiteral("uart"), &panel.widget));
    // The two colours belong to the badge; the field's own text is the "uart" given on creation.
    badged->setBadge(QStringLiteral("3 of 12"), PaletteColor(33), PaletteColor(50));
    auto *progress = panel.add(new AtriumLineEdit(&panel.widget));
    progress->setDescription(QStringLiteral("Indexing files"));
    progress->setProgress(0.45);
    auto *search = panel.add(new SearchBox(&panel.widget, nullptr, SearchBox::ClearButton));
    search->lineEdit()->setText(QStringLiteral("printf"));
    auto *forwardBack = panel.add(new ForwardBackBox(&panel.widget));
    forwardBack->setDescription(QStringLiteral("Address"));
    auto *combo = panel.add(new AtriumComboBox(true, &panel.widget));
    combo->insertStringList({QStringLiteral("Debug"), QStringLiteral("Release")});
    auto *emptyCombo = panel.add(new AtriumComboBox(&panel.widget));
    emptyCombo->setDescription(QStringLiteral("No configurations"));
    auto *file = panel.add(new FileSelectorComboBox(FileSelectorComboBox::ExistingFile, &panel.widget));
    file->setText(QStringLiteral("/home/user/projects/blinky/main.c"));
    auto *keys = panel.add(new KeySequenceEdit(&panel.widget));
    // The field works with the platform's native spelling of shortcuts, so the sequence is
    // converted and not written out as a fixed string.
    keys->setText(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_K), QKeyCombination(Qt::Key_B))
                      .toString(QKeySequence::NativeText));
    auto *spin = panel.add(new SpinBox(0, 0xFFFF, 1, &panel.widget, nullptr, 16));
    spin->setValue(0x2A0);
    auto *validated = panel.add(new QLineEdit(&panel.widget));
    // setValidator() does not take ownership, so the field is given as the validator's parent and
    // deletes it. The text below is exactly the 4 bytes allowed.
    validated->setValidator(new HexValidator(validated, 4));
    validated->setText(QStringLiteral("DE AD BE EF"));
    auto *scanned = panel.add(new QLabel(&panel.widget));
    ExpressionScanner scanner(QStringLiteral("frame->regs[i].pc"));
    QStringList tokens;
    // The token's text has to be read before the next call of nextToken() moves on. The expression
    // gives nine pairs, beginning frame:2, -:0, >:0, regs:2, [:91, and stops at End without
    // listing it.
    for (int kind = scanner.nextToken(); kind != ExpressionScanner::End; kind = scanner.nextToken())
        tokens << QStringLiteral("%1:%2").arg(scanner.tokenText()).arg(kind);
    scanned->setText(QStringLiteral("Tokens: ") + tokens.join(QStringLiteral("  ")));
    save(QStringLiteral("LineEdits-ComboBoxes"), &panel.widget, QSize(380, 440));

    ChoiceNarrowingWidget chooser(new ListMatcher({QStringLiteral("Debug"), QStringLiteral("Debug Simulator"),
                                                   QStringLiteral("Release"), QStringLiteral("Release Size")}));
    // Finds both names with "Debug" at position 0 and neither of the others, so two of the four
    // choices should remain. The text is in lower case because ListMatcher expects that.
    chooser.lineEdit()->setText(QStringLiteral("de"));
    save(QStringLiteral("ChoiceNarrowingWidget"), &chooser, QSize(260, 120));

    // The two lists run in parallel: entry i of the second belongs to name i of the first. Keep
    // them equally long when adding a name, and repeat the second entry where neighbours share it.
    TargetSelectionWidget target(false, false, false,
                                 {QStringLiteral("FE310-G002"), QStringLiteral("GD32VF103CB"), QStringLiteral("GD32VF103RB"),
                                  QStringLiteral("ESP32-C3")},
                                 {QStringLiteral("SiFive"), QStringLiteral("GigaDevice"), QStringLiteral("GigaDevice"),
                                  QStringLiteral("Espressif")});
    fillMatchList(&target, QStringLiteral("GD32VF103CB"));
    save(QStringLiteral("TargetSelectionWidget"), &target, QSize(260, 190));

    AddressComboBox address;
    address.setCandidates({QStringLiteral("main.c"), QStringLiteral("main.h"), QStringLiteral("maintenance.c")});
    address.resize(260, 24);
    address.show();
    settle();
    // Set only after the box has been shown and settled. All three candidates begin with "main",
    // so none should be filtered out.
    address.lineEdit()->setText(QStringLiteral("main"));
    settle();
    save(QStringLiteral("AddressComboBox"), &address, QSize(260, 24));
    // The matches are in a widget of their own that is not part of the box's picture. save() has
    // hidden the box by now, so the list is shown by hand, grabbed at its own size and hidden
    // again.
    QWidget *matches = address.matchList();
    matches->show();
    settle();
    matches->grab().save(g_folder + QStringLiteral("/AddressComboBox-matches.png"));
    address.matchList()->hide();

    SuggestionPopup popup(nullptr, "SuggestionPopup", {}, nullptr);
    popup.setPrototypes({QStringLiteral("int printf(const char *format, ...)")});
    popup.diagnosticList()->insertItem(QStringLiteral("warning: implicit declaration"));
    for (const char *text : {"printf", "print_hex", "println"})
        popup.suggestionList()->insertItem(QString::fromLatin1(text));
    // Showing a parent does not bring up children that were hidden explicitly, so each part of the
    // popup is shown on its own before the picture.
    popup.diagnosticList()->show();
    popup.suggestionList()->show();
    popup.header()->show();
    popup.suggestionList()->setCurrentItem(0);
    save(QStringLiteral("SuggestionPopup"), &popup, QSize(300, 150));
}

void smallWidgets()
{
    Panel panel;
    auto *slider = panel.add(new AtriumSlider(&panel.widget));
    // The frame holds a slider, reached through slider(); orientation and value are set there.
    slider->slider()->setOrientation(Qt::Horizontal);
    slider->slider()->setValue(40);
    auto *check = panel.add(new CheckSlider(QStringLiteral("Word Wrap"), &panel.widget));
    check->setState(1);
    auto *strip = panel.add(new WidgetStrip(&panel.widget));
    // The strip is the parent of the buttons as well as their container, so they are deleted with
    // it.
    for (EmbeddedImage image : {EmbeddedImage::Commit, EmbeddedImage::Update, EmbeddedImage::Revert}) {
        auto *button = new AtriumToolButton(strip);
        button->setIcon(embeddedIcon(image));
        button->setAutoRaise(true);
        strip->addWidget(button);
    }
    strip->addSeparator();
    auto *last = new AtriumToolButton(strip);
    last->setIcon(embeddedIcon(EmbeddedImage::Add));
    strip->addWidget(last);
    panel.add(new WidgetSeparator(&panel.widget));
    auto *disclosure = panel.add(new DisclosurePanel(QStringLiteral("&Advanced Options"), &panel.widget));
    disclosure->contentsLayout()->addWidget(new QLabel(QStringLiteral("Revealed contents"), disclosure->contents()));
    // Opens the panel, so that the picture includes its contents. The DisclosureWidget below is
    // left as it is created, for comparison.
    disclosure->reveal();
    auto *concealed = panel.add(new DisclosureWidget(QStringLiteral("Macros"), &panel.widget));
    concealed->titleLabel()->setSubtitle(QStringLiteral("(3 defined)"));
    concealed->setIndicatorVisible(true);
    auto *gradient = panel.add(new GradientWidget(&panel.widget));
    gradient->setColor(PaletteColor(52));
    gradient->setFixedHeight(20);
    auto *colors = new QHBoxLayout;
    panel.layout->addLayout(colors);
    colors->addWidget(new ColorToolButton(QColor(51, 153, 102), &panel.widget));
    // An invalid QColor shows how the button looks with no colour chosen.
    colors->addWidget(new ColorToolButton(QColor(), &panel.widget));
    colors->addStretch();
    save(QStringLiteral("FramesStripsDisclosure"), &panel.widget, QSize(340, 320));

    ColorGrid grid;
    grid.setMargin(5);
    grid.setColor(QColor(255, 0, 0));
    save(QStringLiteral("ColorGrid"), &grid);

    // A fixed date keeps the month and day in the picture the same from run to run.
    DateSelector dates(QDate(2026, 12, 19));
    dates.setDisplayPeriod(1);
    // The size hint is 96 by 30 cells, which has room for twelve months.
    save(QStringLiteral("DateSelector"), &dates, dates.sizeHint());

    FontCombo fontCombo({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans")});
    fontCombo.setRecentFonts({QStringLiteral("DejaVu Sans Mono")});
    // The drop-down list is pictured by itself, to show its rows of fonts. It gets its size by
    // hand because the combo box is never opened.
    fontCombo.listBox()->resize(270, 100);
    fontCombo.listBox()->show();
    settle();
    fontCombo.listBox()->grab().save(g_folder + QStringLiteral("/FontListItem.png"));
    fontCombo.listBox()->hide();

    AtriumWidgetStack stack;
    stack.setText(QStringLiteral("Dock Here"));
    save(QStringLiteral("AtriumWidgetStack"), &stack, QSize(200, 100));

    AtriumScrollBar scroll(Qt::Horizontal);
    scroll.setRange(0, 100);
    scroll.setValue(30);
    save(QStringLiteral("AtriumScrollBar"), &scroll, QSize(240, 18));

    // Static storage keeps the characters valid for the whole run, however long the icon refers to
    // them. The path has no fill of its own, which leaves its colour to the style sheet set below.
    static const char svg[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><style/>"
                              "<path d='M20 10 L80 50 L20 90 Z'/></svg>";
    // Set before the icon is made and painted, so that the sheet is in place when the drawing is
    // first rendered.
    setSvgIconStyleSheet(QStringLiteral("path { fill: #31363B; }"), QStringLiteral("text/css"));
    QIcon icon;
    makeSvgIcon(icon, svg, false);
    QLabel icons;
    QPixmap row(120, 48);
    row.fill(Qt::white);
    {
        // The painter must be finished before the pixmap is handed to the label, hence the block.
        // The three squares of 16, 32 and 40 pixels are all centred on y = 24, half the height of
        // the pixmap, and the last one is painted in the disabled mode.
        QPainter painter(&row);
        icon.paint(&painter, QRect(4, 16, 16, 16));
        icon.paint(&painter, QRect(28, 8, 32, 32));
        icon.paint(&painter, QRect(68, 4, 40, 40), Qt::AlignCenter, QIcon::Disabled);
    }
    icons.setPixmap(row);
    save(QStringLiteral("SVGIconEngine"), &icons);

    DisplayWindow display;
    auto *layout = new QVBoxLayout(&display);
    auto *empty = new AtriumListView(&display);
    empty->addColumn(QStringLiteral("Name"));
    empty->setMessage(QStringLiteral("No target connection"), 0xF21, -1);
    layout->addWidget(empty);
    save(QStringLiteral("DisplayWindow"), &display, QSize(260, 120));
}

// The list rows of every heading style and cell decoration.
class AnnotatedRow : public AtriumListViewItem
{
public:
    using AtriumListViewItem::AtriumListViewItem;
    // Answers only for the first text of the first column; any other column or index gets an empty
    // string.
    QString annotationText(int column, int index) const override
    {
        return column == 0 && index == 0 ? annotation : QString();
    }
    // Filled in after construction, because the class only inherits the constructors of its base.
    // Left empty, the row has no annotation.
    QString annotation;
};

void listCells()
{
    AtriumListView view(nullptr, "gallery-cells");
    view.addColumn(QStringLiteral("Name"), 170);
    view.addColumn(QStringLiteral("Value"), 110);
    view.addColumn(QStringLiteral("Type"), 90);
    view.setAllColumnsShowFocus(true);
    view.setDrawFlags(AtriumListView::GridLines | AtriumListView::DrawFlag400);
    // The tree has one top heading with two headings below it, each holding ordinary rows. All
    // three headings are opened, as rows under a closed one would be missing from the picture.
    auto *top = new AnnotatedRow(&view, nullptr, QStringLiteral("Packages"));
    top->annotation = QStringLiteral("3 installed");
    top->setHeadingStyle(AtriumListViewItem::TopHeading);
    top->setOpen(true);
    auto *sub = new AtriumListViewItem(top, nullptr, QStringLiteral("Sub-heading"), QStringLiteral("x"));
    sub->setHeadingStyle(AtriumListViewItem::SubHeading);
    sub->setOpen(true);
    auto *checked = new AtriumListViewItem(sub, nullptr, QStringLiteral("Checked row"), QStringLiteral("0x20000000"),
                                           QStringLiteral("hex"));
    checked->setCheckable(true);
    checked->setChecked(true);
    auto *unchecked = new AtriumListViewItem(sub, checked, QStringLiteral("Unchecked row"), QStringLiteral("12"),
                                             QStringLiteral("int"));
    unchecked->setCheckable(true);
    auto *bar = new AtriumListViewItem(top, sub, QStringLiteral("Bar heading"));
    bar->setHeadingStyle(AtriumListViewItem::MinorHeading);
    bar->setOpen(true);
    auto *match = new AtriumListViewItem(bar, nullptr, QStringLiteral("highlighted match"), QStringLiteral("blue"));
    // Start 12 and length 5 cover the word "match", because "highlighted " is twelve characters
    // long.
    match->setMatchHighlight(12, 5, Qt::red);
    match->setPixmap(0, embeddedPixmap(EmbeddedImage::Device));
    match->setColumnBackground(1, 8);
    auto *coloured = new AtriumListViewItem(bar, match, QStringLiteral("text background"), QStringLiteral("green"));
    coloured->setColumnTextBackground(1, 20);
    coloured->setColumnColor(2, Qt::darkMagenta);
    coloured->setText(2, QStringLiteral("colour"));
    auto *selected = new AtriumListViewItem(bar, coloured, QStringLiteral("selected row"), QStringLiteral("1"));
    // Selected last, in a list where all columns show the focus, to check how the selection goes
    // with the coloured cells above it.
    view.setSelected(selected, true);
    save(QStringLiteral("AtriumListViewItem-cells"), &view, QSize(380, 230));

    // The plain counterpart of the list above: no draw flags, no headings and no focus across all
    // columns. The first file name is meant to be too long for its 200 pixels.
    AtriumListView simple(nullptr, "gallery-simple-cells");
    simple.addColumn(QStringLiteral("File"), 200);
    simple.addColumn(QStringLiteral("Lines"), 80);
    auto *first = new AtriumListViewItem(&simple, nullptr, QStringLiteral("a very long file name that is cut.c"),
                                         QStringLiteral("1,204"));
    first->setPixmap(0, embeddedPixmap(EmbeddedImage::Window));
    auto *second = new AtriumListViewItem(&simple, first, QStringLiteral("selected.h"), QStringLiteral("87"));
    second->setCheckable(true);
    second->setChecked(true);
    simple.setSelected(second, true);
    save(QStringLiteral("AtriumListViewItem-simple"), &simple, QSize(290, 90));

    AtriumListView memory(nullptr, "gallery-meters");
    memory.addColumn(QStringLiteral("Segment"), 330);
    memory.setAllColumnsShowFocus(true);
    auto *flash = new MeterListViewItem(QStringLiteral("FLASH"), QStringLiteral("12.5 KB of 256 KB"),
                                        QStringLiteral("0x00000000 - 0x0003FFFF"), 1, &memory, nullptr);
    // 9 and 4 units make 13 of 256, the 12.5 KB of the text in whole units.
    flash->setMeter(256, {{0, 9, QColor(52, 103, 184)}, {9, 4, QColor(68, 166, 57)}});
    auto *ram = new MeterListViewItem(QStringLiteral("RAM"), QStringLiteral("40 KB of 64 KB"),
                                      QStringLiteral("0x20000000 - 0x2000FFFF"), 0, &memory, flash);
    // Each meter has its own total, so the bars cannot be compared by length: 40 of 64 fills
    // 62.5%, while the 13 of 256 above fill about 5%.
    ram->setMeter(64, {{0, 40, QColor(240, 109, 21)}});
    auto *title = new TitleItemWithButtons(&memory);
    title->setText(0, QStringLiteral("Registers"));
    title->button(0);
    title->button(1);
    save(QStringLiteral("MeterListViewItem-TitleItemWithButtons"), &memory, QSize(350, 190));
}

void layoutsAndBoxes()
{
    QWidget flow;
    auto *layout = new FlowLayout(&flow, 0, 4);
    for (const char *name : {"main.c", "startup.s", "system.h", "linker.ld", "Makefile", "board.c", "uart.c", "README"}) {
        auto *button = new QToolButton(&flow);
        button->setText(QString::fromLatin1(name));
        layout->addWidget(button);
    }
    // Where the lines wrap depends on the width, so the height is asked for with the same 230 that
    // is then set. If one changes, the other must too, or the last line of buttons is cut off or
    // followed by a gap.
    flow.resize(230, layout->heightForWidth(230));
    save(QStringLiteral("FlowLayout"), &flow);

    PropertyClass showAgain(QStringLiteral("Environment/Gallery/Show"), PropertyClass::Boolean, QStringLiteral("Test"),
                            QStringLiteral("Test"), QStringLiteral("Show"), QString(), QStringLiteral("Yes"), 0);
    // The message box gets the address of this value, and the value that of its class, so both are
    // declared before the box and outlive it.
    SimplePropertyValue remembered(&showAgain, QStringLiteral("Yes"));
    AtriumMessageBox warning(QStringLiteral("Debugger"), QStringLiteral("Stop debugging?"),
                             QStringLiteral("This operation needs to stop the debugger.  Stop the debugger?"), 2,
                             0x1103, 0x202, 0, &remembered, 3);
    save(QStringLiteral("AtriumMessageBox-warning"), &warning);
    AtriumMessageBox success(QString(), QStringLiteral("Build complete"),
                             QStringLiteral("blinky.elf was built without errors."), 5, 1, 0, 0, nullptr, 0);
    save(QStringLiteral("AtriumMessageBox-success"), &success);
    AtriumMessageBox error(QString(), QStringLiteral("Cannot connect"),
                           QStringLiteral("The probe does not answer. <a href=\"https://example.org\">Help</a>"), 3,
                           0x106, 0x202, 0, nullptr, 0);
    save(QStringLiteral("AtriumMessageBox-error"), &error);

    PaletteStrip strip(nullptr, "gallery-colours", 0, true);
    save(QStringLiteral("PaletteStrip"), &strip);
    PaletteStrip chromatic(nullptr, "gallery-chromatic", 1, false);
    save(QStringLiteral("PaletteStrip-chromatic"), &chromatic);

    Panel combos;
    auto *badge = combos.add(new AtriumComboBox(&combos.widget));
    badge->setBadge(QStringLiteral("No Configurations"), PaletteColor(0xF21));
    // Badge text without a colour, beside the box above that has both.
    auto *plain = combos.add(new AtriumComboBox(&combos.widget));
    plain->setBadgeText(QStringLiteral("empty, no colour"));
    save(QStringLiteral("AtriumComboBox-badges"), &combos.widget, QSize(260, 90));

    DisclosurePanel panel(QStringLiteral("Fin&d options:"));
    panel.disclosureWidget()->useLargeIcons();
    panel.contentsLayout()->addWidget(new QLabel(QStringLiteral("  Match case\n  Whole words"), panel.contents()));
    panel.reveal();
    save(QStringLiteral("DisclosurePanel-large"), &panel, QSize(260, 110));

    AtriumStatusBar status;
    // A permanent widget keeps its place at the right while messages come and go, so the position
    // text and the warning should both be visible.
    status.addPermanentWidget(new QLabel(QStringLiteral("Ln 12, Col 4")));
    status.warning(QStringLiteral("Target is not responding"));
    save(QStringLiteral("AtriumStatusBar-warning"), &status, QSize(360, 24));
}

void pagedDialogs()
{
    // Values keep plain pointers to their classes. The classes are held through unique_ptr so that
    // their addresses stay the same when the vector grows, and the vector is declared first so
    // that it outlives the values and the dialogs.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    PropertyValueList values(true);
    // Makes a class and its value and appends the value to the list. The title serves as name, as
    // label and in the made-up description; the page and the group decide where the property is
    // filed. "State" is used on both pages, to show equal group names apart.
    const auto add = [&](const char *title, int type, const char *page, const char *group, const char *text) {
        classes.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(title), type, QString::fromLatin1(page),
                                                          QString::fromLatin1(group), QString::fromLatin1(title),
                                                          QStringLiteral("What ") + QString::fromLatin1(title) +
                                                              QStringLiteral(" does."),
                                                          QString(), 0));
        auto *value = new SimplePropertyValue(classes.back().get(), QString::fromLatin1(text));
        // Hands the value over to the list, which is why nothing here deletes it.
        value->setDeleteWithList(true);
        values.append(value);
    };
    // The number is given as decimal text even for a hexadecimal property; 134218000 is
    // 0x08000110.
    add("Address", PropertyClass::IntegerHex, "Breakpoint", "Location", "134218000");
    add("Condition", PropertyClass::String, "Breakpoint", "Location", "count > 3");
    add("Enabled", PropertyClass::Boolean, "Breakpoint", "State", "Yes");
    add("Hit Count", PropertyClass::Integer, "Statistics", "State", "4");
    add("Commands", PropertyClass::StringList, "Statistics", "Actions", "print x;;continue");
    SimplePropertiesDialog properties(QStringLiteral("Breakpoint Properties"), nullptr, values);
    save(QStringLiteral("SimplePropertiesDialog"), &properties, QSize(480, 320));

    // Built on the same list of values as the dialog before it, so that the two ways of presenting
    // them can be compared.
    EnvironmentPropertyOptionsWidget sheet(nullptr, "gallery-sheet", values, QString(), false, 5);
    save(QStringLiteral("PropertySheet"), &sheet, QSize(620, 420));

    PageDialog paged(nullptr, "gallery-paged", 2, false, true, nullptr, QSize(420, 240));
    paged.setTitle(QStringLiteral("Options"));
    paged.addPage(QStringLiteral("General"), new QLabel(QStringLiteral("  General options")));
    paged.addPage(QStringLiteral("Debug"), new QLabel(QStringLiteral("  Debug options")));
    // Picks the page by the title given to addPage(), so it has to come after that call and match
    // its text.
    paged.showPage(QStringLiteral("Debug"));
    save(QStringLiteral("PageDialog-row"), &paged, QSize(420, 240));

    TextCodecDialog codec(QStringLiteral("/home/user/notes.txt"));
    save(QStringLiteral("TextCodecDialog"), &codec);
}

void canvasAndViews()
{
    // The shapes are created on the canvas and left to it; a pointer is kept only where a shape is
    // changed or connected afterwards.
    ShapeCanvas canvas;
    new ShapePage(10, 10, 560, 360, &canvas);
    auto *start = new ShapeRectangle(40, 60, 120, 60, &canvas);
    start->setShadowColor(QColor(200, 200, 200));
    start->setFillColor(QColor(220, 235, 252));
    auto *decide = new ShapeDiamond(240, 40, 120, 90, &canvas);
    decide->setFillColor(QColor(255, 245, 204));
    auto *target = new ShapeRectangle(420, 60, 120, 60, &canvas);
    auto *state = new ShapeOval(60, 220, 140, 70, &canvas);
    state->setActive(true);
    new ShapeStar(260, 200, 90, 90, 5, &canvas);
    auto *cross = new ShapeCross(420.0, 200.0, 90.0, 90.0, &canvas);
    cross->setFillColor(QColor(255, 229, 229));
    auto *line = new ShapeObjectLine(&canvas);
    line->setStartPoint(QPoint(210, 300));
    line->setEndPoint(QPoint(250, 260));
    auto *tied = new ShapeObjectBezierCurve(&canvas);
    // Both ends are tied to shapes. The control points lie at x = 100 and x = 480, the middles of
    // the two rectangles, and at y = 10, above their top edge at 60, so the curve arches over the
    // diamond between them.
    tied->setStartConnection(start, 4);
    tied->setEndConnection(target, 4);
    tied->setStartControlPoint(QPoint(100, 10));
    tied->setEndControlPoint(QPoint(480, 10));
    tied->setText(QStringLiteral("ready"));
    auto *loose = new ShapeObjectBezierCurve(&canvas);
    loose->setStartConnection(target, 4);
    // Only the start of this curve is tied; the end is a free point. Its control points at x = 560
    // lie to the right of the rectangle's edge at 540, which makes it bulge outwards.
    loose->setEndPoint(QPoint(520, 340));
    loose->setStartControlPoint(QPoint(560, 40));
    loose->setEndControlPoint(QPoint(560, 300));
    // Declared after the canvas it displays, so it is destroyed first.
    ShapeView view(&canvas);
    // Selected so that the picture also shows how a chosen curve is marked.
    view.selectShape(tied);
    save(QStringLiteral("ShapeView"), &view, QSize(590, 390));

    SimpleTextDiffWidget diff(QStringLiteral("Image"), QStringLiteral("Target"));
    // Two lists of equal length, compared row by row. Only the second row differs, in its third
    // byte, 00 against ff; the rows around it show how equal lines look.
    diff.append({QStringLiteral("00000000: 97 01 00 00 93 81 81 7f"), QStringLiteral("00000008: 13 01 00 00 ef 00 80 00"),
                 QStringLiteral("00000010: 6f 00 00 00 00 00 00 00")},
                {QStringLiteral("00000000: 97 01 00 00 93 81 81 7f"), QStringLiteral("00000008: 13 01 ff 00 ef 00 80 00"),
                 QStringLiteral("00000010: 6f 00 00 00 00 00 00 00")});
    save(QStringLiteral("SimpleTextDiffWidget"), &diff, QSize(620, 120));

    CalcpadDisplay calc;
    // Includes a negative number and one beyond the signed 32-bit maximum, 0xDEADBEEF, to see how
    // the display copes with both.
    calc.setStack({0x2A, -1, 0x20000000, 7, 0xDEADBEEF, 3});
    save(QStringLiteral("CalcpadDisplay"), &calc, QSize(300, 100));

    Panel links;
    links.add(new LinkButton(&links.widget, QStringLiteral("blinky.qoProject"),
                             Bookmark(QStringLiteral("/home/user/blinky/blinky.qoProject"), -1, -1, QString(), 0)));
    links.add(new PlainLinkButton(&links.widget, QStringLiteral("Recent file: main.c"),
                                  Bookmark(QStringLiteral("/home/user/blinky/main.c"), 12, -1, QString(), 0)));
    save(QStringLiteral("LinkButton-bookmarks"), &links.widget, QSize(260, 80));

    // The IDE's own style: header labels with alignment marks, menu badges and switches.
    AtriumStyle style;
    AtriumListView aligned(nullptr, "gallery-header");
    aligned.setStyle(&style);
    // A style set on a widget is not passed on to its children, so the header needs it as well.
    // Neither call takes ownership, and the style must therefore be declared before the list and
    // the menu that use it.
    aligned.header()->setStyle(&style);
    // The first character of each title is the alignment mark and is not meant to appear in the
    // header.
    aligned.addColumn(QStringLiteral("<Name"), 120);
    aligned.addColumn(QStringLiteral("=State"), 100);
    aligned.addColumn(QStringLiteral(">Size"), 90);
    auto *folder = new AtriumListViewItem(&aligned, nullptr, QStringLiteral("src"), QStringLiteral("open"),
                                          QStringLiteral("4"));
    new AtriumListViewItem(folder, nullptr, QStringLiteral("main.c"), QStringLiteral("saved"), QStringLiteral("2 KB"));
    folder->setOpen(true);
    aligned.setRootIsDecorated(true);
    save(QStringLiteral("AtriumStyle-header"), &aligned, QSize(320, 90));

    AtriumPopupMenu menu(nullptr, "gallery-menu");
    menu.setStyle(&style);
    menu.addAction(QStringLiteral("Build\u21E5F7"));
    menu.addAction(QStringLiteral("Show Toolbar\u21E5+++"));
    menu.addAction(QStringLiteral("Word Wrap\u21E5---"));
    menu.addAction(QStringLiteral("Rebuild"))->setEnabled(false);
    save(QStringLiteral("AtriumStyle-menu"), &menu);
}

} // namespace

// The docking shell and its text views, drawn by ShellGallery.cpp.
void shellWindows(const QString &folder, int *failures);

// Chooses the platform, creates the folder, draws the groups of pictures one after another and
// reports through the exit code. The groups do not depend on each other's widgets, so one can be
// left out or moved, provided the folder has been set.
int main(int argc, char **argv)
{
    // QApplication picks its platform while it is constructed, so this has to come first. A value
    // already set in the environment wins, which lets a user draw with a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Without an argument the pictures go to "gallery" in the current directory. The argument
    // arrives in the local encoding, hence the conversion.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    // Creates missing parent folders too and succeeds if the folder is already there, so a second
    // run overwrites the earlier pictures.
    if (!QDir().mkpath(g_folder)) {
        std::fprintf(stderr, "widget_gallery: cannot create %s\n", qPrintable(g_folder));
        return 1;
    }
    dialogs();
    lists();
    menus();
    buttonsAndLabels();
    progressAndPainting();
    fields();
    smallWidgets();
    listCells();
    layoutsAndBoxes();
    pagedDialogs();
    canvasAndViews();
    // Gets the address of the counter, so that failures there count towards the same result.
    shellWindows(g_folder, &g_failures);
    std::printf("widget_gallery: pictures written to %s\n", qPrintable(QDir(g_folder).absolutePath()));
    // Non-zero if a counted picture failed, even though the others were written and the line above
    // was printed.
    return g_failures == 0 ? 0 : 1;
}
