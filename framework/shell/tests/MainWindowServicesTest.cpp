// The main window's builder pool, its script objects and how it reports messages.
#include "base/Directories.h"
#include "base/HException.h"
#include "build/AtriumBuilder.h"
#include "build/AtriumBuilderPool.h"
#include "build/BuildLog.h"
#include "packages/PackageSystem.h"
#include "packages/PackageUpdateIcon.h"
#include "packages/ReleaseUpdateIcon.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "script/ESAtom.h"
#include "script/ESClass.h"
#include "script/ESContext.h"
#include "script/ESObject.h"
#include "script/JavaScriptAtriumObject.h"
#include "shell/AtriumStringProvider.h"
#include "shell/AtriumWindow.h"
#include "shell/GUIBuilder.h"
#include "shell/HUD.h"
#include "shell/StringProvider.h"
#include "shell/tests/ShellTestSupport.h"
#include "toolchain/GCCDiagnosticParser.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/TextIconLabel.h"
#include "editor/CodeEdit.h"
#include "shell/tests/InstalledEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Uses its own environment and builds the window without a frame; a test that needs the status bar
// or an icon calls frame() first.
class MainWindowServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window comes last, so it is built with the user directory already pointing into the
        // temporary folder and the installed environment open; TearDown goes back in the opposite
        // order.
        ASSERT_TRUE(folder.isValid());
        setRootUserDirectory(folder.path());
        ASSERT_TRUE(installed.open());
        window = std::make_unique<AtriumWindow>();
    }
    void TearDown() override
    {
        window.reset();
        installed.close();
        // The root user directory is shared by the whole process, so it must not go on naming a
        // folder that is about to be removed.
        setRootUserDirectory(QString());
    }

    void set(const char *key, const QString &value) { installed.set(key, value); }

    // The window with its frame, shown so that its status bar counts as visible.
    void frame()
    {
        window->constructWindow();
        // A child widget is visible only when its window is, and displayError decides by that.
        window->show();
        ASSERT_TRUE(window->atriumStatusBar());
    }

    // Runs the call and answers the heading and text of the message box it showed, closing it.
    QStringList messageBoxOf(const std::function<void()> &call)
    {
        QStringList seen;
        bool shown = false;
        QTimer poll;
        // The call blocks in the event loop of the modal box, and the timer fires within that
        // loop. It does nothing until an AtriumMessageBox is the active modal widget, then notes
        // its contents and accepts it, which lets the call return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<AtriumMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = true;
            // The heading is added only when a label carries exactly this text, so a box without
            // it answers a shorter list and fails the comparison.
            for (QLabel *label : box->findChildren<QLabel *>())
                if (label->text() == QLatin1String("Error reported"))
                    seen.append(label->text());
            seen.append(box->text());
            seen.append(box->parentWidget() == window.get() ? QStringLiteral("(main window)") : QStringLiteral("(other)"));
            box->accept();
        });
        poll.start(10);
        call();
        poll.stop();
        // The marker sets a call without a box apart from a box with no text, which still lists
        // its heading and parent.
        return shown ? seen : QStringList{QStringLiteral("(no box)")};
    }

    QTemporaryDir folder;
    InstalledEnvironment installed;
    GUIBuilder &builder = installed.builder;
    std::unique_ptr<EnvironmentSettings> &settings = installed.settings;
    std::unique_ptr<AtriumWindow> window;
};

} // namespace

TEST_F(MainWindowServicesTest, TheTargetIndicatorBlinksOnlyWhileRunning)
{
    frame();
    auto *indicator = window->findChild<TextIconLabel *>(QStringLiteral("StatusTarget"));
    ASSERT_NE(indicator, nullptr);
    const QImage idle = embeddedPixmap(EmbeddedImage::TargetIdle).toImage();
    const QImage running = embeddedPixmap(EmbeddedImage::TargetRunning).toImage();
    EXPECT_EQ(indicator->icon(0).toImage(), idle) << "it starts idle";
    window->setState(2);
    // The first tick after the change to running still gives the idle image; from then on the two
    // take turns with every tick.
    const QImage expected[] = {idle, running, idle, running};
    for (const QImage &icon : expected) {
        window->updateTargetFrameFromTimer();
        EXPECT_EQ(indicator->icon(0).toImage(), icon);
    }
    // Stopped or idle, it keeps whatever it showed last.
    for (int state : {3, 0}) {
        window->setState(state);
        window->updateTargetFrameFromTimer();
        window->updateTargetFrameFromTimer();
        EXPECT_EQ(indicator->icon(0).toImage(), running);
    }
}

TEST_F(MainWindowServicesTest, DroppedLocalFilesOpenInTheirOrderAndOtherDropsAreRefused)
{
    frame();
    const QString first = folder.filePath(QStringLiteral("first.c"));
    const QString second = folder.filePath(QStringLiteral("second.h"));
    for (const QString &path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("int x;\n"), 7);
    }
    // The toolkit delivers a drop only to the widget that accepted the drag's entry.
    auto enter = [this](QMimeData *data) {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // Cleared beforehand, so that true can come only from the window's own handler.
        event.setAccepted(false);
        QApplication::sendEvent(window.get(), &event);
        return event.isAccepted();
    };
    QMimeData text;
    text.setText(QStringLiteral("int y;"));
    EXPECT_FALSE(enter(&text)) << "a drag without files is not taken";

    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/page.c"))});
    // Entry is granted because the drag carries URLs; that they are not local files counts only at
    // the drop.
    ASSERT_TRUE(enter(&remote));
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(window.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_TRUE(window->codeEditors().isEmpty());

    QMimeData files;
    // The order of the URLs is the order of opening, so codeEditors() lists first.c before
    // second.h.
    files.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    ASSERT_TRUE(enter(&files));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    const QList<CodeEdit *> editors = window->codeEditors();
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors.at(0)->fileName(), Path(first));
    EXPECT_EQ(editors.at(1)->fileName(), Path(second));
}

TEST_F(MainWindowServicesTest, UpdateIconsShowOnlyWhileThereIsAnUpdate)
{
    frame();
    auto *packages = window->findChild<PackageUpdateIcon *>();
    auto *release = window->findChild<ReleaseUpdateIcon *>();
    ASSERT_TRUE(packages && release);
    EXPECT_TRUE(packages->isHidden());
    EXPECT_TRUE(release->isHidden());

    PackageSystem system;
    packages->setPackageSystem(&system);
    EXPECT_TRUE(packages->isHidden()) << "no updates known";
    // The icon follows the package system by itself; nothing calls it between the change and the
    // check.
    system.setAvailableUpdates({QStringLiteral("rtos"), QStringLiteral("usb")});
    EXPECT_FALSE(packages->isHidden());
    EXPECT_EQ(packages->toolTip(), QStringLiteral("Package updates: rtos, usb"));
    system.setAvailableUpdates({});
    EXPECT_TRUE(packages->isHidden());

    release->setNewerRelease(QStringLiteral("4.23"));
    EXPECT_FALSE(release->isHidden());
    release->setNewerRelease(QString());
    EXPECT_TRUE(release->isHidden());
}

TEST_F(MainWindowServicesTest, WithoutAProductWindowTheTargetHooksGiveTheirDefaults)
{
    frame();
    // The hooks are all called while this array is filled, each once and in order; the loop
    // further down only compares the stored answers.
    const struct {
        const char *name;
        bool answer;
        bool expected;
    } hooks[] = {
        {"isTargetConnected", window->isTargetConnected(), false},
        {"isTargetBusy", window->isTargetBusy(), false},
        {"hasAutoConnectTarget", window->hasAutoConnectTarget(), false},
        {"canStartDebugging", window->canStartDebugging(), true},
        {"canAttachDebugger", window->canAttachDebugger(), true},
        {"canRunWithoutDebugging", window->canRunWithoutDebugging(), true},
        {"canDownloadProgram", window->canDownloadProgram(), true},
        {"canAccessMemory", window->canAccessMemory(), true},
        {"hasTargetCapability", window->hasTargetCapability(4), true},
        {"canVerifyProgram", window->canVerifyProgram(), true},
        {"canRestartDebugging", window->canRestartDebugging(), true},
        {"queryStopDebugger", window->queryStopDebugger(1), true},
        {"startDebugging", window->startDebugging(nullptr, QStringLiteral("Debug"), 1), false},
        {"executeProgram", window->executeProgram(nullptr, QStringLiteral("Debug")), false},
        {"hideProjectTemplate", window->hideProjectTemplate(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), false},
        {"isCustomizable", window->isCustomizable(), false},
        {"hasExtraTools", window->hasExtraTools(), false},
    };
    // The defaults follow a pattern: questions whether something may be done answer true, while
    // the calls that would start something answer false.
    for (const auto &hook : hooks)
        EXPECT_EQ(hook.answer, hook.expected) << hook.name;
    EXPECT_EQ(window->debugger(), nullptr);
    EXPECT_TRUE(window->debuggedProjectName().isEmpty());
    EXPECT_TRUE(window->symbolFileFilter().isEmpty());
    EXPECT_EQ(window->newObjectFile(Path(QStringLiteral("/no/such.elf")), 0), nullptr);

    HUD *first = window->newHUD();
    HUD *second = window->newHUD();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(first->parentWidget(), window.get());
    EXPECT_NE(first->uuid(), second->uuid());
}

TEST_F(MainWindowServicesTest, ChangedSettingsAreListedOnceAndThePackageFolderApplied)
{
    frame();
    // Drops what building the window may have recorded, so the list below holds only this test's
    // keys.
    window->clearChangedSettings();
    auto *packages = new PackageSystem(window.get());
    const QString folder = QDir(this->folder.path()).filePath(QStringLiteral("packs"));
    for (const QString &key : {QStringLiteral("Environment/Status Bar"), QStringLiteral("Text Editor/Font"),
                               QStringLiteral("Environment/Status Bar")})
        window->settingChanged(key);
    // Three reports leave two entries: the second one for the status bar adds nothing.
    EXPECT_EQ(window->changedSettings(), (QStringList{"Environment/Status Bar", "Text Editor/Font"}));
    set("Environment/Package/Destination Directory", folder);
    // Cleared after the setting was written, so the new value is in place but its key is not
    // listed; applying goes by the listed keys alone and leaves the folder empty.
    window->clearChangedSettings();
    window->applyChangedSettings();
    EXPECT_TRUE(packages->destinationDirectory().isEmpty()) << "the folder setting did not change here";
    window->settingChanged(QStringLiteral("Environment/Package/Destination Directory"));
    window->applyChangedSettings();
    EXPECT_EQ(packages->destinationDirectory(), folder);
    window->clearChangedSettings();
    EXPECT_TRUE(window->changedSettings().isEmpty());
}

TEST_F(MainWindowServicesTest, StatusBarSlotsShowTheirKinds)
{
    frame();
    AtriumStatusBar *bar = window->atriumStatusBar();
    struct Case {
        void (AtriumWindow::*slot)(const QString &);
        const char *text;
        int kind;
    } cases[] = {
        {&AtriumWindow::showError, "no target", AtriumStatusBar::Error},
        {&AtriumWindow::showWarning, "low stack", AtriumStatusBar::Warning},
    };
    for (const Case &c : cases) {
        (window.get()->*c.slot)(QString::fromLatin1(c.text));
        EXPECT_EQ(bar->storedText(), QString::fromLatin1(c.text));
        EXPECT_EQ(bar->storedKind(), c.kind);
        EXPECT_EQ(bar->currentMessage(), QString::fromLatin1(c.text));
    }
    // After an error a note waits behind it, and an empty message clears the line at once.
    window->showNote(QStringLiteral("later"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("later"));
    // A null text clears the stored message as well as the one on show.
    window->showMessage(QString());
    EXPECT_TRUE(bar->storedText().isEmpty());
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    // The window's own message signal reaches the status bar.
    emit window->message(QStringLiteral("from the signal"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("from the signal"));
}

TEST_F(MainWindowServicesTest, DisplayErrorChoosesStatusBarOrMessageBox)
{
    frame();
    AtriumStatusBar *bar = window->atriumStatusBar();
    // Has three paragraph marks to tell the handling apart: the two in lower case become blanks on
    // the status bar, the one in capitals at the end stays as text.
    const QString text = QStringLiteral("Cannot connect<p>Check the cable<p>Then retry<P>");
    set("Environment/Error Display Mode", QStringLiteral("On Status Bar"));
    EXPECT_EQ(messageBoxOf([&] { window->displayError(text); }), QStringList{QStringLiteral("(no box)")});
    EXPECT_EQ(bar->storedText(), QStringLiteral("Cannot connect Check the cable Then retry<P>"));
    EXPECT_EQ(bar->storedKind(), int(AtriumStatusBar::Error));

    // The box gets the text with its marks unchanged; only the status bar form replaces them.
    const QStringList box{QStringLiteral("Error reported"), text, QStringLiteral("(main window)")};
    // A hidden status bar always takes the box, whatever the setting.
    bar->hide();
    // The mode still asks for the status bar here, so the box is due to the hidden bar alone.
    EXPECT_EQ(messageBoxOf([&] { window->displayError(text); }), box);
    bar->show();
    set("Environment/Error Display Mode", QStringLiteral("Using Dialog"));
    EXPECT_EQ(messageBoxOf([&] { window->displayError(text); }), box);
    // No text is no reason to keep quiet: the box still comes, with its heading and an empty body.
    EXPECT_EQ(messageBoxOf([&] { window->displayError(QString()); }),
              (QStringList{QStringLiteral("Error reported"), QString(), QStringLiteral("(main window)")}));
}

TEST_F(MainWindowServicesTest, BuilderPoolWritesIntoTheMainBuildLog)
{
    BuildLog log(nullptr, "#Build_Log");
    EXPECT_EQ(window->builderPool(), nullptr);
    window->createBuilders(&log);
    AtriumBuilderPool *pool = window->builderPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->parent(), window.get());
    // A second call keeps the first pool, so pointers to its builders stay valid.
    window->createBuilders(&log);
    EXPECT_EQ(window->builderPool(), pool);
    ASSERT_NE(pool->idler(), nullptr);
    EXPECT_EQ(pool->idler()->buildLog(), &log);
    for (const int index : {0, 63, AtriumBuilderPool::size - 1}) {
        AtriumBuilder *builder = pool->builder(index);
        EXPECT_EQ(builder->buildIndex(), index + 1);
        EXPECT_EQ(builder->buildLog(), &log);
        EXPECT_NE(dynamic_cast<GCCDiagnosticParser *>(builder->diagnosticParser()), nullptr);
    }
    pool->builder(2)->error(QStringLiteral("from builder three"));
    // The builder at index 2 numbers itself 3, and this number goes in front of its lines as "3>
    // ".
    EXPECT_TRUE(log.transcript()->text().contains(QLatin1String("3> from builder three")));
}

class ScriptObjectsTest : public MainWindowServicesTest
{
protected:
    void SetUp() override
    {
        MainWindowServicesTest::SetUp();
        // Needs the window from the base SetUp, as the window puts its objects into the new
        // context.
        context.reset(initialiseESContext());
        window->registerScriptObjects(context.get());
    }
    void TearDown() override
    {
        // Released before the base class destroys the window whose objects were registered in it.
        context.reset();
        MainWindowServicesTest::TearDown();
    }

    QString run(const QString &text)
    {
        // Gives a script's result as text. A thrown object becomes "throw " and its message; a
        // thrown plain value is not told apart from a result. An HException is not caught and
        // passes through to the caller.
        const ESCompletion completion = context->evaluate(QString(), text);
        if (completion.type == ESCompletion::Throw && completion.value.isObject()) {
            ESObject *error = completion.value.object;
            return QStringLiteral("throw ")
                   + context->toString(error->esClass->get(context.get(), error, ESAtom::intern(QStringLiteral("message"))));
        }
        return context->toString(completion.value);
    }

    std::unique_ptr<ESContext> context;
};

TEST_F(ScriptObjectsTest, ScriptsSeeEveryRegisteredObject)
{
    // typeof answers "undefined" for an unknown name instead of throwing, so a missing object
    // shows as a plain mismatch. The Delay rows must also come back soon: neither NaN nor
    // -Infinity may wait.
    const struct {
        const char *expression;
        const char *value;
    } cases[] = {
        {"typeof Atrium", "object"},
        {"typeof Atrium.Delay", "function"},
        {"typeof Atrium.SetError", "function"},
        {"typeof Script.Echo", "function"},
        {"WScript == Script", "true"},
        {"typeof Debug", "object"},
        {"typeof TYSys", "object"},
        {"typeof BinaryFile", "object"},
        {"typeof Build", "object"},
        {"Atrium.Delay(1.9)", "undefined"},
        {"Atrium.Delay('5')", "undefined"},
        {"Atrium.Delay(NaN)", "undefined"},
        {"Atrium.Delay(-Infinity)", "undefined"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(QString::fromLatin1(c.expression)), QString::fromLatin1(c.value)) << c.expression;
    ESAtom *atrium = ESAtom::intern(QStringLiteral("Atrium"));
    EXPECT_TRUE(context->hasOwnProperty(context->globalObject, atrium));
    // Present on the global object but left out when a script loops over its properties.
    EXPECT_FALSE(context->isEnumerable(context->globalObject, atrium));
}

TEST_F(ScriptObjectsTest, SetErrorEndsTheScriptWithItsText)
{
    const struct {
        const char *call;
        const char *text;
    } cases[] = {
        {"Atrium.SetError(42)", "42"},
        {"Atrium.SetError('flash is locked')", "flash is locked"},
        {"Atrium.SetError()", "undefined"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        try {
            // The second statement would give 'went on' if the script carried on after SetError.
            run(QString::fromLatin1(c.call) + QStringLiteral("; 'went on'"));
            // Reached when run() returns, which it would also do for an error thrown inside the
            // script; SetError has to leave as an HException in C++.
            ADD_FAILURE() << "no error";
        } catch (const HException &error) {
            // The argument is turned into text the way scripts do it: 42 gives "42" and a missing
            // argument "undefined".
            EXPECT_EQ(error.text(), QString::fromLatin1(c.text));
        }
    }
}

TEST_F(ScriptObjectsTest, RegisteringAgainReplacesTheAtriumObject)
{
    // The variable stays in the global object of the context, so the old object can be compared
    // after the second registration.
    run(QStringLiteral("var first = Atrium"));
    window->registerScriptObjects(context.get());
    EXPECT_EQ(run(QStringLiteral("first == Atrium")), QStringLiteral("false"));
    EXPECT_EQ(run(QStringLiteral("typeof Atrium.Delay")), QStringLiteral("function"));
}

TEST_F(ScriptObjectsTest, LoadFindsScriptsInTheInstallationDirectory)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    // helpers.js lies beside bin, not in it, since load() searches the installation directory
    // itself.
    ASSERT_TRUE(QDir(installation.path()).mkdir(QStringLiteral("bin")));
    QFile script(installation.filePath(QStringLiteral("helpers.js")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("var loadedValue = 7 * 6;\n");
    script.close();
    const QString previous = installationDirectory();
    // The setter takes the path of a program inside bin, while installationDirectory() answers the
    // folder above bin; the restoring call therefore appends the same ending to the old value.
    setInstallationDirectory(installation.filePath(QStringLiteral("bin/qoAtrium")), 1);
    context.reset(initialiseESContext());
    window->registerScriptObjects(context.get());
    // load() runs the file among the caller's globals, so its variable can be read afterwards: 7 *
    // 6 = 42.
    EXPECT_EQ(run(QStringLiteral("load('helpers.js'); loadedValue")), QStringLiteral("42"));
    // The directory is global; left alone, it would name a folder removed at the end of this test.
    setInstallationDirectory(previous + QStringLiteral("/bin/qoAtrium"), 1);
}

TEST_F(MainWindowServicesTest, WebPagesGetAnAtriumObjectOfTheirOwn)
{
    QObject page;
    JavaScriptAtriumObject *object = window->newJavaScriptAtriumObject(&page);
    ASSERT_NE(object, nullptr);
    // The page owns its object, which is deleted when page leaves scope, so the test keeps no
    // owner of its own.
    EXPECT_EQ(object->parent(), &page);
    EXPECT_NE(window->newJavaScriptAtriumObject(&page), object);
}
