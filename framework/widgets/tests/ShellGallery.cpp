// The gallery pages of the docking shell: window groups holding dock windows, a HUD, and the
// text views (text log with colours, console, terminal).

#include "shell/AtriumDockWindow.h"
#include "shell/AtriumSplitter.h"
#include "shell/ConsoleWidget.h"
#include "shell/TerminalWidget.h"
#include "shell/TextLogWidget.h"
#include "shell/WindowGroup.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/WidgetStrip.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

// shellWindows sets this folder and the failure counter below before it builds a page. save reads
// both without a check, so that order matters, and the counter must stay alive while pages are
// drawn.
QString g_folder;
int *g_failures = nullptr;

// Turns a widget into one picture: size it, show it, let events settle, grab it, hide it again. A
// failed write is reported and counted instead of ending the run, so later pages still get their
// pictures.
void save(const QString &name, QWidget *widget, const QSize &size)
{
    widget->resize(size);
    widget->show();
    // Showing and resizing post layout and paint events whose handling can post more, so the queue
    // is run five times before the grab.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString file = g_folder + u'/' + name + QStringLiteral(".png");
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "widget_gallery: cannot write %s\n", qPrintable(file));
        ++*g_failures;
    }
    widget->hide();
}

const QString esc = QString(QChar(27));

class GalleryDock : public AtriumDockWindow
{
public:
    GalleryDock(const QString &caption, const QString &name, QWidget *content)
        : AtriumDockWindow(caption, embeddedIcon(EmbeddedImage::Window), name, nullptr, nullptr)
    {
        boxLayout()->addWidget(content, 100);
    }
    // The argument is ignored, so the bookmarks and windows docks report the bottom site too;
    // dockGroups still puts them in the top group by naming it to showWidgetInGroup.
    QString defaultDockSite(const QString &) const override { return QStringLiteral("*DockBottom"); }
};

TextLogWidget *colouredLog()
{
    auto *log = new TextLogWidget;
    log->setCursorStyle(TextLogWidget::NoCursor);
    // Code 32 is green, 1;31 bold red and 33 yellow, with 0 resetting; 4 starts an underline and
    // 24 ends just that. The closing 44;37 is white on blue and has no reset after it, so it is
    // still in force when the text ends.
    log->append(QStringLiteral("Building blinky (Debug)\n") + esc + "[32mCompiling" + esc + "[0m main.c\n" + esc
                + "[1;31merror:" + esc + "[0m main.c:12: 'led' undeclared\n" + esc + "[33mwarning:" + esc
                + "[0m unused variable 'i'\n" + esc + "[4mLinking" + esc + "[24m blinky.elf\n" + esc
                + "[44;37m Build failed \n");
    return log;
}

void textViews()
{
    const std::unique_ptr<TextLogWidget> log(colouredLog());
    log->setSelection({2, 14}, {2, 24});
    save(QStringLiteral("TextLogWidget-Colours"), log.get(), QSize(420, 130));

    ConsoleWidget console;
    console.append(QStringLiteral("Ostrand script console\n"));
    // The first input is started, filled and submitted before its result is appended. The second
    // is left unsubmitted, so the picture is taken with a line still being entered.
    console.startInput(QStringLiteral(">"));
    console.setInputString(QStringLiteral("1 + 2"));
    console.submitInput();
    console.append(QStringLiteral("3\n"));
    console.startInput(QStringLiteral(">"));
    console.setInputString(QStringLiteral("print(\"hello\")"));
    save(QStringLiteral("ConsoleWidget"), &console, QSize(360, 100));

    TerminalWidget terminal;
    // A bare \r sends the cursor back to the start of the line, so 99% and then 100% are written
    // over the loading text. The cast to uchar keeps bytes above 127 from turning negative where
    // char is signed.
    for (const char c : QByteArray("U-Boot 2024.01\r\n\x1b[1mboard:\x1b[0m riscv32-devkit\r\nloading...\r99%\r100%\r\n=> "))
        terminal.putChar(uchar(c));
    save(QStringLiteral("TerminalWidget"), &terminal, QSize(360, 100));
}

void dockGroups()
{
    QWidget main;
    main.setObjectName(QStringLiteral("AtriumWindow"));
    auto *layout = new QVBoxLayout(&main);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new AtriumSplitter({0.6f, 0.4f}, Qt::Vertical, &main, "gallery-splitter");
    layout->addWidget(splitter);
    auto *top = new WindowGroup(splitter, QStringLiteral("DockLeftTop"));
    auto *bottom = new WindowGroup(splitter, QStringLiteral("DockBottom"));
    splitter->addWidget(top);
    splitter->addWidget(bottom);

    auto *output = new GalleryDock(QStringLiteral("&Output"), QStringLiteral("OutputWindow"), colouredLog());
    auto *bookmarks = new GalleryDock(QStringLiteral("Boo&kmarks"), QStringLiteral("BookmarksWindow"),
                                      new QLabel(QStringLiteral("  main.c:12\n  led.c:40")));
    for (EmbeddedImage image : {EmbeddedImage::Add, EmbeddedImage::Remove}) {
        auto *button = new AtriumToolButton(bookmarks->toolbar());
        button->setIcon(embeddedIcon(image));
        button->setAutoRaise(true);
        bookmarks->toolbar()->addWidget(button);
    }
    auto *terminal = new GalleryDock(QStringLiteral("Ter&minal Emulator"), QStringLiteral("TerminalEmulatorWindow"),
                                     new TerminalWidget);
    auto *windows = new GalleryDock(QStringLiteral("&Windows"), QStringLiteral("WindowsWindow"),
                                    new QLabel(QStringLiteral("  main.c\n  led.c")));
    showWidgetInGroup(bottom, output, WindowGroup::Show);
    showWidgetInGroup(bottom, terminal, WindowGroup::Show);
    // Output is asked for again after the terminal has joined the bottom group, so the last
    // request for that group is to raise Output.
    showWidgetInGroup(bottom, output, WindowGroup::Raise);
    showWidgetInGroup(top, bookmarks, WindowGroup::Raise);
    showWidgetInGroup(top, windows, WindowGroup::Show);
    save(QStringLiteral("WindowGroups"), &main, QSize(480, 360));
}

} // namespace

void shellWindows(const QString &folder, int *failures)
{
    g_folder = folder;
    g_failures = failures;
    textViews();
    dockGroups();
}
